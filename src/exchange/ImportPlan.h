#pragma once

// What an import will do to an archive, worked out before anything is written,
// and the import itself.

#include "exchange/ImportSource.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Whether the file's completed mark (a cell as ForEach gives it) says yes.
bool FileMarksCompleted(const QString &cell);

// What a row's card is like.
struct TRowFacts {
    bool usable = false; // has a title and a prompt text
    bool missingTitle = false;
    bool missingPrompt = false;
    std::array<qsizetype, kExchangeFieldCount> lengthBeforeCut{}; // 0 where nothing was cut
    bool incomplete = false;                                      // no category or no purpose: stored as not completed
    bool datedToday = false;                                      // no date: the import day
};

struct TCellOut;

// Rows into the records they become. A field ends at its first zero byte, so
// zero characters are dropped; each field is cut at its width before anything
// is tested, so that what is tested is what will be stored. Line breaks of the
// prompt text become CR LF, with one behind the last line, as the editor
// stores them; the one-line fields take a blank for a break. A card that lacks
// a category or a purpose is marked "No"; otherwise the file's mark decides
// (yes, sì, true, 1, x ... for "Sì"), and "Sì" when the file gives none.
class TCardMaker {
public:
    TCardMaker(const TImportSource &source, const QDate &today);
    // The record of a usable row, every byte behind the terminators zero.
    TRowFacts Make(const TImportRow &row, TCard &card);
    // The row's texts as Make stores them, before the code page, each cut to
    // its field: for labels, so without the line end Make adds behind the
    // prompt's last line and without the completed mark.
    TCardValues Texts(const TImportRow &row) const;

private:
    struct TRowCells;
    void Gather(const TImportRow &row, TRowCells &cells) const;
    template <class Rules> void Take(const TRowCells &cells, int field, Rules &rules) const;
    void StoreThroughCodec(const TRowCells &cells, int field, char *out, TCellOut &cell, TRowFacts &facts) const;
    bool SaysCompleted(const TRowCells &cells);

    const TImportSource &m_source;
    QByteArray m_todayText;
    QByteArray m_marks[2];                                  // "No", "Sì" as stored
    bool m_bytePath;                                        // CSV cells read as bytes, not as texts
    std::unordered_map<std::string, bool> m_completedMarks; // what each mark seen said
};

struct TImportCut {
    int line;
    int field;
    qsizetype length; // before the cut
    bool duplicate;   // in a row that repeats a card
};
struct TImportSkip {
    int line;
    QString reason; // "manca il titolo", ...
    QString text;   // the title or the start of the prompt, to recognise the row
};
struct TImportDuplicate {
    int line;
    QString title;
    int card;     // the archive's card it repeats, or 0
    int sameLine; // the earlier row of the file it repeats, or 0
};

struct TImportPlan {
    QString error; // from the source, or the archive could not be read
    int rows = 0;  // rows read, blank rows left out
    int usable = 0;
    std::vector<bool> duplicate; // one per usable row, in order
    std::vector<TImportDuplicate> duplicates;
    std::vector<TImportCut> cuts; // one per field cut, in row order
    QStringList unusedColumns;    // of the file, by their header or key
    std::vector<TImportSkip> skipped;
    int incomplete = 0;
    int datedToday = 0;
    // The part of the three counts above that falls on duplicate rows.
    struct {
        int incomplete = 0;
        int datedToday = 0;
    } inDuplicates;

    int ToAdd(bool withDuplicates) const { return usable - (withDuplicates ? 0 : static_cast<int>(duplicates.size())); }
};

// Reads the archive once (a missing one counts as empty) to find the rows that
// repeat a card already there, or an earlier row of the file: the same title
// and prompt text, both trimmed, as they would be stored.
TImportPlan PlanImport(const TImportSource &source, const QString &archivePath, const QDate &today);

struct TImportOutcome {
    int added = 0;
    int duplicatesSkipped = 0;
    int rowsSkipped = 0;
    // What of the added cards is not as the file gave it.
    int cardsCut = 0; // with a field cut to its width
    QStringList unusedColumns;
    QString failure; // the system's reason when the appending stopped part-way
    // Cards appended whole that were no longer in the archive when it was read
    // back at the end (another writer overwrote them, or deleted or replaced the
    // archive); not among the added.
    int lost = 0;
};

// What RunImport will report for the plan, as the choice about the duplicates stands.
TImportOutcome PlannedOutcome(const TImportPlan &plan, bool withDuplicates);

// Told how many cards are appended so far, after each block is written.
using TImportProgress = std::function<void(int added)>;

// Appends the usable rows in file order through the archive's locked append,
// a block of cards at a time, leaving out the duplicates unless withDuplicates.
// The file is read again rather than kept as cards: a large import needs no
// more memory than the file itself. A failure stops the import: the cards
// appended before it stay, each whole. The archive's lock file is held from
// the first block to the end; at the end the appended cards are read back,
// and those that are not what was written count as lost, not as added.
TImportOutcome RunImport(const TImportSource &source, const TImportPlan &plan, const QString &archivePath,
                         bool withDuplicates, const QDate &today, const TImportProgress &progress = {});

// "Importate N schede, M duplicati saltati, K righe scartate", then, each only
// when there is something to say, "; C schede con campi tagliati" and
// "; colonne non usate: a, b", and a full stop; singular words for a count
// of 1. Every character is kept (FieldCodec.h), so none is ever replaced.
QString ImportSummaryText(const TImportOutcome &outcome);
// Why and where an import stopped, and the lost cards, if any.
QString ImportFailureText(const TImportOutcome &outcome);
// An import that ran to its end but lost cards to another writer: how many,
// then the summary of what is in the archive.
QString ImportLostText(const TImportOutcome &outcome);
