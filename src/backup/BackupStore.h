#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The copies of the archives, kept in Backup/<archive name>/ inside the data
// folder as "<archive name> AAAA-MM-GG HH.MM.SS.gpt". A copy is written under
// a hidden temporary name and only takes its own name once it is whole, and an
// existing copy is never replaced: two programs sharing one archive folder
// each keep what they copied.

inline constexpr char kBackupFolderName[] = "Backup";

// dataFolder/Backup/ and dataFolder/Backup/<archive name>/, each ending with '/'.
QString BackupRoot(const QString &dataFolder);
QString CopyFolder(const QString &dataFolder, const QString &archiveName);
// Where the copies of the archive at archivePath are kept: CopyFolder for an
// archive of the data folder; for one elsewhere (the command line takes any
// path), a folder of its own inside that one, "altrove <16 hex digits of the
// SHA-256 of its full path>/", so that two archives of one name never share
// their copies, and the restore window, which lists the data folder's
// archives, does not offer them.
QString CopyFolderOf(const QString &dataFolder, const QString &archivePath);

// The name of a copy taken at time; sequence 1 is the plain name, a higher
// one marks a second copy taken within the same second (" (2)").
QString CopyFileName(const QString &archiveName, const QDateTime &time, int sequence = 1);

struct TCopyName {
    bool valid = false;
    QDateTime time;
    int sequence = 1;
};
// Reads a copy's file name back; anything else found in the folder is not valid.
TCopyName ParseCopyFileName(const QString &archiveName, const QString &fileName);

// One copy of an archive.
struct TBackupCopy {
    QString path;
    QDateTime time;
    int sequence = 1;
    qint64 size = 0;
    int cards = 0; // the whole cards the copy holds
};

// The copies of one archive of the data folder, newest first. An archive
// without copies, or a folder that cannot be read, gives an empty list.
QList<TBackupCopy> ListCopies(const QString &dataFolder, const QString &archiveName);
// The same for the copies named after archiveName that lie in folder (ending
// with '/'): a copy folder, or the history of a deleted archive set aside.
QList<TBackupCopy> ListCopiesIn(const QString &folder, const QString &archiveName);

// The copies of the archive at archivePath, found in CopyFolderOf, newest first.
QList<TBackupCopy> ListCopiesOf(const QString &dataFolder, const QString &archivePath);
// Makes the archive's copy folder and the folders above it when missing;
// returns 0 or the system's error number.
int MakeCopyFolder(const QString &dataFolder, const QString &archivePath);

// The names of the archives that have at least one copy under Backup/, in the
// order of the archive list, deleted archives included.
QStringList ListBackedUpArchives(const QString &dataFolder);

// The archive a name stands for: the archive file of the data folder that
// shows that name, whatever the case of its extension, else name + ".gpt".
QString RestoreTargetPath(const QString &dataFolder, const QString &archiveName);

struct TCopyOutcome {
    enum Kind {
        Made,      // a new copy lies at path
        Identical, // the newest copy already holds these bytes; nothing written
        NoArchive, // no archive file to copy (missing, or a folder or device in its place)
        Failed     // error says why; nothing was left under Backup/
    };
    Kind kind = Failed;
    int error = 0;
    QString path;
    bool Succeeded() const { return kind != Failed; }
};

// Copies the archive at archivePath into its copy folder under dataFolder,
// named after now, then removes the copies that retention no longer keeps
// (never the one at keep).
TCopyOutcome TakeCopy(const QString &archivePath, const QString &dataFolder, const QDateTime &now,
                      const QString &keep = QString());

struct TRestoreOutcome {
    enum Kind {
        Restored,         // the archive now holds the copy's bytes
        SafetyCopyFailed, // the current archive could not be copied: nothing changed
        Failed            // the copy could not be put in place: the archive is as it was
    };
    Kind kind = Failed;
    int error = 0;
    TCopyOutcome safetyCopy;
    // A copy of a deleted archive brought back: the set-aside folder that now
    // holds the history of the archive it replaced (empty when there was
    // none), and the first error among the deleted archive's files that could
    // not return to the copy folder (0 when all did).
    QString setAside;
    int historyError = 0;
};

// Replaces the archive at targetPath with the copy at copyPath, byte for byte,
// after taking a copy of the archive as it is, so that the restore can itself
// be undone. A missing archive (deleted) is simply brought back.
TRestoreOutcome RestoreCopy(const QString &copyPath, const QString &targetPath, const QString &dataFolder,
                            const QDateTime &now);

// Gives the archive at targetPath the bytes of the file open as copy (read
// from its offset 0), through a whole temporary file renamed over it. Returns
// 0 or the system's error number, with the archive as it was.
int PutCopyInPlace(int copy, const QString &targetPath);

// How the restore window shows a copy's time and size.
QString FormatCopyTime(const QDateTime &time);
QString FormatCopySize(qint64 bytes);
