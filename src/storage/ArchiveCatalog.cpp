#include "storage/ArchiveCatalog.h"

#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kArchiveExtension(".gpt");

// Closes a directory stream however the listing ends.
class DirStream {
public:
    explicit DirStream(DIR *dir) : m_dir(dir) {}
    ~DirStream()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    DirStream(const DirStream &) = delete;
    DirStream &operator=(const DirStream &) = delete;
    DIR *get() const { return m_dir; }

private:
    DIR *m_dir;
};

bool IsPlainFile(int dirFd, const char *name)
{
    struct stat st {};
    // Links are followed: a link to an archive is an archive, a dangling one is nothing.
    return ::fstatat(dirFd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool ArchiveNameLess(const QString &a, const QString &b)
{
    const int folded = AsciiFoldCompare(a, b);
    if (folded != 0)
        return folded < 0;
    return a < b;
}

void SortArchiveNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), ArchiveNameLess);
}

bool HasArchiveExtension(const QString &fileName)
{
    return fileName.size() >= kArchiveExtensionLength &&
           AsciiLower(fileName.right(kArchiveExtensionLength)) == kArchiveExtension;
}

QStringList ListArchives(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    DirStream dir(::opendir(native.constData()));
    if (!dir.get())
        RaiseInOutError(errno);
    QStringList names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                RaiseInOutError(errno);
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (!HasArchiveExtension(name))
            continue;
        if (IsPlainFile(::dirfd(dir.get()), entry->d_name))
            names << name;
    }
    SortArchiveNames(names);
    return names;
}

bool WorkingDirectoryExists()
{
    // A working directory that was removed has no path any more.
    char *path = ::getcwd(nullptr, 0);
    if (!path)
        return false;
    std::free(path);
    return true;
}

QString ArchivePath(const QString &folder, const QString &name)
{
    return TrimLow(folder + name);
}

QString ArchiveDisplayName(const QString &name)
{
    return name.left(std::max<qsizetype>(0, name.size() - kArchiveExtensionLength));
}

bool IsRejectedNameChar(QChar c)
{
    switch (c.unicode()) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case 0x00B0: // °
    case 0x00C7: // Ç
    case 0x00D1: // Ñ
    case 0x00E7: // ç
    case 0x00F1: // ñ
        return true;
    default:
        return false;
    }
}

bool IsForbiddenInArchiveName(QChar c)
{
    return IsRejectedNameChar(c) || c == QDir::separator() || c.category() == QChar::Other_Control;
}

QString WithoutRejectedChars(const QString &text)
{
    QString kept = text;
    kept.removeIf(IsRejectedNameChar);
    return kept;
}

TArchiveCreation CreateArchiveFile(const QString &folder, const QString &fieldText)
{
    TArchiveCreation result;
    const QString name = TrimLow(fieldText);
    if (name.isEmpty()) {
        result.outcome = TArchiveCreation::EmptyName;
        return result;
    }
    // Whatever route the text took into the field, a name never leads out of
    // the folder nor cuts the path short.
    if (std::any_of(name.cbegin(), name.cend(), IsForbiddenInArchiveName)) {
        result.outcome = TArchiveCreation::RefusedName;
        return result;
    }
    result.path = folder + name + kArchiveExtension;
    // An archive nobody could open afterwards is not made at all.
    if (result.path.size() > TArchiveFile::kMaxPathLength)
        RaiseInOutError(ENAMETOOLONG);

    const QByteArray native = QFile::encodeName(result.path);
    // Exclusive creation: a file that appears between the user's click and
    // this call is never truncated.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error != EEXIST)
            RaiseInOutError(error);
        struct stat st {};
        if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            RaiseInOutError(EISDIR);
        result.outcome = TArchiveCreation::AlreadyUsed;
        return result;
    }
    // Linux releases the descriptor even when close is interrupted.
    if (::close(fd) != 0 && errno != EINTR)
        RaiseInOutError(errno);
    result.outcome = TArchiveCreation::Created;
    return result;
}

int DeleteArchiveFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) == 0)
        return 0;
    return errno;
}

bool ArchiveIsGone(int errorCode)
{
    return errorCode == ENOENT;
}

QString ArchiveGoneWarning(const QString &archiveName)
{
    return QStringLiteral("Attenzione: l'archivio \"%1\" non esiste pi\u00F9: \u00E8 stato eliminato o spostato, forse "
                          "da un altro computer.")
        .arg(archiveName);
}
