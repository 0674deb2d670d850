/*
 * Plans an import and then carries it out, in two walks over the same rows. PlanImport turns each
 * row into a card, compares its key with those of the archive and of earlier rows, and keeps
 * counts, labels and one duplicate flag per usable row, but no cards. RunImport makes the cards
 * again, finds each flag by counting usable rows, appends block by block and finally reads back
 * what it wrote. Both walks therefore need the same source and the same date. The remaining
 * functions put a plan or an outcome into Italian words.
 */
#include "exchange/ImportPlan.h"

#include "base/Formatting.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveLockFile.h"
#include "storage/ArchiveScan.h"
#include "storage/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace {

// A run of CR and LF, however long, becomes a single blank: "a\r\n\r\nb" gives "a b". Text without
// a break is returned as it is.
QString OneLine(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString result;
    result.reserve(text.size());
    bool inBreak = false;
    for (QChar c : text) {
        const bool isBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (isBreak && !inBreak)
            result += QLatin1Char(' ');
        else if (!isBreak)
            result += c;
        inBreak = isBreak;
    }
    return result;
}

// The set is searched with the normalised text, so a new word has to be entered in the form
// NormalizedHeaderName returns. Whatever is not listed means no.
bool SaysYes(const QString &text)
{
    static const QSet<QString> yes = {QStringLiteral("si"),         QStringLiteral("s"),         QStringLiteral("yes"),
                                      QStringLiteral("y"),          QStringLiteral("true"),      QStringLiteral("vero"),
                                      QStringLiteral("1"),          QStringLiteral("x"),         QStringLiteral("ok"),
                                      QStringLiteral("completato"), QStringLiteral("completed"), QStringLiteral("done"),
                                      QStringLiteral("fatto")};
    return yes.contains(NormalizedHeaderName(text));
}

struct TKey {
    quint64 a;
    quint64 b;
    bool operator==(const TKey &other) const { return a == other.a && b == other.b; }
};
// Half of the key is enough to choose a bucket: keys that share a but differ in b are still told
// apart by operator==.
struct TKeyHash {
    std::size_t operator()(const TKey &key) const { return static_cast<std::size_t>(key.a); }
};

// Strips bytes 0 to 32 from both ends and returns a view into the caller's bytes, valid only while
// those live. The cast to unsigned matters: where char is signed, accented letters above 127 would
// be negative and be stripped as blanks. A text of blanks alone gives an empty view.
QByteArrayView TrimmedBytes(const char *data, qsizetype size)
{
    qsizetype begin = 0;
    while (begin < size && static_cast<unsigned char>(data[begin]) <= 32)
        ++begin;
    while (size > begin && static_cast<unsigned char>(data[size - 1]) <= 32)
        --size;
    return QByteArrayView(data + begin, size - begin);
}

// Title and prompt text, trimmed, as Windows-1252 bytes: two hashes of
// different seeds stand for the pair, so a large archive costs little memory.
TKey DuplicateKey(QByteArrayView title, QByteArrayView prompt)
{
    const std::size_t seedA = 0x9E3779B97F4A7C15ull, seedB = 0xC2B2AE3D27D4EB4Full;
    // The title's hash seeds the prompt's, so the border between the two texts counts: "ab" with
    // "c" is not hashed as the same joined text as "a" with "bc".
    const std::size_t titleA = qHash(title, seedA), titleB = qHash(title, seedB);
    return {qHash(prompt, titleA ^ seedB), qHash(prompt, titleB ^ seedA)};
}

// Archive cards and freshly made cards both get their key here, from the stored bytes. Two titles
// that differ only beyond the field's width are therefore equal once cut.
TKey KeyOfCard(const TCard &card)
{
    // A field filled to its width has no zero byte, so the search is bounded by the width and
    // falls back to it.
    const auto length = [](const char *field, std::size_t width) {
        const void *zero = std::memchr(field, 0, width);
        return zero ? static_cast<const char *>(zero) - field : static_cast<qsizetype>(width);
    };
    return DuplicateKey(TrimmedBytes(card.title, length(card.title, sizeof card.title)),
                        TrimmedBytes(card.prompt, length(card.prompt, sizeof card.prompt)));
}

// The whole record, every byte, as one 64-bit hash: what the import wrote, to
// be told apart from anything another writer put there (a chance of 2^-64 to
// miss one overwritten card), for 8 bytes a card instead of the card.
std::size_t KeyOfRecord(const TCard &card)
{
    return qHash(QByteArrayView(reinterpret_cast<const char *>(&card), kCardSize), 0x9E3779B97F4A7C15ull);
}

// One run per block that reached the archive. The counts of the runs add up to the number of
// hashes kept beside them, in the same order, which lets CountOverwritten walk both with one
// running index.
struct TAppended {
    int first; // 1-based card number
    int count;
};

// Reads back the runs of cards the import appended, in order, and counts those
// that are no longer what it wrote; raises ESTALE when the archive's path no
// longer leads to the file written.
int CountOverwritten(TArchiveFile &file, const std::vector<TAppended> &runs, const std::vector<std::size_t> &written)
{
    file.RequireStillAtPath();
    constexpr int kReadCards = 182;
    std::vector<TCard> cards(kReadCards);
    const int count = file.Count();
    int lost = 0;
    std::size_t next = 0;
    for (const TAppended &run : runs) {
        for (int done = 0; done < run.count;) {
            const int first = run.first + done;
            // Example: the archive now ends at card 1000 and 100 cards from 951 on are due. Then
            // there is 1000 - 951 + 1 = 50, and the other 50 count as lost. If the archive ends
            // before first, the clamp gives 0.
            const int n = std::min(kReadCards, run.count - done);
            // Cards cut away behind the end are as lost as overwritten ones.
            const int there = std::clamp(count - first + 1, 0, n);
            file.ReadCards(first, there, cards.data());
            // The test against there comes first because the buffer behind it may still hold cards
            // of an earlier read. The index next moves on for missing cards too, or the later
            // hashes would be compared with the wrong cards.
            for (int i = 0; i < n; ++i, ++next)
                lost += i >= there || KeyOfRecord(cards[static_cast<std::size_t>(i)]) != written[next];
            done += n;
            file.TouchLockFile();
        }
    }
    return lost;
}

// Takes the first field in this order that is not blank, so a row without a title is shown by its
// prompt. A label over 60 characters is cut to 57 plus three dots, 60 in all; a row with all six
// fields blank gives an empty label.
QString RowLabel(const TCardValues &values)
{
    for (int field : {int(kTitle), int(kPrompt), int(kCategory), int(kPurpose), int(kNotes), int(kCreator)}) {
        const QString text = TrimLow(OneLine(values[static_cast<std::size_t>(field)]));
        if (!text.isEmpty())
            return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
    }
    return QString();
}

} // namespace

// Zero characters are removed before the comparison, so a mark with one inside or behind it is
// still recognised.
bool FileMarksCompleted(const QString &cell)
{
    QString value = cell;
    value.remove(QChar(0));
    return SaysYes(OneLine(value));
}

TImportPlan PlanImport(const TImportSource &source, const QString &archivePath, const QDate &today)
{
    TImportPlan plan;
    plan.error = source.Error();
    // A source with an error ends the plan before the archive is opened.
    if (!plan.error.isEmpty())
        return plan;
    plan.unusedColumns = source.UnusedColumns();

    // What each key was first seen as: a card of the archive (> 0) or a row of the file (< 0).
    std::unordered_map<TKey, int, TKeyHash> seen;
    try {
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        seen.reserve(static_cast<std::size_t>(file.Count()));
        // emplace leaves an existing entry alone: of several archive cards with the same key, the
        // first one scanned is the one a duplicate row is reported against. Positions start at 1,
        // which keeps them apart from the negative row lines.
        ScanCards(file, [&seen](const TCard &card, int position) { seen.emplace(KeyOfCard(card), position); });
        file.Close();
    } catch (const std::exception &error) {
        plan.error = QStringLiteral("Attenzione: il sistema non permette di leggere l'archivio.\r\n\r\n%1")
                         .arg(QString::fromStdString(error.what()));
        return plan;
    }

    // Rows that are skipped, repeat a card or lose characters are decoded once more for their label.
    TCardMaker maker(source, today);
    TCard card;
    QString failure;
    const auto labelOf = [&](const TImportRow &row) { return RowLabel(maker.Texts(row)); };
    // The visitor returns true for skipped rows as well, since false would end the walk and leave
    // the rest of the file out of the plan.
    const bool read = source.ForEachRow(
        [&](const TImportRow &row) {
            ++plan.rows;
            const TRowFacts facts = maker.Make(row, card);
            if (!facts.usable) {
                QString reason;
                if (facts.missingTitle && facts.missingPrompt)
                    reason = QStringLiteral("mancano il titolo e il testo del prompt");
                else if (facts.missingTitle)
                    reason = QStringLiteral("manca il titolo");
                else
                    reason = QStringLiteral("manca il testo del prompt");
                // A skipped row gets no entry in plan.duplicate; RunImport passes over the same
                // rows without counting them.
                plan.skipped.push_back({row.line, reason, labelOf(row)});
                return true;
            }
            ++plan.usable;
            // Looks the key up and records it in one step. A third row with the same key is still
            // reported against the first, because the entry is not replaced.
            const auto [it, fresh] = seen.emplace(KeyOfCard(card), -row.line);
            plan.duplicate.push_back(!fresh);
            if (!fresh) {
                plan.duplicates.push_back({row.line, labelOf(row), std::max(it->second, 0), std::max(-it->second, 0)});
            }
            // The cuts of one row are pushed one after the other, and PlannedOutcome relies on
            // that to count cards instead of fields.
            for (int f = 0; f < kExchangeFieldCount; ++f) {
                if (facts.lengthBeforeCut[static_cast<std::size_t>(f)] > 0)
                    plan.cuts.push_back({row.line, f, facts.lengthBeforeCut[static_cast<std::size_t>(f)], !fresh});
            }
            plan.incomplete += facts.incomplete;
            plan.datedToday += facts.datedToday;
            // The totals include duplicate rows. Their share is kept apart so that the preview can
            // change with the choice about duplicates without another walk.
            if (!fresh) {
                plan.inDuplicates.incomplete += facts.incomplete;
                plan.inDuplicates.datedToday += facts.datedToday;
            }
            return true;
        },
        &failure);
    // After a failed walk the counts gathered so far stay in the plan, but the error makes
    // RunImport refuse it.
    if (!read)
        plan.error = failure;
    return plan;
}

TImportOutcome RunImport(const TImportSource &source, const TImportPlan &plan, const QString &archivePath,
                         bool withDuplicates, const QDate &today, const TImportProgress &progress)
{
    TImportOutcome outcome;
    outcome.rowsSkipped = static_cast<int>(plan.skipped.size());
    outcome.unusedColumns = plan.unusedColumns;
    if (!plan.error.isEmpty()) {
        outcome.failure = plan.error;
        return outcome;
    }
    // About a megabyte of cards per write.
    constexpr int kBlockCards = 182;
    std::vector<TCard> block(kBlockCards);
    TArchiveFile file;
    // What went where, to read back at the end: a writer that ignores the
    // locks (another computer on a share without them) can overwrite cards
    // that were appended whole.
    std::vector<TAppended> appendedRuns;
    std::vector<std::size_t> written;
    bool archiveGone = false;
    int filled = 0;
    // Appends the first filled cards of the block and then empties it. On an exception filled is
    // left as it is, which does no harm: the exception ends the walk, and flush is not called
    // again.
    const auto flush = [&] {
        int appended = 0;
        // Runs on success and on both failure paths, since AppendCards may have written some cards
        // before it threw. Without it these would be missing from the count and from the read
        // back.
        const auto keep = [&] {
            if (appended <= 0)
                return;
            // Position is taken as the number of the last card appended: at 1182 after 182 cards,
            // the run begins at 1182 - 182 + 1 = 1001.
            appendedRuns.push_back({file.Position() - appended + 1, appended});
            // The hashes have to be taken now, because the next rows overwrite the block.
            for (int i = 0; i < appended; ++i)
                written.push_back(KeyOfRecord(block[static_cast<std::size_t>(i)]));
            outcome.added += appended;
        };
        try {
            // One lock file from the first block to the end, so that writers
            // that respect it never come between the blocks or before the check.
            file.HoldLockFile(TArchiveLockFile::kImportWaitMs);
            file.AppendCards(block.data(), filled, appended);
        } catch (const EInOutError &error) {
            keep();
            // The archive's path no longer leads to the file written, so the end of RunImport
            // counts all added cards as lost without reading back.
            archiveGone = error.Code() == ESTALE;
            throw;
        } catch (...) {
            keep();
            throw;
        }
        keep();
        filled = 0;
        if (progress)
            progress(outcome.added);
    };
    try {
        file.OpenOrCreate(archivePath);
        TCardMaker maker(source, today);
        std::size_t index = 0;
        QString failure;
        // When the walk itself fails, cards still waiting in the block are not written; blocks
        // already flushed stay in the archive.
        const bool read = source.ForEachRow(
            [&](const TImportRow &row) {
                // The card is made straight in the next free slot. An unusable row or a skipped
                // duplicate does not advance filled, so the next row reuses the slot.
                TCard &card = block[static_cast<std::size_t>(filled)];
                const TRowFacts facts = maker.Make(row, card);
                if (!facts.usable)
                    return true;
                const bool duplicate = index < plan.duplicate.size() && plan.duplicate[index];
                // Must advance for every usable row, before a duplicate is left out; otherwise all
                // later flags would belong to the wrong rows.
                ++index;
                if (duplicate && !withDuplicates) {
                    ++outcome.duplicatesSkipped;
                    return true;
                }
                // Counted as the card goes into the block: a block that fails
                // is reported as a failure, not with these counts.
                outcome.cardsCut += std::any_of(facts.lengthBeforeCut.begin(), facts.lengthBeforeCut.end(),
                                                [](qsizetype length) { return length > 0; });
                // Flushing as soon as the block is full keeps filled below kBlockCards, so the
                // slot taken for the next row exists.
                if (++filled == kBlockCards)
                    flush();
                return true;
            },
            &failure);
        // The file changed or could not be read: what was appended stays.
        if (!read)
            outcome.failure = failure;
        else if (filled > 0)
            flush();
    } catch (const std::exception &error) {
        outcome.failure = QString::fromStdString(error.what());
    }
    // Only the cards still in the archive count as imported, after a failure too.
    if (archiveGone) {
        outcome.lost += outcome.added;
        outcome.added = 0;
    } else if (!written.empty()) {
        // The read back comes before Close, while the lock file is still held. With 400 cards
        // added and 3 no longer as written, the outcome is 397 added and 3 lost.
        try {
            const int lost = CountOverwritten(file, appendedRuns, written);
            outcome.lost += lost;
            outcome.added -= lost;
        } catch (const EInOutError &error) {
            // A replaced or deleted archive found only now means the same as archiveGone: nothing
            // that was added counts. After another read error the count stays as appended, and the
            // error is given as the failure.
            if (error.Code() == ESTALE) {
                outcome.lost += outcome.added;
                outcome.added = 0;
            }
            // The first failure is kept, as it is the one that stopped the import; a later one is
            // reported only when there was none.
            if (outcome.failure.isEmpty())
                outcome.failure = QString::fromStdString(error.what());
        }
    }
    try {
        file.Close();
    } catch (const std::exception &error) {
        if (outcome.failure.isEmpty())
            outcome.failure = QString::fromStdString(error.what());
    }
    return outcome;
}

// Works out from the plan alone the counts RunImport would reach if nothing fails; failure and
// lost keep their defaults.
TImportOutcome PlannedOutcome(const TImportPlan &plan, bool withDuplicates)
{
    TImportOutcome outcome;
    outcome.added = plan.ToAdd(withDuplicates);
    outcome.duplicatesSkipped = withDuplicates ? 0 : static_cast<int>(plan.duplicates.size());
    outcome.rowsSkipped = static_cast<int>(plan.skipped.size());
    outcome.unusedColumns = plan.unusedColumns;
    int lastLine = 0;
    for (const TImportCut &cut : plan.cuts) {
        if ((withDuplicates || !cut.duplicate) && cut.line != lastLine) {
            ++outcome.cardsCut;
            lastLine = cut.line;
        }
    }
    return outcome;
}

// Serves the preview and the finished import alike, so it mentions neither a failure nor lost
// cards; the two functions further down do that. A count of 0 takes the plural.
QString ImportSummaryText(const TImportOutcome &outcome)
{
    QString text =
        (outcome.added == 1 ? QStringLiteral("Importata ") : QStringLiteral("Importate ")) +
        CountOf(outcome.added, QStringLiteral("scheda"), QStringLiteral("schede")) + QStringLiteral(", ") +
        CountOf(outcome.duplicatesSkipped, QStringLiteral("duplicato saltato"), QStringLiteral("duplicati saltati")) +
        QStringLiteral(", ") +
        CountOf(outcome.rowsSkipped, QStringLiteral("riga scartata"), QStringLiteral("righe scartate"));
    if (outcome.cardsCut > 0) {
        text += QStringLiteral("; ") + CountOf(outcome.cardsCut, QStringLiteral("scheda con campi tagliati"),
                                               QStringLiteral("schede con campi tagliati"));
    }
    if (!outcome.unusedColumns.isEmpty()) {
        text += outcome.unusedColumns.size() == 1 ? QStringLiteral("; colonna non usata: ")
                                                  : QStringLiteral("; colonne non usate: ");
        text += outcome.unusedColumns.join(QStringLiteral(", "));
    }
    return text + QLatin1Char('.');
}

namespace {

// Two whole sentences, because verbs and participles change with the number as well. Callers
// should pass at least 1: 0 would read as a plural loss.
QString LostSentence(int lost)
{
    return lost == 1
               ? QStringLiteral("1 scheda importata non si trova pi\u00F9 nell'archivio: \u00E8 stata sovrascritta "
                                "o cancellata da un altro programma o da un altro computer durante "
                                "l'importazione.")
               : QStringLiteral("%1 schede importate non si trovano pi\u00F9 nell'archivio: sono state "
                                "sovrascritte o cancellate da un altro programma o da un altro computer durante "
                                "l'importazione.")
                     .arg(lost);
}

} // namespace

QString ImportFailureText(const TImportOutcome &outcome)
{
    QString text =
        QStringLiteral("Attenzione: l'importazione si \u00E8 interrotta dopo aver aggiunto all'archivio %1."
                       "\r\n\r\nMotivo: %2")
            .arg(CountOf(outcome.added, QStringLiteral("scheda completa"), QStringLiteral("schede complete")),
                 outcome.failure);
    if (outcome.lost > 0)
        text += QStringLiteral("\r\n\r\n") + LostSentence(outcome.lost);
    return text;
}

// For outcomes with lost above 0, which is not tested here. The summary that follows counts only
// the cards that remain, since RunImport has already taken the lost ones off added.
QString ImportLostText(const TImportOutcome &outcome)
{
    return QStringLiteral("Attenzione: ") + LostSentence(outcome.lost) + QStringLiteral("\r\n\r\n") +
           ImportSummaryText(outcome);
}
