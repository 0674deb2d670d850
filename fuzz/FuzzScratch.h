#pragma once

// The fuzz targets that read an archive from disk take their input through a
// file of this process's own.

#include <QString>

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

// Writes the input to /tmp/lumetra-fuzz-<name>-<pid>.gpt and returns its
// path, or an empty text when it could not be written.
inline QString WriteScratchArchive(const char *name, const uint8_t *data, size_t size)
{
    static const std::string path = std::string("/tmp/lumetra-fuzz-") + name + "-" + std::to_string(getpid()) + ".gpt";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return QString();
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written ? QString::fromStdString(path) : QString();
}
