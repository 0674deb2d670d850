/*
 * Turns card texts into zero-terminated fields of fixed width and back, leaving the conversion of
 * characters to the field codec, and compares cards field by field.
 */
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
    // At most width - 1 bytes were encoded, so a 121-byte title gets its zero at index 120 at the
    // latest.
    field[bytes.size()] = '\0';
}

QString DecodeField(const char *field, int width)
{
    const void *zero = std::memchr(field, 0, static_cast<std::size_t>(width));
    const qsizetype n = zero ? static_cast<const char *>(zero) - field : width;
    return DecodeStoredText(field, n);
}

namespace {
template <std::size_t N> bool SameField(const char (&a)[N], const char (&b)[N])
{
    // Bounded by N, so a field filled to its last byte without a zero is not read past its end.
    const std::size_t lengthA = ::strnlen(a, N);
    return lengthA == ::strnlen(b, N) && std::memcmp(a, b, lengthA) == 0;
}
} // namespace

bool SameFields(const TCard &a, const TCard &b)
{
    return SameField(a.title, b.title) && SameField(a.category, b.category) && SameField(a.creator, b.creator) &&
           SameField(a.date, b.date) && SameField(a.prompt, b.prompt) && SameField(a.purpose, b.purpose) &&
           SameField(a.notes, b.notes) && SameField(a.completed, b.completed);
}
