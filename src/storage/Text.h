#pragma once

#include <QByteArray>
#include <QString>

// Text rules shared by every part of the program. Folding touches only the
// ASCII letters: accented letters keep their case in comparisons, searches,
// list ordering and passwords.

// Removes every character of code 32 or below from both ends.
QString TrimLow(const QString &text);
bool IsBlankLow(const QString &text);

QString AsciiLower(const QString &text);
QString AsciiUpper(const QString &text);

// Orders two texts code unit by code unit after folding a-z to A-Z; a text
// that is a prefix of the other comes first. Returns <0, 0 or >0.
int AsciiFoldCompare(const QString &a, const QString &b);
inline bool AsciiFoldLess(const QString &a, const QString &b)
{
    return AsciiFoldCompare(a, b) < 0;
}

// Windows-1252, with the five bytes the code page leaves undefined mapped to
// the C1 controls of the same value so that every byte survives a round trip.
// A character the code page lacks becomes '?' here; card fields keep it
// instead (FieldCodec.h).
QByteArray ToCp1252(const QString &text);
QString FromCp1252(const char *data, qsizetype size);
inline QString FromCp1252(const QByteArray &bytes)
{
    return FromCp1252(bytes.constData(), bytes.size());
}
// The byte of a character in the code page above, or -1 when it lacks it.
int Cp1252Byte(char32_t code);
