#include "backup/DeletedArchives.h"

#include "backup/FileCopy.h"
#include "storage/ArchiveCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH.mm.ss");
constexpr int kMaxSequence = 999;

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

QString WithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString Clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A name whose copy folder is a folder of its own under Backup/: "" would be
// Backup/ itself, ".." the data folder.
bool HasCopyFolder(const QString &archiveName)
{
    return !archiveName.isEmpty() && archiveName != QLatin1String(".") && archiveName != QLatin1String("..") &&
           !archiveName.contains(QLatin1Char('/'));
}

// The history files that lie directly in folder, by name.
QStringList HistoryFilesIn(const QString &folder)
{
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (IsHistoryFileName(entry.fileName()))
            names << entry.fileName();
    }
    return names;
}

// Moves the named files from one folder to the other, each by one rename that
// never replaces a file. A file gone from its folder was moved by another
// program setting the same history aside, and counts as done. Returns the
// names moved; error is the first failure. Past a failure the next files are
// tried too when keepGoing, else none is.
QStringList MoveFiles(const QStringList &names, const QString &from, const QString &to, bool keepGoing, int &error)
{
    QStringList moved;
    error = 0;
    for (const QString &name : names) {
        const int result = RenameWithoutReplacing(from + name, to + name);
        if (result == 0) {
            moved << name;
            continue;
        }
        struct stat st {};
        if (result == ENOENT && ::lstat(Native(from + name).constData(), &st) != 0 && errno == ENOENT)
            continue;
        if (error == 0)
            error = result;
        if (!keepGoing)
            break;
    }
    return moved;
}

// Puts back what went from copyFolder to folder, then removes folder when it
// is left empty.
void MoveBack(const QString &folder, const QString &copyFolder)
{
    int ignored = 0;
    MoveFiles(HistoryFilesIn(folder), folder, copyFolder, true, ignored);
    ::rmdir(Native(folder).constData());
}

struct TDeletedFolderName {
    QString archiveName;
    QDateTime time;
    int sequence = 1;
};

std::optional<TDeletedFolderName> ParseDeletedFolderName(const QString &folderName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(.+) (\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2})(?: \\(([1-9]\\d{0,2})\\))?$"));
    const QRegularExpressionMatch match = pattern.match(folderName);
    if (!match.hasMatch())
        return std::nullopt;
    TDeletedFolderName parsed;
    parsed.archiveName = match.captured(1);
    parsed.time = QDateTime::fromString(match.captured(2), kTimeFormat);
    parsed.sequence = match.captured(3).isEmpty() ? 1 : match.captured(3).toInt();
    if (!parsed.time.isValid() || !HasCopyFolder(parsed.archiveName))
        return std::nullopt;
    return parsed;
}

} // namespace

QString DeletedRoot(const QString &dataFolder)
{
    QString root = dataFolder;
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + QLatin1String(kDeletedFolderName) + QLatin1Char('/');
}

QString DeletedFolderName(const QString &archiveName, const QDateTime &time, int sequence)
{
    QString name = archiveName + QLatin1Char(' ') + time.toString(kTimeFormat);
    if (sequence > 1)
        name += QStringLiteral(" (%1)").arg(sequence);
    return name;
}

bool IsHistoryFileName(const QString &fileName)
{
    if (fileName.startsWith(QLatin1Char('.')))
        return false;
    return fileName.endsWith(QLatin1String(".gpt")) || fileName.endsWith(QLatin1String(".journal"));
}

bool IsSetAsideCopy(const QString &dataFolder, const QString &copyPath)
{
    const QFileInfo folder(QFileInfo(copyPath).absolutePath());
    return Clean(folder.absolutePath()) == Clean(DeletedRoot(dataFolder));
}

TSetAsideOutcome SetAsideHistory(const QString &dataFolder, const QString &archiveName, const QDateTime &when)
{
    TSetAsideOutcome outcome;
    if (!HasCopyFolder(archiveName))
        return outcome;
    const QString copyFolder = CopyFolder(dataFolder, archiveName);
    const QStringList names = HistoryFilesIn(copyFolder);
    if (names.isEmpty())
        return outcome;
    outcome.error = MakeFolder(DeletedRoot(dataFolder));
    if (outcome.error != 0)
        return outcome;
    // The folder is claimed by making it: two programs deleting archives of
    // one name within the same second each get their own.
    QString folder;
    for (int sequence = 1; sequence <= kMaxSequence && folder.isEmpty(); ++sequence) {
        const QString candidate = DeletedRoot(dataFolder) + DeletedFolderName(archiveName, when, sequence);
        if (::mkdir(Native(candidate).constData(), 0777) == 0)
            folder = candidate + QLatin1Char('/');
        else if (errno != EEXIST)
            outcome.error = errno;
        if (outcome.error != 0)
            return outcome;
    }
    if (folder.isEmpty()) {
        outcome.error = EEXIST;
        return outcome;
    }
    const QStringList moved = MoveFiles(names, copyFolder, folder, false, outcome.error);
    if (outcome.error != 0 || moved.isEmpty()) {
        // Half a history in each place would show as two deletions: it stays whole where it was.
        MoveBack(folder, copyFolder);
        return outcome;
    }
    outcome.folder = folder;
    outcome.moved = int(moved.size());
    return outcome;
}

QList<TArchiveHistory> ListArchiveHistories(const QString &dataFolder)
{
    // Which archives lie in the data folder, read once.
    std::optional<QSet<QString>> present;
    try {
        QSet<QString> names;
        for (const QString &file : ListArchives(WithSeparator(dataFolder)))
            names.insert(ArchiveDisplayName(file));
        present = names;
    } catch (...) {
        // An unreadable folder: each name is looked for on its own.
    }
    const auto exists = [&](const QString &name) {
        return present ? present->contains(name) : QFileInfo::exists(RestoreTargetPath(dataFolder, name));
    };

    struct TRow {
        TArchiveHistory history;
        int sequence = 1;
    };
    QList<TRow> rows;
    const QStringList copyFolders = QDir(BackupRoot(dataFolder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : copyFolders) {
        const QString folder = CopyFolder(dataFolder, name);
        const QList<TBackupCopy> copies = ListCopiesIn(folder, name);
        if (copies.isEmpty())
            continue;
        TRow row;
        row.history.name = name;
        row.history.folder = folder;
        if (!exists(name)) {
            row.history.kind = TArchiveHistory::Deleted;
            row.history.deletedAt = copies.first().time;
        }
        rows << row;
    }
    const QStringList deletions = QDir(DeletedRoot(dataFolder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folderName : deletions) {
        const std::optional<TDeletedFolderName> parsed = ParseDeletedFolderName(folderName);
        if (!parsed)
            continue;
        const QString folder = DeletedRoot(dataFolder) + folderName + QLatin1Char('/');
        if (ListCopiesIn(folder, parsed->archiveName).isEmpty())
            continue;
        TRow row;
        row.history.kind = TArchiveHistory::SetAside;
        row.history.name = parsed->archiveName;
        row.history.folder = folder;
        row.history.deletedAt = parsed->time;
        row.sequence = parsed->sequence;
        rows << row;
    }

    std::sort(rows.begin(), rows.end(), [](const TRow &a, const TRow &b) {
        if (a.history.IsDeleted() != b.history.IsDeleted())
            return a.history.IsDeleted();
        if (a.history.name != b.history.name)
            return ArchiveNameLess(a.history.name, b.history.name);
        if (a.history.deletedAt != b.history.deletedAt)
            return a.history.deletedAt > b.history.deletedAt;
        // Within one second: the later deletion, then copies left in the copy folder.
        if (a.history.kind != b.history.kind)
            return a.history.kind == TArchiveHistory::SetAside;
        return a.sequence > b.sequence;
    });
    QList<TArchiveHistory> histories;
    for (const TRow &row : rows)
        histories << row.history;
    return histories;
}

TRestoreOutcome RestoreFromHistory(const QString &copyPath, const QString &targetPath, const QString &dataFolder,
                                   const QDateTime &now)
{
    const QString name = ArchiveDisplayName(QFileInfo(targetPath).fileName());
    const QString copyFolder = CopyFolder(dataFolder, name);
    if (!IsSetAsideCopy(dataFolder, copyPath) || !HasCopyFolder(name) ||
        CopyFolderOf(dataFolder, targetPath) != copyFolder)
        return RestoreCopy(copyPath, targetPath, dataFolder, now);

    TRestoreOutcome outcome;
    TFileHandle in(::open(Native(copyPath).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.IsOpen()) {
        outcome.error = errno;
        return outcome;
    }
    outcome.safetyCopy = TakeCopy(targetPath, dataFolder, now);
    if (!outcome.safetyCopy.Succeeded()) {
        outcome.kind = TRestoreOutcome::SafetyCopyFailed;
        outcome.error = outcome.safetyCopy.error;
        return outcome;
    }

    // Copies left in the copy folder of an archive that is gone belong to an
    // earlier deletion, dated as the restore window showed it: by the newest.
    QDateTime when = now;
    if (outcome.safetyCopy.kind == TCopyOutcome::NoArchive) {
        const QList<TBackupCopy> left = ListCopiesIn(copyFolder, name);
        if (!left.isEmpty())
            when = left.first().time;
    }
    const TSetAsideOutcome aside = SetAsideHistory(dataFolder, name, when);
    if (!aside.Succeeded()) {
        outcome.error = aside.error;
        return outcome;
    }
    outcome.error = PutCopyInPlace(in.Get(), targetPath);
    if (outcome.error != 0) {
        // The archive is as it was, and so is its history.
        if (!aside.folder.isEmpty())
            MoveBack(aside.folder, copyFolder);
        return outcome;
    }
    outcome.kind = TRestoreOutcome::Restored;
    outcome.setAside = aside.folder;

    const QString deletion = WithSeparator(QFileInfo(copyPath).absolutePath());
    outcome.historyError = MakeFolder(BackupRoot(dataFolder));
    if (outcome.historyError == 0)
        outcome.historyError = MakeFolder(copyFolder);
    if (outcome.historyError == 0)
        MoveFiles(HistoryFilesIn(deletion), deletion, copyFolder, true, outcome.historyError);
    // Gone once empty; what could not return keeps it, and the restore window lists it.
    ::rmdir(Native(deletion).constData());
    return outcome;
}
