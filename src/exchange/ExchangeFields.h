#pragma once

// The eight fields of a card as the import and export formats name them.

#include "storage/Card.h"

#include <QString>

#include <array>

enum TExchangeField { kTitle, kCategory, kCreator, kDate, kPrompt, kPurpose, kNotes, kCompleted, kExchangeFieldCount };

// One card's eight texts, in the order above.
using TCardValues = std::array<QString, kExchangeFieldCount>;

// The name a header row or a preview shows: "Titolo", "Categoria", "Creatore",
// "Data creazione", "Testo prompt", "Scopo", "Note", "Completato".
QString ExchangeFieldName(int field);
// The key the JSON export writes ("titolo", "data_creazione", ...).
QString ExchangeFieldKey(int field);
// The longest text a field of the card holds, in characters.
int ExchangeFieldLimit(int field);

// A column or key name reduced for matching: accents dropped, ASCII letters
// folded to lower case, everything but letters and digits left out.
QString NormalizedHeaderName(const QString &name);
// The field a column or key name stands for, Italian or English, or -1.
int FieldOfHeaderName(const QString &name);

// A spreadsheet takes a cell that starts with = + - or @ for a formula, and
// so it does behind any apostrophes: the CSV export puts one more apostrophe
// before such a text, and the import takes that one away again. Text is a
// QString or a cell's bytes in an ASCII-compatible encoding.
template <class Text> bool LooksLikeFormula(const Text &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    if (i == text.size())
        return false;
    const auto c = text[i];
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}
template <class Text> Text UnguardedCell(const Text &cell)
{
    return !cell.isEmpty() && cell[0] == u'\'' && LooksLikeFormula(cell) ? cell.sliced(1) : cell;
}

// The card's texts as stored (DecodeField of each field), untrimmed.
TCardValues CardValues(const TCard &card);
// The texts into a zeroed record, each cut to its field.
void FillCard(const TCardValues &values, TCard &card);
