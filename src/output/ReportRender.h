#pragma once

#include "output/Report.h"

#include <QList>
#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

// The paper of a prepared page, with no margins: every position on the page
// is measured from the paper's corner.
QPageLayout PageLayoutOf(const TPreparedPage &page);

// Draws one prepared page; the painter's origin is the paper's top-left
// corner and deviceDpi its resolution.
void RenderPage(QPainter &painter, const TPreparedPage &page, double deviceDpi);

// Draws the given pages (0-based, in the order given; all when empty) on a
// printer or PDF writer whose page layout is already set. False when the
// device cannot be painted on.
bool RenderReport(const TPreparedReport &report, QPagedPaintDevice &device, const QList<int> &pages = {});

// Writes the whole report as a PDF file; false when the file cannot be written.
bool WriteReportPdf(const TPreparedReport &report, const QString &path);
