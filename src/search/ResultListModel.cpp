/*
 * Hands result lines to Qt views as flat rows; the list changes only inside a model reset, which
 * makes views drop old indexes.
 */
#include "search/ResultListModel.h"

TResultListModel::TResultListModel(QObject *parent) : QAbstractListModel(parent) {}

void TResultListModel::SetList(TResultList lines)
{
    // Sorting works on the argument, so m_lines stays unchanged until the reset begins.
    lines.Sort();
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void TResultListModel::Clear()
{
    beginResetModel();
    m_lines = TResultList();
    endResetModel();
}

int TResultListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a line, and lines have no children.
    return parent.isValid() ? 0 : m_lines.Count();
}

QVariant TResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.Count())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_lines.LineAt(index.row());
    // A screen reader need not read out the blanks that line the columns up.
    if (role == Qt::AccessibleTextRole)
        return m_lines.LineAt(index.row()).simplified();
    return QVariant();
}
