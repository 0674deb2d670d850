/*
 * Moves text between QString and fixed-width, zero-terminated card fields through the Windows-1252
 * conversions.
 */
#include "storage/Scheda.h"

#include "storage/Text.h"

#include <cstring>

void EncodeField(const QString &text, char *field, int width)
{
    if (width <= 0)
        return;
    const QByteArray bytes = ToCp1252(text.left(width - 1));
    const int n = static_cast<int>(std::min<qsizetype>(bytes.size(), width - 1));
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(n));
    // With width 11 at most 10 bytes are copied, so the zero lands at index 10 or before.
    field[n] = '\0';
}

QString DecodeField(const char *field, int width)
{
    const void *zero = std::memchr(field, 0, static_cast<std::size_t>(width));
    const qsizetype n = zero ? static_cast<const char *>(zero) - field : width;
    return FromCp1252(field, n);
}
