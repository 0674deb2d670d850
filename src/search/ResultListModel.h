#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The lines of a result list, kept sorted by the list's ordering rule. The
// whole list is sorted once when it is set, so tens of thousands of lines
// appear at once instead of being inserted one by one.
class TResultListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TResultListModel(QObject *parent = nullptr);

    // Replaces the lines (in any order) with the same lines sorted.
    void SetLines(QStringList lines);
    void Clear();
    const QStringList &Lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_lines;
};
