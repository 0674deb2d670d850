/*
 * Shows a TExportRows to Qt views as a flat table and passes edits back to it. Column 0 is the row
 * number, and columns 1 to 7 are the exported cells 0 to 6, so cell access shifts by one. The
 * column table supplies the headers and decides which columns can be edited.
 */
#include "output/ExportGrid.h"

#include <array>

namespace {

// The order must follow the exported cells: "Scopo" at column 5 shows cell 4.
const std::array<TExportColumn, kExportGridColumns> kColumns = {{
    {"colNumber", "N.", 60, true},
    {"colTitle", "Titolo", 250, false},
    {"colCategory", "Categoria", 200, false},
    {"colCreator", "Creatore", 200, true},
    {"colDate", "Data creazione", 140, true},
    {"colPurpose", "Scopo", 350, true},
    {"colNotes", "Note", 350, false},
    {"colCompleted", "Scheda completata", 140, true},
}};

} // namespace

bool TExportGridModel::IsCell(const QModelIndex &index) const
{
    // Indexes of another model fail here, as do stale ones past the current rows.
    return index.isValid() && index.model() == this && index.row() < rowCount() && index.column() < columnCount();
}

const TExportColumn &ExportColumn(int column)
{
    // A negative column becomes a huge index, so at() throws for it too.
    return kColumns.at(static_cast<std::size_t>(column));
}

TExportGridModel::TExportGridModel(QObject *parent) : QAbstractTableModel(parent), m_rows(kInitialRows) {}

int TExportGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows.Count();
}

int TExportGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kExportGridColumns;
}

QVariant TExportGridModel::data(const QModelIndex &index, int role) const
{
    if (!IsCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return index.column() == 0 ? m_rows.Number(index.row()) : m_rows.Cell(index.row(), index.column() - 1);
}

bool TExportGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Column 0 is read-only, which also keeps the cell number below from becoming -1.
    if (!IsCell(index) || role != Qt::EditRole || ExportColumn(index.column()).readOnly)
        return false;
    const QString text = value.toString();
    // An unchanged text is accepted without storing it, so the row is not marked edited and no
    // view repaints.
    if (m_rows.Cell(index.row(), index.column() - 1) != text) {
        m_rows.SetCell(index.row(), index.column() - 1, text);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

Qt::ItemFlags TExportGridModel::flags(const QModelIndex &index) const
{
    if (!IsCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!ExportColumn(index.column()).readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant TExportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kExportGridColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(ExportColumn(section).header);
}

void TExportGridModel::SetRows(TExportRows rows)
{
    // The row count may change, so views must drop their old indexes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}
