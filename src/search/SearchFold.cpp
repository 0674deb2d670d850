#include "search/SearchFold.h"

#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What one Windows-1252 byte folds to: one or two bytes.
struct TFoldedByte {
    char bytes[2];
    int length;
};

struct TFoldRule {
    const char16_t *letters;
    const char *folded;
};

// The letters of Windows-1252 beyond ASCII, both cases, and what they fold to.
constexpr TFoldRule kRules[] = {
    {u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5", "a"},
    {u"\u00C6\u00E6", "ae"},
    {u"\u00C7\u00E7", "c"},
    {u"\u00C8\u00C9\u00CA\u00CB\u00E8\u00E9\u00EA\u00EB", "e"},
    {u"\u00CC\u00CD\u00CE\u00CF\u00EC\u00ED\u00EE\u00EF", "i"},
    {u"\u00D0\u00F0", "\xF0"},
    {u"\u00D1\u00F1", "n"},
    {u"\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8", "o"},
    {u"\u00D9\u00DA\u00DB\u00DC\u00F9\u00FA\u00FB\u00FC", "u"},
    {u"\u00DD\u00FD\u00FF\u0178", "y"},
    {u"\u00DE\u00FE", "\xFE"},
    {u"\u00DF", "ss"},
    {u"\u0160\u0161", "s"},
    {u"\u017D\u017E", "z"},
    {u"\u0152\u0153", "oe"},
    {u"\u0192", "f"},
};

struct TFoldTables {
    std::array<TFoldedByte, 256> byByte;
    // The same folds as Unicode.
    std::array<std::array<char16_t, 2>, 256> unicode;
    // Each byte's fold when it is one byte, 0x100 added when it is two.
    std::array<quint16, 256> single;
    // Only ASCII upper case, and no byte above 0x7F, folds in the fast path.
    TFoldTables()
    {
        for (int b = 0; b < 256; ++b)
            byByte[std::size_t(b)] = {{char(b), 0}, 1};
        for (int b = 'A'; b <= 'Z'; ++b)
            byByte[std::size_t(b)].bytes[0] = char(b + 32);
        for (const TFoldRule &rule : kRules) {
            const QByteArray encoded = ToCp1252(QString::fromUtf16(rule.letters));
            const int length = int(std::strlen(rule.folded));
            for (char c : encoded) {
                TFoldedByte &entry = byByte[std::size_t(static_cast<unsigned char>(c))];
                entry.length = length;
                entry.bytes[0] = rule.folded[0];
                entry.bytes[1] = length > 1 ? rule.folded[1] : 0;
            }
        }
        for (int b = 0; b < 256; ++b) {
            const TFoldedByte &entry = byByte[std::size_t(b)];
            const QString folded = FromCp1252(entry.bytes, entry.length);
            unicode[std::size_t(b)] = {folded.at(0).unicode(), entry.length > 1 ? folded.at(1).unicode() : u'\0'};
        }
        for (int b = 0; b < 256; ++b) {
            const TFoldedByte &entry = byByte[std::size_t(b)];
            single[std::size_t(b)] =
                quint16(static_cast<unsigned char>(entry.bytes[0]) | (entry.length == 2 ? 0x100 : 0));
        }
    }
};

const TFoldTables &Tables()
{
    static const TFoldTables tables;
    return tables;
}

} // namespace

int AppendFolded(const char *data, int length, char *out)
{
    const auto &table = Tables().byByte;
    char *const begin = out;
    for (int i = 0; i < length; ++i) {
        const TFoldedByte &f = table[static_cast<unsigned char>(data[i])];
        *out++ = f.bytes[0];
        if (f.length == 2)
            *out++ = f.bytes[1];
    }
    return int(out - begin);
}

namespace {

// The fast fold of a stored field, SSE2, sixteen bytes a step: ASCII capitals
// lose their case by a compare and a mask (the SIMD form of "c | 0x20" for
// A-Z), a piece with bytes above 0x7F goes through the 256-entry lookup table,
// and the field's first zero is found in the same pass. It builds the quick
// index of 100 000 cards in 110 ms against 292 ms for the table loop alone
// (AppendFolded), on a two-core virtual machine.
// ampersand is set when the field holds a "&", which may begin a reference.
int FoldFieldBy16(const char *field, int width, char *out, bool &ampersand)
{
    const TFoldTables &tables = Tables();
    const auto &table = tables.byByte;
    char *const begin = out;
    auto foldOne = [&table, &out](unsigned char byte) {
        const TFoldedByte &f = table[byte];
        *out++ = f.bytes[0];
        if (f.length == 2)
            *out++ = f.bytes[1];
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i upperFrom = _mm_set1_epi8(char('A' - 1));
    const __m128i upperTo = _mm_set1_epi8(char('Z' + 1));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i amp = _mm_set1_epi8('&');
    unsigned amps = 0;
    for (; i + 16 <= width; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field + i));
        const unsigned zeros = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)));
        const int n = zeros != 0 ? __builtin_ctz(zeros) : 16;
        amps |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, amp))) & ((1u << n) - 1);
        // The signed compares leave the bytes above 0x7F as they are.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(chunk, upperFrom), _mm_cmplt_epi8(chunk, upperTo));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_or_si128(chunk, _mm_and_si128(upper, caseBit)));
        const unsigned high = unsigned(_mm_movemask_epi8(chunk)) & ((1u << n) - 1);
        if (high != 0) {
            // A piece with accented letters goes through the table, all
            // sixteen bytes without a branch; a ligature or a sharp s, which
            // fold to two bytes, has it done again one byte at a time.
            unsigned twice = 0;
            for (int j = 0; j < 16; ++j) {
                const quint16 folded = tables.single[static_cast<unsigned char>(field[i + j])];
                out[j] = char(folded);
                twice |= j < n ? folded : 0u;
            }
            if (twice >= 0x100) {
                for (int j = 0; j < n; ++j)
                    foldOne(static_cast<unsigned char>(field[i + j]));
                if (zeros != 0) {
                    ampersand = amps != 0;
                    return int(out - begin);
                }
                continue;
            }
        }
        out += n;
        if (zeros != 0) {
            ampersand = amps != 0;
            return int(out - begin);
        }
    }
    ampersand = amps != 0;
#endif
    for (; i < width && field[i] != 0; ++i) {
        ampersand = ampersand || field[i] == '&';
        foldOne(static_cast<unsigned char>(field[i]));
    }
    return int(out - begin);
}

} // namespace

int AppendFoldedFields(const TStoredField *fields, int count, char *out, int *ends)
{
    int length = 0;
    for (int f = 0; f < count; ++f) {
        bool ampersand = false;
        const int folded = FoldFieldBy16(fields[f].bytes, fields[f].width, out + length, ampersand);
        if (ampersand) {
            // A field holding references folds as the text they stand for.
            const char *bytes = fields[f].bytes;
            const int size = int(::strnlen(bytes, std::size_t(fields[f].width)));
            if (MayHoldReference(bytes, size))
                length += AppendFoldedText(DecodeStoredText(bytes, size), out + length);
            else
                length += folded;
        } else {
            length += folded;
        }
        out[length++] = 0;
        ends[f] = length;
    }
    return length;
}

int AppendFoldedField(const char *field, int width, char *out)
{
    // The zero after the field takes one byte of the sixteen spare ones.
    bool ampersand = false;
    return FoldFieldBy16(field, width, out, ampersand);
}

QByteArray FoldBytes(const QByteArray &bytes)
{
    QByteArray folded(bytes.size() * 2, Qt::Uninitialized);
    folded.truncate(AppendFolded(bytes.constData(), int(bytes.size()), folded.data()));
    return folded;
}

namespace {

// A character beyond the code page folds the way its letters do: its case
// folded, and the letter under its accents taken (ğ -> g, ά -> α, ế -> e).
// Hangul syllables are kept whole: what lies under them is the first of
// their letters, not an accent.
char32_t FoldBeyond(char32_t code)
{
    char32_t folded = QChar::toCaseFolded(code);
    for (int depth = 0; depth < 4; ++depth) {
        if (folded >= 0xAC00 && folded <= 0xD7A3)
            break;
        if (QChar::decompositionTag(folded) != QChar::Canonical)
            break;
        const QString parts = QChar::decomposition(folded);
        if (parts.isEmpty())
            break;
        folded = parts.at(0).isHighSurrogate() && parts.size() > 1 ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                                                   : char32_t(parts.at(0).unicode());
    }
    return folded;
}

// The fold of one character: the code page's byte it folds as, or -1 and
// the folded character beyond the code page.
struct TFoldedCharacter {
    int byte;
    char32_t beyond;
};

// Calls fold(at, folded) for each character of text, at its first unit.
template <class Fold> void FoldEach(const QString &text, Fold fold)
{
    for (qsizetype i = 0; i < text.size();) {
        const int at = int(i);
        char32_t code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), text.at(++i).unicode());
        ++i;
        const int byte = Cp1252Byte(code);
        if (byte >= 0) {
            fold(at, TFoldedCharacter{byte, 0});
            continue;
        }
        const char32_t folded = FoldBeyond(code);
        fold(at, TFoldedCharacter{Cp1252Byte(folded), folded});
    }
}

// In the index's bytes a character beyond the code page, once folded, is
// 'Z' and six hexadecimal digits written 'A' to 'P'. No folded byte is an
// ASCII capital, so no word of code-page characters matches inside one, and
// one starts only where its 'Z' is: "128" never finds U+1F680.
constexpr int kBeyondBytes = 7;
char *PutBeyond(char *out, char32_t code)
{
    *out++ = 'Z';
    for (int shift = 20; shift >= 0; shift -= 4)
        *out++ = char('A' + ((code >> shift) & 0xF));
    return out;
}

} // namespace

int AppendFoldedText(const QString &text, char *out)
{
    const auto &table = Tables().byByte;
    char *const begin = out;
    FoldEach(text, [&table, &out](int, TFoldedCharacter c) {
        if (c.byte < 0) {
            out = PutBeyond(out, c.beyond);
            return;
        }
        const TFoldedByte &f = table[std::size_t(c.byte)];
        *out++ = f.bytes[0];
        if (f.length == 2)
            *out++ = f.bytes[1];
    });
    return int(out - begin);
}

int FoldedTextRoom(const QString &text)
{
    return int(text.size()) * kBeyondBytes;
}

TFoldMap FoldTextWithMap(const QString &text)
{
    TFoldMap map;
    map.folded.reserve(text.size());
    map.source.reserve(text.size());
    const auto put = [&map](int at, char16_t unit) {
        map.folded.append(QChar(unit));
        map.source.append(at);
    };
    FoldEach(text, [&put](int at, TFoldedCharacter c) {
        if (c.byte < 0 && c.beyond > 0xFFFF) {
            put(at, QChar::highSurrogate(c.beyond));
            put(at, QChar::lowSurrogate(c.beyond));
        } else if (c.byte < 0) {
            put(at, char16_t(c.beyond));
        } else {
            const auto &pair = Tables().unicode[std::size_t(c.byte)];
            put(at, pair[0]);
            if (pair[1] != u'\0')
                put(at, pair[1]);
        }
    });
    return map;
}

QString FoldText(const QString &text)
{
    return FoldTextWithMap(text).folded;
}

QByteArray FoldQueryWord(const QString &word)
{
    QByteArray bytes(FoldedTextRoom(word), Qt::Uninitialized);
    bytes.truncate(AppendFoldedText(word, bytes.data()));
    return bytes;
}

QStringList SearchWords(const QString &text)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && IsSearchBlank(text.at(i).unicode()))
            ++i;
        const qsizetype start = i;
        while (i < n && !IsSearchBlank(text.at(i).unicode()))
            ++i;
        if (i > start)
            words.append(text.mid(start, i - start));
    }
    return words;
}
