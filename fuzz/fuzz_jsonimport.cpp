// A JSON file of any bytes, read as the import reads it: every object made
// into the card it would become, checked against the rules a stored card follows.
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
    const TImportSource source = TImportSource::FromBytes(bytes, TImportSource::Format::Json);
    if (!source.Error().isEmpty())
        return 0;
    const QDate today(2025, 1, 31);
    TCardMaker maker(source, today);
    int previous = 0;
    source.ForEachRow([&](const TImportRow &row) {
        Check(row.line > previous);
        previous = row.line;
        TCard card;
        if (!maker.Make(row, card).usable)
            return true;
        const TCardValues values = CardValues(card);
        for (int f = 0; f < kExchangeFieldCount; ++f)
            Check(values[static_cast<std::size_t>(f)].size() <= ExchangeFieldLimit(f));
        Check(values[kCompleted] == QStringLiteral("S\u00EC") || values[kCompleted] == QStringLiteral("No"));
        return true;
    });
    return 0;
}
