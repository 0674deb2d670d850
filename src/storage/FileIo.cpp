/*
 * Repeats pwrite and pread until the requested length is done, at explicit offsets that leave the
 * descriptor's own position alone.
 */
#include "storage/FileIo.h"

#include "storage/InOutError.h"

#include <cerrno>

#include <unistd.h>

bool WriteWhole(int fd, const void *data, qint64 length, qint64 offset, int &error, qint64 *written)
{
    const char *p = static_cast<const char *>(data);
    qint64 done = 0;
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, p, static_cast<size_t>(length), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            if (written)
                *written = done;
            return false;
        }
        // No progress and no errno: without this exit the loop could spin forever.
        if (n == 0) {
            error = ENOSPC;
            if (written)
                *written = done;
            return false;
        }
        // If 4096 of 5740 bytes went out, the next call writes 1644 at offset + 4096.
        p += n;
        length -= n;
        offset += n;
        done += n;
    }
    // error stays untouched on success; WriteContent relies on that to tell a failed ftruncate
    // from a failed write.
    if (written)
        *written = done;
    return true;
}

qint64 ReadSome(int fd, char *data, qint64 length, qint64 offset)
{
    qint64 total = 0;
    while (total < length) {
        const ssize_t n = ::pread(fd, data + total, static_cast<size_t>(length - total), offset + total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseInOutError(errno);
        }
        if (n == 0)
            break;
        total += n;
    }
    return total;
}
