#pragma once

#include <cstddef>
#include <cstring>

// Helpers that work on a field's stored bytes instead of its decoded text.
// Windows-1252 gives one UTF-16 unit per byte, maps the bytes up to 32 and
// the ASCII letters to themselves, and no other byte to an ASCII letter; so
// trimming, measuring and folding the bytes is the same as doing it to the
// text, and long scans need not decode every field.

struct TFieldBytes {
    const char *data;
    int size;
};

// The bytes without the characters of code 32 or below at either end.
inline TFieldBytes TrimBytes(const char *data, int length)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    int begin = 0;
    while (begin < length && bytes[begin] <= 32)
        ++begin;
    while (length > begin && bytes[length - 1] <= 32)
        --length;
    return {data + begin, length - begin};
}

// The text of a field (up to its first zero), trimmed.
template <std::size_t N> TFieldBytes TrimmedField(const char (&field)[N])
{
    return TrimBytes(field, static_cast<int>(::strnlen(field, N)));
}

inline char FoldByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
