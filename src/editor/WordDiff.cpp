// A short Myers diff of our own: E. W. Myers, "An O(ND) Difference Algorithm
// and Its Variations", Algorithmica 1 (1986), 251-266. The forward greedy
// search keeps, for each number of edits d, the furthest point reached on
// every diagonal; the edit script is then read back from those snapshots.
#include "editor/WordDiff.h"

#include <algorithm>
#include <vector>

namespace {

// Beyond this many edits the texts have little in common and word marks stop
// helping: the rest is shown as all removed, then all added. It also bounds
// the snapshots, which grow with the square of the edits (about 9 MB here).
constexpr int kMaxEdits = 1500;

void Append(QList<TDiffPiece> &pieces, TDiffPiece::Kind kind, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == kind)
        pieces.last().text += text;
    else
        pieces.append({kind, text});
}

// The edit script between a[from, aEnd) and b[from, bEnd), in reverse order
// (the snapshots are read from the end), or false when it needs more than
// kMaxEdits edits.
bool Myers(const QStringList &a, const QStringList &b, int from, int aEnd, int bEnd,
           std::vector<std::pair<TDiffPiece::Kind, int>> &reversed)
{
    const int n = aEnd - from;
    const int m = bEnd - from;
    const int max = std::min(n + m, kMaxEdits);
    const auto A = [&](int i) -> const QString & { return a.at(from + i); };
    const auto B = [&](int j) -> const QString & { return b.at(from + j); };
    // v[k + offset]: the furthest x reached on diagonal k = x - y.
    const int offset = max + 1;
    std::vector<int> v(size_t(2 * max + 3), 0);
    // trace[d]: v over diagonals -d..d after d edits.
    std::vector<std::vector<int>> trace;
    int edits = -1;
    for (int d = 0; d <= max && edits < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[k - 1 + offset] < v[k + 1 + offset])) ? v[k + 1 + offset]
                                                                                   : v[k - 1 + offset] + 1;
            int y = x - k;
            while (x < n && y < m && A(x) == B(y)) {
                ++x;
                ++y;
            }
            v[k + offset] = x;
            if (x >= n && y >= m)
                edits = d;
        }
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    }
    if (edits < 0)
        return false;

    int x = n;
    int y = m;
    for (int d = edits; d > 0; --d) {
        const std::vector<int> &previous = trace[size_t(d - 1)];
        const auto V = [&](int k) { return previous[size_t(k + d - 1)]; };
        const int k = x - y;
        const bool down = k == -d || (k != d && V(k - 1) < V(k + 1));
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = V(previousK);
        const int previousY = previousX - previousK;
        while (x > previousX && y > previousY) {
            reversed.push_back({TDiffPiece::Same, from + x - 1});
            --x;
            --y;
        }
        if (down) {
            reversed.push_back({TDiffPiece::Added, from + y - 1});
            --y;
        } else {
            reversed.push_back({TDiffPiece::Removed, from + x - 1});
            --x;
        }
    }
    while (x > 0 && y > 0) {
        reversed.push_back({TDiffPiece::Same, from + x - 1});
        --x;
        --y;
    }
    return true;
}

bool IsBlank(const QString &text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// A blank kept between two changes only breaks them into pieces that read as
// noise ("Un" "altro" "testo" each marked alone): it joins the change, and
// each run of changes reads as all its removed words, then all its added ones.
QList<TDiffPiece> JoinChanges(const QList<TDiffPiece> &pieces)
{
    QList<TDiffPiece> joined;
    QString removed;
    QString added;
    const auto flush = [&] {
        Append(joined, TDiffPiece::Removed, removed);
        Append(joined, TDiffPiece::Added, added);
        removed.clear();
        added.clear();
    };
    for (int i = 0; i < pieces.size(); ++i) {
        const TDiffPiece &piece = pieces.at(i);
        const bool between = piece.kind == TDiffPiece::Same && i > 0 && i + 1 < pieces.size() &&
                             pieces.at(i - 1).kind != TDiffPiece::Same && pieces.at(i + 1).kind != TDiffPiece::Same &&
                             IsBlank(piece.text);
        if (piece.kind == TDiffPiece::Same && !between) {
            flush();
            Append(joined, TDiffPiece::Same, piece.text);
            continue;
        }
        if (piece.kind != TDiffPiece::Added)
            removed += piece.text;
        if (piece.kind != TDiffPiece::Removed)
            added += piece.text;
    }
    flush();
    return joined;
}

} // namespace

QStringList SplitWords(const QString &text)
{
    QStringList words;
    int start = 0;
    for (int i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i).isSpace() != text.at(start).isSpace()) {
            words << text.mid(start, i - start);
            start = i;
        }
    }
    return words;
}

QList<TDiffPiece> DiffWords(const QString &before, const QString &after)
{
    const QStringList a = SplitWords(before);
    const QStringList b = SplitWords(after);
    // What both begin and end with costs nothing to find and keeps the search small.
    int prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a.at(prefix) == b.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a.at(a.size() - 1 - suffix) == b.at(b.size() - 1 - suffix))
        ++suffix;
    const int aEnd = int(a.size()) - suffix;
    const int bEnd = int(b.size()) - suffix;

    QList<TDiffPiece> pieces;
    for (int i = 0; i < prefix; ++i)
        Append(pieces, TDiffPiece::Same, a.at(i));
    std::vector<std::pair<TDiffPiece::Kind, int>> reversed;
    if (Myers(a, b, prefix, aEnd, bEnd, reversed)) {
        for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
            Append(pieces, it->first, (it->first == TDiffPiece::Added ? b : a).at(it->second));
    } else {
        for (int i = prefix; i < aEnd; ++i)
            Append(pieces, TDiffPiece::Removed, a.at(i));
        for (int j = prefix; j < bEnd; ++j)
            Append(pieces, TDiffPiece::Added, b.at(j));
    }
    for (int i = aEnd; i < a.size(); ++i)
        Append(pieces, TDiffPiece::Same, a.at(i));
    return JoinChanges(pieces);
}

namespace {

// A change of blanks alone is said by name, or the reader would say nothing.
QString Spoken(const QString &text)
{
    const QString words = text.simplified();
    if (!words.isEmpty())
        return words;
    return text.contains(QLatin1Char('\n')) ? QStringLiteral("a capo") : QStringLiteral("spazio");
}

} // namespace

QString SpokenDiff(const QList<TDiffPiece> &pieces)
{
    QString spoken;
    for (const TDiffPiece &piece : pieces) {
        switch (piece.kind) {
        case TDiffPiece::Same:
            spoken += piece.text;
            break;
        case TDiffPiece::Added:
            spoken += QStringLiteral(" [aggiunto: %1] ").arg(Spoken(piece.text));
            break;
        case TDiffPiece::Removed:
            spoken += QStringLiteral(" [tolto: %1] ").arg(Spoken(piece.text));
            break;
        }
    }
    return spoken.simplified();
}
