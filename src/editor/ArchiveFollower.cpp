#include "editor/ArchiveFollower.h"

#include "storage/ArchiveFile.h"

#include <cstring>
#include <exception>

TArchiveFollower::TArchiveFollower(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TArchiveFollower::CheckNow);
    // A notice comes before the writer has finished more often than not: the
    // check waits for the event loop's next turn, and the timer still follows.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this] { QTimer::singleShot(50, this, &TArchiveFollower::CheckNow); });
}

void TArchiveFollower::Follow(const QString &archivePath, int position, const TCard &stored)
{
    m_path = archivePath;
    m_position = position;
    m_stored = stored;
    m_hasReported = false;
    m_goneReported = false;
    if (position <= 0) {
        Stop();
        return;
    }
    WatchFile();
    m_timer.start();
}

void TArchiveFollower::Stop()
{
    m_position = 0;
    m_timer.stop();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
}

void TArchiveFollower::WatchFile()
{
    // A file replaced by a rename drops out of the watcher: it is added again.
    if (!m_watcher.files().contains(m_path) && !m_path.isEmpty())
        m_watcher.addPath(m_path);
}

void TArchiveFollower::CheckNow()
{
    if (m_position <= 0)
        return;
    WatchFile();
    TCard disk{};
    TCard again{};
    int count = 0;
    try {
        TArchiveFile file;
        file.OpenForReading(m_path);
        count = file.Count();
        if (count >= m_position) {
            file.ReadAt(m_position, disk);
            // A record read while another computer writes it may be half
            // old, half new: it counts only when a second read agrees.
            file.ReadAt(m_position, again);
        }
        file.Close();
    } catch (const std::exception &) {
        // An archive gone or unreadable for now: the actions that need it say
        // so themselves; the follower keeps looking.
        return;
    }
    if (count < m_position) {
        if (!m_goneReported) {
            m_goneReported = true;
            emit cardGone();
        }
        return;
    }
    m_goneReported = false;
    if (std::memcmp(&disk, &again, sizeof disk) != 0)
        return;
    if (SameFields(disk, m_stored) || (m_hasReported && SameFields(disk, m_reported)))
        return;
    m_reported = disk;
    m_hasReported = true;
    emit cardChanged(disk);
}
