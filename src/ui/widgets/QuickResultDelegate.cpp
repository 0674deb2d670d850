#include "ui/widgets/QuickResultDelegate.h"

#include "search/QuickResultModel.h"
#include "ui/widgets/Widgets.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kMargin = 8;

// Draws text from x on the baseline y, no further than right; returns where it ended.
int DrawClipped(QPainter *painter, const QFont &font, const QString &text, int x, int y, int right)
{
    painter->setFont(font);
    const QFontMetrics metrics(font);
    QString shown = text;
    if (x + metrics.horizontalAdvance(shown) > right)
        shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, right - x));
    painter->drawText(x, y, shown);
    return x + metrics.horizontalAdvance(shown);
}

// Draws text from x on the baseline y in stretches, those of the ranges
// (start, length, ...) in bold, no further than right; returns where it ended.
int DrawMarked(QPainter *painter, const QFont &normal, const QFont &bold, const QString &text, const QList<int> &ranges,
               int x, int y, int right)
{
    int done = 0;
    for (int i = 0; i + 1 < ranges.size() && x < right; i += 2) {
        const int start = std::clamp(ranges.at(i), done, int(text.size()));
        const int end = std::clamp(ranges.at(i) + ranges.at(i + 1), start, int(text.size()));
        x = DrawClipped(painter, normal, text.mid(done, start - done), x, y, right);
        if (x < right)
            x = DrawClipped(painter, bold, text.mid(start, end - start), x, y, right);
        done = end;
    }
    if (x < right && done < text.size())
        x = DrawClipped(painter, normal, text.mid(done), x, y, right);
    return x;
}

QFont Bolder(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

TQuickResultDelegate::TQuickResultDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_title(Theme::Verdana(Theme::kLarge)), m_titleBold(Bolder(m_title)),
      m_category(Theme::Verdana(Theme::kText)), m_categoryBold(Bolder(m_category)),
      m_snippet(Theme::Verdana(Theme::kText)), m_snippetBold(Bolder(m_snippet))
{
}

QSize TQuickResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row has the same height, so the view lays out any number at once.
    return QSize(option.rect.width(), QFontMetrics(m_title).height() + QFontMetrics(m_snippet).height() + 14);
}

void TQuickResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect area = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(area, selected ? Theme::kNavy : (index.row() % 2 ? Theme::kPaleBlue : Qt::white));
    const QColor ink = selected ? Qt::white : Theme::kNavy;
    const QColor soft = selected ? Theme::kSoftBlue : Theme::kDeepCyan;
    const QColor text = selected ? Qt::white : Qt::black;
    const int right = area.right() - kMargin;

    const QFontMetrics titleMetrics(m_title);
    const int firstLine = area.top() + 5 + titleMetrics.ascent();
    // A long title gives way: the category keeps up to two fifths of the row.
    // Over several archives the archive's name follows the category.
    const QString archive = index.data(TQuickResultModel::ArchiveRole).toString();
    const QString ownCategory = index.data(TQuickResultModel::CategoryRole).toString();
    const QString category = archive.isEmpty()       ? ownCategory
                             : ownCategory.isEmpty() ? archive
                                                     : ownCategory + QStringLiteral("  \u00B7  ") + archive;
    const QString separator = QStringLiteral("  \u2013  ");
    const int left = area.left() + kMargin;
    const int categoryRoom =
        category.isEmpty()
            ? 0
            : std::min(QFontMetrics(m_categoryBold).horizontalAdvance(separator + category), (right - left) * 2 / 5);
    painter->setPen(ink);
    int x = DrawMarked(painter, m_title, m_titleBold, index.data(Qt::DisplayRole).toString(),
                       index.data(TQuickResultModel::TitleBoldRole).value<QList<int>>(), left, firstLine,
                       right - categoryRoom);
    if (!category.isEmpty()) {
        QList<int> ranges = index.data(TQuickResultModel::CategoryBoldRole).value<QList<int>>();
        for (int i = 0; i < ranges.size(); i += 2)
            ranges[i] += int(separator.size());
        painter->setPen(soft);
        DrawMarked(painter, m_category, m_categoryBold, separator + category, ranges, x, firstLine, right);
    }

    // The snippet in stretches, bold where a word was found.
    const int secondLine = area.top() + 5 + titleMetrics.height() + 4 + QFontMetrics(m_snippet).ascent();
    const QString snippet = index.data(TQuickResultModel::SnippetRole).toString();
    const QList<int> bold = index.data(TQuickResultModel::BoldRole).value<QList<int>>();
    painter->setPen(text);
    DrawMarked(painter, m_snippet, m_snippetBold, snippet, bold, left, secondLine, right);

    painter->setPen(Theme::kRowRule);
    painter->drawLine(area.bottomLeft(), area.bottomRight());
    painter->restore();
}
