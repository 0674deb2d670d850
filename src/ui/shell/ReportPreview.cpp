/*
 * Shows a prepared report in a modal window where the user can zoom, go full screen or print. The
 * preview widget draws nothing by itself: it emits paintRequested, and the slot renders m_report
 * on the printer that comes with the signal. Printing takes a separate path through PrintReport,
 * which sets up a printer of its own, so m_printer serves the preview alone.
 */
#include "ui/shell/ReportPreview.h"

#include "output/ReportRender.h"
#include "ui/shell/ReportPrinting.h"
#include "ui/shell/WindowFlow.h"

#include <QIcon>
#include <QMenu>
#include <QVBoxLayout>

namespace {
QIcon Icon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}
} // namespace

// The window keeps its own copy of the report, because pages are drawn on request, after the
// constructor has returned.
TReportPreview::TReportPreview(QWidget *owner, const TPreparedReport &report)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_report(report), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral(" Anteprima di stampa - %1").arg(report.name));
    setAccessibleName(windowTitle().trimmed());
    setModal(true);
    // The size it returns to from full screen or when un-maximized.
    resize(1016, 713);
    setWindowState(Qt::WindowMaximized);

    m_printer.setFullPage(true);
    m_printer.setDocName(report.name);
    // The first page's paper is used for the whole preview. An empty report has no first page, and
    // the printer then keeps its default layout.
    if (!report.pages.isEmpty())
        m_printer.setPageLayout(PageLayoutOf(report.pages.first()));

    tlbCommands = new QToolBar(this);
    tlbCommands->setObjectName(QStringLiteral("tlbCommands"));
    tlbCommands->setAccessibleName(QStringLiteral("Comandi dell'anteprima"));
    tlbCommands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbCommands->setIconSize(QSize(22, 22));

    actPrint = tlbCommands->addAction(Icon("print"), QStringLiteral("Stampa"));
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actPrint->setShortcut(QKeySequence::Print);

    btnZoom = new QToolButton(tlbCommands);
    btnZoom->setObjectName(QStringLiteral("btnZoom"));
    btnZoom->setText(QStringLiteral("Zoom"));
    btnZoom->setAccessibleName(QStringLiteral("Zoom"));
    btnZoom->setIcon(Icon("find"));
    btnZoom->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnZoom->setPopupMode(QToolButton::InstantPopup);
    auto *zoomMenu = new QMenu(btnZoom);
    zoomMenu->setObjectName(QStringLiteral("mnuZoom"));
    // prvPages is created further down. The lambdas read the member only when an entry is chosen,
    // so the menu can be built before it.
    zoomMenu->addAction(QStringLiteral("Ingrandisci"), this, [this] { prvPages->zoomIn(); });
    zoomMenu->addAction(QStringLiteral("Riduci"), this, [this] { prvPages->zoomOut(); });
    zoomMenu->addSeparator();
    // percent is captured by value, as the loop variable is gone when the entry is clicked; 75
    // becomes the factor 0.75.
    for (int percent : {50, 75, 100, 150, 200})
        zoomMenu->addAction(QStringLiteral("%1%").arg(percent), this, [this, percent] { SetZoom(percent / 100.0); });
    zoomMenu->addSeparator();
    zoomMenu->addAction(QStringLiteral("Larghezza pagina"), this, [this] { prvPages->fitToWidth(); });
    zoomMenu->addAction(QStringLiteral("Pagina intera"), this, [this] { prvPages->fitInView(); });
    btnZoom->setMenu(zoomMenu);
    tlbCommands->addWidget(btnZoom);

    actFullScreen = tlbCommands->addAction(Icon("fullscreen"), QStringLiteral("Schermo intero"));
    actFullScreen->setObjectName(QStringLiteral("actFullScreen"));
    actFullScreen->setCheckable(true);
    actFullScreen->setShortcut(QKeySequence(Qt::Key_F11));

    actClose = tlbCommands->addAction(Icon("exit"), QStringLiteral("Chiudi"));
    actClose->setObjectName(QStringLiteral("actClose"));

    prvPages = new QPrintPreviewWidget(&m_printer, this);
    prvPages->setObjectName(QStringLiteral("prvPages"));
    prvPages->setAccessibleName(QStringLiteral("Pagine dell'anteprima"));
    prvPages->setViewMode(QPrintPreviewWidget::SinglePageView);
    SetZoom(1.0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbCommands);
    layout->addWidget(prvPages, 1);

    // Has to be connected before the window is first shown, because the widget gets its pages from
    // this slot.
    connect(prvPages, &QPrintPreviewWidget::paintRequested, this, &TReportPreview::prvPagesPaintRequested);
    connect(actPrint, &QAction::triggered, this, &TReportPreview::actPrintTriggered);
    connect(actFullScreen, &QAction::toggled, this, &TReportPreview::actFullScreenToggled);
    connect(actClose, &QAction::triggered, this, &QDialog::close);
}

// Needs prvPages to exist. A fit to width or to the whole page follows the window's size; custom
// mode ends that and holds the given factor, 1.0 being 100 %.
void TReportPreview::SetZoom(double factor)
{
    prvPages->setZoomMode(QPrintPreviewWidget::CustomZoom);
    prvPages->setZoomFactor(factor);
}

void TReportPreview::actPrintTriggered()
{
    PrintReport(this, m_report);
}

void TReportPreview::actFullScreenToggled(bool on)
{
    // Switching off always leads to the maximized state, whatever came before: a window the user
    // had un-maximized comes back filling the screen.
    setWindowState(on ? Qt::WindowFullScreen : Qt::WindowMaximized);
}

void TReportPreview::prvPagesPaintRequested(QPrinter *printer)
{
    RenderReport(m_report, *printer);
}

void PreviewReport(QWidget *owner, const TPreparedReport &report)
{
    // A local object, so the dialog and its copy of the report are gone once ExecDialog returns.
    TReportPreview preview(owner, report);
    ExecDialog(preview);
}
