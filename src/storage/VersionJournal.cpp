#include "storage/VersionJournal.h"

#include "storage/FileIo.h"
#include "storage/FileLock.h"
#include "storage/InOutError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VersionJournal {

namespace {

constexpr char kMagic[8] = {'L', 'M', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr quint32 kVersion = 1;
constexpr int kCrcOffset = kEntrySize - 4;

std::optional<quint64> &TestMachineId()
{
    static std::optional<quint64> id;
    return id;
}

void PutLE(char *out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}

quint64 GetLE(const char *in, int bytes)
{
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint64(quint8(in[i])) << (8 * i);
    return value;
}

bool HeaderValid(const char *header)
{
    return std::memcmp(header, kMagic, sizeof kMagic) == 0 && GetLE(header + 8, 4) == kVersion;
}

bool EntryValid(const char *entry)
{
    return Crc32(entry, kCrcOffset) == quint32(GetLE(entry + kCrcOffset, 4));
}

TJournalEntry DecodeEntry(const char *entry)
{
    TJournalEntry decoded;
    decoded.card = int(qint32(quint32(GetLE(entry, 4))));
    decoded.savedAtMs = qint64(GetLE(entry + 4, 8));
    decoded.machineId = GetLE(entry + 12, 8);
    std::memcpy(&decoded.replaced, entry + 20, sizeof decoded.replaced);
    return decoded;
}

// The end of the last whole entry whose CRC holds, walking back from the end
// of a journal of size bytes; entry(offset, buffer) reads the entry there.
// Zeros a crash left behind fail their CRC like a torn write does.
qint64 TailEnd(qint64 size, const std::function<bool(qint64, char *)> &entry)
{
    if (size < kHeaderSize)
        return 0;
    qint64 end = kHeaderSize + (size - kHeaderSize) / kEntrySize * kEntrySize;
    std::array<char, kEntrySize> buffer;
    while (end > kHeaderSize) {
        if (entry(end - kEntrySize, buffer.data()) && EntryValid(buffer.data()))
            break;
        end -= kEntrySize;
    }
    return end;
}

class TDescriptor {
public:
    explicit TDescriptor(int fd) : m_fd(fd) {}
    ~TDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

quint64 NonZero(quint64 id)
{
    return id == 0 ? 1 : id;
}

// A random id kept for this user outside every data folder, for a computer
// without a machine id.
quint64 KeptRandomId()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Lumetra");
    const QString path = folder + QStringLiteral("/machine-id");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const quint64 id = file.readLine().trimmed().toULongLong(&ok, 16);
        if (ok && id != 0)
            return id;
        file.close();
    }
    const quint64 id = NonZero(QRandomGenerator::system()->generate64());
    QDir().mkpath(folder);
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QByteArray::number(id, 16) + '\n');
        // Not kept means a new id next run: saves are still journalled, only
        // named after a computer that no later run recognises as itself.
        out.commit();
    }
    return id;
}

} // namespace

quint32 Crc32(const char *data, qsizetype size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray Header()
{
    QByteArray header(kHeaderSize, '\0');
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    PutLE(header.data() + 8, kVersion, 4);
    return header;
}

QByteArray EncodeEntry(const TJournalEntry &entry)
{
    QByteArray bytes(kEntrySize, '\0');
    char *out = bytes.data();
    PutLE(out, quint32(entry.card), 4);
    PutLE(out + 4, quint64(entry.savedAtMs), 8);
    PutLE(out + 12, entry.machineId, 8);
    std::memcpy(out + 20, &entry.replaced, sizeof entry.replaced);
    PutLE(out + kCrcOffset, Crc32(out, kCrcOffset), 4);
    return bytes;
}

QList<TJournalEntry> Parse(const QByteArray &bytes)
{
    QList<TJournalEntry> entries;
    if (bytes.size() < kHeaderSize || !HeaderValid(bytes.constData()))
        return entries;
    for (qsizetype at = kHeaderSize; at + kEntrySize <= bytes.size(); at += kEntrySize) {
        const char *entry = bytes.constData() + at;
        if (EntryValid(entry))
            entries.append(DecodeEntry(entry));
    }
    return entries;
}

qint64 ValidLength(const QByteArray &bytes)
{
    if (bytes.size() < kHeaderSize || !HeaderValid(bytes.constData()))
        return 0;
    return TailEnd(bytes.size(), [&bytes](qint64 offset, char *buffer) {
        std::memcpy(buffer, bytes.constData() + offset, kEntrySize);
        return true;
    });
}

QList<TJournalEntry> Read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        RaiseInOutError(EACCES);
    return Parse(file.readAll());
}

QList<TJournalEntry> ReadCard(const QString &path, int k)
{
    QList<TJournalEntry> entries;
    const TDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT)
            return entries;
        RaiseInOutError(errno);
    }
    char header[kHeaderSize];
    if (ReadSome(fd.Get(), header, kHeaderSize, 0) != kHeaderSize || !HeaderValid(header))
        return entries;
    // A stretch of whole entries per read: large enough that the system calls
    // do not count, small enough to stay in the cache while it is scanned.
    constexpr qint64 kStretchEntries = 256;
    const std::unique_ptr<char[]> stretch(new char[kStretchEntries * kEntrySize]);
    char wanted[4];
    PutLE(wanted, quint32(k), 4);
    for (qint64 offset = kHeaderSize;;) {
        const qint64 got = ReadSome(fd.Get(), stretch.get(), kStretchEntries * kEntrySize, offset);
        const qint64 whole = got / kEntrySize;
        for (qint64 i = 0; i < whole; ++i) {
            const char *entry = stretch.get() + i * kEntrySize;
            if (std::memcmp(entry, wanted, 4) == 0 && EntryValid(entry))
                entries.append(DecodeEntry(entry));
        }
        if (whole < kStretchEntries)
            break;
        offset += got;
    }
    return entries;
}

QList<int> EntriesToDrop(const QList<TJournalEntry> &entries, qint64 nowMs)
{
    const qint64 oldestKept = nowMs - qint64(kKeptDays) * 24 * 60 * 60 * 1000;
    // Each card's entries, newest first: by save time, the later in the file
    // first among equal times.
    std::map<int, QList<int>> byCard;
    for (int i = 0; i < entries.size(); ++i)
        byCard[entries.at(i).card].append(i);
    QList<int> dropped;
    for (auto &cardEntries : byCard) {
        QList<int> &indexes = cardEntries.second;
        std::stable_sort(indexes.begin(), indexes.end(), [&entries](int a, int b) {
            const qint64 ta = entries.at(a).savedAtMs, tb = entries.at(b).savedAtMs;
            return ta != tb ? ta > tb : a > b;
        });
        int versions = 0;
        const TCard *newer = nullptr;
        for (int index : indexes) {
            const TJournalEntry &entry = entries.at(index);
            const bool distinct = !newer || !SameFields(*newer, entry.replaced);
            const bool recent = entry.savedAtMs >= oldestKept;
            if (recent || (distinct && versions < kKeptVersions)) {
                if (distinct)
                    ++versions;
                newer = &entry.replaced;
                continue;
            }
            dropped.append(index);
        }
    }
    std::sort(dropped.begin(), dropped.end());
    return dropped;
}

bool MayNeedCompaction(const QString &path, qint64 nowMs)
{
    const TDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    char bytes[kHeaderSize + kEntrySize];
    if (ReadSome(fd.Get(), bytes, sizeof bytes, 0) != qint64(sizeof bytes) || !HeaderValid(bytes))
        return false;
    const qint64 first = qint64(GetLE(bytes + kHeaderSize + 4, 8));
    return first < nowMs - qint64(kKeptDays) * 24 * 60 * 60 * 1000;
}

bool Compact(const QString &path, qint64 nowMs, const std::function<void()> &beforeRename)
{
    const QByteArray name = QFile::encodeName(path);
    const TDescriptor fd(::open(name.constData(), O_RDWR | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT)
            return false;
        RaiseInOutError(errno);
    }
    const TFileLock lock(fd.Get(), TFileLock::Kind::Exclusive);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        RaiseInOutError(errno);
    QByteArray bytes(qsizetype(st.st_size), '\0');
    if (ReadSome(fd.Get(), bytes.data(), st.st_size, 0) != st.st_size || !HeaderValid(bytes.constData()))
        return false;

    // The valid entries with where each lies, so the kept ones are copied
    // byte for byte.
    QList<TJournalEntry> entries;
    QList<qsizetype> offsets;
    for (qsizetype at = kHeaderSize; at + kEntrySize <= bytes.size(); at += kEntrySize) {
        if (EntryValid(bytes.constData() + at)) {
            entries.append(DecodeEntry(bytes.constData() + at));
            offsets.append(at);
        }
    }
    const QList<int> dropped = EntriesToDrop(entries, nowMs);
    if (dropped.isEmpty())
        return false;
    QByteArray kept = Header();
    kept.reserve(kHeaderSize + (entries.size() - dropped.size()) * kEntrySize);
    for (int i = 0, d = 0; i < entries.size(); ++i) {
        if (d < dropped.size() && dropped.at(d) == i) {
            ++d;
            continue;
        }
        kept.append(bytes.constData() + offsets.at(i), kEntrySize);
    }

    // Hidden, and not named as a journal: a reader never takes it for one.
    const QFileInfo info(path);
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                              QStringLiteral(".%1.%2.tmp")
                                  .arg(::getpid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const TDescriptor out(
        ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666));
    if (out.Get() < 0)
        RaiseInOutError(errno);
    try {
        int error = 0;
        if (!WriteWhole(out.Get(), kept.constData(), kept.size(), 0, error))
            RaiseInOutError(error);
        if (::fdatasync(out.Get()) != 0)
            RaiseInOutError(errno);
        if (beforeRename)
            beforeRename();
        if (::rename(temporaryName.constData(), name.constData()) != 0)
            RaiseInOutError(errno);
    } catch (...) {
        ::unlink(temporaryName.constData());
        throw;
    }
    return true;
}

void Append(const QString &path, const TJournalEntry &entry)
{
    const QByteArray name = QFile::encodeName(path);
    std::unique_ptr<TDescriptor> opened;
    std::unique_ptr<TFileLock> lock;
    struct stat st {};
    // A compaction renames a new journal over the one this writer may have
    // opened while it waited for the lock: an entry written to the old file
    // would vanish with it, so the writer opens again until the file it holds
    // locked is the one the name stands for.
    for (int attempt = 0;; ++attempt) {
        opened = std::make_unique<TDescriptor>(::open(name.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
        if (opened->Get() < 0)
            RaiseInOutError(errno);
        lock = std::make_unique<TFileLock>(opened->Get(), TFileLock::Kind::Exclusive);
        if (::fstat(opened->Get(), &st) != 0)
            RaiseInOutError(errno);
        struct stat named {};
        if (attempt >= 8 ||
            (::stat(name.constData(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino))
            break;
        lock.reset();
    }
    const TDescriptor &fd = *opened;
    qint64 keep = 0;
    if (st.st_size > 0 && st.st_size < kHeaderSize) {
        // A first write cut short: a piece of the header, or the zeros a crash
        // left, is no journal yet and starts again.
        char piece[kHeaderSize] = {};
        const QByteArray header = Header();
        if (ReadSome(fd.Get(), piece, st.st_size, 0) != st.st_size ||
            (std::memcmp(piece, header.constData(), size_t(st.st_size)) != 0 &&
             QByteArray(piece, int(st.st_size)).count('\0') != st.st_size))
            RaiseInOutError(EINVAL);
        if (::ftruncate(fd.Get(), 0) != 0)
            RaiseInOutError(errno);
    } else if (st.st_size > 0) {
        char header[kHeaderSize];
        // A file of some other kind in the journal's place is left as it is.
        if (ReadSome(fd.Get(), header, kHeaderSize, 0) != kHeaderSize || !HeaderValid(header))
            RaiseInOutError(EINVAL);
        keep = TailEnd(st.st_size, [&fd](qint64 offset, char *buffer) {
            return ReadSome(fd.Get(), buffer, kEntrySize, offset) == kEntrySize;
        });
        if (keep != st.st_size && ::ftruncate(fd.Get(), keep) != 0)
            RaiseInOutError(errno);
    }
    try {
        // At keep, the end of the journal under its lock, as O_APPEND puts it.
        const QByteArray bytes = keep == 0 ? Header() + EncodeEntry(entry) : EncodeEntry(entry);
        int error = 0;
        if (!WriteWhole(fd.Get(), bytes.constData(), bytes.size(), keep, error))
            RaiseInOutError(error);
        if (::fdatasync(fd.Get()) != 0)
            RaiseInOutError(errno);
    } catch (...) {
        // The journal as it was before: the next writer would cut the piece
        // anyway, but a reader in between need not meet it.
        if (::ftruncate(fd.Get(), keep) != 0) {
            // The write's own error is the one to report.
        }
        throw;
    }
}

quint64 MachineId()
{
    if (TestMachineId())
        return *TestMachineId();
    static const quint64 id = [] {
        QFile file(QStringLiteral("/etc/machine-id"));
        QByteArray machine;
        if (file.open(QIODevice::ReadOnly))
            machine = file.readAll().trimmed();
        if (machine.isEmpty())
            return KeptRandomId();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(machine);
        hash.addData(QByteArrayView("\n"));
        hash.addData(QSysInfo::machineHostName().toUtf8());
        return NonZero(GetLE(hash.result().constData(), 8));
    }();
    return id;
}

void SetMachineIdForTests(std::optional<quint64> id)
{
    TestMachineId() = id;
}

} // namespace VersionJournal
