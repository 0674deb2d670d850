/*
 * Reads and writes an archive as a plain run of fixed-size cards, card k lying at byte (k - 1) *
 * kCardSize. Open fills in the descriptor, path, size and position that the other methods work
 * from. Sequential reads are served from a block buffer, which writes of cards empty first so that
 * a scan never returns a card from before the write. Each write of cards goes through the same
 * steps: get the lock file, write, then check that the path still leads to the open file. Failures
 * are raised through RaiseInOutError, after undoing a partial write as far as possible.
 */
#include "storage/ArchiveFile.h"

#include "storage/ArchiveLockFile.h"
#include "storage/FileIo.h"
#include "storage/FileLock.h"
#include "storage/VersionJournal.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kBlockCards = 182; // about 1 MiB
constexpr qint64 kBlockBytes = kBlockCards * kCardSize;

// Puts the file back to its size before a write that failed part-way. Best
// effort: the write's own error is what the user is told, and a file that
// refused the write will most likely refuse this too, so a failure here only
// leaves a trace for whoever runs the program from a terminal.
void CutBackBestEffort(int fd, qint64 size)
{
    if (::ftruncate(fd, size) != 0)
        qWarning("Lumetra: an archive could not be cut back to %lld bytes: %s", static_cast<long long>(size),
                 std::strerror(errno));
}

} // namespace

TArchiveFile::TArchiveFile() = default;

// A failing close goes unreported here, since a destructor must not throw; a caller that needs to
// know calls Close first.
TArchiveFile::~TArchiveFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The caller must keep the result in a local for the whole write, because the lock lasts as long
// as that object. A null result means HoldLockFile already took the lock, which then outlives the
// single write.
std::unique_ptr<TArchiveLockFile> TArchiveFile::LockForWriting()
{
    if (m_heldLock) {
        m_heldLock->Touch();
        return nullptr;
    }
    return std::make_unique<TArchiveLockFile>(QFile::decodeName(m_path), TArchiveLockFile::kSaveWaitMs);
}

// A second call keeps the lock already held and ignores its waitMs.
void TArchiveFile::HoldLockFile(qint64 waitMs)
{
    RequireOpen();
    if (!m_heldLock)
        m_heldLock = std::make_unique<TArchiveLockFile>(QFile::decodeName(m_path), waitMs);
}

void TArchiveFile::TouchLockFile()
{
    if (m_heldLock)
        m_heldLock->Touch();
}

// Device and inode together identify a file, so a different file put at the same path is noticed
// even when its name and size match. A path that has vanished raises ESTALE instead of ENOENT, the
// same code as for a replaced file.
void TArchiveFile::RequireStillAtPath()
{
    RequireOpen();
    struct stat mine {
    }, there{};
    if (::fstat(m_fd, &mine) != 0)
        RaiseInOutError(errno);
    if (::stat(m_path.constData(), &there) != 0)
        RaiseInOutError(errno == ENOENT ? ESTALE : errno);
    if (mine.st_dev != there.st_dev || mine.st_ino != there.st_ino)
        RaiseInOutError(ESTALE);
}

void TArchiveFile::OpenOrCreate(const QString &path)
{
    Open(path, true, true);
}

void TArchiveFile::OpenExisting(const QString &path)
{
    Open(path, true, false);
}

void TArchiveFile::OpenForReading(const QString &path)
{
    Open(path, false, false);
}

// The old state is cleared before the new path is even checked, so a failed Open leaves the object
// closed, not still on the previous archive.
void TArchiveFile::Open(const QString &path, bool forWriting, bool mayCreate)
{
    m_heldLock.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_path.clear();
    m_position = 0;
    m_size = 0;
    DropReadAhead();
    if (path.size() > kMaxPathLength)
        RaiseInOutError(ENAMETOOLONG);
    if (path.isEmpty())
        RaiseInOutError(ENOENT);
    const QByteArray native = path.toLocal8Bit();
    int fd = -1;
    if (!forWriting) {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } else {
        // EEXIST from the exclusive creation means another program made the file between the two
        // calls, so the next round opens that one. The limit of three rounds keeps a file that
        // keeps appearing and vanishing from looping forever.
        for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
            fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
            if (fd >= 0 || errno != ENOENT || !mayCreate)
                break;
            // Missing: create it, but never over a file someone else made meanwhile.
            fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0)
        RaiseInOutError(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The close below may overwrite errno, so the code is saved first.
        const int error = errno;
        ::close(fd);
        RaiseInOutError(error);
    }
    // Opening a directory read-only succeeds on Linux, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        RaiseInOutError(EISDIR);
    }
    m_fd = fd;
    m_path = native;
    m_size = S_ISREG(st.st_mode) ? st.st_size : 0;
}

void TArchiveFile::RequireOpen() const
{
    if (m_fd < 0)
        RaiseInOutError(EBADF);
}

// Asks the system each time, so growth or shrinkage by other programs is seen, and refreshes the
// m_size that AtEnd relies on.
qint64 TArchiveFile::FileSize()
{
    RequireOpen();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        RaiseInOutError(errno);
    m_size = S_ISREG(st.st_mode) ? st.st_size : 0;
    return m_size;
}

// With a length of zero no card can lie inside the block, so the next sequential read loads it
// afresh; the memory itself is kept for reuse.
void TArchiveFile::DropReadAhead()
{
    m_blockStart = 0;
    m_blockLength = 0;
}

int TArchiveFile::Count()
{
    // The division drops an incomplete card at the end: two cards and 10 bytes count as 2.
    const qint64 cards = FileSize() / kCardSize;
    return static_cast<int>(std::min<qint64>(cards, kMaxCards));
}

int TArchiveFile::CountCards(const QString &path)
{
    TArchiveFile file;
    file.OpenExisting(path);
    const int count = file.Count();
    // Closed explicitly so that a close error is raised and not lost in the destructor.
    file.Close();
    return count;
}

void TArchiveFile::ReadAt(int k, TCard &card)
{
    RequireOpen();
    if (k < 1 || k > Count())
        RaiseInOutError(0);
    const qint64 offset = qint64(k - 1) * kCardSize;
    if (ReadSome(m_fd, reinterpret_cast<char *>(&card), kCardSize, offset) != kCardSize)
        RaiseInOutError(0);
    // Leaves the position behind the card, so a following ReadNext gives card k + 1.
    m_position = k;
}

void TArchiveFile::MoveTo(int position)
{
    RequireOpen();
    if (position < 0 || position > Count())
        RaiseInOutError(0);
    m_position = position;
}

void TArchiveFile::ReadCards(int first, int count, TCard *cards)
{
    RequireOpen();
    if (count <= 0)
        return;
    // With 10 cards and first = 8, at most 10 - 8 + 1 = 3 cards may be asked for. Subtracting
    // avoids the overflow that first + count could run into.
    if (first < 1 || count > Count() - first + 1)
        RaiseInOutError(0);
    const qint64 bytes = qint64(count) * kCardSize;
    if (ReadSome(m_fd, reinterpret_cast<char *>(cards), bytes, qint64(first - 1) * kCardSize) != bytes)
        RaiseInOutError(0);
    m_position = first + count - 1;
}

void TArchiveFile::WriteAt(int k, const TCard &card)
{
    RequireOpen();
    const auto lockFile = LockForWriting();
    WriteInPlace(k, card);
    RequireStillAtPath();
}

void TArchiveFile::WriteInPlace(int k, const TCard &card)
{
    DropReadAhead();
    const qint64 size = FileSize();
    // Writing past the card behind the last would leave a hole of garbage cards.
    if (k < 1 || k > kMaxCards || k > size / kCardSize + 1)
        RaiseInOutError(k > kMaxCards ? EOVERFLOW : EINVAL);
    const qint64 offset = qint64(k - 1) * kCardSize;
    // What the write replaces, to put back should it stop part-way (a full
    // disk, a device error): a failed save must leave the stored card whole.
    char before[kCardSize];
    // Only bytes that exist can be kept: a full card inside the file, or none when card k starts
    // exactly at the end.
    const qint64 kept = offset < size ? ReadSome(m_fd, before, std::min<qint64>(kCardSize, size - offset), offset) : 0;
    int error = 0;
    qint64 written = 0;
    if (!WriteWhole(m_fd, &card, kCardSize, offset, error, &written)) {
        int ignored = 0;
        // Only the part that was both overwritten and there before is put back; anything written
        // beyond the old size is cut off below.
        if (std::min(written, kept) > 0)
            WriteWhole(m_fd, before, std::min(written, kept), offset, ignored);
        if (offset + written > size)
            CutBackBestEffort(m_fd, size);
        RaiseInOutError(error);
    }
    m_position = k;
    m_size = std::max(m_size, offset + kCardSize);
}

TArchiveFile::TReplaced TArchiveFile::ReplaceAt(int k, const TCard &card, const QString &journalPath, qint64 savedAtMs,
                                                quint64 machineId, bool entryRequired, const TCard *expected)
{
    RequireOpen();
    DropReadAhead();
    const auto lockFile = LockForWriting();
    // Taken before the size and the stored card are read, so the comparison, the journal entry and
    // the write all concern the same state.
    TFileLock lock(m_fd, TFileLock::Kind::Exclusive);
    TReplaced result;
    const qint64 size = FileSize();
    if (expected && (k < 1 || qint64(k) * kCardSize > size)) {
        result.missing = true;
        return result;
    }
    if (k >= 1 && qint64(k) * kCardSize <= size) {
        TJournalEntry entry;
        entry.card = k;
        entry.savedAtMs = savedAtMs;
        entry.machineId = machineId;
        if (ReadSome(m_fd, reinterpret_cast<char *>(&entry.replaced), kCardSize, qint64(k - 1) * kCardSize) !=
            kCardSize)
            RaiseInOutError(EIO);
        if (expected && !SameFields(entry.replaced, *expected)) {
            result.changed = true;
            result.stored = entry.replaced;
            return result;
        }
        if (SameFields(entry.replaced, card)) {
            // The same texts replace nothing worth keeping. Bytes left behind
            // the terminators by another program are still cleared, as every
            // save clears them; when there are none, nothing is written.
            if (std::memcmp(&entry.replaced, &card, kCardSize) != 0) {
                WriteInPlace(k, card);
                result.written = true;
            }
            m_position = k;
            RequireStillAtPath();
            return result;
        }
        // The journal entry comes before the overwrite: after the write, the replaced text would
        // no longer be in the archive to copy.
        try {
            VersionJournal::Append(journalPath, entry);
        } catch (const EInOutError &error) {
            if (entryRequired)
                throw EJournalError(error.Code(), error.what());
            // Code 0 would read as a journal that took the entry, so it is turned into EIO.
            result.journalError = error.Code() != 0 ? error.Code() : EIO;
        }
    }
    WriteInPlace(k, card);
    result.written = true;
    RequireStillAtPath();
    return result;
}

void TArchiveFile::Append(const TCard &card)
{
    RequireOpen();
    DropReadAhead();
    const auto lockFile = LockForWriting();
    TFileLock lock(m_fd, TFileLock::Kind::Exclusive);
    const qint64 size = FileSize();
    const qint64 cards = size / kCardSize;
    if (cards >= kMaxCards)
        RaiseInOutError(EOVERFLOW);
    // Counted from whole cards, so an incomplete card at the end is overwritten and the new one
    // stays aligned.
    const qint64 offset = cards * kCardSize;
    int error = 0;
    if (!WriteWhole(m_fd, &card, kCardSize, offset, error)) {
        // Leave no half card behind the cards that were there.
        CutBackBestEffort(m_fd, size);
        RaiseInOutError(error);
    }
    m_position = static_cast<int>(cards + 1);
    m_size = std::max(size, offset + kCardSize);
    RequireStillAtPath();
}

void TArchiveFile::AppendCards(const TCard *cards, int count, int &appended)
{
    // Set before anything can raise, so the caller can trust the number after an exception too.
    appended = 0;
    RequireOpen();
    DropReadAhead();
    if (count <= 0)
        return;
    const auto lockFile = LockForWriting();
    TFileLock lock(m_fd, TFileLock::Kind::Exclusive);
    const qint64 size = FileSize();
    const qint64 existing = size / kCardSize;
    // With room for 3 cards and count = 5, three are written, appended becomes 3, and EOVERFLOW is
    // raised at the very end, once position and size are up to date.
    const int room = static_cast<int>(std::max<qint64>(0, kMaxCards - existing));
    const int n = std::min(count, room);
    const qint64 offset = existing * kCardSize;
    int error = 0;
    qint64 written = 0;
    if (n > 0 && !WriteWhole(m_fd, cards, qint64(n) * kCardSize, offset, error, &written)) {
        // Rounds down to whole cards: two and a half cards written count as 2.
        appended = static_cast<int>(written / kCardSize);
        // The cards that went in whole stay; the piece of the next one goes.
        if (::ftruncate(m_fd, offset + qint64(appended) * kCardSize) != 0) {
        }
        m_position = static_cast<int>(existing + appended);
        m_size = offset + qint64(appended) * kCardSize;
        RaiseInOutError(error);
    }
    appended = n;
    m_position = static_cast<int>(existing + n);
    m_size = std::max(size, offset + qint64(n) * kCardSize);
    RequireStillAtPath();
    if (n < count)
        RaiseInOutError(EOVERFLOW);
}

void TArchiveFile::ReadNext(TCard &card)
{
    std::memcpy(&card, &ReadNextInPlace(), kCardSize);
}

const TCard &TArchiveFile::ReadNextInPlace()
{
    RequireOpen();
    const qint64 offset = qint64(m_position) * kCardSize;
    // The whole card must lie in the block. A block loaded at position 0 with all 182 cards serves
    // positions 0 to 181, and position 182 loads the next one.
    if (offset < m_blockStart || offset + kCardSize > m_blockStart + m_blockLength) {
        if (!m_block)
            m_block.reset(new char[kBlockBytes]);
        m_blockStart = offset;
        m_blockLength = ReadSome(m_fd, m_block.get(), kBlockBytes, offset);
        // A block shorter than asked for is normal near the end of the file; only less than one
        // card is an error, and the position then stays where it was.
        if (m_blockLength < kCardSize) {
            DropReadAhead();
            RaiseInOutError(0);
        }
    }
    ++m_position;
    return *reinterpret_cast<const TCard *>(m_block.get() + (offset - m_blockStart));
}

// Compares with the size last learned, without asking the system, so it costs nothing per card in
// a scan; cards another program appends meanwhile go unnoticed until the size is refreshed.
bool TArchiveFile::AtEnd()
{
    RequireOpen();
    return m_position >= std::min<qint64>(m_size / kCardSize, kMaxCards);
}

void TArchiveFile::Close()
{
    DropReadAhead();
    m_heldLock.reset();
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before closing, so that if the close raises, the destructor does not close the same
    // number again, which might by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0)
        RaiseInOutError(errno);
}
