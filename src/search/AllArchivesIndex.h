#pragma once

#include "base/Preferences.h"
#include "search/QuickIndex.h"
#include "storage/Card.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// What a file looked like: its size and the time of its last change; a
// missing file has size -1.
struct TFileStamp {
    qint64 size = -1;
    QDateTime modified;
    static TFileStamp Of(const QString &path);
    bool operator==(const TFileStamp &other) const { return size == other.size && modified == other.modified; }
    bool operator!=(const TFileStamp &other) const { return !(*this == other); }
};

// The quick search's indexes, kept while the program runs: an archive is
// read again only when its file's size or time of change is no longer what
// it was when its index was read. Used from the window thread only.
class TQuickIndexCache {
public:
    static TQuickIndexCache &Shared();

    // The index of the archive as its file is now, or null.
    std::shared_ptr<const TQuickIndex> Current(const QString &path) const;
    // The index last read from the archive, whether or not its file has
    // changed since; null when none was. What a search uses while the
    // file's new index is being read.
    std::shared_ptr<const TQuickIndex> Latest(const QString &path) const;
    // An index read from path, which looked like stamp before the reading began.
    void Store(const QString &path, const TFileStamp &stamp, std::shared_ptr<const TQuickIndex> index);
    // Lets go of every index but those of paths (archives that left the folder).
    void KeepOnly(const QStringList &paths);
    void Clear();
    int Size() const { return int(m_entries.size()); }

private:
    struct TEntry {
        TFileStamp stamp;
        std::shared_ptr<const TQuickIndex> index;
    };
    QHash<QString, TEntry> m_entries;
};

// One card found over several archives: the archive's place in the list of
// archives searched, and the card's 0-based number in it.
struct TQuickHit {
    int archive = 0;
    int card = 0;
    bool operator==(const TQuickHit &other) const { return archive == other.archive && card == other.card; }
};

struct TArchivesResult {
    std::vector<TQuickHit> hits;
    std::array<int, 3> perRank{};
    TQuickQuery query;
    std::vector<TQuickResult> parts; // one per archive searched, what narrows the next search
    int cards = 0;                   // the cards of every archive searched
};

// For each archive searched, its cards copied lately: card (0-based) to how
// recent the copy is (0 the latest).
using TCopyRecency = std::vector<QHash<int, int>>;

// The cards of every index (a null one, not read yet, finds nothing) that
// hold every word of the query: by rank as in one archive; within a rank the
// cards copied most recently first, then the archives one after another in
// their order, each with its cards in its own order. previous narrows the
// search as TQuickIndex::Search does, archive by archive.
TArchivesResult SearchArchives(const std::vector<std::shared_ptr<const TQuickIndex>> &indexes, const TQuickQuery &query,
                               const TArchivesResult *previous, const TCopyRecency &recency);

// The archives of paths that wait to be read: without an index of their
// file as it is now in cache, and not failed as the file is now (failed
// holds what each failed file looked like). With skipMissing, an archive
// whose file is gone is not among them (reading would make it again).
QStringList ArchivesToRead(const QStringList &paths, const TQuickIndexCache &cache,
                           const QHash<QString, TFileStamp> &failed, bool skipMissing);

// The copies of cards that lie beyond the end of their archive, as its
// current index in cache counts it, leave preferences: the card there now
// is not the one copied. Whether any left.
bool ForgetCopiesBeyondEnds(TPreferences &preferences, const QStringList &paths, const TQuickIndexCache &cache);

// The fingerprint a remembered copy keeps of the card: its title and prompt
// as stored, up to their terminators.
QString CopiedCardFingerprint(const TCard &card);

// What reading the remembered copies back found: those whose card no longer
// holds what was copied (changed, or moved, perhaps on another computer), and
// those of a file from before fingerprints, with the fingerprint of their
// card as it is now.
struct TCopyCheck {
    QList<TCopiedCard> stale;
    QList<TCopiedCard> fingerprinted;
    bool IsEmpty() const { return stale.isEmpty() && fingerprinted.isEmpty(); }
};
// Reads the cards of copies that lie in the archives of paths with a current
// index in cache, each archive only once per index (checked keeps the index
// generation each was read at). An archive that cannot be read is left for
// the next time, its copies as they were.
TCopyCheck CheckCopiedCards(const QList<TCopiedCard> &copies, const QStringList &paths, const TQuickIndexCache &cache,
                            QHash<QString, quint64> &checked);
// Forgets the stale copies and fills the fingerprints. Whether anything changed.
bool ApplyCopyCheck(TPreferences &preferences, const TCopyCheck &check);

// For each archive of paths, its cards among copies (the latest first).
TCopyRecency RecencyOfCopies(const QStringList &paths, const QList<TCopiedCard> &copies);
