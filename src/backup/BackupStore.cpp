/*
 * Keeps dated copies of archives in folders under a backup root and puts a chosen copy back.
 * TakeCopy writes a hidden temporary file, renames it to its final name and only then prunes older
 * copies; RestoreCopy first runs TakeCopy on the file about to be replaced, then swaps the chosen
 * copy in by rename. The folder listing is the record of what exists: time and sequence are read
 * back from file names, so CopyFileName and ParseCopyFileName must agree. Errors travel as errno
 * values, 0 meaning none.
 */
#include "backup/BackupStore.h"

#include "backup/FileCopy.h"
#include "backup/Retention.h"
#include "storage/ArchiveCatalog.h"
#include "storage/Card.h"
#include "storage/FileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves both to write and to parse names; the pattern in ParseCopyFileName spells out the same
// layout and must change with it.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH.mm.ss");
const QString kCopyExtension = QStringLiteral(".gpt");
const QString kTemporaryExtension = QStringLiteral(".tmp");
// A temporary file this old belongs to a program that stopped half-way.
constexpr qint64 kStaleTemporarySeconds = 24 * 60 * 60;
// The pattern in ParseCopyFileName takes at most three digits: copies with a higher number would
// never be listed or pruned.
constexpr int kMaxSequence = 999;

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

QString ArchiveNameOf(const QString &archivePath)
{
    return ArchiveDisplayName(QFileInfo(archivePath).fileName());
}

// A name nobody else picks: the process and a random number.
QString UniqueSuffix()
{
    // Process 1234 and number 0xBEEF give ".1234.0000beef.tmp".
    return QStringLiteral(".%1.%2")
               .arg(::getpid())
               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
           kTemporaryExtension;
}

// Copies in into a fresh temporary file of folder, named after base; returns
// the temporary file's path, or an empty text with error set (nothing left).
QString CopyToTemporary(int in, const QString &folder, const QString &base, mode_t mode, int &error)
{
    // The leading dot keeps a half-written file out of ListCopiesIn, which does not ask for hidden
    // files, and the ending lets RemoveStaleTemporaries find it later. It sits in the destination
    // folder so that the final rename stays within one file system.
    const QString temporary = folder + QLatin1Char('.') + base + UniqueSuffix();
    // O_EXCL makes an existing file of this name an error instead of writing into it.
    TFileHandle out(::open(Native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!out.IsOpen()) {
        error = errno;
        return QString();
    }
    error = CopyFileBytes(in, out.Get());
    // Closing can report a write error that the copying did not see, so its result counts too.
    if (error == 0)
        error = out.Close();
    if (error != 0) {
        out.Close();
        ::unlink(Native(temporary).constData());
        return QString();
    }
    return temporary;
}

void RemoveStaleTemporaries(const QString &folder, const QDateTime &now)
{
    // Without QDir::Hidden the dot files wanted here would not be listed.
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral(".*") + kTemporaryExtension}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        // A younger file may belong to a copy still being written. A modification time in the
        // future gives a negative age, so that file stays.
        if (entry.lastModified().secsTo(now) > kStaleTemporarySeconds)
            QFile::remove(entry.absoluteFilePath());
    }
}

void PruneCopies(const QString &folder, const QString &archiveName, const QDateTime &now, const QString &keep)
{
    const QList<TBackupCopy> copies = ListCopiesIn(folder, archiveName);
    QList<QDateTime> times;
    for (const TBackupCopy &copy : copies)
        times << copy.time;
    const QString kept = QFileInfo(keep).absoluteFilePath();
    // The indices refer to times, which has the order of copies, so both lists must stay in step.
    for (int index : CopiesToRemove(times, now)) {
        const QString path = copies.at(index).path;
        // A restore passes its source as keep, so that copy survives even when retention picks it.
        // Both paths are made absolute before they are compared.
        if (keep.isEmpty() || QFileInfo(path).absoluteFilePath() != kept)
            ::unlink(Native(path).constData());
    }
    RemoveStaleTemporaries(folder, now);
}

} // namespace

QList<TBackupCopy> ListCopiesIn(const QString &folder, const QString &archiveName)
{
    QList<TBackupCopy> copies;
    if (archiveName.isEmpty())
        return copies;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries) {
        const TCopyName name = ParseCopyFileName(archiveName, entry.fileName());
        if (!name.valid)
            continue;
        TBackupCopy copy;
        copy.path = entry.absoluteFilePath();
        copy.time = name.time;
        copy.sequence = name.sequence;
        copy.size = entry.size();
        // An incomplete last card is not counted. The bound is applied in 64 bits before the cast,
        // so an enormous file cannot overflow int and shows as kMaxCards + 1, still recognisably
        // over the limit.
        copy.cards = static_cast<int>(std::min<qint64>(copy.size / kCardSize, kMaxCards + 1));
        copies << copy;
    }
    // Newest first: TakeCopy compares the archive with the first entry. Among copies of the same
    // second the higher sequence counts as the newer.
    std::sort(copies.begin(), copies.end(), [](const TBackupCopy &a, const TBackupCopy &b) {
        if (a.time != b.time)
            return a.time > b.time;
        return a.sequence > b.sequence;
    });
    return copies;
}

QString BackupRoot(const QString &dataFolder)
{
    QString root = dataFolder;
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + QLatin1String(kBackupFolderName) + QLatin1Char('/');
}

QString CopyFolder(const QString &dataFolder, const QString &archiveName)
{
    return BackupRoot(dataFolder) + archiveName + QLatin1Char('/');
}

QString CopyFileName(const QString &archiveName, const QDateTime &time, int sequence)
{
    QString name = archiveName + QLatin1Char(' ') + time.toString(kTimeFormat);
    // The first copy of a second carries no number: "Lavoro 2025-01-31 10.20.30.gpt", then "Lavoro
    // 2025-01-31 10.20.30 (2).gpt".
    if (sequence > 1)
        name += QStringLiteral(" (%1)").arg(sequence);
    return name + kCopyExtension;
}

TCopyName ParseCopyFileName(const QString &archiveName, const QString &fileName)
{
    TCopyName parsed;
    const QString prefix = archiveName + QLatin1Char(' ');
    if (!fileName.startsWith(prefix) || !fileName.endsWith(kCopyExtension))
        return parsed;
    const QString rest = fileName.mid(prefix.size(), fileName.size() - prefix.size() - kCopyExtension.size());
    // The time must follow the archive name directly. A copy of "Lavoro vecchio" passes the prefix
    // test for "Lavoro", but its rest begins with "vecchio" and is turned away here.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2})(?: \\(([1-9]\\d{0,2})\\))?$"));
    const QRegularExpressionMatch match = pattern.match(rest);
    if (!match.hasMatch())
        return parsed;
    // The pattern checks only the digits; a date such as 2025-02-30 fits it and becomes an invalid
    // time here.
    parsed.time = QDateTime::fromString(match.captured(1), kTimeFormat);
    parsed.sequence = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    parsed.valid = parsed.time.isValid() && parsed.sequence >= 1;
    return parsed;
}

QString CopyFolderOf(const QString &dataFolder, const QString &archivePath)
{
    const QString name = ArchiveNameOf(archivePath);
    const QFileInfo archive(archivePath);
    const QString archiveFolder = QFileInfo(archive.absolutePath()).canonicalFilePath();
    const QString ownFolder = QFileInfo(dataFolder).canonicalFilePath();
    // Canonical paths make a folder reached through a symbolic link equal to the folder itself.
    // They are empty for a folder that does not exist, and without the first test two missing
    // folders would compare equal.
    if (!ownFolder.isEmpty() && archiveFolder == ownFolder)
        return CopyFolder(dataFolder, name);
    // An archive elsewhere: a folder inside its name's, told apart by the
    // archive's full path, so neither its copies nor its retention meet those
    // of another archive of the same name.
    const QString full =
        archiveFolder.isEmpty() ? archive.absoluteFilePath() : archiveFolder + QLatin1Char('/') + archive.fileName();
    // Sixteen hexadecimal digits keep 64 bits of the digest. The folder name depends on the path
    // alone, so an archive that is moved starts a new folder.
    const QByteArray digest = QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return CopyFolder(dataFolder, name) + QStringLiteral("altrove ") + QString::fromLatin1(digest) + QLatin1Char('/');
}

QList<TBackupCopy> ListCopies(const QString &dataFolder, const QString &archiveName)
{
    return ListCopiesIn(CopyFolder(dataFolder, archiveName), archiveName);
}

QList<TBackupCopy> ListCopiesOf(const QString &dataFolder, const QString &archivePath)
{
    return ListCopiesIn(CopyFolderOf(dataFolder, archivePath), ArchiveNameOf(archivePath));
}

int MakeCopyFolder(const QString &dataFolder, const QString &archivePath)
{
    const QString name = ArchiveNameOf(archivePath);
    const QString folder = CopyFolderOf(dataFolder, archivePath);
    // Parents come before children, and the first failure stops the chain. The third folder is
    // needed only for an archive outside the data folder.
    int error = MakeFolder(BackupRoot(dataFolder));
    if (error == 0)
        error = MakeFolder(CopyFolder(dataFolder, name));
    if (error == 0 && folder != CopyFolder(dataFolder, name))
        error = MakeFolder(folder);
    return error;
}

QStringList ListBackedUpArchives(const QString &dataFolder)
{
    QStringList names;
    const QStringList folders = QDir(BackupRoot(dataFolder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        // Looks only at files directly in the folder, so a name whose copies all lie in "altrove"
        // subfolders is not listed.
        if (!ListCopies(dataFolder, folder).isEmpty())
            names << folder;
    }
    SortArchiveNames(names);
    return names;
}

QString RestoreTargetPath(const QString &dataFolder, const QString &archiveName)
{
    QString folder = dataFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    try {
        // An archive already present is matched by display name and its real file name returned,
        // so a restore replaces that file instead of adding a second one beside it.
        for (const QString &name : ListArchives(folder)) {
            if (ArchiveDisplayName(name) == archiveName)
                return folder + name;
        }
    } catch (...) {
        // An unreadable folder: the plain name is the only one to offer.
    }
    return folder + archiveName + kCopyExtension;
}

TCopyOutcome TakeCopy(const QString &archivePath, const QString &dataFolder, const QDateTime &now, const QString &keep)
{
    TCopyOutcome outcome;
    const QString name = ArchiveNameOf(archivePath);
    // As folder names, "." would mean the backup root itself and ".." the data folder above it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        // Such a file (".gpt") was not made by this program; it has no folder of its own.
        outcome.error = EINVAL;
        return outcome;
    }
    TFileHandle in(::open(Native(archivePath).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.IsOpen()) {
        outcome.error = errno;
        if (outcome.error == ENOENT)
            outcome.kind = TCopyOutcome::NoArchive;
        return outcome;
    }
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0) {
        outcome.error = errno;
        return outcome;
    }
    if (!S_ISREG(st.st_mode)) {
        // A folder or a device where the archive should be holds no cards to
        // keep; whatever the caller does with it fails on its own.
        outcome.kind = TCopyOutcome::NoArchive;
        return outcome;
    }
    // An append by another program waits until the copy is whole.
    const TFileLock lock(in.Get(), TFileLock::Kind::Shared);

    const QString folder = CopyFolderOf(dataFolder, archivePath);
    outcome.error = MakeCopyFolder(dataFolder, archivePath);
    if (outcome.error != 0)
        return outcome;

    const QList<TBackupCopy> copies = ListCopiesIn(folder, name);
    // Only the newest copy is compared, sizes first because that needs no reading. An archive
    // changed back to an older state therefore gets a new copy.
    if (!copies.isEmpty() && copies.first().size == qint64(st.st_size) &&
        SameFileBytes(in.Get(), copies.first().path)) {
        outcome.kind = TCopyOutcome::Identical;
        outcome.path = copies.first().path;
        return outcome;
    }

    // The copy takes over the archive's read and write permissions, less what the umask removes,
    // and never an execute bit.
    const QString temporary =
        CopyToTemporary(in.Get(), folder, CopyFileName(name, now), st.st_mode & 0666, outcome.error);
    if (temporary.isEmpty())
        return outcome;
    // A taken name moves on to the next number; any other error ends the search. If all 999 names
    // are taken, EEXIST stays as the reported error.
    for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
        const QString target = folder + CopyFileName(name, now, sequence);
        outcome.error = RenameWithoutReplacing(temporary, target);
        if (outcome.error == EEXIST)
            continue;
        if (outcome.error == 0) {
            outcome.kind = TCopyOutcome::Made;
            outcome.path = target;
        }
        break;
    }
    if (outcome.kind != TCopyOutcome::Made) {
        ::unlink(Native(temporary).constData());
        return outcome;
    }
    // Pruning waits until the new copy has its final name, so a failed attempt costs no older
    // copy.
    PruneCopies(folder, name, now, keep);
    return outcome;
}

int PutCopyInPlace(int copy, const QString &targetPath)
{
    // A target that does not exist yet gets the usual permissions of a new file, as the umask
    // leaves them; an existing one keeps its read and write bits.
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(Native(targetPath).constData(), &st) == 0)
        mode = st.st_mode & 0666;
    const QFileInfo target(targetPath);
    int error = 0;
    const QString temporary =
        CopyToTemporary(copy, target.absolutePath() + QLatin1Char('/'), target.fileName(), mode, error);
    if (temporary.isEmpty())
        return error;
    // One rename: whoever opens the archive finds either the old bytes or the copy's, never a mix.
    if (::rename(Native(temporary).constData(), Native(targetPath).constData()) != 0) {
        error = errno;
        ::unlink(Native(temporary).constData());
        return error;
    }
    return 0;
}

TRestoreOutcome RestoreCopy(const QString &copyPath, const QString &targetPath, const QString &dataFolder,
                            const QDateTime &now)
{
    TRestoreOutcome outcome;
    // Opened before anything is written: an unreadable copy ends the restore with the target
    // untouched, and the descriptor keeps reading the same file whatever happens to its name.
    TFileHandle in(::open(Native(copyPath).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.IsOpen()) {
        outcome.error = errno;
        return outcome;
    }

    // Passing copyPath as keep stops the pruning inside TakeCopy from deleting the copy being
    // restored.
    outcome.safetyCopy = TakeCopy(targetPath, dataFolder, now, copyPath);
    if (!outcome.safetyCopy.Succeeded()) {
        outcome.kind = TRestoreOutcome::SafetyCopyFailed;
        outcome.error = outcome.safetyCopy.error;
        return outcome;
    }
    // The target is replaced only once its present content is accounted for. If this step fails,
    // the outcome still tells of the safety copy.
    outcome.error = PutCopyInPlace(in.Get(), targetPath);
    if (outcome.error == 0)
        outcome.kind = TRestoreOutcome::Restored;
    return outcome;
}

QString FormatCopyTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString FormatCopySize(qint64 bytes)
{
    // 1023 gives "1023 byte" and 1536 gives "1,5 KB". The unit is chosen before rounding, so
    // 1048575 shows as "1024,0 KB".
    if (bytes < 1024)
        return QStringLiteral("%1 byte").arg(bytes);
    const bool mega = bytes >= 1024 * 1024;
    const double value = double(bytes) / (mega ? 1024.0 * 1024.0 : 1024.0);
    QString number = QString::number(value, 'f', 1);
    // QString::number writes a point whatever the locale; the text shown uses a decimal comma.
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number + (mega ? QStringLiteral(" MB") : QStringLiteral(" KB"));
}
