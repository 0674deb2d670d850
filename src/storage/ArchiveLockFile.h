#pragma once

// The lock file beside an archive, ".NAME.gpt.lock": what excludes writers on
// different computers where the byte-range lock (FileLock.h) does not reach
// across the share (an sshfs mount, a synced folder). It is created with
// O_CREAT|O_EXCL, holds "host", "pid" and "time" lines, is refreshed by its
// holder while a long write goes on, and removed when the write ends.
//
// A lock of this host whose process is gone is stale at once. Another host's
// lock is stale only once this computer has seen it unchanged (content, size,
// modification time, inode) for kForeignStaleMs of its own clock: the other
// host's clock is never compared with ours.
//
// A folder that refuses the lock file (a read-only share, a name too long,
// a full disk) does not refuse the write: where the archive itself opened for
// writing, the write goes on under the byte-range lock alone, as it did
// before there was a lock file.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the lock file needs of the computer, replaceable by tests: the clock
// that judges another host's lock, the pause between two looks, who we are
// and whether a process of this host lives.
class TLockFileWorld {
public:
    virtual ~TLockFileWorld() = default;
    // A steady clock of this computer, in milliseconds.
    virtual qint64 NowMs();
    virtual void Sleep(qint64 ms);
    virtual QByteArray HostName();
    virtual qint64 ProcessId();
    virtual bool ProcessExists(qint64 pid);
    // Creates path exclusively, as open(2) with O_CREAT|O_EXCL: a descriptor
    // or -1 with errno set.
    virtual int CreateExclusive(const QByteArray &path);
};

// The world in use; tests install their own and put the earlier one back.
TLockFileWorld &LockFileWorld();
TLockFileWorld *SetLockFileWorld(TLockFileWorld *world);

class TArchiveLockFile {
public:
    static constexpr qint64 kForeignStaleMs = 30000;
    static constexpr qint64 kPollMs = 80;
    static constexpr qint64 kTouchMs = 5000;
    // A save the user waits for gives up after this, an import after the
    // longer bound, past the time another host's abandoned lock goes stale.
    static constexpr qint64 kSaveWaitMs = 10000;
    static constexpr qint64 kImportWaitMs = 60000;

    // Takes the lock file of the archive at archivePath, waiting for a live
    // holder at most waitMs; raises EInOutError(EBUSY) when it is still held
    // then. The folder refusing the file is not an error (see above):
    // IsHeld() tells.
    TArchiveLockFile(const QString &archivePath, qint64 waitMs);
    ~TArchiveLockFile();
    TArchiveLockFile(const TArchiveLockFile &) = delete;
    TArchiveLockFile &operator=(const TArchiveLockFile &) = delete;

    bool IsHeld() const { return m_fd >= 0; }
    // Refreshes the file when kTouchMs passed since it was last written, so
    // other hosts see its holder alive. Cheap to call often.
    void Touch();
    // Removes the lock file now (the destructor does it otherwise).
    void Release();

    // ".NAME.gpt.lock" in the archive's folder.
    static QString PathFor(const QString &archivePath);

private:
    bool TryCreate();
    void WriteContent();

    QByteArray m_path;
    int m_fd = -1;
    qint64 m_touchedAt = 0;
    quint64 m_touches = 0;
};
