#pragma once

#include "storage/ArchiveFile.h"

#include <QString>

#include <type_traits>

// The one way to read many cards: in file order through the archive's
// read-ahead block (pieces read with pread), each card handed to visit as it
// lies in the block with its 1-based number. The card is valid only during
// the call. visit may return bool: false stops the scan there. I/O failures
// raise EInOutError.

// The cards of an open archive after card from (0: all of them) up to card
// to (-1: the last).
template <class Visit> void ScanCards(TArchiveFile &file, Visit &&visit, int from = 0, int to = -1)
{
    if (from > 0)
        file.MoveTo(from);
    while (!file.AtEnd() && (to < 0 || file.Position() < to)) {
        const TCard &card = file.ReadNextInPlace();
        if constexpr (std::is_same_v<std::invoke_result_t<Visit &, const TCard &, int>, bool>) {
            if (!visit(card, file.Position()))
                return;
        } else {
            visit(card, file.Position());
        }
    }
}

// The cards of the archive at archivePath, as ScanCards; a missing archive
// raises ENOENT and stays missing. The file is closed after a whole scan.
template <class Visit> void ScanArchive(const QString &archivePath, Visit &&visit, int from = 0, int to = -1)
{
    TArchiveFile file;
    file.OpenExisting(archivePath);
    ScanCards(file, visit, from, to);
    file.Close();
}
