/*
 * Draws prepared pages with a QPainter, on a printer or into a PDF file. Positions arrive in
 * report units of 96 per inch from the paper's corner, and TUnits scales them to the device's
 * resolution. RenderReport opens one painter for the whole run and changes layout and sheet
 * between pages. RenderPage draws a page's items in list order, so a later item covers an earlier
 * one. WriteReportPdf sets the first page's layout itself, because RenderReport touches the layout
 * only from the second drawn page on.
 */
#include "output/ReportRender.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

class TUnits {
public:
    // At 1200 dpi the factor is 12.5, so 96 report units (one inch) become 1200 device units.
    explicit TUnits(double deviceDpi) : m_scale(deviceDpi / 96.0) {}
    double operator()(double units) const { return units * m_scale; }
    QRectF operator()(const QRectF &r) const
    {
        return QRectF(r.left() * m_scale, r.top() * m_scale, r.width() * m_scale, r.height() * m_scale);
    }
    QPointF operator()(const QPointF &p) const { return p * m_scale; }

private:
    double m_scale;
};

void DrawShape(QPainter &painter, const TPreparedItem &item, const TUnits &units)
{
    const QRectF rect = units(item.rect);
    if (item.object.fill.isValid())
        painter.fillRect(rect, item.object.fill);
    // The width test matters because Qt draws a pen of width 0 as a hairline, whereas here a width
    // of 0 means no outline.
    if (item.object.frame.isValid() && item.object.frameWidth > 0) {
        painter.setPen(
            QPen(item.object.frame, units(item.object.frameWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

void DrawLine(QPainter &painter, const TPreparedItem &item, const TUnits &units)
{
    // The line runs from the rectangle's top-left to its bottom-right corner, so a height of 0
    // gives a horizontal line. Flat caps end it exactly at those points.
    painter.setPen(QPen(item.object.frame, units(item.object.frameWidth), Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(units(item.rect.topLeft()), units(item.rect.bottomRight()));
}

void DrawText(QPainter &painter, const TPreparedItem &item, const TUnits &units)
{
    const TReportObject &box = item.object;
    const QRectF rect = units(item.rect);
    if (box.fill.isValid())
        painter.fillRect(rect, box.fill);
    if (item.lines.isEmpty())
        return;
    // The saved state keeps this box's clip from cutting the items drawn after it.
    painter.save();
    if (box.clipped)
        painter.setClipRect(rect, Qt::IntersectClip);
    QFont font = ReportFontFace(box.font);
    // A point size is resolved against the painter's device, while the boxes scale by deviceDpi,
    // so the two must be the same resolution for text to fit its slots.
    font.setPointSizeF(box.font.size);
    painter.setFont(font);
    painter.setPen(box.font.color);
    // Prepare has already broken the lines and worked the vertical alignment into their slots, so
    // each slot is drawn as one line from its top. Clipping is left to the box's clip rectangle.
    const int flags = int(box.horizontal) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    for (const TPreparedLine &line : item.lines)
        painter.drawText(units(line.rect), flags, line.text);
    painter.restore();
}

} // namespace

QPageLayout PageLayoutOf(const TPreparedPage &page)
{
    // QPageSize takes the upright paper and QPageLayout turns it, so a landscape page of 297 by
    // 210 mm is passed as 210 by 297 with its orientation.
    const QPageSize size = page.paperSize == 9 ? QPageSize(QPageSize::A4)
                                               : QPageSize(page.orientation == QPageLayout::Portrait
                                                               ? QSizeF(page.paperWidth, page.paperHeight)
                                                               : QSizeF(page.paperHeight, page.paperWidth),
                                                           QPageSize::Millimeter);
    return QPageLayout(size, page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void RenderPage(QPainter &painter, const TPreparedPage &page, double deviceDpi)
{
    const TUnits units(deviceDpi);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TPreparedItem &item : page.items) {
        switch (item.object.kind) {
        // A band's item only records where the band lies; its objects are separate items.
        case TReportObjectKind::Band:
            break;
        case TReportObjectKind::Shape:
            DrawShape(painter, item, units);
            break;
        case TReportObjectKind::Line:
            DrawLine(painter, item, units);
            break;
        case TReportObjectKind::Text:
            DrawText(painter, item, units);
            break;
        }
    }
    painter.restore();
}

bool RenderReport(const TPreparedReport &report, QPagedPaintDevice &device, const QList<int> &pages)
{
    QList<int> order = pages;
    if (order.isEmpty())
        for (int i = 0; i < report.pages.size(); ++i)
            order.append(i);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const TPreparedPage *previous = nullptr;
    for (int index : order) {
        if (index < 0 || index >= report.pages.size())
            continue;
        const TPreparedPage &page = report.pages.at(index);
        if (previous) {
            // A sheet of another size or orientation needs its own layout;
            // otherwise the layout chosen in the print dialog stays.
            const QPageLayout wanted = PageLayoutOf(page);
            if (!PageLayoutOf(*previous).isEquivalentTo(wanted))
                device.setPageLayout(wanted);
            // A new layout has to be set before this call to apply to the sheet it starts.
            // Advancing only ahead of a second or later drawn page leaves no blank sheet at the
            // end or for a skipped index.
            device.newPage();
        }
        previous = &page;
        RenderPage(painter, page, device.logicalDpiX());
    }
    return painter.end();
}

bool WriteReportPdf(const TPreparedReport &report, const QString &path)
{
    if (report.pages.isEmpty())
        return false;
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Lumetra"));
    writer.setTitle(report.name);
    if (!writer.setPageLayout(PageLayoutOf(report.pages.first())))
        return false;
    return RenderReport(report, writer);
}
