#pragma once

#include <QStyledItemDelegate>

// Draws one card found by the quick search on two lines: the title with its
// category beside it, and over several archives the archive's name (a long
// title elided so that they show), then
// the snippet of the prompt; on both lines the words found are bold.
class TQuickResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TQuickResultDelegate(QObject *parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont m_title;
    QFont m_titleBold;
    QFont m_category;
    QFont m_categoryBold;
    QFont m_snippet;
    QFont m_snippetBold;
};
