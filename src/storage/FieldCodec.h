#pragma once

#include <QByteArray>
#include <QString>

// How a card's text becomes the bytes of its fields and back. Every reader
// and writer of fields goes through here.
//
// Fields hold Windows-1252, one byte a character (see Text.h). A character
// the code page lacks is stored as a decimal numeric character reference,
// the convention web browsers use for the same problem in legacy code pages:
// "&#128640;" for U+1F680, "&#287;" for U+011F. A character outside the basic
// plane is one code point and one reference; a lone surrogate is kept as the
// reference of its own value, so that no text is ever changed by a save.
//
// Reading turns a well-formed reference back into its character when, and
// only when, the code page lacks that character. Well-formed means "&#", one
// to seven decimal digits without a leading zero, ";", and a value no greater
// than 0x10FFFF. Anything else stays the characters it is: "&#65;" (the code
// page holds "A"), "&#x1F600;", "&#0128640;", "&#99999999;".
//
// So that every text comes back exactly as it was typed, a "&" that would
// otherwise be read as the start of such a reference is written "&#38;", and
// "&#38;" directly before "#" reads back as "&". A "&" anywhere else is
// written as the one byte it always was: text without a character beyond the
// code page is stored byte for byte as before.
//
// Two readings of older archives change with this: a decimal reference of a
// character Windows-1252 lacks, typed into a card as text before, now shows as
// that character; and "&#38;" typed directly before "#" now shows as "&".
// Another program that reads the format shows the references as text.

// The Unicode text of stored bytes.
QString DecodeStoredText(const char *data, qsizetype size);
inline QString DecodeStoredText(const QByteArray &bytes)
{
    return DecodeStoredText(bytes.constData(), bytes.size());
}

// The stored bytes of a text, at most maxBytes of them (all when negative).
// A cut never splits a character or a reference: it falls before it. keptUnits
// receives how many UTF-16 units of text the bytes hold.
QByteArray EncodeStoredText(const QString &text, qsizetype maxBytes = -1, qsizetype *keptUnits = nullptr);

// How many bytes the text takes when stored whole.
qsizetype StoredLength(const QString &text);

// Whether stored bytes may hold a reference ("&#" somewhere in them). Bytes
// that do not read as plain Windows-1252, byte for byte, so long scans test
// this and take the decoding path only for such fields.
bool MayHoldReference(const char *data, qsizetype size);

// Whether Windows-1252 holds the character as one byte (the five bytes the
// code page leaves undefined included, as their C1 controls).
bool HeldByCodePage(char32_t code);
