#pragma once

#include "storage/Card.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Follows the card on screen in its archive, for a folder that other
// computers write too. Every check reopens the archive and reads its size and
// the card's record, whatever the file's times say: a network file system
// caches those, and a save on another computer may keep the size. A notice
// of the file system only brings the next check forward.
class TArchiveFollower : public QObject {
    Q_OBJECT
public:
    // How often the archive is read while a card is followed.
    static constexpr int kIntervalMs = 1000;

    explicit TArchiveFollower(QObject *parent = nullptr);

    // Follows card position of the archive, as stored was read or saved.
    void Follow(const QString &archivePath, int position, const TCard &stored);
    // Nothing followed (a new card on screen, the window hidden).
    void Stop();
    bool IsFollowing() const { return m_position > 0; }
    // One check now, as the timer makes it.
    void CheckNow();

signals:
    // The record at the card's place no longer has the fields it had; said
    // once for each new text found there.
    void cardChanged(const TCard &disk);
    // The archive no longer reaches the card: it was shortened elsewhere.
    // Said once until the card is back.
    void cardGone();

private:
    void WatchFile();

    QString m_path;
    int m_position = 0;
    TCard m_stored{};
    TCard m_reported{};
    bool m_hasReported = false;
    bool m_goneReported = false;
    QTimer m_timer;
    QFileSystemWatcher m_watcher;
};
