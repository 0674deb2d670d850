/*
 * Waits for an fcntl lock on a borrowed descriptor, which must stay open until the destructor has
 * unlocked it.
 */
#include "storage/FileLock.h"

#include <cerrno>

#include <fcntl.h>

TFileLock::TFileLock(int fd, Kind kind) : m_fd(fd)
{
    // Zero start and length cover the file however far it grows.
    struct flock lock {};
    lock.l_type = kind == Kind::Exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    while (::fcntl(m_fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR)
            return;
    }
    m_held = true;
}

TFileLock::~TFileLock()
{
    if (!m_held)
        return;
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(m_fd, F_OFD_SETLK, &lock);
}
