#pragma once

#include <QStyledItemDelegate>

// Draws one card found by the quick search on two lines: the title in bold
// with its category beside it, then the snippet of the prompt with the words
// found in bold.
class TQuickResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TQuickResultDelegate(QObject *parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont m_title;
    QFont m_category;
    QFont m_snippet;
    QFont m_snippetBold;
};
