#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

// A quick-search query: the words of the typed text (split at blanks and
// line breaks), each folded as the index is.
struct TQuickQuery {
    QStringList words;              // as typed
    std::vector<QByteArray> folded; // one per word, same order
    bool impossible = false;        // a word holds a character no card can hold
};
TQuickQuery ParseQuickQuery(const QString &text);

// Where the words of a query were found, best first.
enum class TQuickRank {
    Title = 1,      // the title holds every word
    MainFields = 2, // every word is in the title, the category or the purpose
    AnyField = 3,   // every word is somewhere in the card
};

// The cards that a query found, in the order the list shows them: by rank,
// then in the order of the result lines of the card search.
struct TQuickResult {
    std::vector<int> cards; // 0-based card numbers
    std::array<int, 3> perRank{};
    TQuickQuery query;
    quint64 indexGeneration = 0;
};

// The archive read once into a compact folded form. The folded text of all
// cards is cut at blanks and line breaks into words; each distinct word is
// kept once, in a dictionary, and each card keeps the numbers of its distinct
// words with the best place each has in it (title; category or purpose;
// elsewhere). A query word lies inside a field exactly when it lies inside
// one of the field's words, so a query scans the small dictionary and then
// the cards' lists of numbers, never the text. The index also keeps the
// cards in the order of their result lines, so a query needs no sort.
class TQuickIndex {
public:
    // Reads the archive (a missing one is created empty). I/O failures raise
    // EInOutError; a raised cancel flag ends the reading early with
    // EInOutError too. Uses up to `threads` threads.
    static std::shared_ptr<const TQuickIndex> Build(const QString &archivePath,
                                                    const std::atomic<bool> *cancel = nullptr, int threads = 2);

    int Count() const { return int(m_listStart.size()) - 1; }
    // The number of distinct words in the dictionary.
    int WordCount() const { return int(m_wordStart.size()) - 1; }
    // Bytes held for the index: dictionary, word lists, order.
    qint64 MemoryBytes() const;
    quint64 Generation() const { return m_generation; }

    // The cards that hold every word of the query. With previous (a result of
    // this index whose words all lie inside the new words, as while typing on)
    // only the cards found then are looked at again.
    TQuickResult Search(const TQuickQuery &query, const TQuickResult *previous = nullptr, int threads = 2) const;

    // A card's words, folded, each with its place: 3 title, 2 category or
    // purpose, 1 elsewhere (for tests).
    QStringList CardWords(int card) const;

    TQuickIndex(const TQuickIndex &) = delete;
    TQuickIndex &operator=(const TQuickIndex &) = delete;

private:
    TQuickIndex() = default;
    struct TPart;
    static void ReadPart(const QString &archivePath, int first, int last, const std::atomic<bool> *cancel, TPart &part);

    // The dictionary: every word followed by a zero byte, and where each starts.
    std::vector<char> m_words;
    std::vector<quint32> m_wordStart;
    // Each card's words as varints of (number << 2 | place), one card after another.
    std::vector<quint8> m_lists;
    std::vector<quint32> m_listStart;
    std::vector<int> m_lineOrder; // card numbers in the order of their result lines
    quint64 m_generation = 0;
};

// Whether every word of before lies inside some word of after, so that what
// after finds is a part of what before found.
bool QueryNarrows(const TQuickQuery &before, const TQuickQuery &after);
