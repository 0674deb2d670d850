// Rows of an import file into card records. One set of cell rules (zero
// characters dropped, line breaks, the cut at the field's width) takes the
// characters of a cell from one of three decoders: UTF-8 and Windows-1252
// bytes for CSV cells, UTF-16 for the texts of a JSON row. A cell with a "&"
// or a character the code page lacks is stored through the field codec
// (references, FieldCodec.h) from its text; every other one byte for byte.
//
// CSV cells are transcoded straight from the file's bytes into the record,
// with no QString built for a cell: on bench_exchange's CSV import of 100 000
// cards that took the import from 4.2 s to 1.4 s (median of five rounds each).

#include "exchange/ImportPlan.h"

#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

// The Windows-1252 byte of every UTF-16 unit, '?' where the code page has
// none (a surrogate on its own has none either), and what each byte reads as.
struct TCodePage {
    std::array<char, 0x10000> ofUnit{};
    std::array<char16_t, 256> unitOfByte{};
    TCodePage()
    {
        QString units;
        units.reserve(0x10000);
        for (int u = 0; u < 0x10000; ++u) {
            if (u < 0xD800 || u > 0xDFFF)
                units += QChar(static_cast<char16_t>(u));
        }
        const QByteArray bytes = ToCp1252(units);
        qsizetype k = 0;
        for (int u = 0; u < 0x10000; ++u)
            ofUnit[static_cast<std::size_t>(u)] = (u < 0xD800 || u > 0xDFFF) ? bytes.at(k++) : '?';
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            unitOfByte[static_cast<std::size_t>(b)] = FromCp1252(&byte, 1).at(0).unicode();
        }
    }
};

const TCodePage &CodePage()
{
    static const TCodePage table;
    return table;
}

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

const char *FirstNotBlank(const char *text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != ' ')
            return text + i;
    }
    return nullptr;
}

// One field being written into its record: its units counted whole, its
// bytes only up to the limit.
class TByteWriter {
public:
    TByteWriter(char *out, qsizetype limit) : m_page(CodePage()), m_out(out), m_limit(limit) {}

    void Put(char16_t unit)
    {
        const char byte = m_page.ofUnit[unit];
        // Only "&#" may start a reference; any other "&" is its one byte.
        m_codec = m_codec || (m_afterAmpersand && unit == u'#') || (byte == '?' && unit != u'?');
        m_afterAmpersand = unit == u'&';
        Put(unit, 1, byte);
    }
    // A character outside the basic plane: the codec's work.
    void PutPair(char16_t high, char16_t)
    {
        m_codec = true;
        m_afterAmpersand = false;
        Put(high, 2, '?');
    }
    // Printable ASCII (blanks included), one unit and one byte each.
    void PutPlain(const char *text, qsizetype size)
    {
        if (size > 0) {
            m_codec = m_codec || (m_afterAmpersand && text[0] == '#') || MayHoldReference(text, size);
            m_afterAmpersand = text[size - 1] == '&';
        }
        const qsizetype kept = std::clamp<qsizetype>(m_limit - m_units, 0, size);
        std::memcpy(m_out + m_written, text, static_cast<std::size_t>(kept));
        m_written += kept;
        // Once something but blanks came, the part within the limit is settled too.
        if (m_blankAll) {
            const char *filled = FirstNotBlank(text, size);
            if (filled) {
                m_blankAll = false;
                m_blankCut = filled - text >= kept;
            }
        }
        m_units += size;
        m_lastCr = false;
        m_endsCrLf = false;
    }

    qsizetype Units() const { return m_units; }
    // Whether the field needs the codec: what was written is then no use.
    bool NeedsCodec() const { return m_codec; }
    bool BlankCut() const { return m_blankCut; }
    bool BlankAll() const { return m_blankAll; }
    bool EndsCrLf() const { return m_endsCrLf; }

private:
    // What is written for a character the code page lacks is no use: such
    // a field is stored again through the codec (NeedsCodec).
    void Put(char16_t unit, int units, char byte)
    {
        const bool filled = unit > 32;
        if (m_units + units <= m_limit) {
            m_out[m_written++] = byte;
            m_blankCut = m_blankCut && !filled;
        }
        m_units += units;
        m_blankAll = m_blankAll && !filled;
        m_endsCrLf = m_lastCr && unit == kLf;
        m_lastCr = unit == kCr;
    }

    const TCodePage &m_page;
    char *m_out;
    qsizetype m_limit;
    qsizetype m_units = 0;
    qsizetype m_written = 0;
    bool m_blankCut = true;
    bool m_blankAll = true;
    bool m_lastCr = false;
    bool m_endsCrLf = false;
    bool m_codec = false;
    bool m_afterAmpersand = false;
};

// One field's text as it will be stored, before the code page: for the label
// of a row, which shows the characters as the file has them.
class TTextWriter {
public:
    explicit TTextWriter(qsizetype limit) : m_limit(limit) {}

    void Put(char16_t unit)
    {
        if (m_units < m_limit)
            m_text += QChar(unit);
        ++m_units;
    }
    void PutPair(char16_t high, char16_t low)
    {
        Put(high);
        Put(low);
    }
    void PutPlain(const char *text, qsizetype size)
    {
        m_text += QLatin1String(text, std::clamp<qsizetype>(m_limit - m_units, 0, size));
        m_units += size;
    }
    const QString &Text() const { return m_text; }

private:
    qsizetype m_limit;
    qsizetype m_units = 0;
    QString m_text;
};

// The line-break rules between the decoded characters and a writer.
template <class Writer> class TFieldRules {
public:
    TFieldRules(Writer &writer, bool prompt) : m_writer(writer), m_prompt(prompt) {}

    void Take(char16_t unit)
    {
        if (unit == 0)
            return; // dropped before any other rule
        if (m_prompt) {
            // Every break becomes CR LF; a CR LF stays one break.
            const bool afterCr = m_afterCr;
            m_afterCr = unit == kCr;
            if (unit == kLf && afterCr)
                return;
            if (unit == kCr || unit == kLf) {
                m_writer.Put(kCr);
                m_writer.Put(kLf);
                return;
            }
        } else {
            // A run of breaks becomes one blank.
            const bool isBreak = unit == kCr || unit == kLf;
            const bool inBreak = m_inBreak;
            m_inBreak = isBreak;
            if (isBreak) {
                if (!inBreak)
                    m_writer.Put(u' ');
                return;
            }
        }
        m_writer.Put(unit);
    }
    void TakePair(char16_t high, char16_t low)
    {
        m_afterCr = false;
        m_inBreak = false;
        m_writer.PutPair(high, low);
    }
    void TakePlain(const char *text, qsizetype size)
    {
        m_afterCr = false;
        m_inBreak = false;
        m_writer.PutPlain(text, size);
    }

private:
    Writer &m_writer;
    bool m_prompt;
    bool m_afterCr = false;
    bool m_inBreak = false;
};

// How many bytes from p on are printable ASCII or blanks (0x20-0x7F).
// The length of the run of plain ASCII (0x20-0x7F) at p. Eight bytes at a
// time first, SWAR ("SIMD within a register") with the "has a byte less than
// n" test of Bit Twiddling Hacks: on bench_exchange's CSV import of 100 000
// cards, quiet, 731 against 978 ms for the byte loop alone (five rounds each).
qsizetype PlainRun(const unsigned char *p, const unsigned char *end)
{
    const unsigned char *q = p;
    constexpr quint64 kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    while (end - q >= 8) {
        quint64 word;
        std::memcpy(&word, q, sizeof word);
        // No byte with its high bit set and none below 0x20.
        if ((word & kHighs) != 0 || ((word - kOnes * 0x20) & ~word & kHighs) != 0)
            break;
        q += 8;
    }
    while (q < end && *q >= 0x20 && *q < 0x80)
        ++q;
    return q - p;
}

// Hands a cell's characters to rules: runs of plain ASCII at once (an ASCII
// fast path: the rules have nothing to do in such a run, the writer copies it
// with one memcpy; without it bench_exchange's CSV import of 100 000 cards took
// 11.2 s instead of 2.5 s on a busy machine), any other character as takeOne
// decodes it at p, returning how many bytes it took (0 when the cell ends there).
template <class Rules, class TakeOne> void TakeCell(QByteArrayView cell, Rules &rules, TakeOne takeOne)
{
    const auto *p = reinterpret_cast<const unsigned char *>(cell.data());
    const auto *end = p + cell.size();
    while (p < end) {
        if (const qsizetype plain = PlainRun(p, end)) {
            rules.TakePlain(reinterpret_cast<const char *>(p), plain);
            p += plain;
            continue;
        }
        const qsizetype taken = takeOne(p, end);
        if (taken == 0)
            break;
        p += taken;
    }
}

template <class Rules> void TakeWindows1252(QByteArrayView cell, Rules &rules)
{
    const TCodePage &page = CodePage();
    TakeCell(cell, rules, [&page, &rules](const unsigned char *p, const unsigned char *) -> qsizetype {
        rules.Take(page.unitOfByte[*p]);
        return 1;
    });
}

template <class Rules> void TakeUtf8(QByteArrayView cell, Rules &rules)
{
    TakeCell(cell, rules, [&rules](const unsigned char *p, const unsigned char *end) -> qsizetype {
        const unsigned char b = *p;
        if (b < 0x80) {
            rules.Take(b);
            return 1;
        }
        // The cells are checked UTF-8; a sequence cut short still never reads past the end.
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (end - p < length)
            return 0;
        if (length == 2) {
            rules.Take(static_cast<char16_t>(((b & 0x1Fu) << 6) | (p[1] & 0x3Fu)));
        } else if (length == 3) {
            rules.Take(static_cast<char16_t>(((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu)));
        } else {
            const char32_t code = ((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            rules.TakePair(QChar::highSurrogate(code), QChar::lowSurrogate(code));
        }
        return length;
    });
}

template <class Rules> void TakeUtf16(const QString &text, Rules &rules)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            rules.TakePair(u[i], u[i + 1]);
            ++i;
        } else {
            rules.Take(u[i]);
        }
    }
}

template <class Rules> void TakeBytes(QByteArrayView cell, TTextEncoding encoding, Rules &rules)
{
    if (encoding == TTextEncoding::Utf8) {
        // A mark at a cell's start is no character, as in QString::fromUtf8.
        if (cell.startsWith("\xEF\xBB\xBF"))
            cell = cell.sliced(3);
        TakeUtf8(UnguardedCell(cell), rules);
    } else {
        TakeWindows1252(UnguardedCell(cell), rules);
    }
}

} // namespace

// What became of a field.
struct TCellOut {
    qsizetype units = 0;
    bool blank = true;
};

// Where a row's fields come from: the file's cells, or texts.
struct TCardMaker::TRowCells {
    std::array<QByteArrayView, kExchangeFieldCount> bytes;
    const TImportRecord *record = nullptr;
    TImportRecord decoded; // what record points to for cells that are not read as bytes
};

TCardMaker::TCardMaker(const TImportSource &source, const QDate &today)
    : m_source(source),
      m_todayText(ToCp1252(today.toString(QStringLiteral("dd/MM/yyyy")))), m_marks{ToCp1252(CompletedText(false)),
                                                                                   ToCp1252(CompletedText(true))},
      m_bytePath(source.Kind() == TImportSource::Format::Csv && source.CellsChecked())
{
}

void TCardMaker::Gather(const TImportRow &row, TRowCells &cells) const
{
    if (row.record) {
        cells.record = row.record;
        return;
    }
    if (!m_bytePath) {
        cells.decoded = m_source.Record(row);
        cells.record = &cells.decoded;
        return;
    }
    const std::vector<QByteArrayView> &given = *row.cells;
    const std::vector<int> &fieldOfColumn = m_source.FieldOfColumn();
    const std::size_t n = std::min(given.size(), fieldOfColumn.size());
    for (std::size_t c = 0; c < n; ++c) {
        if (fieldOfColumn[c] >= 0)
            cells.bytes[static_cast<std::size_t>(fieldOfColumn[c])] = given[c];
    }
}

template <class Rules> void TCardMaker::Take(const TRowCells &cells, int field, Rules &rules) const
{
    if (cells.record)
        TakeUtf16(cells.record->values[static_cast<std::size_t>(field)], rules);
    else
        TakeBytes(cells.bytes[static_cast<std::size_t>(field)], m_source.CellEncoding(), rules);
}

bool TCardMaker::SaysCompleted(const TRowCells &cells)
{
    if (cells.record) {
        return cells.record->present[kCompleted] ? FileMarksCompleted(cells.record->values[kCompleted]) : true;
    }
    if (!m_source.Columns()[kCompleted])
        return true;
    const QByteArrayView cell = cells.bytes[kCompleted];
    std::string key(cell.data(), static_cast<std::size_t>(cell.size()));
    const auto known = m_completedMarks.find(key);
    if (known != m_completedMarks.end())
        return known->second;
    const bool yes = FileMarksCompleted(UnguardedCell(DecodeText(cell.data(), cell.size(), m_source.CellEncoding())));
    // Marks are few ("Sì", "No", "x" ...); a file of ever new ones is not remembered whole.
    if (m_completedMarks.size() < 256)
        m_completedMarks.emplace(std::move(key), yes);
    return yes;
}

TRowFacts TCardMaker::Make(const TImportRow &row, TCard &card)
{
    TRowCells given;
    Gather(row, given);
    std::memset(&card, 0, sizeof card);
    char *const outs[kExchangeFieldCount] = {card.title,  card.category, card.creator, card.date,
                                             card.prompt, card.purpose,  card.notes,   card.completed};
    std::array<TCellOut, kExchangeFieldCount> cells;
    TRowFacts facts;
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        if (f == kCompleted)
            continue; // replaced by one of its two texts
        const qsizetype limit = ExchangeFieldLimit(f);
        TByteWriter writer(outs[f], limit);
        TFieldRules<TByteWriter> rules(writer, f == kPrompt);
        Take(given, f, rules);
        // The editor's memo ends its last line too; never at the cost of a cut.
        if (f == kPrompt && !writer.BlankAll() && !writer.EndsCrLf() && writer.Units() + 2 <= limit) {
            writer.Put(kCr);
            writer.Put(kLf);
        }
        cells[static_cast<std::size_t>(f)] = {writer.Units(), writer.BlankCut()};
        if (writer.Units() > limit)
            facts.lengthBeforeCut[static_cast<std::size_t>(f)] = writer.Units();
        if (writer.NeedsCodec())
            StoreThroughCodec(given, f, outs[f], cells[static_cast<std::size_t>(f)], facts);
    }
    facts.missingTitle = cells[kTitle].blank;
    facts.missingPrompt = cells[kPrompt].blank;
    facts.usable = !facts.missingTitle && !facts.missingPrompt;
    if (!facts.usable)
        return facts;

    if (cells[kDate].blank) {
        std::memset(card.date, 0, sizeof card.date);
        std::memcpy(card.date, m_todayText.constData(),
                    static_cast<std::size_t>(std::min<qsizetype>(m_todayText.size(), sizeof card.date - 1)));
        cells[kDate] = {};
        facts.datedToday = true;
        facts.lengthBeforeCut[kDate] = 0;
    }
    facts.incomplete = cells[kCategory].blank || cells[kPurpose].blank;
    const bool completed = SaysCompleted(given);
    const QByteArray &mark = completed && !facts.incomplete ? m_marks[1] : m_marks[0];
    std::memcpy(card.completed, mark.constData(), static_cast<std::size_t>(mark.size()));
    return facts;
}

void TCardMaker::StoreThroughCodec(const TRowCells &cells, int field, char *out, TCellOut &cell, TRowFacts &facts) const
{
    // The field's whole text by the same rules, then stored by the codec: the
    // width counts the bytes it takes, and a cut falls before a reference.
    const qsizetype limit = ExchangeFieldLimit(field);
    TTextWriter writer(std::numeric_limits<qsizetype>::max());
    TFieldRules<TTextWriter> rules(writer, field == kPrompt);
    Take(cells, field, rules);
    QString text = writer.Text();
    const qsizetype length = StoredLength(text);
    if (field == kPrompt && !IsBlankLow(text) && !text.endsWith(QLatin1String("\r\n")) && length + 2 <= limit)
        text += QLatin1String("\r\n");
    qsizetype kept = 0;
    const QByteArray bytes = EncodeStoredText(text, limit, &kept);
    std::memset(out, 0, static_cast<std::size_t>(limit + 1));
    std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    cell = {kept, IsBlankLow(text.left(kept))};
    facts.lengthBeforeCut[static_cast<std::size_t>(field)] = length > limit ? length : 0;
}

TCardValues TCardMaker::Texts(const TImportRow &row) const
{
    TRowCells given;
    Gather(row, given);
    TCardValues values;
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        if (f == kCompleted)
            continue;
        TTextWriter writer(ExchangeFieldLimit(f));
        TFieldRules<TTextWriter> rules(writer, f == kPrompt);
        Take(given, f, rules);
        values[static_cast<std::size_t>(f)] = writer.Text();
    }
    return values;
}
