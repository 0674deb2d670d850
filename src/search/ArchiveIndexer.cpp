#include "search/ArchiveIndexer.h"

#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QtConcurrent/QtConcurrentRun>

TArchiveIndexer::TArchiveIndexer(QObject *parent) : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    m_fileCheck.setInterval(kFileCheckMs);
    connect(&m_fileCheck, &QTimer::timeout, this, &TArchiveIndexer::Check);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TArchiveIndexer::Check);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TArchiveIndexer::Check);
    connect(&m_loader, &QFutureWatcher<TLoadedIndex>::finished, this, &TArchiveIndexer::LoaderFinished);
}

TArchiveIndexer::~TArchiveIndexer()
{
    if (m_loading) {
        m_cancel = true;
        try {
            m_loader.waitForFinished();
        } catch (...) {
            // The stopped reading raises what stopped it; nothing of it is kept.
        }
    }
}

void TArchiveIndexer::SetScope(const QString &folder, const QString &ownArchive, bool everyArchive)
{
    m_folder = folder;
    m_ownArchive = ownArchive;
    m_everyArchive = everyArchive;
    ListScope();
}

void TArchiveIndexer::ListScope()
{
    QStringList paths;
    QStringList names;
    if (m_everyArchive) {
        try {
            for (const QString &name : ListArchives(m_folder)) {
                paths << m_folder + name;
                names << ArchiveDisplayName(name);
            }
        } catch (const EInOutError &) {
            // A folder that cannot be read lists nothing, as an empty one.
        }
        // Archives that come and go in the folder are seen as they do.
        if (!m_folder.isEmpty() && !m_watcher->directories().contains(m_folder))
            m_watcher->addPath(m_folder);
    } else if (!m_ownArchive.isEmpty()) {
        paths << m_ownArchive;
    }
    m_scope = paths;
    m_scopeNames = names;
    for (const QString &path : m_scope) {
        if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
            m_watcher->addPath(path);
    }
}

void TArchiveIndexer::Start()
{
    if (!m_fileCheck.isActive())
        m_fileCheck.start();
    if (m_loading)
        return;
    // Over every archive, one deleted since it was listed is not made again
    // by reading it; it leaves the list at the next look.
    const QStringList toRead = ArchivesToRead(m_scope, TQuickIndexCache::Shared(), m_failed, m_everyArchive);
    const QString next = toRead.value(0);
    const int missing = int(toRead.size());
    if (next.isEmpty()) {
        const bool ended = m_batch > 0;
        m_batch = m_done = 0;
        emit progress(m_done, m_batch);
        if (ended)
            emit loadingEnded();
        return;
    }
    if (m_batch == 0 || m_done + missing > m_batch)
        m_batch = m_done + missing;
    emit progress(m_done, m_batch);
    // The stamp is taken before reading, so a change during the reading is
    // seen by the next check and read again.
    m_loadingPath = next;
    m_loadingStamp = TFileStamp::Of(next);
    m_cancel = false;
    m_loading = true;
    // Off the caller's thread, so typing and painting go on while a large
    // archive is read.
    m_loader.setFuture(QtConcurrent::run([this, next] { return TQuickIndex::Build(next, &m_cancel); }));
    emit readingStarted(next);
}

void TArchiveIndexer::LoaderFinished()
{
    m_loading = false;
    TLoadedIndex loaded;
    try {
        loaded = m_loader.result();
    } catch (...) {
        // What the reading raised: the index stays as it was.
    }
    const QString path = m_loadingPath;
    m_loadingPath.clear();
    // Reading creates a missing archive: from now on it can be watched.
    if (!path.isEmpty() && QFileInfo::exists(path) && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    ++m_done;
    if (!loaded) {
        m_failed.insert(path, TFileStamp::Of(path));
        emit archiveFailed(path);
    } else {
        m_failed.remove(path);
        TQuickIndexCache::Shared().Store(path, m_loadingStamp, std::move(loaded));
        emit indexReady(path);
    }
    Start();
}

void TArchiveIndexer::Check()
{
    const QStringList before = m_scope;
    if (m_everyArchive)
        ListScope();
    bool changed = before != m_scope;
    for (const QString &path : m_scope) {
        if (!TQuickIndexCache::Shared().Current(path) && path != m_loadingPath)
            changed = true;
        // A file replaced on disk leaves the watcher's list.
        if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
            m_watcher->addPath(path);
    }
    if (!changed)
        return;
    if (before != m_scope) {
        // An archive left the folder: its index goes, and its cards leave the
        // list at once.
        QStringList everywhere = m_scope;
        if (!m_ownArchive.isEmpty())
            everywhere << m_ownArchive;
        if (m_everyArchive)
            TQuickIndexCache::Shared().KeepOnly(everywhere);
        emit archivesChanged();
    }
    Start();
}
