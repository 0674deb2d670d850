#include "storage/ArchiveLockFile.h"

#include "storage/FileIo.h"
#include "storage/InOutError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TLockFileWorld g_realWorld;
TLockFileWorld *g_world = &g_realWorld;

// What a look at a lock file found; two looks that agree in all of it saw the
// file unchanged, however the other host's clock runs.
struct TSeen {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
    QByteArray content;
    bool operator==(const TSeen &other) const
    {
        return present == other.present && device == other.device && inode == other.inode && size == other.size &&
               mtimeNs == other.mtimeNs && content == other.content;
    }
};

// Another host's lock as this process first saw it, per lock file, so that
// saves given up one after another still add up to the wait that makes it
// stale.
struct TWatched {
    TSeen seen;
    qint64 sinceMs = 0;
};

QMutex g_mutex;
QHash<QByteArray, TWatched> g_watched;
// Lock files this process holds: a lock of our own pid that is not among them
// was left by an earlier process that had the same number.
QSet<QByteArray> g_held;

qint64 MtimeNs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

TSeen Look(const QByteArray &path)
{
    TSeen seen;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return seen;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        seen.present = true;
        seen.device = st.st_dev;
        seen.inode = st.st_ino;
        seen.size = st.st_size;
        seen.mtimeNs = MtimeNs(st);
        char buffer[512];
        try {
            const qint64 n = ReadSome(fd, buffer, sizeof buffer, 0);
            seen.content = QByteArray(buffer, static_cast<qsizetype>(n));
        } catch (const EInOutError &) {
            // Unreadable content is judged as an unknown host's lock.
        }
    }
    ::close(fd);
    return seen;
}

QByteArray Field(const QByteArray &content, const QByteArray &name)
{
    for (const QByteArray &line : content.split('\n')) {
        if (line.startsWith(name + '='))
            return line.mid(name.size() + 1);
    }
    return QByteArray();
}

enum class TRemoval { Done, Refused, Failed };

// Removes the lock file only when it is still the one judged stale; another
// writer may have replaced it meanwhile. Refused: the folder lets no lock
// file go, as a share that became read-only after one was left there.
TRemoval RemoveIfStill(const QByteArray &path, const TSeen &seen)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT ? TRemoval::Done : TRemoval::Failed;
    if (st.st_dev != seen.device || st.st_ino != seen.inode || st.st_size != seen.size || MtimeNs(st) != seen.mtimeNs)
        return TRemoval::Done; // changed: look at it afresh
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return TRemoval::Done;
    const int error = errno;
    qWarning("Lumetra: a stale lock file %s could not be removed: %s", path.constData(), std::strerror(error));
    return error == EROFS || error == EACCES || error == EPERM ? TRemoval::Refused : TRemoval::Failed;
}

bool IsStale(const QByteArray &path, const TSeen &seen)
{
    TLockFileWorld &world = LockFileWorld();
    const QByteArray host = Field(seen.content, "host");
    bool pidRead = false;
    const qint64 pid = Field(seen.content, "pid").toLongLong(&pidRead);
    if (!host.isEmpty() && host == world.HostName() && pidRead && pid > 0) {
        if (pid == world.ProcessId()) {
            const QMutexLocker locker(&g_mutex);
            return !g_held.contains(path);
        }
        return !world.ProcessExists(pid);
    }
    const qint64 now = world.NowMs();
    const QMutexLocker locker(&g_mutex);
    auto it = g_watched.find(path);
    if (it == g_watched.end() || !(it->seen == seen)) {
        g_watched.insert(path, {seen, now});
        return false;
    }
    return now - it->sinceMs >= TArchiveLockFile::kForeignStaleMs;
}

} // namespace

qint64 TLockFileWorld::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TLockFileWorld::Sleep(qint64 ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QByteArray TLockFileWorld::HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return QByteArray();
    return QByteArray(name);
}

qint64 TLockFileWorld::ProcessId()
{
    return ::getpid();
}

bool TLockFileWorld::ProcessExists(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

int TLockFileWorld::CreateExclusive(const QByteArray &path)
{
    return ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

TLockFileWorld &LockFileWorld()
{
    return *g_world;
}

TLockFileWorld *SetLockFileWorld(TLockFileWorld *world)
{
    TLockFileWorld *earlier = g_world;
    g_world = world ? world : &g_realWorld;
    // What was watched by one clock means nothing to another.
    const QMutexLocker locker(&g_mutex);
    g_watched.clear();
    return earlier;
}

QString TArchiveLockFile::PathFor(const QString &archivePath)
{
    const QFileInfo info(archivePath);
    QString folder = archivePath.contains(QLatin1Char('/')) ? info.path() : QString();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QLatin1Char('.') + info.fileName() + QStringLiteral(".lock");
}

TArchiveLockFile::TArchiveLockFile(const QString &archivePath, qint64 waitMs)
    : m_path(QFile::encodeName(PathFor(archivePath)))
{
    TLockFileWorld &world = LockFileWorld();
    const qint64 start = world.NowMs();
    int vanished = 0;
    for (;;) {
        if (TryCreate())
            return;
        const TSeen seen = Look(m_path);
        // Gone between the two calls: try again at once, but not forever on
        // a name that is there without being a file we can read.
        if (!seen.present && ++vanished <= 3)
            continue;
        if (seen.present && IsStale(m_path, seen)) {
            const TRemoval removal = RemoveIfStill(m_path, seen);
            if (removal == TRemoval::Done)
                continue;
            // A folder that refuses lock files gets the write under the
            // byte-range lock alone, as where the file cannot be created.
            if (removal == TRemoval::Refused)
                return;
        }
        if (world.NowMs() - start >= waitMs)
            RaiseInOutError(EBUSY);
        world.Sleep(kPollMs);
    }
}

TArchiveLockFile::~TArchiveLockFile()
{
    Release();
}

bool TArchiveLockFile::TryCreate()
{
    const int fd = LockFileWorld().CreateExclusive(m_path);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            return false;
        // The folder refuses the file: the byte-range lock alone orders the write.
        qWarning("Lumetra: no lock file %s (%s); the archive is written under its byte-range lock only",
                 m_path.constData(), std::strerror(error));
        return true;
    }
    m_fd = fd;
    {
        const QMutexLocker locker(&g_mutex);
        g_held.insert(m_path);
        g_watched.remove(m_path);
    }
    WriteContent();
    return true;
}

void TArchiveLockFile::WriteContent()
{
    TLockFileWorld &world = LockFileWorld();
    const QByteArray content = "host=" + world.HostName() + "\npid=" + QByteArray::number(world.ProcessId()) +
                               "\ntime=" + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() +
                               "\ntouch=" + QByteArray::number(m_touches++) + '\n';
    int error = 0;
    if (!WriteWhole(m_fd, content.constData(), content.size(), 0, error) || ::ftruncate(m_fd, content.size()) != 0) {
        if (error == 0)
            error = errno;
        // A lock file without its holder's name would only hold others up for
        // the foreign wait: better none, as where the folder refuses one.
        qWarning("Lumetra: the lock file %s could not be written (%s); it is given up", m_path.constData(),
                 std::strerror(error));
        Release();
        return;
    }
    m_touchedAt = world.NowMs();
}

void TArchiveLockFile::Touch()
{
    if (m_fd >= 0 && LockFileWorld().NowMs() - m_touchedAt >= kTouchMs)
        WriteContent();
}

void TArchiveLockFile::Release()
{
    if (m_fd < 0)
        return;
    // Only our own file goes: one that replaced it after another computer
    // judged ours stale belongs to that computer now.
    struct stat mine {
    }, there{};
    if (::fstat(m_fd, &mine) == 0 && ::lstat(m_path.constData(), &there) == 0 && mine.st_dev == there.st_dev &&
        mine.st_ino == there.st_ino && ::unlink(m_path.constData()) != 0)
        qWarning("Lumetra: the lock file %s could not be removed: %s", m_path.constData(), std::strerror(errno));
    ::close(m_fd);
    m_fd = -1;
    const QMutexLocker locker(&g_mutex);
    g_held.remove(m_path);
}
