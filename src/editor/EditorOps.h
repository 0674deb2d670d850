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

// The decision behind the four arrows, from the card on screen (its 1-based
// number, 0 for a new card) and the number of cards in the archive.
NavDecision NavigationTarget(NavCommand command, int position, int cardCount);
