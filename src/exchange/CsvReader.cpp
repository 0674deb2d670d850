/*
 * Turns the raw bytes of a text file made elsewhere into records of fields. PrepareImportText
 * settles the encoding first, because the separator search and the record reader compare single
 * bytes and need ASCII-compatible text. TCsvReader then moves one position through bytes it does
 * not own, so they must outlive it, and notes each field as a span before handing out views.
 * Fields stay encoded bytes; DecodeText makes text of them with the encoding found at the start.
 */
#include "exchange/CsvReader.h"

#include "storage/Text.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(const char *data, qsizetype size)
{
    return ValidUtf8Length(data, size) == size;
}

qsizetype ValidUtf8Length(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    // i stands at the start of a character on each round: the loop moves on by whole characters or
    // returns.
    qsizetype i = 0;
    while (i < size) {
        // Plain ASCII a block of 32 bytes, then 8 bytes, at a time.
        if (i + 32 <= size) {
            quint64 words[4];
            std::memcpy(words, p + i, sizeof words);
            // A byte from 0x80 up has its top bit set, so one mask over the four words joined by
            // OR tells whether all 32 bytes are ASCII, whatever the byte order.
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // C0 and C1 could only begin overlong forms of ASCII, so two-byte characters start at C2.
        // Stray continuation bytes and F5 upwards end in the last branch.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0; // no overlong forms
            else if (b == 0xED)
                high = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return i;
        }
        // Only the second byte has a narrowed range. A failure returns i, the lead byte's place,
        // not that of the failing byte: for E2 82 at the very end, the offset of E2.
        if (i + 1 >= size || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (qsizetype k = 2; k < length; ++k) {
            if (i + k >= size || !IsContinuation(p[i + k]))
                return i;
        }
        i += length;
    }
    return size;
}

TImportText PrepareImportText(const QByteArray &raw)
{
    TImportText text;
    if (raw.startsWith("\xEF\xBB\xBF")) {
        text.byteOrderMark = true;
        text.bytes = raw.mid(3);
    } else if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF")) {
        // Spreadsheets' "Unicode text" is UTF-16 behind a mark.
        text.byteOrderMark = true;
        QStringDecoder decoder(raw.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The encoding keeps its default, Utf8, which is what toUtf8 produces, so this branch
        // returns before the check below.
        text.bytes = QString(decoder(raw.mid(2))).toUtf8();
        return text;
    } else {
        text.bytes = raw;
    }
    // A UTF-8 mark does not decide the encoding: one invalid byte behind it still makes the whole
    // text Windows-1252. Plain ASCII and empty input count as UTF-8.
    text.encoding =
        IsValidUtf8(text.bytes.constData(), text.bytes.size()) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    return text;
}

QString DecodeText(const char *data, qsizetype size, TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf8 ? QString::fromUtf8(data, size) : FromCp1252(data, size);
}

char DetectSeparator(const char *data, qsizetype size, qsizetype *lineEnd)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char c = data[i];
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\r' || c == '\n')
                break;
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
    }
    if (lineEnd)
        *lineEnd = i;
    // The test for more than zero keeps a line without separators from matching as 0 >= 0. For
    // "a;b,c;d" the counts are two semicolons and one comma, which gives ';'.
    if (semicolons > 0 && semicolons >= commas && semicolons >= tabs)
        return ';';
    if (tabs > 0 && tabs >= commas)
        return '\t';
    return ',';
}

char SeparatorHint(const char *data, qsizetype size)
{
    if (size < 5 || (data[0] != 's' && data[0] != 'S') || (data[1] != 'e' && data[1] != 'E') ||
        (data[2] != 'p' && data[2] != 'P') || data[3] != '=')
        return 0;
    const char separator = data[4];
    if (separator == '"' || separator == '\r' || separator == '\n')
        return 0;
    // The separator must end its line or the data, so "sep=ab" is no hint. The line is not skipped
    // here; the caller still has it in the data.
    if (size > 5 && data[5] != '\r' && data[5] != '\n')
        return 0;
    return separator;
}

TCsvReader::TCsvReader(const char *data, qsizetype size, char separator)
    : m_data(data), m_size(size), m_separator(separator)
{
}

// Needs m_pos on a CR or LF inside the data. CR LF is passed as one break, so the line number
// rises by one.
void TCsvReader::ConsumeLineEnd()
{
    if (m_data[m_pos] == '\r' && m_pos + 1 < m_size && m_data[m_pos + 1] == '\n')
        ++m_pos;
    ++m_pos;
    ++m_line;
}

void TCsvReader::CountBreaks(qsizetype from, qsizetype to)
{
    // Line breaks inside quotes belong to the field, but count for the line
    // numbers: every LF, and every CR that no LF follows.
    const char *d = m_data;
    int breaks = 0;
    // Looking at d[i + 1] must stay inside the data, so the last byte is left to the second loop,
    // where a CR has no LF behind it.
    const qsizetype pairedTo = std::min(to, m_size - 1);
    for (qsizetype i = from; i < pairedTo; ++i)
        breaks += (d[i] == '\n') | ((d[i] == '\r') & (d[i + 1] != '\n'));
    for (qsizetype i = std::max(from, pairedTo); i < to; ++i)
        breaks += d[i] == '\n' || d[i] == '\r';
    m_line += breaks;
}

bool TCsvReader::Next(std::vector<QByteArrayView> &fields)
{
    fields.clear();
    m_spans.clear();
    m_joined.clear();
    // A line break at the end of the data leaves no extra record, while a blank line before other
    // records gives one with a single empty field.
    if (m_pos >= m_size)
        return false;
    // Taken before the fields are read, since breaks inside quotes move m_line on.
    m_recordLine = m_line;
    // A field is a view of the data unless doubled quotes or text behind the
    // closing quote make it out of pieces.
    for (;;) {
        TSpan span{false, m_pos, 0};
        bool quoted = false;
        if (m_pos < m_size && m_data[m_pos] == '"') {
            quoted = true;
            ++m_pos;
            span.start = m_pos;
            qsizetype piece = m_pos;
            for (;;) {
                const void *quote = std::memchr(m_data + m_pos, '"', static_cast<std::size_t>(m_size - m_pos));
                const qsizetype end = quote ? static_cast<const char *>(quote) - m_data : m_size;
                CountBreaks(m_pos, end);
                m_pos = end;
                if (m_pos >= m_size) {
                    // A quote left open.
                    if (span.joined)
                        m_joined.append(m_data + piece, static_cast<std::size_t>(m_pos - piece));
                    span.length += m_pos - piece;
                    break;
                }
                // For the bytes "a""b" the first piece adds a and one quote (length 2), the second
                // adds b (length 3), and m_joined holds a"b.
                if (m_pos + 1 < m_size && m_data[m_pos + 1] == '"') {
                    // A doubled quote: the text up to and with one quote, then on.
                    if (!span.joined) {
                        // Only this first piece came before: nothing to carry over.
                        span.joined = true;
                        // Only the field being read appends to m_joined, so its pieces lie there
                        // without gaps and one start and length describe them.
                        span.start = static_cast<qsizetype>(m_joined.size());
                    }
                    m_joined.append(m_data + piece, static_cast<std::size_t>(m_pos + 1 - piece));
                    span.length += m_pos + 1 - piece;
                    m_pos += 2;
                    piece = m_pos;
                    continue;
                }
                if (span.joined)
                    m_joined.append(m_data + piece, static_cast<std::size_t>(m_pos - piece));
                span.length += m_pos - piece;
                ++m_pos; // the closing quote
                break;
            }
        }
        // An unquoted field, or what follows a closing quote up to the separator.
        const qsizetype start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != m_separator && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            ++m_pos;
        if (!quoted) {
            span = {false, start, m_pos - start};
        } else if (m_pos > start) {
            // Text behind the closing quote is not next to the quoted part in the data, so both
            // are copied together: "ab"cd gives abcd. The copy uses span.length before the tail is
            // added to it.
            if (!span.joined) {
                span.joined = true;
                const qsizetype from = span.start;
                span.start = static_cast<qsizetype>(m_joined.size());
                m_joined.append(m_data + from, static_cast<std::size_t>(span.length));
            }
            m_joined.append(m_data + start, static_cast<std::size_t>(m_pos - start));
            span.length += m_pos - start;
        }
        m_spans.push_back(span);
        // After a separator another field is read even at the end of the data, so "a," gives two
        // fields, the second empty.
        if (m_pos < m_size && m_data[m_pos] == m_separator) {
            ++m_pos;
            continue;
        }
        if (m_pos < m_size)
            ConsumeLineEnd();
        break;
    }
    // Views are made only now: m_joined may move while it grows, which would leave earlier
    // pointers dangling, whereas the spans hold offsets.
    fields.reserve(m_spans.size());
    for (const TSpan &span : m_spans)
        fields.emplace_back((span.joined ? m_joined.data() : m_data) + span.start, span.length);
    return true;
}

// Reads into m_views and copies each view at once, so these fields outlive the next call.
bool TCsvReader::Next(std::vector<QByteArray> &fields)
{
    fields.clear();
    if (!Next(m_views))
        return false;
    fields.reserve(m_views.size());
    for (QByteArrayView view : m_views)
        fields.emplace_back(view.data(), view.size());
    return true;
}
