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

// The archive read once into its folded form: each card's eight fields,
// folded, one after another, in the order title, category, purpose, then the
// others, with a zero byte between fields (no query word holds one, so no
// word is found across two fields). Since the fields come best place first,
// where a word is first found in a card tells its best place there. A query
// scans the folded text of the cards it still has to look at; the index also
// keeps the cards in the order of their result lines, so a query needs no sort.
class TQuickIndex {
public:
    // Reads the archive (a missing one raises ENOENT). I/O failures raise
    // EInOutError; a raised cancel flag ends the reading early with
    // EInOutError too. Shares the work out in up to `threads` parts.
    static std::shared_ptr<const TQuickIndex> Build(const QString &archivePath,
                                                    const std::atomic<bool> *cancel = nullptr, int threads = 2);
    ~TQuickIndex();

    int Count() const { return m_count; }
    // Bytes held for the index: folded text, where each card lies, order.
    qint64 MemoryBytes() const;
    quint64 Generation() const { return m_generation; }

    // The cards that hold every word of the query. With previous (a result of
    // this index whose words all lie inside the new words, as while typing on)
    // only the cards found then are looked at again.
    TQuickResult Search(const TQuickQuery &query, const TQuickResult *previous = nullptr, int threads = 2) const;

    // A card's words (its folded fields cut at blanks and line breaks), each
    // once with its best place: 3 title, 2 category or purpose, 1 elsewhere
    // (for tests).
    QStringList CardWords(int card) const;

    TQuickIndex(const TQuickIndex &) = delete;
    TQuickIndex &operator=(const TQuickIndex &) = delete;

private:
    TQuickIndex();
    struct TPart;
    class TTextBlock;
    static void ReadPart(const QString &archivePath, int first, int last, const std::atomic<bool> *cancel, TPart &part);

    // Where a card's folded fields lie, and where its title and its category
    // and purpose end in them.
    struct TCardText {
        const char *text;
        quint16 length;
        quint16 titleEnd;
        quint16 mainEnd;
    };
    // Written by the reading parts, each its own cards, so nothing is set
    // twice or copied.
    std::vector<TCardText> m_cards;
    int m_count = 0;
    std::vector<std::unique_ptr<TTextBlock>> m_blocks; // hold the folded text
    std::vector<int> m_lineOrder;                      // card numbers in the order of their result lines
    quint64 m_generation = 0;
};

// Whether every word of before lies inside some word of after, so that what
// after finds is a part of what before found.
bool QueryNarrows(const TQuickQuery &before, const TQuickQuery &after);
