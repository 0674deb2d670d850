// A CSV file of any bytes, read as the import reads it: every row made into
// the card it would become, checked against the rules a stored card follows;
// the record and the texts made straight from the cell's bytes are the ones
// made from its texts as Qt decodes them, and the rows are the same when the
// file is read a few bytes at a time.
#include "exchange/CsvReader.h"
#include "exchange/ImportPlan.h"
#include "storage/Text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What every card the import stores holds: fields within their widths, the
// one-line fields without breaks, a title, a prompt text, a date and one of
// the two completed marks.
void CheckStoredCard(const TCard &card)
{
    const TCardValues values = CardValues(card);
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        const QString &value = values[static_cast<std::size_t>(f)];
        Check(value.size() <= ExchangeFieldLimit(f));
        if (f != kPrompt)
            Check(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')));
    }
    Check(!IsBlankLow(values[kTitle]) && !IsBlankLow(values[kPrompt]) && !IsBlankLow(values[kDate]));
    Check(values[kCompleted] == QStringLiteral("S\u00EC") || values[kCompleted] == QStringLiteral("No"));
}

QList<TImportRecord> Records(const TImportSource &source)
{
    QList<TImportRecord> records;
    source.ForEach([&records](const TImportRecord &record) {
        records.append(record);
        return true;
    });
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The reader on its own: it always ends, and every record has a field.
    for (char separator : {',', ';', '\t'}) {
        TCsvReader reader(bytes.constData(), bytes.size(), separator);
        std::vector<QByteArray> fields;
        int previousLine = 0;
        qsizetype total = 0;
        while (reader.Next(fields)) {
            Check(!fields.empty());
            Check(reader.Line() > previousLine);
            previousLine = reader.Line();
            for (const QByteArray &field : fields)
                total += field.size();
        }
        Check(total <= bytes.size());
    }

    const TImportSource source = TImportSource::FromBytes(bytes, TImportSource::Format::Csv);
    const QDate today(2025, 1, 31);
    TCardMaker maker(source, today);
    source.ForEachRow([&](const TImportRow &row) {
        Check(row.line >= 1);
        TCard made;
        std::memset(&made, 0x55, sizeof made);
        const TRowFacts facts = maker.Make(row, made);
        const TImportRecord record = source.Record(row);
        TImportRow texts;
        texts.line = row.line;
        texts.record = &record;
        TCard fromTexts;
        const TRowFacts textFacts = maker.Make(texts, fromTexts);
        Check(facts.usable == textFacts.usable && facts.missingTitle == textFacts.missingTitle &&
              facts.missingPrompt == textFacts.missingPrompt && facts.lengthBeforeCut == textFacts.lengthBeforeCut &&
              facts.incomplete == textFacts.incomplete && facts.datedToday == textFacts.datedToday);
        Check(std::memcmp(&made, &fromTexts, sizeof made) == 0);
        Check(maker.Texts(row) == maker.Texts(texts));
        if (!facts.usable)
            return true;
        CheckStoredCard(made);
        return true;
    });

    if (source.Error().isEmpty()) {
        const QList<TImportRecord> whole = Records(source);
        for (qsizetype window : {1, 7}) {
            const QList<TImportRecord> read = Records(TImportSource::FromBytesInWindows(bytes, window));
            Check(read.size() == whole.size());
            for (qsizetype i = 0; i < whole.size(); ++i)
                Check(read[i].line == whole[i].line && read[i].values == whole[i].values);
        }
    }
    return 0;
}
