/*
 * Trims, folds and compares text by fixed rules and converts it to and from Windows-1252. Both
 * conversions share one table for the bytes 0x80-0x9F: decoding indexes it directly, while
 * encoding searches it through Cp1252Byte. Results do not depend on the locale, since folding
 * changes ASCII letters alone.
 */
#include "storage/Text.h"

#include <array>

namespace {

// Code points of the bytes 0x80-0x9F.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Folding upward places the characters between Z and a, such as '_' (95), after the letters: 'a'
// becomes 65 and sorts before it.
char16_t FoldUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

int Cp1252Byte(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return int(code);
    // The position gives the byte: U+20AC is found at index 0 and becomes 0x80, U+0178 at index 31
    // and becomes 0x9F. U+0080 is not in the table, so it yields -1.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code)
            return int(0x80 + i);
    }
    return -1;
}

QString TrimLow(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    // Stopping at begin leaves an all-blank text with an empty range instead of letting the ends
    // cross.
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

bool IsBlankLow(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

QString AsciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

QString AsciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    }
    return result;
}

int AsciiFoldCompare(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = FoldUpper(pa[i]);
        const char16_t cb = FoldUpper(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QByteArray ToCp1252(const QString &text)
{
    QByteArray bytes;
    // One UTF-16 unit gives at most one byte, so this is the largest size needed; truncate later
    // removes the excess that surrogate pairs leave.
    bytes.resize(text.size());
    char *out = bytes.data();
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is one character: one substitute.
        if (QChar::isHighSurrogate(in[i]) && i + 1 < text.size() && QChar::isLowSurrogate(in[i + 1]))
            ++i;
        // For a pair, i now stands on the low surrogate, which the code page lacks, so the pair
        // yields a single '?'.
        const int byte = Cp1252Byte(in[i]);
        out[n++] = byte < 0 ? '?' : static_cast<char>(byte);
    }
    bytes.truncate(n);
    return bytes;
}

QString FromCp1252(const char *data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    }
    return text;
}
