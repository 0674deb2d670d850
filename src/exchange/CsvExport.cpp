#include "exchange/Exporters.h"

#include "base/LargeBlock.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QSaveFile>

#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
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

std::array<QByteArrayView, kExchangeFieldCount> CardFields(const TScheda &card)
{
    return {FieldBytes(card.Parola), FieldBytes(card.Settore),     FieldBytes(card.Creatore),
            FieldBytes(card.Anno),   FieldBytes(card.Spiegazione), FieldBytes(card.Definizione),
            FieldBytes(card.Note),   FieldBytes(card.Completato)};
}

bool LooksLikeFormula(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == '\'')
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == '=' || c == '+' || c == '-' || c == '@';
}

// The most bytes one card takes in the CSV: three for each byte of its
// fields (a doubled quote is two), two quotes and an apostrophe per field,
// the separators and the CR LF.
constexpr std::size_t kCsvCardRoom =
    3 * (sizeof(TScheda) - kExchangeFieldCount) + 3 * kExchangeFieldCount + (kExchangeFieldCount - 1) + 2;

char *PutCsvField(char *out, QByteArrayView text)
{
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
char *PutCsvCard(char *out, const TScheda &card)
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

// QSaveFile has the whole file flushed to the disk before the file takes its
// name, and the CSV of a large archive runs to hundreds of megabytes: asking
// the system to start writing every few megabytes as they are written lets
// the disk work while the next stretches are converted, so that the final
// flush waits only for the last of them. A hint only: when it fails, the
// file is written as it would have been without it.
class TEarlyWriteBack {
public:
    explicit TEarlyWriteBack(const QFileDevice &file) : m_fd(file.handle()), m_start(file.pos()), m_end(m_start) {}

    void Written(qint64 bytes)
    {
        m_end += bytes;
#if defined(__linux__)
        if (m_fd >= 0 && m_end - m_start >= kStep) {
            (void)::sync_file_range(m_fd, m_start, m_end - m_start, SYNC_FILE_RANGE_WRITE);
            m_start = m_end;
        }
#endif
    }

private:
    static constexpr qint64 kStep = 8 << 20;
    const int m_fd;
    qint64 m_start; // the first byte not yet handed to the disk
    qint64 m_end;
};

// The CSV export spends most of its time turning text into UTF-8, so that
// runs on two threads while this one writes. The archive is taken in
// stretches of kSliceCards cards; a converter takes the next stretch nobody
// has, reads it and converts it into the chunk buffer of that stretch, one of
// a small ring; this thread writes the chunks in file order and hands each
// buffer back for the stretch kChunks further on. The buffers are taken once
// and filled over and over: on some machines the first touch of fresh memory
// costs more than the conversion that fills it.
class TCsvExport {
public:
    static constexpr int kSliceCards = 512;
    static constexpr int kConverters = 2;
    static constexpr int kChunks = 2 * kConverters; // one being filled and one waiting per converter

    TCsvExport(const QString &archivePath, int cards)
        : m_archivePath(archivePath), m_cards(cards), m_slices((cards + kSliceCards - 1) / kSliceCards)
    {
    }

    // Writes every stretch to out in order. A read failure comes back as the
    // exception the converter caught; a write failure leaves the rest unwritten.
    // Either way the converters have stopped on return.
    enum class TOutcome { Written, ReadFailed, WriteFailed };
    TOutcome WriteTo(QSaveFile &out, std::exception_ptr &readError)
    {
        TEarlyWriteBack writeBack(out);
        std::vector<std::thread> converters;
        for (int t = 0; t < std::min(kConverters, m_slices); ++t)
            converters.emplace_back(&TCsvExport::Convert, this);
        TOutcome outcome = TOutcome::Written;
        for (int slice = 0; slice < m_slices && outcome == TOutcome::Written; ++slice) {
            TChunk &chunk = ChunkOf(slice);
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_changed.wait(lock, [&] { return chunk.slice == slice; });
            }
            if (chunk.error) {
                readError = chunk.error;
                outcome = TOutcome::ReadFailed;
            } else if (out.write(reinterpret_cast<const char *>(chunk.block->Data()), chunk.used) != chunk.used) {
                outcome = TOutcome::WriteFailed;
            } else {
                writeBack.Written(chunk.used);
            }
            std::lock_guard<std::mutex> lock(m_lock);
            m_written = slice + 1;
            m_changed.notify_all();
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
            m_changed.notify_all();
        }
        for (std::thread &converter : converters)
            converter.join();
        return outcome;
    }

private:
    struct TChunk {
        std::unique_ptr<TLargeBlock> block; // kSliceCards rows at their longest
        qint64 used = 0;
        int slice = -1; // the stretch whose rows the block holds, once converted
        std::exception_ptr error;
    };

    TChunk &ChunkOf(int slice) { return m_chunks[static_cast<std::size_t>(slice % kChunks)]; }

    void Convert()
    {
        TArchiveFile file;
        std::unique_ptr<TLargeBlock> cards;
        for (;;) {
            int slice;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                if (m_stop || m_next == m_slices)
                    return;
                slice = m_next++;
                // The chunk is free once the stretch kChunks before has been written.
                m_changed.wait(lock, [&] { return m_stop || m_written > slice - kChunks; });
                if (m_stop)
                    return;
            }
            TChunk &chunk = ChunkOf(slice);
            chunk.error = nullptr;
            try {
                if (!file.IsOpen()) {
                    file.OpenForReading(m_archivePath);
                    cards = std::make_unique<TLargeBlock>(kSliceCards * sizeof(TScheda));
                }
                if (!chunk.block)
                    chunk.block = std::make_unique<TLargeBlock>(kSliceCards * kCsvCardRoom);
                const int first = slice * kSliceCards;
                const int count = std::min(kSliceCards, m_cards - first);
                auto *read = reinterpret_cast<TScheda *>(cards->Data());
                file.ReadCards(first + 1, count, read);
                char *const start = reinterpret_cast<char *>(chunk.block->Data());
                char *end = start;
                for (int i = 0; i < count; ++i)
                    end = PutCsvCard(end, read[i]);
                chunk.used = end - start;
            } catch (...) {
                chunk.error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_lock);
            chunk.slice = slice;
            m_changed.notify_all();
        }
    }

    const QString m_archivePath;
    const int m_cards;
    const int m_slices;
    std::array<TChunk, kChunks> m_chunks;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_next = 0;    // the next stretch a converter takes
    int m_written = 0; // stretches written, in order
    bool m_stop = false;
};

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
        file.Close();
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
    TCsvExport::TOutcome outcome = TCsvExport::TOutcome::WriteFailed;
    std::exception_ptr readError;
    if (out.write(header) == header.size())
        outcome = TCsvExport(archivePath, cards).WriteTo(out, readError);
    if (outcome == TCsvExport::TOutcome::ReadFailed) {
        out.cancelWriting();
        try {
            std::rethrow_exception(readError);
        } catch (const std::exception &error) {
            result.failure = ExportReadFailure(archivePath, error);
        }
        return result;
    }
    if (outcome == TCsvExport::TOutcome::WriteFailed || !out.commit()) {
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

void AppendCsvCard(QByteArray &out, const TScheda &card)
{
    const qsizetype start = out.size();
    out.resize(start + qsizetype(kCsvCardRoom));
    const char *end = PutCsvCard(out.data() + start, card);
    out.resize(end - out.constData());
}
