/*
 * Paints a search result row by row from the model's roles. paint works from left to right:
 * DrawClipped draws one piece of text and returns where it ended, and the next piece starts there,
 * until the right margin is reached. sizeHint and paint rest on the same fonts and spacings and
 * have to be changed together.
 */
#include "ui/QuickResultDelegate.h"

#include "search/QuickResultModel.h"
#include "ui/Widgets.h"

#include <QPainter>

namespace {

constexpr int kMargin = 8;

// Draws text from x on the baseline y, no further than right; returns where it ended.
int DrawClipped(QPainter *painter, const QFont &font, const QString &text, int x, int y, int right)
{
    painter->setFont(font);
    const QFontMetrics metrics(font);
    QString shown = text;
    // Text that does not fit is cut with an ellipsis; max keeps the width from going negative when
    // x is already past right.
    if (x + metrics.horizontalAdvance(shown) > right)
        shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, right - x));
    painter->drawText(x, y, shown);
    return x + metrics.horizontalAdvance(shown);
}

} // namespace

TQuickResultDelegate::TQuickResultDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_title(MakeFont(QStringLiteral("Verdana"), 14, true)),
      m_category(MakeFont(QStringLiteral("Verdana"), 12)), m_snippet(MakeFont(QStringLiteral("Verdana"), 12)),
      m_snippetBold(MakeFont(QStringLiteral("Verdana"), 12, true))
{
}

// The 14 is the spacing paint uses: 5 above the title, 4 between the lines and 5 left below the
// snippet.
QSize TQuickResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row has the same height, so the view lays out any number at once.
    return QSize(option.rect.width(), QFontMetrics(m_title).height() + QFontMetrics(m_snippet).height() + 14);
}

void TQuickResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view uses one painter for many rows, so the pen and font set here must not carry over to
    // the next.
    painter->save();
    const QRect area = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(area,
                      selected ? QColor(0x1F, 0x4E, 0x79) : (index.row() % 2 ? QColor(0xF4, 0xF8, 0xFC) : Qt::white));
    const QColor ink = selected ? Qt::white : QColor(0x1F, 0x4E, 0x79);
    const QColor soft = selected ? QColor(0xDC, 0xE8, 0xF3) : QColor(0x00, 0x6B, 0x6B);
    const QColor text = selected ? Qt::white : Qt::black;
    const int right = area.right() - kMargin;

    const QFontMetrics titleMetrics(m_title);
    const int firstLine = area.top() + 5 + titleMetrics.ascent();
    painter->setPen(ink);
    int x =
        DrawClipped(painter, m_title, index.data(Qt::DisplayRole).toString(), area.left() + kMargin, firstLine, right);
    const QString category = index.data(TQuickResultModel::CategoryRole).toString();
    // With 40 pixels or less behind the title the category is left out, rather than shown as a
    // scrap.
    if (!category.isEmpty() && x + 40 < right) {
        painter->setPen(soft);
        DrawClipped(painter, m_category, QStringLiteral("  \u2013  ") + category, x, firstLine, right);
    }

    // The snippet in stretches, bold where a word was found.
    const int secondLine = area.top() + 5 + titleMetrics.height() + 4 + QFontMetrics(m_snippet).ascent();
    const QString snippet = index.data(TQuickResultModel::SnippetRole).toString();
    // Pairs of start and length, in ascending order and without overlap. With "scrivi una mail
    // breve" and {11, 4}, "scrivi una " is drawn plain, "mail" bold, done becomes 15 and " breve"
    // follows plain after the loop.
    const QList<int> bold = index.data(TQuickResultModel::BoldRole).value<QList<int>>();
    painter->setPen(text);
    x = area.left() + kMargin;
    int done = 0;
    // The test on i + 1 passes over a last start that has no length.
    for (int i = 0; i + 1 < bold.size() && x < right; i += 2) {
        x = DrawClipped(painter, m_snippet, snippet.mid(done, bold.at(i) - done), x, secondLine, right);
        x = DrawClipped(painter, m_snippetBold, snippet.mid(bold.at(i), bold.at(i + 1)), x, secondLine, right);
        done = bold.at(i) + bold.at(i + 1);
    }
    // With no bold pairs done is still 0, and this draws the whole snippet.
    if (x < right)
        DrawClipped(painter, m_snippet, snippet.mid(done), x, secondLine, right);

    painter->setPen(QColor(0xDC, 0xE4, 0xEE));
    painter->drawLine(area.bottomLeft(), area.bottomRight());
    painter->restore();
}
