/*
 * Serves a search result to a list view. Both SetResult forms reduce their result to one list of
 * hits, each an archive number and a 0-based card number, so the rest works alike for one archive
 * or several. data answers position, path, name and rank from memory; the roles that show card
 * text go through RowAt, which fills a row cache from the archives. That cache is keyed by row
 * number and built with the current query's words, so it lives only as long as the result does.
 */
#include "search/QuickResultModel.h"

#include "storage/ArchiveFile.h"
#include "storage/Text.h"

namespace {

// Rows read together when the view asks for one that is not at hand.
constexpr int kRowsPerRead = 32;
// Tested before a read, not after, so the cache can grow to 1024 + 32 = 1056 rows before it is
// emptied.
constexpr int kRowsKept = 1024;

// Ranges as the delegate reads them: start, length, start, length ...
QList<int> Flat(const QList<TBoldRange> &ranges)
{
    QList<int> flat;
    for (const TBoldRange &range : ranges)
        flat << range.start << range.length;
    return flat;
}

} // namespace

TQuickResultModel::TQuickResultModel(QObject *parent) : QAbstractListModel(parent) {}

void TQuickResultModel::SetResult(const QString &archivePath, TQuickResult result)
{
    beginResetModel();
    m_archivePaths = QStringList{archivePath};
    // With no names left, ArchiveRole gives an empty string and the accessible text leaves the
    // archive out.
    m_archiveNames.clear();
    m_result = std::move(result);
    m_hits.clear();
    m_hits.reserve(m_result.cards.size());
    for (int card : m_result.cards)
        m_hits.push_back({0, card});
    m_rows.clear();
    endResetModel();
}

void TQuickResultModel::SetResult(const QStringList &archivePaths, const QStringList &archiveNames,
                                  TArchivesResult result)
{
    beginResetModel();
    m_archivePaths = archivePaths;
    m_archiveNames = archiveNames;
    m_hits = std::move(result.hits);
    // The cards stay empty here, since a card number alone does not tell its archive; rows are
    // counted by the hits instead.
    m_result = TQuickResult();
    m_result.query = std::move(result.query);
    m_result.perRank = result.perRank;
    m_rows.clear();
    endResetModel();
}

void TQuickResultModel::Clear()
{
    // Keeps the first archive's path, or an empty one if none was set; hits, words and rank counts
    // all go.
    SetResult(m_archivePaths.value(0), TQuickResult());
}

int TQuickResultModel::PositionAt(int row) const
{
    if (row < 0 || row >= int(m_hits.size()))
        return 0;
    return m_hits[std::size_t(row)].card + 1;
}

QString TQuickResultModel::ArchiveAt(int row) const
{
    if (row < 0 || row >= int(m_hits.size()))
        return QString();
    return m_archivePaths.value(m_hits[std::size_t(row)].archive);
}

int TQuickResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

// The row must exist: for one past the end nothing is read and the final lookup has no entry to
// return. The reference points into the cache, so use it before the next call, which may insert
// rows or empty the cache.
const TQuickResultModel::TRow &TQuickResultModel::RowAt(int row) const
{
    auto known = m_rows.constFind(row);
    if (known != m_rows.cend())
        return *known;
    // Done before the wanted row is read, so that row is never among those dropped.
    if (m_rows.size() > kRowsKept)
        m_rows.clear();
    const int last = std::min(row + kRowsPerRead, rowCount());
    // A card that cannot be read (the archive changed meanwhile) shows empty.
    TArchiveFile file;
    bool open = false;
    QString openPath;
    const auto closeFile = [&file, &open] {
        if (open) {
            try {
                file.Close();
            } catch (const EInOutError &) {
            }
        }
        open = false;
    };
    TCard card;
    for (int r = row; r < last; ++r) {
        if (m_rows.contains(r))
            continue;
        // Neighbouring rows mostly share their archive: it is opened once for them.
        const QString path = ArchiveAt(r);
        // After a failed open, open stays false, so the next row tries again even with the same
        // path.
        if (path != openPath || !open) {
            closeFile();
            openPath = path;
            try {
                file.OpenExisting(path);
                open = true;
            } catch (const EInOutError &) {
            }
        }
        TRow shown;
        try {
            if (open) {
                file.ReadAt(PositionAt(r), card);
                shown.title = TrimLow(DecodeField(card.title));
                shown.category = TrimLow(DecodeField(card.category));
                shown.snippet = MakeSnippet(DecodeField(card.prompt), m_result.query.words);
            }
        } catch (const EInOutError &) {
        }
        // A row that failed is stored too, empty, and is not read again while it stays in the
        // cache.
        m_rows.insert(r, shown);
    }
    closeFile();
    return *m_rows.constFind(row);
}

QVariant TQuickResultModel::data(const QModelIndex &index, int role) const
{
    // This check lets the cases below index the hits directly.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    switch (role) {
    case PositionRole:
        return PositionAt(row);
    case ArchiveRole:
        return m_archiveNames.value(m_hits[std::size_t(row)].archive);
    case ArchivePathRole:
        return ArchiveAt(row);
    case RankRole: {
        // Hits lie in rank order, so running totals give the rank: with counts 2, 3, 4, row 4 is
        // not below 2 but is below 5, hence rank 2.
        int before = 0;
        for (int rank = 0; rank < 3; ++rank) {
            before += m_result.perRank[std::size_t(rank)];
            if (row < before)
                return rank + 1;
        }
        return 3;
    }
    case Qt::DisplayRole:
        return RowAt(row).title;
    case CategoryRole:
        return RowAt(row).category;
    case SnippetRole:
        return RowAt(row).snippet.text;
    case BoldRole:
        return QVariant::fromValue(Flat(RowAt(row).snippet.bold));
    case TitleBoldRole:
        // Searched in the same trimmed title that DisplayRole returns, so the offsets fit the
        // shown text.
        return QVariant::fromValue(Flat(FoundRanges(RowAt(row).title, m_result.query.words)));
    case CategoryBoldRole:
        return QVariant::fromValue(Flat(FoundRanges(RowAt(row).category, m_result.query.words)));
    case Qt::AccessibleTextRole: {
        const TRow &shown = RowAt(row);
        const QString archive = m_archiveNames.value(m_hits[std::size_t(row)].archive);
        if (!archive.isEmpty())
            return QStringLiteral("%1, %2, archivio %3: %4")
                .arg(shown.title, shown.category, archive, shown.snippet.text);
        return QStringLiteral("%1, %2: %3").arg(shown.title, shown.category, shown.snippet.text);
    }
    default:
        return QVariant();
    }
}
