#pragma once

#include "search/FieldBytes.h"
#include "storage/Card.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The one-line summary of a card that the search and incomplete-cards lists
// show and the summary prints: the title in 40 columns, two blanks, the
// category in 30 columns, two blanks, then the whole purpose. Each field is
// trimmed first; lengths count UTF-16 code units, and a surrogate pair that
// a column would cut is left out, the column padded instead.
QString FormatResultLine(const TCard &card);

constexpr int kResultTitleWidth = 40;
constexpr int kResultCategoryWidth = 30;

// Sorts the lines of a list: ASCII letters folded, every other character by
// its code, a prefix before the longer line. Equal lines keep their order.
void SortResultLines(QStringList &lines);

// The lines of a result list, held as the stored bytes they are made of: per
// line the card's number and the three trimmed fields the line shows (at most
// 40, 30 and 250 bytes). Windows-1252 gives one character per byte, so the
// lines sort on their bytes through a table of each byte's place in the
// list's order, and a line becomes text only when someone asks for it: a list
// of every card of a large archive costs little more than reading the file.
// A line whose fields hold characters beyond the code page (as references) is
// kept as its text instead, and sorts as its text would.
class TResultList {
public:
    TResultList() = default;
    TResultList(TResultList &&) = default;
    TResultList &operator=(TResultList &&) = default;

    // Adds the line of a card; position is its 1-based number in the archive.
    // Cards come in file order.
    void Add(const TCard &card, int position);
    // Room for lines lines, so that a list whose size is known grows
    // without moving.
    void Reserve(int lines);
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }

    // Leaves out the lines of cards numbered position and after.
    void KeepCardsBefore(int position);
    // Puts the lines in the list's order (as SortResultLines); equal lines
    // by card number, i.e. in file order. Nothing to do on a sorted list.
    void Sort();
    // Takes the lines of other into this list and puts all of them in the
    // list's order (equal lines by card number): lists of two stretches of a
    // file, read apart, become the sorted list of the whole.
    void SortWith(TResultList &&other);
    // Takes the lines of other into this list, unsorted: lists of many
    // stretches are taken one after another and sorted once.
    void Take(TResultList &&other);

    // The line at row, exactly as FormatResultLine gives it for that card.
    QString LineAt(int row) const;
    // The 1-based number of the card behind row.
    int CardAt(int row) const;
    // Every line, in the list's current order.
    QStringList Lines() const;

    // A key to find in the lines, A-Z already folded, prepared once for
    // many lines: also in Windows-1252 when the code page holds it.
    struct TKey {
        explicit TKey(const QString &lower);
        QString text;
        QByteArray bytes;
        bool inBytes = false;
    };
    // Whether the line at row holds key, with the line's A-Z folded to a-z.
    bool LineHolds(int row, const TKey &key) const;

    // What the list holds, in bytes: all of it, and the part that is the
    // lines' own bytes (the sort keys).
    std::size_t MemoryBytes() const;
    std::size_t KeyBytes() const;

private:
    struct Entry {
        quint64 head;   // eight characters of the line, ranked, the first most significant
        quint32 record; // where the fields lie in the store, or which decoded line it is
        qint32 card;    // 1-based number in the archive
    };
    static bool IsDecoded(const Entry &entry);
    const QString &DecodedAt(const Entry &entry) const;
    void AddRecord(TFieldBytes title, TFieldBytes category, TFieldBytes purpose, int position);
    void AddDecoded(const TCard &card, int position);
    void SortRecords(Entry *begin, Entry *end);
    const unsigned char *Record(quint32 record) const;
    void SortRun(Entry *begin, Entry *end, int column);
    void RestoreHeads();
    void CloseLastBlock();
    unsigned char *NewRecord(int size, quint32 &record);

    std::vector<Entry> m_entries;
    // Records of three lengths and the fields' bytes, in blocks that never
    // move once written.
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    bool m_sorted = true;      // no line added since the last sort
    bool m_headsMoved = false; // a sort left its scratch in the heads
    int m_lastSize = 0;        // of the last block
    int m_used = 0;            // of the last block
    std::size_t m_blockBytes = 0;
    std::size_t m_recordBytes = 0;
    // Lines whose text the code page cannot hold (their fields hold
    // references), whole; few in any archive.
    std::vector<QString> m_decoded;
    std::size_t m_decodedBytes = 0;
};

// One press of "Trova" over the lines of a list.
struct TFindStep {
    int index = -1;       // the line to select (-1 only for an empty list)
    bool found = false;   // whether index holds the key
    QString lastFindText; // the find memory for the next press
};

// The key is findText with A-Z folded to a-z. A new key (different from
// lastFindText) searches from line 0, line 0 included; the same key goes on
// after the selected line, wrapping round. With no selection the first line
// is selected whether or not anything is found. An empty key finds nothing.
TFindStep FindNextInList(const QStringList &lines, int selected, const QString &findText, const QString &lastFindText);
// The same step over a result list, testing the lines' bytes in place.
TFindStep FindNextInList(const TResultList &lines, int selected, const QString &findText, const QString &lastFindText);

// Whether keyLower (already folded) occurs in text with its A-Z folded.
bool ContainsAsciiFolded(const QString &text, const QString &keyLower);

struct TFoundCard {
    TCard card;
    int position = 0; // 1-based, in file order
};

// The card of the archive whose result line, trimmed, equals line trimmed
// (exact comparison). When several cards give the line, the last one in file
// order wins, since each is handed to the editor in turn. Nothing when no card
// gives it. An I/O failure before any match raises EInOutError; one after a
// match yields that match, which the editor already holds by then.
std::optional<TFoundCard> FindCardForLine(const QString &archivePath, const QString &line);
