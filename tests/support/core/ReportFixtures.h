#pragma once

// Helpers the report tests share: drawing a prepared page into a picture and
// reading the pages of a written PDF file.

#include "output/Report.h"
#include "output/ReportRender.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

inline double PixelsPerMm(double dpi)
{
    return dpi / 25.4;
}

inline QImage RenderToImage(const TPreparedPage &page, double dpi)
{
    const double scale = PixelsPerMm(dpi);
    QImage image(qRound(page.paperWidth * scale), qRound(page.paperHeight * scale), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, page, dpi);
    painter.end();
    return image;
}

// Whether some pixel inside the area (millimetres) stands out from background.
inline bool HasInk(const QImage &image, const QRectF &mm, double dpi, QColor background)
{
    const double scale = PixelsPerMm(dpi);
    const QRect area = QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale)
                           .toAlignedRect()
                           .intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) > 60 || qAbs(c.green() - background.green()) > 60 ||
                qAbs(c.blue() - background.blue()) > 60)
                return true;
        }
    return false;
}

// count list lines, numbered from 1 and padded as result lines are.
inline QStringList NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("%1  Titolo %1").arg(i, 5));
    return lines;
}

// The media boxes of a PDF file's pages, in points (width × height).
inline QList<QSizeF> PdfPageSizes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    QList<QSizeF> sizes;
    static const QRegularExpression page(QStringLiteral(
        R"(/Type\s*/Page(?![a-zA-Z])[^>]*?/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\])"));
    auto it = page.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        sizes.append(QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                            match.captured(4).toDouble() - match.captured(2).toDouble()));
    }
    return sizes;
}
