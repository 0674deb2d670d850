#include "exchange/CsvReader.h"

#include "storage/Text.h"

#include <QStringDecoder>

#include <cstring>

namespace {

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < size) {
        // Eight plain ASCII bytes at a time.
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
            return false;
        }
        if (i + length > size || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (qsizetype k = 2; k < length; ++k) {
            if (!IsContinuation(p[i + k]))
                return false;
        }
        i += length;
    }
    return true;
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
        text.bytes = QString(decoder(raw.mid(2))).toUtf8();
        return text;
    } else {
        text.bytes = raw;
    }
    text.encoding =
        IsValidUtf8(text.bytes.constData(), text.bytes.size()) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    return text;
}

QString DecodeText(const char *data, qsizetype size, TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf8 ? QString::fromUtf8(data, size) : FromCp1252(data, size);
}

char DetectSeparator(const char *data, qsizetype size)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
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
    if (size > 5 && data[5] != '\r' && data[5] != '\n')
        return 0;
    return separator;
}

TCsvReader::TCsvReader(const char *data, qsizetype size, char separator)
    : m_data(data), m_size(size), m_separator(separator)
{
}

bool TCsvReader::AtLineEnd() const
{
    return m_pos < m_size && (m_data[m_pos] == '\r' || m_data[m_pos] == '\n');
}

void TCsvReader::ConsumeLineEnd()
{
    if (m_data[m_pos] == '\r' && m_pos + 1 < m_size && m_data[m_pos + 1] == '\n')
        ++m_pos;
    ++m_pos;
    ++m_line;
}

bool TCsvReader::Next(std::vector<QByteArray> &fields)
{
    fields.clear();
    if (m_pos >= m_size)
        return false;
    m_recordLine = m_line;
    for (;;) {
        m_field.clear();
        if (m_pos < m_size && m_data[m_pos] == '"') {
            ++m_pos;
            for (;;) {
                const qsizetype start = m_pos;
                while (m_pos < m_size && m_data[m_pos] != '"') {
                    // Line breaks inside quotes belong to the field, but count for the line numbers.
                    if (m_data[m_pos] == '\n' ||
                        (m_data[m_pos] == '\r' && (m_pos + 1 >= m_size || m_data[m_pos + 1] != '\n')))
                        ++m_line;
                    ++m_pos;
                }
                m_field.append(m_data + start, static_cast<std::size_t>(m_pos - start));
                if (m_pos >= m_size)
                    break; // a quote left open
                ++m_pos;   // the quote
                if (m_pos < m_size && m_data[m_pos] == '"') {
                    m_field += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
        }
        // An unquoted field, or what follows a closing quote up to the separator.
        const qsizetype start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != m_separator && !AtLineEnd())
            ++m_pos;
        m_field.append(m_data + start, static_cast<std::size_t>(m_pos - start));
        fields.emplace_back(m_field.data(), static_cast<qsizetype>(m_field.size()));
        if (m_pos >= m_size)
            return true;
        if (m_data[m_pos] == m_separator) {
            ++m_pos;
            continue;
        }
        ConsumeLineEnd();
        return true;
    }
}
