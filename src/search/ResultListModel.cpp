#include "search/ResultListModel.h"

#include "search/ResultLines.h"

TResultListModel::TResultListModel(QObject *parent) : QAbstractListModel(parent) {}

void TResultListModel::SetLines(QStringList lines)
{
    SortResultLines(lines);
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void TResultListModel::Clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int TResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant TResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_lines.at(index.row());
    // A screen reader need not read out the blanks that line the columns up.
    if (role == Qt::AccessibleTextRole)
        return m_lines.at(index.row()).simplified();
    return QVariant();
}
