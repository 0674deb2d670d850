#include "storage/Card.h"

#include "storage/FieldCodec.h"

#include <cstring>

void EncodeField(const QString &text, char *field, int width)
{
    if (width <= 0)
        return;
    // No unit takes less than a byte, so the units past the width never fit.
    const QByteArray bytes = EncodeStoredText(text.left(width - 1), width - 1);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    field[bytes.size()] = '\0';
}

QString DecodeField(const char *field, int width)
{
    const void *zero = std::memchr(field, 0, static_cast<std::size_t>(width));
    const qsizetype n = zero ? static_cast<const char *>(zero) - field : width;
    return DecodeStoredText(field, n);
}
