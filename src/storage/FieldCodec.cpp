#include "storage/FieldCodec.h"

#include "storage/Text.h"

#include <cstring>

namespace {

constexpr char32_t kLastCode = 0x10FFFF;
constexpr int kMostDigits = 7; // 1114111

// A reference that reading turns into a character: its length in units and
// the code point. Length 0 for none. Works on stored bytes and on typed text
// alike, since every unit it looks at is ASCII.
struct TReference {
    int length = 0;
    char32_t code = 0;
};

template <class Unit> TReference ReadReference(const Unit *p, qsizetype remaining)
{
    // p[0] is '&'.
    if (remaining < 4 || p[1] != Unit('#'))
        return {};
    // "&#38;" directly before "#" is a written "&".
    if (remaining >= 6 && p[2] == Unit('3') && p[3] == Unit('8') && p[4] == Unit(';') && p[5] == Unit('#'))
        return {5, U'&'};
    if (p[2] < Unit('1') || p[2] > Unit('9'))
        return {};
    char32_t code = 0;
    qsizetype i = 2;
    while (i < remaining && i - 2 < kMostDigits && p[i] >= Unit('0') && p[i] <= Unit('9')) {
        code = code * 10 + char32_t(p[i] - Unit('0'));
        ++i;
    }
    if (i >= remaining || p[i] != Unit(';') || code > kLastCode || HeldByCodePage(code))
        return {};
    return {int(i + 1), code};
}

void AppendCode(QString &text, char32_t code)
{
    if (code > 0xFFFF) {
        text.append(QChar(QChar::highSurrogate(code)));
        text.append(QChar(QChar::lowSurrogate(code)));
    } else {
        text.append(QChar(char16_t(code)));
    }
}

// The bytes of one character of the text at units[i]: appends them to out
// and returns how many units the character took.
int EncodeCharacter(const char16_t *units, qsizetype size, qsizetype i, QByteArray &out)
{
    const char16_t c = units[i];
    if (c == u'&') {
        if (ReadReference(units + i, size - i).length > 0)
            out.append("&#38;", 5);
        else
            out.append('&');
        return 1;
    }
    char32_t code = c;
    int taken = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
        code = QChar::surrogateToUcs4(c, units[i + 1]);
        taken = 2;
    }
    const int byte = Cp1252Byte(code);
    if (byte >= 0) {
        out.append(static_cast<char>(byte));
        return taken;
    }
    char digits[kMostDigits + 3];
    int n = 0;
    do {
        digits[n++] = char('0' + code % 10);
        code /= 10;
    } while (code != 0);
    out.append("&#", 2);
    while (n > 0)
        out.append(digits[--n]);
    out.append(';');
    return taken;
}

} // namespace

bool HeldByCodePage(char32_t code)
{
    return Cp1252Byte(code) >= 0;
}

bool MayHoldReference(const char *data, qsizetype size)
{
    const char *end = data + size;
    for (const char *p = data; p < end;) {
        const void *amp = std::memchr(p, '&', std::size_t(end - p));
        if (!amp)
            return false;
        p = static_cast<const char *>(amp) + 1;
        if (p < end && *p == '#')
            return true;
    }
    return false;
}

QString DecodeStoredText(const char *data, qsizetype size)
{
    if (!MayHoldReference(data, size))
        return FromCp1252(data, size);
    QString text;
    text.reserve(size);
    qsizetype plain = 0; // start of the bytes not yet decoded
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != '&')
            continue;
        const TReference reference = ReadReference(data + i, size - i);
        if (reference.length == 0)
            continue;
        text.append(FromCp1252(data + plain, i - plain));
        AppendCode(text, reference.code);
        i += reference.length - 1;
        plain = i + 1;
    }
    text.append(FromCp1252(data + plain, size - plain));
    return text;
}

QByteArray EncodeStoredText(const QString &text, qsizetype maxBytes, qsizetype *keptUnits)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    QByteArray bytes;
    bytes.reserve(maxBytes >= 0 ? std::min(size, maxBytes) : size);
    qsizetype i = 0;
    while (i < size) {
        const qsizetype before = bytes.size();
        const int taken = EncodeCharacter(units, size, i, bytes);
        if (maxBytes >= 0 && bytes.size() > maxBytes) {
            bytes.truncate(before);
            break;
        }
        i += taken;
    }
    if (i < size) {
        // A "&" written as "&#38;" only because of what follows it may have
        // lost what follows: the kept part is written again on its own, which
        // only ever turns such a "&" back into one byte.
        const QString kept = text.left(i);
        bytes = EncodeStoredText(kept);
    }
    if (keptUnits)
        *keptUnits = i;
    return bytes;
}

qsizetype StoredLength(const QString &text)
{
    // Most texts are plain Windows-1252 without a "&": one byte a unit.
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    qsizetype length = 0;
    QByteArray scratch;
    for (qsizetype i = 0; i < size;) {
        const char16_t c = units[i];
        if (c != u'&' && (c < 0x80 || (c >= 0xA0 && c <= 0xFF))) {
            ++length;
            ++i;
            continue;
        }
        scratch.resize(0);
        i += EncodeCharacter(units, size, i, scratch);
        length += scratch.size();
    }
    return length;
}
