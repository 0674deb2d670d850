#pragma once

#include "output/Export.h"

#include <QAbstractTableModel>

// One column of the export grid.
struct TExportColumn {
    const char *name; // the column's name, colNumber ... colCompleted
    const char *header;
    int width;
    bool readOnly;
};

constexpr int kExportGridColumns = 8;
// The grid's columns in order: the number, then the seven exported cells.
const TExportColumn &ExportColumn(int column);

// The export grid's content: one row per card, numbered, the title, category
// and notes editable. Edits change only the grid, never the archive. A new
// grid holds 10 empty rows, which stay for an archive without cards.
class TExportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kInitialRows = 10;

    explicit TExportGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces the whole content in one go.
    void SetRows(TExportRows rows);
    const TExportRows &Rows() const { return m_rows; }

private:
    bool IsCell(const QModelIndex &index) const;

    TExportRows m_rows;
};
