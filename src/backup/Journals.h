#pragma once

#include "storage/VersionJournal.h"

#include <QList>
#include <QString>
#include <QStringList>

// The version journals of an archive lie beside its copies, one per computer,
// named after the computer's id. A sync tool that finds two versions of one
// journal keeps both under names of its own making, which still end in
// ".journal": every such file of the folder is read as one more journal.

QString JournalFileName(quint64 machineId);
// Whether a file of the copy folder is read as a journal: it ends in
// ".journal" and is not hidden (a compaction's temporary file is).
bool IsJournalFileName(const QString &fileName);
// The journals of one copy folder, by name.
QStringList JournalsIn(const QString &folder);

// The saves of one card that the journals of a folder recorded, in no
// particular order, and how many journals could not be read.
struct TCardSaves {
    QList<TJournalEntry> entries;
    int unreadableJournals = 0;
};
TCardSaves ReadCardSaves(const QString &folder, int k);
