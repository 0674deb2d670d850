/*
 * Copies, compares, creates and renames files through Linux system calls, trying the cheapest or
 * strictest call first and falling back when the file system does not support it. Results are 0 or
 * an errno value, except in the comparison, which turns a failure into "different". Copying and
 * comparing pass explicit offsets, so they neither use nor move the descriptors' own file
 * positions, and the caller still owns the descriptors it passes in.
 */
#include "backup/FileCopy.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBlock = size_t(1) << 20;

// The errors with which a file system says it cannot do an in-kernel copy
// between these two files, as opposed to a copy that failed.
bool KernelCopyUnsupported(int error)
{
    return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL || error == EBADF ||
           error == ETXTBSY || error == EPERM;
}

// Takes over from the given offsets, so bytes an in-kernel copy has already written are not copied
// again.
int PlainCopy(int in, int out, off_t inOffset, off_t outOffset)
{
    const std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        const ssize_t n = ::pread(in, buffer.get(), kBlock, inOffset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        inOffset += n;
        const char *p = buffer.get();
        ssize_t left = n;
        // A write may take only part of the block: if 4096 of 1048576 bytes go out, the loop
        // continues with the remaining 1044480.
        while (left > 0) {
            const ssize_t w = ::pwrite(out, p, size_t(left), outOffset);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            // A write of zero bytes makes no progress and sets no errno; without this exit the
            // loop would never end.
            if (w == 0)
                return ENOSPC;
            p += w;
            left -= w;
            outOffset += w;
        }
    }
}

// Repeats short reads until length bytes or the end of the file, so a smaller count means the end
// was reached.
ssize_t ReadFull(int fd, char *data, size_t length, off_t offset)
{
    size_t total = 0;
    while (total < length) {
        const ssize_t n = ::pread(fd, data + total, length - total, offset + off_t(total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        total += size_t(n);
    }
    return ssize_t(total);
}

} // namespace

int CopyFileBytes(int in, int out)
{
    // Copy-on-write file systems share the extents: no byte moves at all.
    if (::ioctl(out, FICLONE, in) == 0)
        return 0;
    loff_t inOffset = 0;
    loff_t outOffset = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset, size_t(1) << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        // The kernel has advanced both offsets past what it copied, so after one full 1 GiB step
        // the plain copy starts at 1073741824.
        if (KernelCopyUnsupported(errno))
            return PlainCopy(in, out, off_t(inOffset), off_t(outOffset));
        return errno;
    }
}

bool SameFileBytes(int fd, const QString &path)
{
    const TFileHandle other(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!other.IsOpen())
        return false;
    struct stat a {};
    struct stat b {};
    if (::fstat(fd, &a) != 0 || ::fstat(other.Get(), &b) != 0 || a.st_size != b.st_size)
        return false;
    const std::unique_ptr<char[]> mine(new char[kBlock]);
    const std::unique_ptr<char[]> theirs(new char[kBlock]);
    for (off_t offset = 0;; offset += off_t(kBlock)) {
        const ssize_t n = ReadFull(fd, mine.get(), kBlock, offset);
        const ssize_t m = ReadFull(other.Get(), theirs.get(), kBlock, offset);
        if (n < 0 || m < 0 || n != m)
            return false;
        // Both files ended together. Files of 2.5 MiB compare blocks of 1, 1 and 0.5 MiB, then
        // read nothing at offset 3 MiB; two empty files match at once.
        if (n == 0)
            return true;
        if (std::memcmp(mine.get(), theirs.get(), size_t(n)) != 0)
            return false;
    }
}

int MakeFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) == 0)
        return 0;
    // Saved here because the stat below may overwrite errno.
    const int error = errno;
    struct stat st {};
    if (error == EEXIST)
        return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return error;
}

int RenameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Any other error, EEXIST included, is the final answer; only a missing feature leads to the
    // fallbacks.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // File systems without that rename: a hard link fails on an existing name too.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // Neither (a FAT stick): look first, then rename; the window for a clash is tiny.
    struct stat st {};
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
    if (::lstat(target.constData(), &st) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

TFileHandle::~TFileHandle()
{
    Close();
}

int TFileHandle::Close()
{
    // Makes a second call harmless: after an explicit Close the destructor does not close a number
    // the system may have given to another file.
    if (m_fd < 0)
        return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 || errno == EINTR ? 0 : errno;
}
