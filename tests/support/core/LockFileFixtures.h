#pragma once

#include "storage/ArchiveLockFile.h"

#include <QByteArray>

#include <cerrno>
#include <functional>

// The lock file's world for tests: the clock stands still but for the pauses,
// which move it on at once, so a test waits 30 s of it without waiting;
// onSleep lets the test act while a writer waits (release the lock, touch it,
// replace the archive). refuseWith makes creating the lock file fail with
// that error number, as a read-only share does.
class TTestLockWorld : public TLockFileWorld {
public:
    qint64 now = 1000000;
    qint64 slept = 0;
    int refuseWith = 0;
    std::function<void()> onSleep;

    qint64 NowMs() override { return now; }
    void Sleep(qint64 ms) override
    {
        now += ms;
        slept += ms;
        if (onSleep)
            onSleep();
    }
    int CreateExclusive(const QByteArray &path) override
    {
        if (refuseWith != 0) {
            errno = refuseWith;
            return -1;
        }
        return TLockFileWorld::CreateExclusive(path);
    }
};

// Installs a world for its lifetime and puts the earlier one back.
class TLockWorldInstalled {
public:
    explicit TLockWorldInstalled(TLockFileWorld *world) : m_earlier(SetLockFileWorld(world)) {}
    ~TLockWorldInstalled() { SetLockFileWorld(m_earlier); }
    TLockWorldInstalled(const TLockWorldInstalled &) = delete;
    TLockWorldInstalled &operator=(const TLockWorldInstalled &) = delete;

private:
    TLockFileWorld *m_earlier;
};

// The text of a lock file as a holder on host with process pid writes it.
inline QByteArray LockFileText(const QByteArray &host, qint64 pid, int touch = 0)
{
    return "host=" + host + "\npid=" + QByteArray::number(pid) +
           "\ntime=2020-01-01T00:00:00.000Z\ntouch=" + QByteArray::number(touch) + '\n';
}
