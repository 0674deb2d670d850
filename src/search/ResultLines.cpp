#include "search/ResultLines.h"

#include "search/ArchiveScan.h"
#include "search/FieldBytes.h"
#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Copies at most width bytes of text to out and pads the column with blanks.
char *PutColumn(char *out, TFieldBytes text, int width)
{
    const int shown = std::min(text.size, width);
    std::memcpy(out, text.data, static_cast<std::size_t>(shown));
    std::memset(out + shown, ' ', static_cast<std::size_t>(width - shown));
    return out + width;
}

char16_t FoldLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
char16_t FoldUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// The line in Windows-1252 bytes (blanks are the same byte in both); returns
// its length. Long scans lay lines out here without allocating anything.
constexpr int kColumnsWidth = kResultTitleWidth + 2 + kResultCategoryWidth + 2;
using TLineBytes = char[kColumnsWidth + sizeof(TScheda::Definizione)];

int LayOutLine(const TScheda &card, TLineBytes &bytes)
{
    const TFieldBytes purpose = TrimmedField(card.Definizione);
    char *out = PutColumn(bytes, TrimmedField(card.Parola), kResultTitleWidth);
    out = PutColumn(out, TFieldBytes{"", 0}, 2);
    out = PutColumn(out, TrimmedField(card.Settore), kResultCategoryWidth);
    out = PutColumn(out, TFieldBytes{"", 0}, 2);
    std::memcpy(out, purpose.data, static_cast<std::size_t>(purpose.size));
    return kColumnsWidth + purpose.size;
}

} // namespace

QString FormatResultLine(const TScheda &card)
{
    TLineBytes bytes;
    return FromCp1252(bytes, LayOutLine(card, bytes));
}

void SortResultLines(QStringList &lines)
{
    // Comparing the lines themselves jumps all over memory. The first 32
    // folded code units of each line, packed into integers that compare in
    // the same order, settle most comparisons inside one small array; only
    // lines that agree that far are compared in full.
    constexpr int kHeadWords = 8;
    struct Key {
        std::array<quint64, kHeadWords> head{};
        int index = 0;
    };
    std::vector<Key> keys(static_cast<std::size_t>(lines.size()));
    for (int i = 0; i < int(keys.size()); ++i) {
        Key &key = keys[std::size_t(i)];
        key.index = i;
        const QString &line = lines.at(i);
        const auto *text = reinterpret_cast<const char16_t *>(line.constData());
        const int length = std::min<int>(int(line.size()), kHeadWords * 4);
        for (int c = 0; c < length; ++c)
            key.head[std::size_t(c / 4)] |= quint64(FoldUpper(text[c])) << (48 - 16 * (c % 4));
    }
    std::stable_sort(keys.begin(), keys.end(), [&lines](const Key &a, const Key &b) {
        if (a.head != b.head)
            return a.head < b.head;
        return AsciiFoldLess(lines.at(a.index), lines.at(b.index));
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const Key &key : keys)
        sorted.append(std::move(lines[key.index]));
    lines = std::move(sorted);
}

bool ContainsAsciiFolded(const QString &text, const QString &keyLower)
{
    const qsizetype n = text.size();
    const qsizetype m = keyLower.size();
    if (m == 0 || m > n)
        return false;
    const auto *t = reinterpret_cast<const char16_t *>(text.constData());
    const auto *k = reinterpret_cast<const char16_t *>(keyLower.constData());
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        while (j < m && FoldLower(t[i + j]) == k[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

TFindStep FindNextInList(const QStringList &lines, int selected, const QString &findText, const QString &lastFindText)
{
    TFindStep step;
    const int count = static_cast<int>(lines.size());
    const QString key = AsciiLower(findText);
    step.lastFindText = key;
    if (count == 0)
        return step;
    if (selected < 0 || selected >= count)
        selected = 0;
    step.index = selected;

    int index;
    int start;
    bool found = false;
    if (key != lastFindText) {
        start = 0;
        index = 0;
        found = ContainsAsciiFolded(lines.at(0), key);
    } else {
        start = selected;
        index = selected;
    }
    while (!found) {
        index = (index + 1) % count;
        found = ContainsAsciiFolded(lines.at(index), key);
        if (index == start)
            break;
    }
    if (found) {
        step.index = index;
        step.found = true;
    }
    return step;
}

std::optional<TFoundCard> FindCardForLine(const QString &archivePath, const QString &line)
{
    // Compared as Windows-1252 bytes, trimmed like the text: a line with a
    // character the code page lacks comes from no card, and the archive is
    // still read through, as every recall does.
    const QString wanted = TrimLow(line);
    const QByteArray wantedBytes = ToCp1252(wanted);
    const bool possible = FromCp1252(wantedBytes) == wanted;
    std::optional<TFoundCard> found;
    try {
        ScanArchive(archivePath, [&](const TScheda &card, int position) {
            TLineBytes bytes;
            const TFieldBytes trimmed = TrimBytes(bytes, LayOutLine(card, bytes));
            if (possible && trimmed.size == wantedBytes.size() &&
                std::memcmp(trimmed.data, wantedBytes.constData(), std::size_t(trimmed.size)) == 0)
                found = TFoundCard{card, position};
        });
    } catch (const EInOutError &) {
        if (!found)
            throw;
    }
    return found;
}
