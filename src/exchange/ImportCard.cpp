// Rows of a CSV file straight into card records. The rules are PrepareRow's
// (zero characters dropped, line breaks, the cut at the field's length counted
// in UTF-16 units, the code page's '?'), applied while the bytes are decoded,
// so that no text is built for a cell.

#include "exchange/ImportPlan.h"

#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The Windows-1252 byte of every UTF-16 unit, '?' where the code page has
// none; a surrogate on its own has none either.
struct TCodePage {
    std::array<char, 0x10000> ofUnit{};
    std::array<char, 256> ofByte{}; // a Windows-1252 byte read and written again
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
            ofByte[static_cast<std::size_t>(b)] = ofUnit[FromCp1252(&byte, 1).at(0).unicode()];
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

// The cell without the apostrophe the CSV export puts before a formula-looking text.
QByteArrayView Unguarded(QByteArrayView cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == '\'')
        ++i;
    if (i == 0 || i == cell.size())
        return cell;
    const char next = cell[i];
    if (next == '=' || next == '+' || next == '-' || next == '@')
        return cell.sliced(1);
    return cell;
}

const char *FirstNotBlank(const char *text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != ' ')
            return text + i;
    }
    return nullptr;
}

// One field being written: its units counted whole, its bytes only up to the limit.
class TFieldWriter {
public:
    TFieldWriter(char *out, qsizetype limit) : m_out(out), m_limit(limit) {}

    // units is 2 for a character outside the basic plane.
    void Put(char16_t unit, int units, char byte, bool unencodable)
    {
        const bool filled = unit > 32;
        if (m_units + units <= m_limit) {
            m_out[m_written++] = byte;
            m_unencodable += unencodable;
            m_blankCut = m_blankCut && !filled;
        } else if (m_units < m_limit) {
            // The cut falls inside a surrogate pair: the half that stays is a '?'.
            m_out[m_written++] = '?';
            ++m_unencodable;
            m_blankCut = false;
        }
        m_units += units;
        m_blankAll = m_blankAll && !filled;
        m_endsCrLf = m_lastCr && unit == kLf;
        m_lastCr = unit == kCr;
    }
    void PutAscii(char c) { Put(static_cast<char16_t>(static_cast<unsigned char>(c)), 1, c, false); }
    // Printable ASCII (blanks included), one unit and one byte each.
    void PutPlain(const char *text, qsizetype size)
    {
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
    qsizetype Written() const { return m_written; }
    qsizetype Unencodable() const { return m_unencodable; }
    bool BlankCut() const { return m_blankCut; }
    bool BlankAll() const { return m_blankAll; }
    bool EndsCrLf() const { return m_endsCrLf; }

private:
    char *m_out;
    qsizetype m_limit;
    qsizetype m_units = 0;
    qsizetype m_written = 0;
    qsizetype m_unencodable = 0;
    bool m_blankCut = true;
    bool m_blankAll = true;
    bool m_lastCr = false;
    bool m_endsCrLf = false;
};

// The line-break rules between the decoded characters and the writer.
class TFieldRules {
public:
    TFieldRules(TFieldWriter &writer, bool prompt) : m_writer(writer), m_prompt(prompt) {}

    void Take(char16_t unit, int units, char byte, bool unencodable)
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
                m_writer.PutAscii('\r');
                m_writer.PutAscii('\n');
                return;
            }
        } else {
            // A run of breaks becomes one blank.
            const bool isBreak = unit == kCr || unit == kLf;
            const bool inBreak = m_inBreak;
            m_inBreak = isBreak;
            if (isBreak) {
                if (!inBreak)
                    m_writer.PutAscii(' ');
                return;
            }
        }
        m_writer.Put(unit, units, byte, unencodable);
    }
    void TakePlain(const char *text, qsizetype size)
    {
        m_afterCr = false;
        m_inBreak = false;
        m_writer.PutPlain(text, size);
    }

private:
    TFieldWriter &m_writer;
    bool m_prompt;
    bool m_afterCr = false;
    bool m_inBreak = false;
};

// How many bytes from p on are printable ASCII or blanks (0x20-0x7F).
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

// Hands a cell's characters to rules: runs of plain ASCII at once, any other
// character as takeOne decodes it at p, returning how many bytes it took (0
// when the cell ends there).
template <class TakeOne> void TakeCell(QByteArrayView cell, TFieldRules &rules, TakeOne takeOne)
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

void TakeWindows1252(QByteArrayView cell, TFieldRules &rules)
{
    const TCodePage &page = CodePage();
    TakeCell(cell, rules, [&page, &rules](const unsigned char *p, const unsigned char *) -> qsizetype {
        const unsigned char b = *p;
        // Bytes below 0x80 and from 0xA0 are their own unit; 0x80-0x9F are above 32 either way.
        const char16_t unit = b < 0x80 || b >= 0xA0 ? char16_t(b) : char16_t(0x100 + b);
        const char byte = page.ofByte[b];
        rules.Take(unit, 1, byte, byte == '?' && b != '?');
        return 1;
    });
}

void TakeUtf8(QByteArrayView cell, TFieldRules &rules)
{
    const TCodePage &page = CodePage();
    TakeCell(cell, rules, [&page, &rules](const unsigned char *p, const unsigned char *end) -> qsizetype {
        const unsigned char b = *p;
        if (b < 0x80) {
            rules.Take(b, 1, static_cast<char>(b), false);
            return 1;
        }
        // The cells are checked UTF-8; a sequence cut short still never reads past the end.
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (end - p < length)
            return 0;
        if (length == 4) {
            rules.Take(0xD800, 2, '?', true);
        } else {
            const char32_t code = length == 2 ? ((b & 0x1Fu) << 6) | (p[1] & 0x3Fu)
                                              : ((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            const char byte = page.ofUnit[code];
            rules.Take(static_cast<char16_t>(code), 1, byte, byte == '?');
        }
        return length;
    });
}

} // namespace

struct TCardMaker::TCellOut {
    qsizetype units = 0;
    qsizetype unencodable = 0;
    bool blank = true;
};

TCardMaker::TCardMaker(const TImportSource &source, const QDate &today)
    : m_source(source), m_today(today),
      m_todayText(ToCp1252(today.toString(QStringLiteral("dd/MM/yyyy")))), m_marks{ToCp1252(CompletedText(false)),
                                                                                   ToCp1252(CompletedText(true))},
      m_bytePath(source.Kind() == TImportSource::Format::Csv && source.CellsChecked())
{
}

void TCardMaker::PutCell(QByteArrayView cell, int field, char *out, TCellOut &result) const
{
    const qsizetype limit = ExchangeFieldLimit(field);
    TFieldWriter writer(out, limit);
    TFieldRules rules(writer, field == kTesto);
    if (m_source.CellEncoding() == TTextEncoding::Utf8) {
        // A mark at a cell's start is no character, as in QString::fromUtf8.
        if (cell.startsWith("\xEF\xBB\xBF"))
            cell = cell.sliced(3);
        TakeUtf8(Unguarded(cell), rules);
    } else {
        TakeWindows1252(Unguarded(cell), rules);
    }
    // The editor's memo ends its last line too; never at the cost of a cut.
    if (field == kTesto && !writer.BlankAll() && !writer.EndsCrLf() && writer.Units() + 2 <= limit) {
        writer.PutAscii('\r');
        writer.PutAscii('\n');
    }
    result.units = writer.Units();
    result.unencodable = writer.Unencodable();
    result.blank = writer.BlankCut();
}

bool TCardMaker::SaysCompleted(QByteArrayView cell)
{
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

TRowFacts TCardMaker::Make(const TImportRow &row, TScheda &card)
{
    TRowFacts facts;
    if (!m_bytePath || !row.cells) {
        const TPreparedRow prepared = PrepareRow(m_source.Record(row), m_today);
        facts.usable = prepared.usable;
        facts.missingTitle = prepared.missingTitle;
        facts.missingPrompt = prepared.missingPrompt;
        facts.lengthBeforeCut = prepared.lengthBeforeCut;
        facts.unencodable = prepared.unencodable;
        facts.incomplete = prepared.incomplete;
        facts.datedToday = prepared.datedToday;
        if (prepared.usable)
            FillPreparedCard(prepared, card);
        return facts;
    }

    std::memset(&card, 0, sizeof card);
    char *const outs[kExchangeFieldCount] = {card.Parola,      card.Settore,     card.Creatore, card.Anno,
                                             card.Spiegazione, card.Definizione, card.Note,     card.Completato};
    std::array<TCellOut, kExchangeFieldCount> cells;
    QByteArrayView completedMark;
    const std::vector<QByteArrayView> &given = *row.cells;
    const std::vector<int> &fieldOfColumn = m_source.FieldOfColumn();
    const std::size_t n = std::min(given.size(), fieldOfColumn.size());
    for (std::size_t c = 0; c < n; ++c) {
        const int field = fieldOfColumn[c];
        if (field < 0)
            continue;
        if (field == kCompletato)
            completedMark = given[c];
        else
            PutCell(given[c], field, outs[field], cells[static_cast<std::size_t>(field)]);
    }
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        const TCellOut &cell = cells[static_cast<std::size_t>(f)];
        if (f != kCompletato && cell.units > ExchangeFieldLimit(f))
            facts.lengthBeforeCut[static_cast<std::size_t>(f)] = cell.units;
    }
    facts.missingTitle = cells[kTitolo].blank;
    facts.missingPrompt = cells[kTesto].blank;
    facts.usable = !facts.missingTitle && !facts.missingPrompt;
    if (!facts.usable)
        return facts;

    if (cells[kData].blank) {
        std::memset(card.Anno, 0, sizeof card.Anno);
        std::memcpy(card.Anno, m_todayText.constData(),
                    static_cast<std::size_t>(std::min<qsizetype>(m_todayText.size(), sizeof card.Anno - 1)));
        cells[kData] = {};
        facts.datedToday = true;
        facts.lengthBeforeCut[kData] = 0;
    }
    facts.incomplete = cells[kCategoria].blank || cells[kScopo].blank;
    const bool completed = m_source.Columns()[kCompletato] ? SaysCompleted(completedMark) : true;
    const QByteArray &mark = completed && !facts.incomplete ? m_marks[1] : m_marks[0];
    std::memcpy(card.Completato, mark.constData(), static_cast<std::size_t>(mark.size()));
    for (const TCellOut &cell : cells)
        facts.unencodable += cell.unencodable;
    return facts;
}
