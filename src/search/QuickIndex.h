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

// The archive read once into a compact folded form. Each card keeps the
// folded text of its eight fields (title, category and purpose first), and
// the index keeps the cards in the order of their result lines, so that a
// query needs neither the file nor a sort.
class TQuickIndex {
public:
    // Reads the archive (a missing one is created empty). I/O failures raise
    // EInOutError; a raised cancel flag ends the reading early with
    // EInOutError too. Uses up to `threads` threads.
    static std::shared_ptr<const TQuickIndex> Build(const QString &archivePath,
                                                    const std::atomic<bool> *cancel = nullptr, int threads = 2);

    int Count() const { return int(m_cards.size()); }
    // Bytes held for the index: the folded text, the card table and the order.
    qint64 MemoryBytes() const;
    quint64 Generation() const { return m_generation; }

    // The cards that hold every word of the query. With previous (a result of
    // this index whose words all lie inside the new words, as while typing on)
    // only the cards found then are looked at again.
    TQuickResult Search(const TQuickQuery &query, const TQuickResult *previous = nullptr, int threads = 2) const;

    // The folded text of a card's fields, joined by zero bytes (for tests).
    QByteArray FoldedCard(int card) const;

    TQuickIndex(const TQuickIndex &) = delete;
    TQuickIndex &operator=(const TQuickIndex &) = delete;
    ~TQuickIndex();

private:
    TQuickIndex() = default;

    struct TCard {
        const char *text;
        quint16 length;
        quint16 titleEnd; // the title's text ends here
        quint16 mainEnd;  // title, category and purpose end here
    };
    struct TChunk {
        char *data = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    // A part of the archive read by one thread.
    struct TPart;
    static void ReadPart(const QString &archivePath, int first, int last, std::size_t chunkSize,
                         const std::atomic<bool> *cancel, TPart &part);
    // 0 when the card lacks a word, else the worst place of its words (3 title ... 1 anywhere).
    int Level(const TCard &card, const std::vector<QByteArray> &words) const;

    std::vector<TChunk> m_chunks;
    std::vector<TCard> m_cards;
    std::vector<int> m_lineOrder; // card numbers in the order of their result lines
    quint64 m_generation = 0;
};

// Whether every word of before lies inside some word of after, so that what
// after finds is a part of what before found.
bool QueryNarrows(const TQuickQuery &before, const TQuickQuery &after);
