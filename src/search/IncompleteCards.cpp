/*
 * Lists the cards whose completed mark is "No", in one pass in file order or through LinesInOrder,
 * with the same test for both.
 */
#include "search/IncompleteCards.h"

#include "search/FieldBytes.h"
#include "search/LinesInOrder.h"
#include "search/ResultLines.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveScan.h"

#include <cstring>

bool IsIncompleteCard(const TCard &card)
{
    const TFieldBytes mark = TrimmedField(card.completed);
    // Case counts: " No " trims to two bytes and matches, "no" does not.
    return mark.size == 2 && std::memcmp(mark.data, "No", 2) == 0;
}

TResultList ListIncompleteCards(const QString &archivePath)
{
    // Declared outside the try, so the lines added before a failure are still there to return.
    TResultList lines;
    try {
        ScanArchive(archivePath, [&](const TCard &card, int position) {
            if (IsIncompleteCard(card))
                lines.Add(card, position);
        });
    } catch (const EInOutError &error) {
        if (ArchiveIsGone(error.Code()))
            throw;
    }
    return lines;
}

TResultList ListIncompleteCardsInOrder(const QString &archivePath)
{
    return LinesInOrder(archivePath, IsIncompleteCard, TReadFailure::EndsTheList);
}
