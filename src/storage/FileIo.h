#pragma once

// Whole reads and writes at an offset of an open file, over interrupted and
// short system calls: what the archive file and the journal both need.

#include <QtGlobal>

// Writes all of it or fails; a short write with no error is reported as a full
// disk. written counts what reached the file before a failure.
bool WriteWhole(int fd, const void *data, qint64 length, qint64 offset, int &error, qint64 *written = nullptr);
// Reads up to length bytes, fewer only at the end of the file; raises
// EInOutError when the system refuses.
qint64 ReadSome(int fd, char *data, qint64 length, qint64 offset);
