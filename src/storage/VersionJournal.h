#pragma once

// The version journal of an archive: every card record a save replaced, kept
// whole, with the card's number, when the replacing save was made and which
// computer made it. One file per archive and per computer, so two computers
// sharing a folder never append to the same file; each reads the others'.
//
// Layout, little-endian: a 16-byte header ("LMJOURNL", version 1, 4 bytes
// reserved), then fixed-size entries: card number (4), save time in UTC
// milliseconds (8), machine id (8), the replaced 5740-byte record as stored,
// and a CRC-32 of the 5760 bytes before it (4).

#include "storage/Card.h"
#include "storage/InOutError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// A journal that refused the entry a write could not go on without.
class EJournalError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

struct TJournalEntry {
    int card = 0;          // 1-based
    qint64 savedAtMs = 0;  // UTC milliseconds since the epoch
    quint64 machineId = 0; // MachineId() of the computer that saved
    TCard replaced{};      // the record as it lay in the archive
};

namespace VersionJournal {

constexpr int kHeaderSize = 16;
constexpr int kEntrySize = 4 + 8 + 8 + kCardSize + 4;

// The header every journal begins with.
QByteArray Header();
// One entry as it lies in the file, its CRC included.
QByteArray EncodeEntry(const TJournalEntry &entry);

// The entries of a journal's bytes, in file order. An entry whose CRC fails
// (a torn write, bytes another program damaged, zeros a crash left behind)
// is skipped, and so is a last entry cut short; bytes that do not begin with
// the header hold no entries.
QList<TJournalEntry> Parse(const QByteArray &bytes);
// The bytes up to the end of the last whole, valid entry: what a writer keeps
// of a journal whose tail a crash tore or filled with zeros. 0 when the header
// itself is missing or damaged.
qint64 ValidLength(const QByteArray &bytes);

// Reads a journal file; a missing file has no entries. Throws EInOutError
// when the file exists but cannot be read.
QList<TJournalEntry> Read(const QString &path);
// The entries of card k alone, in file order. Only those entries are
// checked and decoded, so a journal holding thousands of other cards'
// versions costs about one read of the file. Throws as Read does.
QList<TJournalEntry> ReadCard(const QString &path, int k);
// Appends the entry under an exclusive lock on the journal, creating it with
// its header when missing and cutting a torn or zero-filled tail back to the
// last valid entry first, then flushes it to the disk (fdatasync) before it
// returns, so the entry is kept before the caller overwrites the card.
// Throws EInOutError, with the journal's earlier entries intact.
void Append(const QString &path, const TJournalEntry &entry);

// What a computer keeps of its own journal: for each card its newest
// kKeptVersions distinct versions, and every entry of the last kKeptDays.
constexpr int kKeptVersions = 50;
constexpr int kKeptDays = 90;

// The indexes (increasing) of the entries retention drops, given the entries
// in file order and the time now in UTC milliseconds. Versions are told apart
// by their fields: an entry equal to the newer one kept before it adds no
// version, and is dropped once it is older than kKeptDays.
QList<int> EntriesToDrop(const QList<TJournalEntry> &entries, qint64 nowMs);
// Applies retention to the journal at path: when something is to be dropped,
// the kept entries are written to a temporary file beside it, flushed, and
// renamed over it under the journal's lock, so that a compaction stopped at
// any point leaves the old journal whole. Whether it rewrote the journal.
// Throws EInOutError with the journal as it was. beforeRename, when given,
// runs right before the rename (tests stop the compaction there).
bool Compact(const QString &path, qint64 nowMs, const std::function<void()> &beforeRename = {});
// Whether the journal may hold something retention drops: its first entry is
// older than kKeptDays. Reads the header and one entry.
bool MayNeedCompaction(const QString &path, qint64 nowMs);

// This computer's id: a hash of /etc/machine-id (when present and not empty)
// with the host name, so that computers cloned from one disk image still
// differ; otherwise a random id kept per user in the configuration folder.
// Never 0.
quint64 MachineId();
// Tests set the id a save is made with; nullopt goes back to the real one.
void SetMachineIdForTests(std::optional<quint64> id);

// CRC-32 (IEEE 802.3, the zip polynomial) of the bytes.
quint32 Crc32(const char *data, qsizetype size);

} // namespace VersionJournal
