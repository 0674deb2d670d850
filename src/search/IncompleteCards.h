#pragma once

#include "storage/Scheda.h"

#include <QString>
#include <QStringList>

// Whether the card's completed mark, trimmed, is exactly "No". An empty mark
// or any other text does not count.
bool IsIncompleteCard(const TScheda &card);

// The result lines of the incomplete cards, in file order. A failure while
// reading ends the list quietly: what was read so far is returned, which is
// what the window shows.
QStringList ListIncompleteCards(const QString &archivePath);
