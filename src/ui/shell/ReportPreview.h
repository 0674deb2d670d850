#pragma once

#include "output/Report.h"

#include <QAction>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

// The print preview: the prepared pages at 100 %, with only Print, Zoom,
// Full screen and Close. Nothing on the pages can be edited.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    TReportPreview(QWidget *owner, const TPreparedReport &report);
    const TPreparedReport &Report() const { return m_report; }

    QToolBar *tlbCommands;
    QAction *actPrint, *actFullScreen, *actClose;
    QToolButton *btnZoom;
    QPrintPreviewWidget *prvPages;

private slots:
    void actPrintTriggered();
    void actFullScreenToggled(bool on);
    void prvPagesPaintRequested(QPrinter *printer);

private:
    void SetZoom(double factor);

    TPreparedReport m_report;
    QPrinter m_printer;
};

// Shows the prepared report in the preview, modal and maximized, until the
// user closes it; its Print goes through PrintReport.
void PreviewReport(QWidget *owner, const TPreparedReport &report);
