#pragma once

#include <QDate>
#include <QString>

// Today's date as the editor proposes it: dd/mm/yyyy with literal slashes.
QString TodayText(const QDate &today = QDate::currentDate());

enum class NavCommand { First, Previous, Next, Last };

struct NavDecision {
    enum Kind { ShowCard, Nothing, EmptyArchive } kind = Nothing;
    int card = 0;            // with ShowCard
    bool clearLabel = false; // with EmptyArchive: the label is emptied first
};

// The decision behind the four arrows, from the position label's text and the
// number of cards. Throws std::invalid_argument when the label is needed and
// is not a number.
NavDecision NavigationTarget(NavCommand command, const QString &positionLabel, int cardCount);

// The number a position label holds; throws std::invalid_argument otherwise.
int PositionFromLabel(const QString &label);
