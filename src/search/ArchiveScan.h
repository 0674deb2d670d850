#pragma once

#include "storage/ArchiveFile.h"

#include <QString>

// Reads every card of an archive in file order and hands each to visit with
// its 1-based position (the card is valid only during the call). A missing archive is created empty and yields nothing.
// I/O failures raise EInOutError; the file is closed on success.
template <class Visit> void ScanArchive(const QString &archivePath, Visit &&visit)
{
    TArchiveFile file;
    file.OpenOrCreate(archivePath);
    while (!file.AtEnd()) {
        const TScheda &card = file.ReadNextInPlace();
        visit(card, file.Position());
    }
    file.Close();
}
