#pragma once

#include "search/ResultLines.h"
#include "storage/Card.h"

#include <QString>
#include <QStringList>

// Whether the card's completed mark, trimmed, is exactly "No". An empty mark
// or any other text does not count.
bool IsIncompleteCard(const TCard &card);

// The result lines of the incomplete cards, in file order (the list sorts
// them). A failure while reading ends the list quietly: what was read so far
// is returned, which is what the window shows. Only a missing archive raises
// (ENOENT), so that the window can say it is gone.
TResultList ListIncompleteCards(const QString &archivePath);

// The same lines already in the list's order, read on both cores: what the
// incomplete-cards window shows. A failure ends the list quietly as above,
// and a missing archive raises as above.
TResultList ListIncompleteCardsInOrder(const QString &archivePath);
