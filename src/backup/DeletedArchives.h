#pragma once

#include "backup/BackupStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The history of deleted archives. Deleting an archive sets its copies and
// version journals aside, out of its copy folder, into a folder of their own
// for that one deletion, "Backup eliminati/<archive name> AAAA-MM-GG HH.MM.SS/"
// beside Backup/ in the data folder: a new archive given the same name starts
// with no history, and the deleted one can still be brought back with its own.
// The folder lies outside Backup/, where any name may be an archive's, and the
// data folder's archive list takes only files. Nothing prunes it: retention
// runs in an archive's own copy folder only.

inline constexpr char kDeletedFolderName[] = "Backup eliminati";

// dataFolder/Backup eliminati/, ending with '/'.
QString DeletedRoot(const QString &dataFolder);

// The folder of a deletion made at time (no separator at the end); sequence 1
// is the plain name, a higher one marks a second deletion of the same name
// within the same second (" (2)").
QString DeletedFolderName(const QString &archiveName, const QDateTime &time, int sequence = 1);

// Whether a file of a copy folder is part of its archive's history: a copy
// (".gpt", the conflict copies of file-sync tools included) or a version
// journal (".journal"). Hidden files are not: a copy or a journal being
// written lies under a hidden temporary name until it is whole, and belongs to
// the program writing it.
bool IsHistoryFileName(const QString &fileName);

// Whether the copy at copyPath lies in a deletion's folder under DeletedRoot.
bool IsSetAsideCopy(const QString &dataFolder, const QString &copyPath);

struct TSetAsideOutcome {
    int error = 0;  // 0, or the system's error number of what failed
    QString folder; // the deletion's folder, ending with '/'; empty when nothing was moved
    int moved = 0;  // files moved there
    bool Succeeded() const { return error == 0; }
};

// Moves the history of the archive named archiveName out of its copy folder
// into a new folder of DeletedRoot named after when. Each file moves by one
// rename on the same file system, never over a file already there, so a stop
// at any point leaves every file whole in one of the two folders, and the
// restore window lists both. On a failure the files already moved go back to
// the copy folder and error says why. Subfolders (the copies of archives
// elsewhere, "altrove …"), hidden files and files of other kinds stay; with
// nothing to move no folder is made.
TSetAsideOutcome SetAsideHistory(const QString &dataFolder, const QString &archiveName, const QDateTime &when);

// One archive's history as the restore window offers it.
struct TArchiveHistory {
    enum Kind {
        Live,    // the copies of an archive of the data folder
        Deleted, // an archive no longer there whose copies still lie in its copy
                 // folder (deleted before deletions set them aside, or a move cut short)
        SetAside // the history of one deletion, set aside
    };
    Kind kind = Live;
    QString name;        // the archive's name
    QString folder;      // where its copies lie, ending with '/'
    QDateTime deletedAt; // Deleted: its newest copy's time; SetAside: the deletion's
    bool IsDeleted() const { return kind != Live; }
};

// Every history that holds at least one copy: the deleted archives first,
// each deletion on its own, in the order of the archive list and the newest
// deletion of a name first, then the archives of the data folder.
QList<TArchiveHistory> ListArchiveHistories(const QString &dataFolder);

// Puts the copy at copyPath in place of the archive at targetPath. A copy of
// the archive's own copy folder is restored as RestoreCopy does. A copy of a
// deletion set aside brings that deletion's history back with it: the
// archive's safety copy is taken first; whatever history its copy folder
// holds (the archive being replaced, or an earlier deletion's copies left
// there) is set aside as a deletion would set it, so the two never mix and
// the restore can itself be undone; the copy takes the archive's place; then
// the deletion's files return to the copy folder. When the copy cannot be put
// in place, the history set aside returns and the archive is as it was.
TRestoreOutcome RestoreFromHistory(const QString &copyPath, const QString &targetPath, const QString &dataFolder,
                                   const QDateTime &now);
