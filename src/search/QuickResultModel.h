#pragma once

#include "search/AllArchivesIndex.h"
#include "search/QuickIndex.h"
#include "search/QuickSnippet.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>

// The whole result of a quick search as a list: one row per card found, in
// the result's order. The index keeps only folded text, so what a row shows
// (title, category, a snippet of the prompt) is read from the archive when
// the view first asks for it, a few neighbouring rows at a time.
class TQuickResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        CategoryRole = Qt::UserRole + 1,
        SnippetRole,      // QString
        BoldRole,         // QList<int>: start and length of each bold stretch of the snippet
        PositionRole,     // the card's 1-based position in the archive
        RankRole,         // 1 title, 2 title/category/purpose, 3 elsewhere
        TitleBoldRole,    // QList<int>: start and length of each stretch of the title where a word was found
        CategoryBoldRole, // QList<int>: the same in the category
        ArchiveRole,      // the name of the card's archive, shown beside the category over several archives
        ArchivePathRole,  // the full path of the card's archive
    };

    explicit TQuickResultModel(QObject *parent = nullptr);

    void SetResult(const QString &archivePath, TQuickResult result);
    // A result over several archives: their paths and the names the rows
    // show, in the order of the result's archives.
    void SetResult(const QStringList &archivePaths, const QStringList &archiveNames, TArchivesResult result);
    void Clear();
    // The words and the count per rank of what the list shows (the cards
    // only for a result of one archive).
    const TQuickResult &Result() const { return m_result; }
    // 1-based, 0 for a row that does not exist.
    int PositionAt(int row) const;
    // The archive of the row's card, empty for a row that does not exist.
    QString ArchiveAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct TRow {
        QString title;
        QString category;
        TSnippet snippet;
    };
    const TRow &RowAt(int row) const;

    QStringList m_archivePaths;
    QStringList m_archiveNames; // empty for one archive: its rows show no name
    std::vector<TQuickHit> m_hits;
    TQuickResult m_result;
    mutable QHash<int, TRow> m_rows; // by row, for the rows shown lately
};
