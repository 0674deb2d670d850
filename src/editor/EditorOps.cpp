#include "editor/EditorOps.h"

#include "storage/Text.h"

#include <stdexcept>

QString TodayText(const QDate &today)
{
    return QStringLiteral("%1/%2/%3")
        .arg(today.day(), 2, 10, QLatin1Char('0'))
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.year(), 4, 10, QLatin1Char('0'));
}

int PositionFromLabel(const QString &label)
{
    bool ok = false;
    const int value = TrimLow(label).toInt(&ok);
    if (!ok)
        throw std::invalid_argument("'" + label.toStdString() + "' non \u00E8 un valore intero valido");
    return value;
}

NavDecision NavigationTarget(NavCommand command, const QString &positionLabel, int cardCount)
{
    const bool labelEmpty = TrimLow(positionLabel).isEmpty();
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
        if (cardCount == 0) {
            if (TrimLow(positionLabel) == QLatin1String("1"))
                d.kind = NavDecision::Nothing;
            else
                d.kind = NavDecision::EmptyArchive;
        } else if (labelEmpty) {
            d = {NavDecision::ShowCard, 1, false};
        } else {
            const int p = PositionFromLabel(positionLabel);
            if (p <= 1)
                d.kind = NavDecision::Nothing;
            else
                d = {NavDecision::ShowCard, p - 1, false};
        }
        break;
    case NavCommand::Next:
        if (cardCount == 0) {
            d = {NavDecision::EmptyArchive, 0, true};
        } else if (labelEmpty) {
            d = {NavDecision::ShowCard, 1, false};
        } else {
            const int p = PositionFromLabel(positionLabel);
            if (p >= cardCount)
                d.kind = NavDecision::Nothing;
            else
                d = {NavDecision::ShowCard, p + 1, false};
        }
        break;
    }
    return d;
}
