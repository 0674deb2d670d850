#pragma once

#include <QString>

#include <cstddef>

// One prompt card as it lies in an archive file: eight zero-terminated
// Windows-1252 fields of fixed width, 5740 bytes, no padding.
struct TCard {
    char title[121];
    char category[51];
    char creator[51];
    char date[11];
    char prompt[5001];
    char purpose[251];
    char notes[251];
    char completed[3];
};

static_assert(sizeof(TCard) == 5740, "a card is 5740 bytes on disk");
static_assert(offsetof(TCard, category) == 121);
static_assert(offsetof(TCard, creator) == 172);
static_assert(offsetof(TCard, date) == 223);
static_assert(offsetof(TCard, prompt) == 234);
static_assert(offsetof(TCard, purpose) == 5235);
static_assert(offsetof(TCard, notes) == 5486);
static_assert(offsetof(TCard, completed) == 5737);

constexpr int kCardSize = static_cast<int>(sizeof(TCard));
// Sizes and offsets are signed 32-bit numbers in the file format's history.
constexpr int kMaxCards = 374126;

// Stores the text as FieldCodec.h writes it, at most width - 1 bytes of it
// (never part of a character or a reference) followed by a zero byte; the
// bytes behind the terminator are left as they are.
void EncodeField(const QString &text, char *field, int width);
// The bytes up to the first zero (or the whole width) as Unicode text,
// references read back (FieldCodec.h).
QString DecodeField(const char *field, int width);

template <std::size_t N> void EncodeField(const QString &text, char (&field)[N])
{
    EncodeField(text, field, static_cast<int>(N));
}
template <std::size_t N> QString DecodeField(const char (&field)[N])
{
    return DecodeField(field, static_cast<int>(N));
}

// Whether two cards hold the same texts: each field compared up to its
// terminator, whatever lies behind it.
bool SameFields(const TCard &a, const TCard &b);

// The completed mark as every writer stores it.
inline QString CompletedText(bool completed)
{
    return completed ? QStringLiteral("S\u00EC") : QStringLiteral("No");
}
