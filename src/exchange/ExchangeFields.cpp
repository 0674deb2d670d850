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
        const auto add = [&map](int field, std::initializer_list<const char *> list) {
            for (const char *name : list)
                map.insert(QString::fromLatin1(name), field);
        };
        add(kTitolo, {"titolo", "title", "act", "nome", "name"});
        add(kCategoria, {"categoria", "category"});
        add(kCreatore, {"creatore", "autore", "author", "creator"});
        add(kData, {"datacreazione", "datadicreazione", "data", "date", "creationdate", "created", "createdat"});
        add(kTesto, {"testoprompt", "testodelprompt", "prompt", "testo", "text", "contenuto", "content"});
        add(kScopo, {"scopo", "purpose", "descrizione", "description"});
        add(kNote, {"note", "notes"});
        add(kCompletato, {"completato", "schedacompletata", "completed"});
        return map;
    }();
    return names;
}

} // namespace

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

TCardValues CardValues(const TScheda &card)
{
    return {DecodeField(card.Parola), DecodeField(card.Settore),     DecodeField(card.Creatore),
            DecodeField(card.Anno),   DecodeField(card.Spiegazione), DecodeField(card.Definizione),
            DecodeField(card.Note),   DecodeField(card.Completato)};
}

void FillCard(const TCardValues &values, TScheda &card)
{
    std::memset(&card, 0, sizeof card);
    EncodeField(values[kTitolo], card.Parola);
    EncodeField(values[kCategoria], card.Settore);
    EncodeField(values[kCreatore], card.Creatore);
    EncodeField(values[kData], card.Anno);
    EncodeField(values[kTesto], card.Spiegazione);
    EncodeField(values[kScopo], card.Definizione);
    EncodeField(values[kNote], card.Note);
    EncodeField(values[kCompletato], card.Completato);
}
