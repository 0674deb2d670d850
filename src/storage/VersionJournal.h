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

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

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
// Appends the entry under an exclusive lock on the journal, creating it with
// its header when missing and cutting a torn or zero-filled tail back to the
// last valid entry first, then flushes it to the disk (fdatasync) before it
// returns, so the entry is kept before the caller overwrites the card.
// Throws EInOutError, with the journal's earlier entries intact.
void Append(const QString &path, const TJournalEntry &entry);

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
