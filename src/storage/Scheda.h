#pragma once

#include <QString>

#include <cstddef>

// One prompt card as it lies in an archive file: eight zero-terminated
// Windows-1252 fields of fixed width, 5740 bytes, no padding.
struct TScheda {
    char Parola[121];
    char Settore[51];
    char Creatore[51];
    char Anno[11];
    char Spiegazione[5001];
    char Definizione[251];
    char Note[251];
    char Completato[3];
};

static_assert(sizeof(TScheda) == 5740, "a card is 5740 bytes on disk");
static_assert(offsetof(TScheda, Settore) == 121);
static_assert(offsetof(TScheda, Creatore) == 172);
static_assert(offsetof(TScheda, Anno) == 223);
static_assert(offsetof(TScheda, Spiegazione) == 234);
static_assert(offsetof(TScheda, Definizione) == 5235);
static_assert(offsetof(TScheda, Note) == 5486);
static_assert(offsetof(TScheda, Completato) == 5737);

constexpr int kCardSize = static_cast<int>(sizeof(TScheda));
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

// The completed mark as every writer stores it.
inline QString CompletedText(bool completed)
{
    return completed ? QStringLiteral("S\u00EC") : QStringLiteral("No");
}
