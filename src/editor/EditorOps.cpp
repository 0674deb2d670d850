#include "editor/EditorOps.h"

QString TodayText(const QDate &today)
{
    return QStringLiteral("%1/%2/%3")
        .arg(today.day(), 2, 10, QLatin1Char('0'))
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.year(), 4, 10, QLatin1Char('0'));
}

NavDecision NavigationTarget(NavCommand command, int position, int cardCount)
{
    const bool newCard = position <= 0;
    NavDecision d;
    switch (command) {
    case NavCommand::First:
        if (cardCount == 0)
            d.kind = NavDecision::EmptyArchive;
        else
            d = {NavDecision::ShowCard, 1, false};
        break;
    case NavCommand::Last:
        if (cardCount == 0)
            d.kind = NavDecision::EmptyArchive;
        else
            d = {NavDecision::ShowCard, cardCount, false};
        break;
    case NavCommand::Previous:
        if (cardCount == 0)
            d.kind = position == 1 ? NavDecision::Nothing : NavDecision::EmptyArchive;
        else if (newCard)
            d = {NavDecision::ShowCard, 1, false};
        else if (position == 1)
            d.kind = NavDecision::Nothing;
        else
            d = {NavDecision::ShowCard, position - 1, false};
        break;
    case NavCommand::Next:
        if (cardCount == 0)
            d = {NavDecision::EmptyArchive, 0, true};
        else if (newCard)
            d = {NavDecision::ShowCard, 1, false};
        else if (position >= cardCount)
            d.kind = NavDecision::Nothing;
        else
            d = {NavDecision::ShowCard, position + 1, false};
        break;
    }
    return d;
}
