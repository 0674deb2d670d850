#include "search/QuickSnippet.h"

#include "search/SearchFold.h"

#include <algorithm>

namespace {

// Characters shown before the first word found, when the text goes on before it.
constexpr int kLead = 40;

const QChar kEllipsis(0x2026);

bool IsBlank(QChar c)
{
    return IsSearchBlank(c.unicode());
}

// The words folded, each taken apart at blanks as a query is, so that every
// match begins and ends on a character the line shows.
QStringList FoldedWords(const QStringList &words)
{
    QStringList folded;
    for (const QString &given : words) {
        for (const QString &word : SearchWords(given)) {
            const QString f = FoldText(word);
            if (!f.isEmpty())
                folded.append(f);
        }
    }
    return folded;
}

// The last unit of the character whose first unit is at: a stretch never
// ends inside a surrogate pair.
int CharacterEnd(const QString &text, int at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? at + 1 : at;
}

// Sorts the ranges and joins those that overlap or touch.
QList<TBoldRange> Joined(QList<TBoldRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const TBoldRange &a, const TBoldRange &b) { return a.start < b.start; });
    QList<TBoldRange> joined;
    for (const TBoldRange &range : ranges) {
        if (!joined.isEmpty() && range.start <= joined.last().start + joined.last().length) {
            TBoldRange &last = joined.last();
            last.length = std::max(last.length, range.start + range.length - last.start);
        } else {
            joined.append(range);
        }
    }
    return joined;
}

} // namespace

TSnippet MakeSnippet(const QString &text, const QStringList &words, int width)
{
    const TFoldMap map = FoldTextWithMap(text);
    const QStringList folded = FoldedWords(words);

    // Where the first word begins, in text.
    int firstAt = -1;
    for (const QString &word : folded) {
        const qsizetype at = map.folded.indexOf(word);
        if (at >= 0 && (firstAt < 0 || map.source.at(at) < firstAt))
            firstAt = map.source.at(at);
    }

    int begin = 0;
    while (begin < text.size() && IsBlank(text.at(begin)))
        ++begin;
    if (firstAt > begin + kLead) {
        begin = firstAt - kLead;
        // Start at a word rather than in the middle of one.
        int next = begin;
        while (next < firstAt && !IsBlank(text.at(next - 1)))
            ++next;
        if (next <= firstAt)
            begin = next;
        while (begin < firstAt && IsBlank(text.at(begin)))
            ++begin;
        if (begin > 0 && text.at(begin).isLowSurrogate())
            --begin;
    }

    TSnippet snippet;
    QList<int> shownAt(text.size() + 1, -1); // index in snippet.text of each character of text
    for (int j = 0; j < begin; ++j) {
        if (!IsBlank(text.at(j))) {
            snippet.text.append(kEllipsis);
            break;
        }
    }
    int i = begin;
    // The width never splits a surrogate pair: its second half comes too.
    for (; i < text.size() && (snippet.text.size() < width || text.at(i).isLowSurrogate()); ++i) {
        if (IsBlank(text.at(i))) {
            if (!snippet.text.endsWith(QLatin1Char(' ')))
                snippet.text.append(QLatin1Char(' '));
            shownAt[i] = int(snippet.text.size()) - 1;
            continue;
        }
        shownAt[i] = int(snippet.text.size());
        snippet.text.append(text.at(i));
    }
    const int end = i;
    while (snippet.text.endsWith(QLatin1Char(' ')))
        snippet.text.chop(1);
    bool rest = false;
    for (int j = end; j < text.size() && !rest; ++j)
        rest = !IsBlank(text.at(j));
    if (rest)
        snippet.text.append(kEllipsis);

    // Every whole occurrence inside the shown stretch, then overlaps joined.
    QList<TBoldRange> ranges;
    for (const QString &word : folded) {
        for (qsizetype at = map.folded.indexOf(word); at >= 0; at = map.folded.indexOf(word, at + 1)) {
            const int from = map.source.at(at);
            const int to = CharacterEnd(text, map.source.at(at + word.size() - 1));
            if (from < begin || to >= end)
                continue;
            ranges.append({shownAt.at(from), shownAt.at(to) - shownAt.at(from) + 1});
        }
    }
    snippet.bold = Joined(ranges);
    return snippet;
}

QList<TBoldRange> FoundRanges(const QString &text, const QStringList &words)
{
    const TFoldMap map = FoldTextWithMap(text);
    QList<TBoldRange> ranges;
    for (const QString &word : FoldedWords(words)) {
        for (qsizetype at = map.folded.indexOf(word); at >= 0; at = map.folded.indexOf(word, at + 1)) {
            const int from = map.source.at(at);
            const int to = CharacterEnd(text, map.source.at(at + word.size() - 1));
            ranges.append({from, to - from + 1});
        }
    }
    return Joined(ranges);
}
