#include "search/IncompleteCards.h"

#include "search/ArchiveScan.h"
#include "search/FieldBytes.h"
#include "search/ResultLines.h"

#include <cstring>

bool IsIncompleteCard(const TScheda &card)
{
    const TFieldBytes mark = TrimmedField(card.Completato);
    return mark.size == 2 && std::memcmp(mark.data, "No", 2) == 0;
}

QStringList ListIncompleteCards(const QString &archivePath)
{
    QStringList lines;
    try {
        ScanArchive(archivePath, [&](const TScheda &card, int) {
            if (IsIncompleteCard(card))
                lines.append(FormatResultLine(card));
        });
    } catch (const EInOutError &) {
    }
    return lines;
}
