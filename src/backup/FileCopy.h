#pragma once

#include <QString>

// Copying, comparing and moving whole files with the system's own calls, so a
// copy of a large archive costs about what the file system needs and no more,
// and a move never copies at all.

// Copies everything from the read offset 0 of in to the offset 0 of out, the
// cheapest way the file system allows: a clone of the extents where they can
// be shared, an in-kernel copy, or plain reads and writes. Returns 0 or the
// system's error number; on an error out holds an unknown part of the bytes.
int CopyFileBytes(int in, int out);

// True when the file open as fd and the file at path hold the same bytes. Any
// failure to read either counts as a difference.
bool SameFileBytes(int fd, const QString &path);

// Makes the folder unless it is there; a file in its place is ENOTDIR.
// Returns 0 or the system's error number.
int MakeFolder(const QString &path);

// Gives the file at from the name to, in one step on the same file system,
// without ever replacing a file already there. Returns 0, EEXIST when to is
// taken, or the system's error number; the file then stays at from.
int RenameWithoutReplacing(const QString &from, const QString &to);

// The descriptor of a file opened by path, closed on leaving the scope.
class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(int fd) : m_fd(fd) {}
    ~TFileHandle();
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now; returns 0 or the error the system reports on closing (a
    // network share may report a failed write only then).
    int Close();

private:
    int m_fd = -1;
};
