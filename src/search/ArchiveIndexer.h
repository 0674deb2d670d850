#pragma once

#include "search/AllArchivesIndex.h"
#include "search/QuickIndex.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class QFileSystemWatcher;

// Keeps the quick search's indexes (TQuickIndexCache::Shared()) of a set of
// archives as their files are: reads each archive that has no index of its
// file as it is now, one after another away from the caller's thread,
// watches the files (and, over every archive, the folder) for what other
// programs change, and leaves an archive that could not be read alone until
// its file changes. It says what it does through its signals, so that a
// window only has to show it; it needs no window, and may outlive one.
class TArchiveIndexer : public QObject {
    Q_OBJECT
public:
    explicit TArchiveIndexer(QObject *parent = nullptr);
    // A reading under way is stopped and waited for.
    ~TArchiveIndexer() override;

    // The archives to keep indexed: every archive of folder (ending with
    // '/'), or ownArchive alone (full path). Over every archive, ownArchive's
    // index is kept even when its file leaves the folder. Lists the archives
    // afresh and watches them; reads nothing until Start.
    void SetScope(const QString &folder, const QString &ownArchive, bool everyArchive);
    // Reads the archives that wait, one by one; from the first call on, the
    // files are also looked at every kFileCheckMs.
    void Start();

    // The archives of the scope (full paths) in their order, and, over every
    // archive, the names the user knows them by (empty for one archive).
    const QStringList &Archives() const { return m_scope; }
    const QStringList &ArchiveNames() const { return m_scopeNames; }
    bool IsEveryArchive() const { return m_everyArchive; }
    // Whether an archive is being read now.
    bool IsLoading() const { return m_loading; }
    // The archives to read since every index was last there (0 when it is),
    // and of them those read so far.
    int Batch() const { return m_batch; }
    int Done() const { return m_done; }
    // Whether the archive could not be read as its file looked then.
    bool HasFailed(const QString &path) const { return m_failed.contains(path); }

    // How often the files are looked at for changes another program made.
    static constexpr int kFileCheckMs = 1500;

public slots:
    // Looks at the folder and the files again: an archive that came or left,
    // a file that changed, is read or let go.
    void Check();

signals:
    // How far the reading is: done of batch archives; a batch of 0 means
    // every index that can be read is there.
    void progress(int done, int batch);
    // The archive begins to be read.
    void readingStarted(const QString &path);
    // A new index of the archive is in TQuickIndexCache::Shared().
    void indexReady(const QString &path);
    // The archive could not be read; it waits until its file changes.
    void archiveFailed(const QString &path);
    // An archive came into the folder or left it: Archives() changed, and
    // the indexes of those that left are gone.
    void archivesChanged();
    // The batch is over: every archive of the scope that can be read has its index.
    void loadingEnded();

private slots:
    void LoaderFinished();

private:
    void ListScope();

    QString m_folder;
    QString m_ownArchive;
    bool m_everyArchive = false;
    QStringList m_scope;      // the archives indexed (full paths), in their order
    QStringList m_scopeNames; // their names
    QFileSystemWatcher *m_watcher;
    QTimer m_fileCheck;
    // What failed to be read, as the file looked then: not read again until it changes.
    QHash<QString, TFileStamp> m_failed;
    int m_batch = 0; // archives to read since every index was last there
    int m_done = 0;  // of them, those read
    // The archive being read, and what it looked like before the reading began.
    QString m_loadingPath;
    TFileStamp m_loadingStamp;
    // The reading in the background; it gives back the index, or raises.
    using TLoadedIndex = std::shared_ptr<const TQuickIndex>;
    QFutureWatcher<TLoadedIndex> m_loader;
    std::atomic<bool> m_cancel{false};
    bool m_loading = false;
};
