// A CSV file of any bytes, read as the import reads it: every row prepared as
// the card it would become, checked against the rules a stored card follows.
#include "exchange/CsvReader.h"
#include "exchange/ImportPlan.h"
#include "storage/Text.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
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
    source.ForEach([&today](const TImportRecord &record) {
        Check(record.line >= 1);
        const TPreparedRow row = PrepareRow(record, today);
        if (!row.usable)
            return true;
        for (int f = 0; f < kExchangeFieldCount; ++f) {
            const QString &value = row.values[static_cast<std::size_t>(f)];
            Check(value.size() <= ExchangeFieldLimit(f));
            if (f != kTesto)
                Check(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')));
        }
        Check(!IsBlankLow(row.values[kTitolo]) && !IsBlankLow(row.values[kTesto]));
        Check(row.values[kCompletato] == QStringLiteral("S\u00EC") || row.values[kCompletato] == QStringLiteral("No"));
        Check(!IsBlankLow(row.values[kData]));
        return true;
    });
    return 0;
}
