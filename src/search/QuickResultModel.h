#pragma once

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
    };

    explicit TQuickResultModel(QObject *parent = nullptr);

    void SetResult(const QString &archivePath, TQuickResult result);
    void Clear();
    const TQuickResult &Result() const { return m_result; }
    // 1-based, 0 for a row that does not exist.
    int PositionAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct TRow {
        QString title;
        QString category;
        TSnippet snippet;
    };
    const TRow &RowAt(int row) const;

    QString m_archivePath;
    TQuickResult m_result;
    mutable QHash<int, TRow> m_rows; // by row, for the rows shown lately
};
