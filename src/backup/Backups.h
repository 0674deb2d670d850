#pragma once

#include "backup/BackupStore.h"
#include "backup/Journals.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the rest of the program asks of the copies. Everything here works in
// the data folder, ProgramFolder(), and never throws.

// To be called before the first change to an archive in this run (a save over
// a card, a new card appended, an import). Copies the archive once per run;
// the change goes ahead whatever happens here. Returns an empty text, or the
// warning to show the user when the copy could not be made: only the first
// such warning of the run is returned, later failures return an empty text
// (and the copy is tried again before the next change).
QString BackupBeforeChange(const QString &archivePath);

// To be called right before an archive is deleted: always copies it (unless
// the newest copy already holds the same bytes). Returns an empty text, or the
// question to ask before deleting all the same when the copy failed.
QString BackupBeforeDelete(const QString &archivePath);

// To be called once an archive was deleted: sets its copies and version
// journals aside (DeletedArchives.h), so that a new archive of the same name
// starts without them. Returns an empty text, or the warning to show when they
// could not be moved and stay in the copy folder.
QString SetAsideDeletedHistory(const QString &archivePath);

// Replaces the archive named archiveName with the copy, after copying the
// archive as it is; a copy of a deleted archive brings that archive's history
// back with it (RestoreFromHistory). Returns an empty text, or the message
// that says why nothing was restored. historyWarning, when given, receives the
// warning to show after a restore that left part of that history behind, or
// an empty text.
QString RestoreArchive(const TBackupCopy &copy, const QString &archiveName, QString *historyWarning = nullptr);

// The newest copy of the archive at archivePath, which is no longer there:
// from its copy folder, or from the deletions of its name set aside, whichever
// holds the newer; nothing when there is no copy at all.
std::optional<TBackupCopy> NewestCopyOfGoneArchive(const QString &archivePath);
// Puts that copy back at archivePath as the restore window restores a copy
// (RestoreArchive): the same outcome, texts and history brought back.
QString RestoreGoneArchive(const TBackupCopy &copy, const QString &archivePath, QString *historyWarning = nullptr);
// The question a save asks before it brings back its archive, gone, from copy.
QString GoneArchiveSaveQuestion(const QString &archiveName, const TBackupCopy &copy);

// The question asked before a restore: archiveExists tells a restore over the
// archive from the return of a deleted one, and a copy of a deleted archive
// restored over a new archive of the same name says where the new one's
// history goes.
QString RestoreQuestion(const QString &archiveName, const TBackupCopy &copy, bool archiveExists);
QString RestoredText(const QString &archiveName);
// Whether the archive of that name lies in the data folder now.
bool ArchiveExistsNow(const QString &archiveName);

// The copies of the archive at archivePath, newest first, found where the
// copies before a change are put.
QList<TBackupCopy> CopiesOfArchive(const QString &archivePath);

// Where this computer's version journal of the archive at archivePath lies,
// beside its copies; the folder is made when missing, and error tells why it
// could not be. The first time in a run that a journal is asked for, the
// entries retention no longer keeps are dropped from it (a failure there
// leaves the journal as it was, only longer).
QString JournalForSave(const QString &archivePath, int &error);
// The warning for a journal that refused an entry while the save went on:
// only the first of the run is returned, later ones give an empty text. When
// the entry was required the save did not go on, and that is always said.
QString JournalFailureWarning(int errorCode, bool required = false);
// The saves of card k recorded by every journal beside the archive's copies.
TCardSaves CardSavesOfArchive(const QString &archivePath, int k);

// The first sentence of every warning about a copy that could not be made.
QString BackupFailureText(const QString &archiveName, int errorCode);

// For tests: forget what this run has copied, compacted and warned, and take the time of
// new copies from clock (nullptr: the system clock).
void ResetBackupRun();
void SetBackupClock(std::function<QDateTime()> clock);
