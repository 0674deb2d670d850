#pragma once

// A lock on a whole open file, held while the object lives: exclusive for a
// writer of an archive, shared for a reader that needs the file whole (a copy
// taken while another program may append). Open file description locks, so
// two opens within one program exclude each other as two programs do. A file
// system without locks (some network shares) gets the work without the lock:
// the lock only orders what can be ordered, it never refuses the work.
class TFileLock {
public:
    enum class Kind { Shared, Exclusive };
    TFileLock(int fd, Kind kind);
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Whether the file system granted the lock.
    bool IsHeld() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};
