/*
 * Describes the card fields used in exchange and converts between cards and text values. A field
 * is known by its index, which selects its row in kFields, its place in TCardValues and the result
 * of a header lookup, so these orders must agree with the constants such as kTitle. Header names
 * are normalized before the lookup, which lets differently written headings find the same field.
 */
#include "exchange/ExchangeFields.h"

#include <QHash>

#include <cstring>

namespace {

struct TFieldInfo {
    const char16_t *name;
    const char *key;
    int limit;
};

const std::array<TFieldInfo, kExchangeFieldCount> kFields = {{
    {u"Titolo", "titolo", 120},
    {u"Categoria", "categoria", 50},
    {u"Creatore", "creatore", 50},
    {u"Data creazione", "data_creazione", 10},
    {u"Testo prompt", "testo_prompt", 5000},
    {u"Scopo", "scopo", 250},
    {u"Note", "note", 250},
    {u"Completato", "completato", 2},
}};

// Normalized names, Italian first, then English and the names other prompt
// lists use. "act" is the title column of the widely shared act,prompt lists.
const QHash<QString, int> &HeaderNames()
{
    static const QHash<QString, int> names = [] {
        QHash<QString, int> map;
        // The names must be listed in the form NormalizedHeaderName gives, lower case without
        // blanks or underscores, or they never match. A name listed under two fields would go to
        // the later one.
        const auto add = [&map](int field, std::initializer_list<const char *> list) {
            for (const char *name : list)
                map.insert(QString::fromLatin1(name), field);
        };
        add(kTitle, {"titolo", "title", "act", "nome", "name"});
        add(kCategory, {"categoria", "category"});
        add(kCreator, {"creatore", "autore", "author", "creator"});
        add(kDate, {"datacreazione", "datadicreazione", "data", "date", "creationdate", "created", "createdat"});
        add(kPrompt, {"testoprompt", "testodelprompt", "prompt", "testo", "text", "contenuto", "content"});
        add(kPurpose, {"scopo", "purpose", "descrizione", "description"});
        add(kNotes, {"note", "notes"});
        add(kCompleted, {"completato", "schedacompletata", "completed"});
        return map;
    }();
    return names;
}

} // namespace

// An index outside the table makes at() throw, so the -1 of FieldOfHeaderName must be sorted out
// before it comes here.
QString ExchangeFieldName(int field)
{
    return QString::fromUtf16(kFields.at(static_cast<std::size_t>(field)).name);
}

QString ExchangeFieldKey(int field)
{
    return QString::fromLatin1(kFields.at(static_cast<std::size_t>(field)).key);
}

int ExchangeFieldLimit(int field)
{
    return kFields.at(static_cast<std::size_t>(field)).limit;
}

QString NormalizedHeaderName(const QString &name)
{
    // Decomposing splits an accented letter into its base and a mark, and the loop drops the mark
    // along with blanks and punctuation: "Città" becomes "citta", "Data di creazione" becomes
    // "datadicreazione".
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            result += QChar(u + 32);
        else if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            result += c;
        else if (c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing)
            result += c; // a letter without an ASCII form stays as it is
    }
    return result;
}

int FieldOfHeaderName(const QString &name)
{
    return HeaderNames().value(NormalizedHeaderName(name), -1);
}

TCardValues CardValues(const TCard &card)
{
    // The values are placed by position here but read by constant in FillCard, so both must change
    // together.
    return {DecodeField(card.title), DecodeField(card.category), DecodeField(card.creator),
            DecodeField(card.date),  DecodeField(card.prompt),   DecodeField(card.purpose),
            DecodeField(card.notes), DecodeField(card.completed)};
}

void FillCard(const TCardValues &values, TCard &card)
{
    // Clears the whole record first, so bytes the calls below do not write are zero instead of
    // left over.
    std::memset(&card, 0, sizeof card);
    EncodeField(values[kTitle], card.title);
    EncodeField(values[kCategory], card.category);
    EncodeField(values[kCreator], card.creator);
    EncodeField(values[kDate], card.date);
    EncodeField(values[kPrompt], card.prompt);
    EncodeField(values[kPurpose], card.purpose);
    EncodeField(values[kNotes], card.notes);
    EncodeField(values[kCompleted], card.completed);
}
