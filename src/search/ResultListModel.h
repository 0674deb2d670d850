#pragma once

#include "search/ResultLines.h"

#include <QAbstractListModel>
#include <QStringList>

// The lines of a result list, sorted once when they are set. The model holds
// the lines' bytes and formats a line only when the view asks for it, so a
// list of every card of a large archive appears at once.
class TResultListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TResultListModel(QObject *parent = nullptr);

    // Replaces the lines (in any order) with the same lines sorted.
    void SetList(TResultList lines);
    void Clear();
    const TResultList &List() const { return m_lines; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    TResultList m_lines;
};
