/*
 * Keeps the quick search's indexes by archive path, each with the stamp its file had before
 * reading, and merges the hits of several archives into one ranked list. The stamp decides whether
 * an index is current, and so which archives wait to be read and which remembered copies can be
 * checked. Copies feed back into the search as a recency per card that reorders hits within a
 * rank. Copies count cards from 1, hits and recency from 0.
 */
#include "search/AllArchivesIndex.h"

#include "storage/ArchiveFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

TFileStamp TFileStamp::Of(const QString &path)
{
    const QFileInfo file(path);
    // A missing file gives size -1 and no time, so two stamps of a missing file are equal, and the
    // stamp differs as soon as the file exists.
    if (!file.exists())
        return {};
    return {file.size(), file.lastModified()};
}

TQuickIndexCache &TQuickIndexCache::Shared()
{
    static TQuickIndexCache cache;
    return cache;
}

std::shared_ptr<const TQuickIndex> TQuickIndexCache::Current(const QString &path) const
{
    const auto entry = m_entries.constFind(path);
    // The file is looked at on each call. An outdated entry stays in the map, where Latest still
    // finds it.
    if (entry == m_entries.cend() || entry->stamp != TFileStamp::Of(path))
        return nullptr;
    return entry->index;
}

std::shared_ptr<const TQuickIndex> TQuickIndexCache::Latest(const QString &path) const
{
    const auto entry = m_entries.constFind(path);
    return entry == m_entries.cend() ? nullptr : entry->index;
}

void TQuickIndexCache::Store(const QString &path, const TFileStamp &stamp, std::shared_ptr<const TQuickIndex> index)
{
    // Replaces an earlier entry of the path; a search still holding the old index keeps it alive
    // through its own pointer.
    m_entries.insert(path, {stamp, std::move(index)});
}

void TQuickIndexCache::KeepOnly(const QStringList &paths)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (paths.contains(it.key()))
            ++it;
        else
            it = m_entries.erase(it);
    }
}

void TQuickIndexCache::Clear()
{
    m_entries.clear();
}

TArchivesResult SearchArchives(const std::vector<std::shared_ptr<const TQuickIndex>> &indexes, const TQuickQuery &query,
                               const TArchivesResult *previous, const TCopyRecency &recency)
{
    TArchivesResult result;
    result.query = query;
    // One part per index, null ones included, so that a place in parts is also the archive number
    // in a hit.
    result.parts.resize(indexes.size());
    for (std::size_t a = 0; a < indexes.size(); ++a) {
        if (!indexes[a])
            continue;
        // The earlier part is matched by place alone, so previous must come from the same archives
        // in the same order.
        const TQuickResult *before = previous && a < previous->parts.size() ? &previous->parts[a] : nullptr;
        result.parts[a] = indexes[a]->Search(query, before);
        result.cards += indexes[a]->Count();
    }
    for (std::size_t rank = 0; rank < 3; ++rank) {
        const std::size_t first = result.hits.size();
        for (std::size_t a = 0; a < indexes.size(); ++a) {
            const TQuickResult &part = result.parts[a];
            // A part's cards lie rank after rank. With perRank {2, 3, 1}, rank 1 starts at 2 and
            // takes places 2 to 4, and rank 2 starts at 5.
            int start = 0;
            for (std::size_t r = 0; r < rank; ++r)
                start += part.perRank[r];
            for (int i = start; i < start + part.perRank[rank]; ++i)
                result.hits.push_back({int(a), part.cards[std::size_t(i)]});
        }
        // Within the rank, the cards copied lately first, the latest on top;
        // the others keep their order.
        const auto recencyOf = [&recency](const TQuickHit &hit) {
            if (std::size_t(hit.archive) >= recency.size())
                return -1;
            return recency[std::size_t(hit.archive)].value(hit.card, -1);
        };
        // Sorts only the hits added for this rank. It must be stable, or cards without a recency
        // would lose their archive and card order.
        std::stable_sort(result.hits.begin() + std::ptrdiff_t(first), result.hits.end(),
                         [&recencyOf](const TQuickHit &a, const TQuickHit &b) {
                             const int ra = recencyOf(a);
                             const int rb = recencyOf(b);
                             // -1 means not copied and goes last: recencies -1, 2, -1, 0 become 0,
                             // 2, -1, -1. Two uncopied cards compare as equal.
                             if (ra < 0 || rb < 0)
                                 return ra >= 0 && rb < 0;
                             return ra < rb;
                         });
        result.perRank[rank] = int(result.hits.size() - first);
    }
    return result;
}

QStringList ArchivesToRead(const QStringList &paths, const TQuickIndexCache &cache,
                           const QHash<QString, TFileStamp> &failed, bool skipMissing)
{
    QStringList toRead;
    for (const QString &path : paths) {
        if (cache.Current(path))
            continue;
        const TFileStamp stamp = TFileStamp::Of(path);
        if (skipMissing && stamp.size < 0)
            continue;
        // A failure counts only while the file looks as it did then; once its size or time
        // changes, the archive is tried again.
        const auto before = failed.constFind(path);
        if (before != failed.cend() && *before == stamp)
            continue;
        toRead << path;
    }
    return toRead;
}

bool ForgetCopiesBeyondEnds(TPreferences &preferences, const QStringList &paths, const TQuickIndexCache &cache)
{
    bool forgot = false;
    for (const QString &path : paths) {
        // Only a current index will do: an outdated count could drop the copy of a card added
        // since.
        if (const auto index = cache.Current(path))
            forgot |= preferences.ForgetBeyond(QFileInfo(path).fileName(), index->Count());
    }
    return forgot;
}

TCopyRecency RecencyOfCopies(const QStringList &paths, const QList<TCopiedCard> &copies)
{
    TCopyRecency recency(std::size_t(paths.size()));
    for (int a = 0; a < paths.size(); ++a) {
        const QString name = QFileInfo(paths.at(a)).fileName();
        QHash<int, int> &cards = recency[std::size_t(a)];
        // The latest copy comes first, so the first one found for a card wins. The place is
        // counted over all copies, not per archive, which makes recencies comparable between
        // archives: for copies B 3, A 5, B 3, card 2 of B gets 0, card 4 of A gets 1, and the last
        // is skipped.
        for (int i = 0; i < copies.size(); ++i) {
            if (copies.at(i).archive == name && !cards.contains(copies.at(i).card - 1))
                cards.insert(copies.at(i).card - 1, i);
        }
    }
    return recency;
}

namespace {

// The length stops at the field's size, so text that fills the field without a terminator is not
// read past its end. The view points into the card and must not outlive it.
template <std::size_t N> QByteArrayView StoredText(const char (&field)[N])
{
    return QByteArrayView(field, qsizetype(strnlen(field, N)));
}

} // namespace

QString CopiedCardFingerprint(const TCard &card)
{
    // A digest, not the text: the settings file stays small and holds no prompt.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(StoredText(card.title));
    // The separator keeps title "ab" with prompt "c" apart from title "a" with prompt "bc";
    // neither text can contain a zero byte itself.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(StoredText(card.prompt));
    // Eight bytes give 16 hex digits. Any change to this recipe makes the fingerprints already
    // kept differ, and their copies would count as stale.
    return QString::fromLatin1(hash.result().left(8).toHex());
}

TCopyCheck CheckCopiedCards(const QList<TCopiedCard> &copies, const QStringList &paths, const TQuickIndexCache &cache,
                            QHash<QString, quint64> &checked)
{
    TCopyCheck check;
    for (const QString &path : paths) {
        const auto index = cache.Current(path);
        // A path not yet in checked reads as 0, so an index of generation 0 would pass for one
        // already checked.
        if (!index || checked.value(path) == index->Generation())
            continue;
        const QString name = QFileInfo(path).fileName();
        QList<TCopiedCard> mine;
        for (const TCopiedCard &copied : copies) {
            if (copied.archive == name && copied.card <= index->Count())
                mine << copied;
        }
        // Gathered per archive first, so a reading that fails halfway leaves nothing in the
        // result.
        TCopyCheck found;
        try {
            TArchiveFile file;
            if (!mine.isEmpty())
                file.OpenForReading(path);
            TCard card;
            for (const TCopiedCard &copied : mine) {
                file.ReadAt(copied.card, card);
                const QString now = CopiedCardFingerprint(card);
                // Without a fingerprint there is nothing to compare, so the card as it is now is
                // taken as the one copied.
                if (copied.fingerprint.isEmpty())
                    found.fingerprinted << TCopiedCard{copied.archive, copied.card, now};
                else if (copied.fingerprint != now)
                    found.stale << copied;
            }
            if (file.IsOpen())
                file.Close();
        } catch (const EInOutError &) {
            // The generation is not noted, so the next call tries this archive again.
            continue;
        }
        checked.insert(path, index->Generation());
        check.stale << found.stale;
        check.fingerprinted << found.fingerprinted;
    }
    return check;
}

bool ApplyCopyCheck(TPreferences &preferences, const TCopyCheck &check)
{
    bool changed = false;
    // The call stands on the right of |=, so it runs for each copy even after changed is true.
    for (const TCopiedCard &copied : check.stale)
        changed |= preferences.Forget(copied);
    for (const TCopiedCard &copied : check.fingerprinted)
        changed |= preferences.FillFingerprint(copied);
    return changed;
}
