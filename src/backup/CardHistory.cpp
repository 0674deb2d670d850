/*
 * Rebuilds the past of one card as a list of distinct texts, newest first, from the text on
 * screen, the archive, its copies and the journalled saves. Saves and copies become sightings with
 * a time key, which are sorted and then folded into the row above when the text is the same,
 * adding up their counts. Each card read from disk or from a journal goes through the same
 * decoding, and the comparison of texts relies on it.
 */
#include "backup/CardHistory.h"

#include <QFile>

#include <algorithm>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList CardFields(const TCard &card)
{
    // The order is part of the contract: the on-screen list is compared with this one element by
    // element, so it must follow the same sequence.
    return {DecodeField(card.title), DecodeField(card.category), DecodeField(card.creator),
            DecodeField(card.date),  DecodeField(card.prompt),   DecodeField(card.purpose),
            DecodeField(card.notes), DecodeField(card.completed)};
}

TCardRead ReadOneCard(const QString &path, int k)
{
    TCardRead result;
    if (k < 1 || k > kMaxCards) {
        result.kind = TCardRead::Missing;
        return result;
    }
    // O_NONBLOCK keeps the open from waiting for a writer when a named pipe lies at the path; the
    // file type check then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat st {};
    TCard card;
    // Cards count from 1: card 1 starts at 0 and card 3 at 2 * kCardSize. The cast comes before
    // the product so that it is computed in 64 bits.
    const qint64 offset = qint64(k - 1) * kCardSize;
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        // The checks on the file type set an error of their own, since fstat succeeded and errno
        // says nothing here.
        result.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (st.st_size < offset + kCardSize) {
        // A card that is only partly there counts as missing: in a file of two and a half cards,
        // card 3 ends past the file's size.
        result.kind = TCardRead::Missing;
    } else {
        qint64 total = 0;
        auto *bytes = reinterpret_cast<char *>(&card);
        while (total < kCardSize) {
            // A read may return fewer bytes than asked, so it resumes from the total reached so
            // far.
            const ssize_t n = ::pread(fd, bytes + total, size_t(kCardSize - total), offset + total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A file cut short since fstat is as damaged as one that fails.
                result.error = n < 0 ? errno : EIO;
                break;
            }
            total += n;
        }
        if (total == kCardSize) {
            result.kind = TCardRead::Read;
            result.fields = CardFields(card);
        }
    }
    ::close(fd);
    return result;
}

namespace {

// One sighting of a text of the card, placed in time by key (UTC ms).
struct TSighting {
    // Used only for sorting; it can differ by a millisecond from the time the row shows.
    qint64 key = 0;
    TCardVersion version;
};

// Which of two times a merged row shows: a known save beats a copy, a copy
// beats a replaced text's bound; among equals the earliest.
int Rank(TCardVersion::Source source)
{
    switch (source) {
    case TCardVersion::Save:
        return 3;
    case TCardVersion::Copy:
        return 2;
    case TCardVersion::Replaced:
        return 1;
    case TCardVersion::Unknown:
        break;
    }
    return 0;
}

void Merge(TCardVersion &into, const TCardVersion &older)
{
    // The counts add up even when the time shown stays. A row with a copy of 12:00 that takes in a
    // save of 11:00 becomes a save of 11:00 with one copy and one save; a further copy of 10:00
    // only raises the count.
    into.copies += older.copies;
    into.saves += older.saves;
    const int mine = Rank(into.source), theirs = Rank(older.source);
    if (theirs > mine || (theirs == mine && theirs > 0 && older.time < into.time)) {
        into.source = older.source;
        into.time = older.time;
        into.otherComputer = older.otherComputer;
    }
}

QDateTime LocalTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

} // namespace

QList<TCardVersion> CardHistory(const QStringList &onScreen, bool changed, const TCardRead &saved,
                                const QList<TBackupCopy> &copies, const QList<TJournalEntry> &saves, int k,
                                quint64 ownMachine)
{
    TCardVersion stored;
    stored.kind = TCardVersion::Saved;
    stored.readable = saved.kind == TCardRead::Read;
    stored.error = saved.kind == TCardRead::Unreadable ? saved.error : 0;
    stored.fields = saved.fields;

    QList<TJournalEntry> journalled;
    for (const TJournalEntry &entry : saves)
        if (entry.card == k)
            journalled << entry;
    // The entries may come from several computers' journals, and the pairing below needs them in
    // one order of time.
    std::stable_sort(journalled.begin(), journalled.end(),
                     [](const TJournalEntry &a, const TJournalEntry &b) { return a.savedAtMs < b.savedAtMs; });

    QList<TSighting> sightings;
    for (int i = 0; i < journalled.size(); ++i) {
        const TJournalEntry &entry = journalled.at(i);
        TCardVersion written;
        written.source = TCardVersion::Save;
        written.time = LocalTime(entry.savedAtMs);
        written.otherComputer = entry.machineId != ownMachine;
        written.saves = 1;
        // An entry holds the text it replaced, not the one it wrote, which is found in the next
        // entry. With saves at 10, 11 and 12 that replaced A, B and C, the save at 10 wrote B and
        // the one at 11 wrote C; the last wrote what the archive holds now.
        if (i + 1 < journalled.size()) {
            written.fields = CardFields(journalled.at(i + 1).replaced);
            sightings << TSighting{entry.savedAtMs, written};
        } else if (stored.readable) {
            written.fields = stored.fields;
            Merge(stored, written);
        }
        if (i == 0) {
            // What the first save replaced was written before any journal
            // knew of it: only the moment it was replaced bounds its save.
            TCardVersion replaced;
            replaced.source = TCardVersion::Replaced;
            replaced.time = LocalTime(entry.savedAtMs);
            replaced.fields = CardFields(entry.replaced);
            // One millisecond before the save, so that in the newest-first order this text falls
            // below the one that replaced it.
            sightings << TSighting{entry.savedAtMs - 1, replaced};
        }
    }
    for (const TBackupCopy &copy : copies) {
        const TCardRead read = ReadOneCard(copy.path, k);
        // The copy does not hold this card in full, so it has no text to show. One that cannot be
        // read still gets a row, with its error.
        if (read.kind == TCardRead::Missing)
            continue;
        TCardVersion held;
        held.readable = read.kind == TCardRead::Read;
        held.error = read.error;
        held.source = TCardVersion::Copy;
        held.time = copy.time;
        held.copies = 1;
        held.fields = read.fields;
        sightings << TSighting{copy.time.toMSecsSinceEpoch(), held};
    }
    std::stable_sort(sightings.begin(), sightings.end(),
                     [](const TSighting &a, const TSighting &b) { return a.key > b.key; });

    QList<TCardVersion> history;
    // An unreadable archive card cannot prove the screen text equal, so changed text then always
    // gets its own row.
    if (changed && !(stored.readable && onScreen == stored.fields)) {
        TCardVersion screen;
        screen.kind = TCardVersion::OnScreen;
        screen.fields = onScreen;
        history << screen;
    }
    // Added whether readable or not, so the list is not empty when the loop takes its last row,
    // and no sighting is merged into the screen row.
    history << stored;
    for (const TSighting &sighting : sightings) {
        TCardVersion &last = history.last();
        // Only neighbours are joined: a card that went from A to B and back to A keeps three rows.
        // Unreadable rows stay apart, as their fields say nothing about the text.
        if (sighting.version.readable && last.readable && last.fields == sighting.version.fields)
            Merge(last, sighting.version);
        else
            history << sighting.version;
    }
    return history;
}
