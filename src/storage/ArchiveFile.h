#pragma once

#include "storage/Card.h"
#include "storage/InOutError.h"

#include <QString>

#include <QByteArray>

#include <memory>

class TArchiveLockFile;

// One archive file, open for one user action. Positions count whole cards:
// right after a card is read or written, Position() is its 1-based number.
class TArchiveFile {
public:
    static constexpr int kMaxPathLength = 259;

    TArchiveFile();
    ~TArchiveFile();
    TArchiveFile(const TArchiveFile &) = delete;
    TArchiveFile &operator=(const TArchiveFile &) = delete;

    // Opens the file for reading and writing; a missing file is created empty.
    // An existing file that cannot be opened is never replaced. Only the
    // creation of an archive may call it: anyone else would bring back, empty,
    // an archive another computer deleted.
    void OpenOrCreate(const QString &path);
    // Opens an existing file for reading and writing; a missing one raises
    // ENOENT (ArchiveIsGone) and nothing is made.
    void OpenExisting(const QString &path);
    // Opens an existing file for reading only, as a reader that must never
    // create an archive (an export) does; a missing one raises ENOENT, and a
    // file that may be read but not written can still be read.
    void OpenForReading(const QString &path);
    int Count();
    // Opens the archive only to count its cards and closes it; raises
    // EInOutError, ENOENT for a missing archive, which stays missing.
    static int CountCards(const QString &path);
    void ReadAt(int k, TCard &card);
    // Every write of cards below (WriteAt, ReplaceAt, Append, AppendCards)
    // takes the archive's lock file (ArchiveLockFile.h) for its length,
    // waiting at most TArchiveLockFile::kSaveWaitMs for another writer, unless
    // HoldLockFile took it already; and checks, once written, that the file
    // it wrote is still the one at the archive's path: one deleted or
    // replaced meanwhile raises ESTALE, since what went into it is in no
    // archive.
    void WriteAt(int k, const TCard &card);

    // What ReplaceAt did: whether the card was written, and the system's
    // error number of a journal that refused its entry (0 when it took it or
    // none was needed).
    struct TReplaced {
        bool written = false;
        int journalError = 0;
        // With an expected card: the stored card no longer has its fields
        // (changed), or the archive no longer reaches card k (missing);
        // nothing was written or journalled, and stored holds what the file
        // has at k when it has one.
        bool changed = false;
        bool missing = false;
        TCard stored{};
    };
    // Overwrites card k and keeps what it replaces. Under the archive's write
    // lock it reads the stored record: when its fields equal card's, nothing
    // is journalled, and nothing written unless bytes behind the texts'
    // terminators differ (they are cleared); otherwise the stored record goes to
    // the version journal at journalPath (card k, savedAtMs, machineId),
    // flushed to the disk, and then card over it. What is journalled is what
    // the file holds now, not what the caller once read. A card behind the
    // last (k = count + 1) replaces nothing and is written without an entry.
    // When the journal refuses, the card is still written unless
    // entryRequired (the journal being the only place the replaced text
    // would survive): then the refusal is raised as EJournalError and the
    // archive untouched.
    // With expected (the card as the caller last saw it), the stored card is
    // first compared with it under the same lock: a card another program
    // changed since, or an archive it shortened, is reported and left alone.
    TReplaced ReplaceAt(int k, const TCard &card, const QString &journalPath, qint64 savedAtMs, quint64 machineId,
                        bool entryRequired = false, const TCard *expected = nullptr);
    // Writes the card behind the last whole card, under an exclusive lock so
    // that two programs appending to one shared archive never collide.
    void Append(const TCard &card);
    // Appends count cards in one write under the same lock; appended tells how
    // many went in whole. A failure part-way keeps those cards, cuts away the
    // piece of the card that was being written, and raises the I/O error.
    void AppendCards(const TCard *cards, int count, int &appended);
    // Cards first to first + count - 1 (1-based) in one read, straight into
    // cards; raises as ReadAt does when the file holds fewer. Readers that
    // take the archive in stretches use it instead of the read-ahead block.
    void ReadCards(int first, int count, TCard *cards);
    // Puts the file before card position + 1, so that the next sequential read
    // gives that card; raises when the archive holds fewer than position cards.
    void MoveTo(int position);
    void ReadNext(TCard &card);
    // ReadNext without the copy: the card as it lies in the read-ahead block,
    // valid until the next call on this object. Long scans use it.
    const TCard &ReadNextInPlace();
    bool AtEnd();
    int Position() const { return m_position; }
    // Keeps the lock file from now until Close, for a writer of many steps
    // (an import) that others must not come between; raises EBUSY when
    // another writer still holds it after waitMs.
    void HoldLockFile(qint64 waitMs);
    // Refreshes the held lock file when it is due, so that other computers see
    // its holder alive through long work between two writes.
    void TouchLockFile();
    // Raises ESTALE when the archive's path no longer leads to the open file.
    void RequireStillAtPath();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    void Open(const QString &path, bool forWriting, bool mayCreate);
    void RequireOpen() const;
    qint64 FileSize();
    void DropReadAhead();
    void WriteInPlace(int k, const TCard &card);
    std::unique_ptr<TArchiveLockFile> LockForWriting();

    QByteArray m_path; // as opened, for the lock file and the check after a write
    std::unique_ptr<TArchiveLockFile> m_heldLock;

    int m_fd = -1;
    int m_position = 0;
    qint64 m_size = 0; // as last learned; refreshed by our own writes
    // Sequential reads go through a block buffer so a scan costs about as
    // much as reading the file once.
    std::unique_ptr<char[]> m_block;
    qint64 m_blockStart = 0;
    qint64 m_blockLength = 0;
};
