#include "exchange/ExportParts.h"
#include "exchange/Exporters.h"

#include "storage/ArchiveFile.h"
#include "storage/ArchiveScan.h"
#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The UTF-8 form of every Windows-1252 byte.
struct TUtf8Table {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<unsigned char, 256> length{};
    TUtf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QByteArray utf8 = FromCp1252(&byte, 1).toUtf8();
            length[static_cast<std::size_t>(b)] = static_cast<unsigned char>(utf8.size());
            std::memcpy(bytes[static_cast<std::size_t>(b)].data(), utf8.constData(), std::size_t(utf8.size()));
        }
    }
};

const TUtf8Table &Utf8Table()
{
    static const TUtf8Table table;
    return table;
}

// One Windows-1252 byte in UTF-8, a quote doubled when doubleQuotes.
char *PutByte(char *out, unsigned char b, bool doubleQuotes, const TUtf8Table &table)
{
    if (b < 0x80) {
        *out++ = static_cast<char>(b);
        if (b == '"' && doubleQuotes)
            *out++ = '"';
        return out;
    }
    std::memcpy(out, table.bytes[b].data(), 3); // no Windows-1252 byte takes more
    return out + table.length[b];
}

// The UTF-8 form of Windows-1252 bytes at out, every quote doubled when
// doubleQuotes; returns the end. Prompt texts are mostly plain ASCII, so a
// step stores sixteen bytes at once and keeps those before the first one
// that needs work. The store never runs past the field's room: sixteen bytes
// still to convert may take up to 48.
char *PutUtf8(char *out, const char *data, std::size_t size, bool doubleQuotes)
{
    const TUtf8Table &table = Utf8Table();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    while (size - i >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        unsigned work = static_cast<unsigned>(_mm_movemask_epi8(bytes)); // the bytes above ASCII
        if (doubleQuotes)
            work |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bytes);
        if (work == 0) {
            out += 16;
            i += 16;
            continue;
        }
        const auto plain = static_cast<std::size_t>(__builtin_ctz(work));
        out += plain;
        i += plain;
        out = PutByte(out, static_cast<unsigned char>(data[i++]), doubleQuotes, table);
    }
#endif
    for (; i < size; ++i)
        out = PutByte(out, static_cast<unsigned char>(data[i]), doubleQuotes, table);
    return out;
}

bool NeedsQuotes(const char *text, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; size - i >= 16; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        if (_mm_movemask_epi8(hits) != 0)
            return true;
    }
#endif
    for (; i < size; ++i) {
        const char c = text[i];
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// A field's text as its bytes, up to the terminator.
template <std::size_t N> QByteArrayView FieldBytes(const char (&field)[N])
{
    const void *zero = std::memchr(field, 0, N);
    return QByteArrayView(field, zero ? static_cast<const char *>(zero) - field : qsizetype(N));
}

std::array<QByteArrayView, kExchangeFieldCount> CardFields(const TCard &card)
{
    return {FieldBytes(card.title),  FieldBytes(card.category), FieldBytes(card.creator), FieldBytes(card.date),
            FieldBytes(card.prompt), FieldBytes(card.purpose),  FieldBytes(card.notes),   FieldBytes(card.completed)};
}

// The most bytes one card takes in the CSV: three for each byte of its
// fields (a doubled quote is two), two quotes and an apostrophe per field,
// the separators and the CR LF.
constexpr std::size_t kCsvCardRoom =
    3 * (sizeof(TCard) - kExchangeFieldCount) + 3 * kExchangeFieldCount + (kExchangeFieldCount - 1) + 2;

// A field that holds references, as the UTF-8 of the text they stand for
// (never more bytes than PutUtf8 may take for the stored ones).
char *PutDecodedCsvField(char *out, QByteArrayView stored)
{
    const QByteArray text = DecodeStoredText(stored.data(), stored.size()).toUtf8();
    const bool quote = NeedsQuotes(text.constData(), std::size_t(text.size()));
    if (quote)
        *out++ = '"';
    if (LooksLikeFormula(text))
        *out++ = '\'';
    for (const char c : text) {
        *out++ = c;
        if (c == '"' && quote)
            *out++ = '"';
    }
    if (quote)
        *out++ = '"';
    return out;
}

char *PutCsvField(char *out, QByteArrayView text)
{
    if (MayHoldReference(text.data(), text.size()))
        return PutDecodedCsvField(out, text);
    const auto size = static_cast<std::size_t>(text.size());
    const bool quote = NeedsQuotes(text.data(), size);
    if (quote)
        *out++ = '"';
    if (LooksLikeFormula(text))
        *out++ = '\'';
    out = PutUtf8(out, text.data(), size, quote);
    if (quote)
        *out++ = '"';
    return out;
}

// The card's CSV row at out, which has kCsvCardRoom bytes; returns the end.
char *PutCsvCard(char *out, const TCard &card)
{
    const auto fields = CardFields(card);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            *out++ = ',';
        out = PutCsvField(out, fields[f]);
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// The cards are converted into one reused chunk, written every so many
// cards, on this thread.
constexpr int kSliceCards = 512;

enum class TCsvOutcome { Written, ReadFailed, WriteFailed };

TCsvOutcome WriteCsvRows(TArchiveFile &file, int cards, QSaveFile &out, QString &readFailure,
                         const QString &archivePath)
{
    std::vector<char> chunk(std::size_t(kSliceCards) * kCsvCardRoom);
    char *end = chunk.data();
    int inChunk = 0;
    const auto writeChunk = [&] {
        const qint64 used = end - chunk.data();
        end = chunk.data();
        inChunk = 0;
        return out.write(chunk.data(), used) == used;
    };
    bool written = true;
    try {
        ScanCards(
            file,
            [&](const TCard &card, int) {
                end = PutCsvCard(end, card);
                if (++inChunk == kSliceCards)
                    written = writeChunk();
                return written;
            },
            0, cards);
    } catch (const std::exception &error) {
        readFailure = ExportReadFailure(archivePath, error);
        return TCsvOutcome::ReadFailed;
    }
    return written && writeChunk() ? TCsvOutcome::Written : TCsvOutcome::WriteFailed;
}

} // namespace

TExportResult ExportCsv(const QString &archivePath, const QString &path)
{
    TExportResult result;
    int cards = 0;
    TArchiveFile file;
    if (!OpenForExport(file, archivePath, result))
        return result;
    try {
        cards = file.Count();
    } catch (const std::exception &error) {
        result.failure = ExportReadFailure(archivePath, error);
        return result;
    }
    QSaveFile out(path);
    // Unbuffered: QSaveFile commits even when flushing its buffer fails, which
    // would put a short file in the place of the earlier one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.failure = ExportWriteFailure(path);
        return result;
    }
    const QByteArray header = CsvHeader();
    TCsvOutcome outcome = TCsvOutcome::WriteFailed;
    QString readFailure;
    if (out.write(header) == header.size())
        outcome = WriteCsvRows(file, cards, out, readFailure, archivePath);
    if (outcome == TCsvOutcome::ReadFailed) {
        out.cancelWriting();
        result.failure = readFailure;
        return result;
    }
    if (outcome == TCsvOutcome::WriteFailed || !out.commit()) {
        out.cancelWriting();
        result.failure = ExportWriteFailure(path);
        return result;
    }
    result.cards = cards;
    return result;
}

QByteArray CsvHeader()
{
    QByteArray header("\xEF\xBB\xBF");
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        if (f > 0)
            header += ',';
        header += ExchangeFieldName(f).toUtf8();
    }
    header += "\r\n";
    return header;
}

void AppendCsvCard(QByteArray &out, const TCard &card)
{
    const qsizetype start = out.size();
    out.resize(start + qsizetype(kCsvCardRoom));
    const char *end = PutCsvCard(out.data() + start, card);
    out.resize(end - out.constData());
}
