/*
 * Shows the archive's cards in an editable grid and writes them to an Excel file. SetArchivePath
 * has to come before the window is shown, because FormShow loads the rows from that path into the
 * grid's model. The Excel export then writes the model's rows, with a progress dialog that can
 * stop it, while the other formats are handed the archive path instead. Moves of the mouse feed
 * the hint bar: each button puts its own text there and the areas around them clear it.
 */
#include "ui/exchange/ExportWindow.h"

#include "base/Guides.h"
#include "base/MessageDialogs.h"
#include "base/OpenURL.h"
#include "output/Export.h"
#include "storage/Text.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/widgets/ExportFormats.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QProgressDialog>

namespace {

// Used both as the button's own hint and as the text of the bar below the grid, so the two stay
// the same.
QString ExportHint()
{
    return QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
}

QString HelpHint()
{
    return QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
}

QString ExitHint()
{
    return QStringLiteral("Esci da questo ambiente di lavoro.");
}

// The icon is four pixels smaller than the shorter side of the button: 49 by 50 gives 45, and 40
// by 50 gives 36.
TPictureButton *PictureButton(QWidget *parent, const char *name, const char *icon, const QString &hint,
                              const QRect &geometry)
{
    auto *button = new TPictureButton(parent, QLatin1String(name), QLatin1String(icon), QString(), hint);
    button->setGeometry(geometry);
    button->SetIconPixels(std::min(geometry.width(), geometry.height()) - 4);
    return button;
}

} // namespace

QString ExportAskText()
{
    return QStringLiteral("L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero "
                          "di schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
}

QString ExportDoneAskText()
{
    return QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                          "Si vuole aprire il file di Excel?");
}

QString ExportFailureText()
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                          "Accertarsi che il file di Excel non sia gi\u00E0 aperto.");
}

// ---------------------------------------------------------------------------

TExportGrid::TExportGrid(QWidget *parent) : QTableView(parent), m_content(new TExportGridModel(this))
{
    // The model comes first because the header has no columns to size until there is one, and the
    // widths are set at the end.
    setModel(m_content);
    setFont(Theme::Tahoma(Theme::kText));
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double click, the edit key or simply typing opens a cell, so an edit may still be open
    // when the user starts the export; CommitOpenEdit deals with that.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab moves on to the next control instead of the next cell.
    setTabKeyNavigation(false);
    setAccessibleName(QStringLiteral("Schede dell'archivio"));
    setStyleSheet(Theme::Sheet(
        QStringLiteral("QTableView { background: white; alternate-background-color: @MistBlue;"
                       " gridline-color: @WorkingArea; border: 1px solid @ExportBorder;"
                       " selection-background-color: @ExportBlue; selection-color: black; }"
                       "QHeaderView::section { background: @SoftBlue; color: @Navy; border: none;"
                       " border-right: 1px solid @LightSteelBlue; border-bottom: 1px solid @LightSteelBlue;"
                       " padding: 2px 4px; }")));

    // Rows of one fixed height keep an archive of many thousands of cards quick.
    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(21);
    // Neither the user nor the content can change a row's height, so the view need not measure the
    // rows.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *columns = horizontalHeader();
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < kExportGridColumns; ++c)
        columns->resizeSection(c, ExportColumn(c).width);
}

// Puts the text of a cell still being edited into the model. Without it an export started in
// mid-edit would write the cell's earlier value. It does nothing when no editor is open.
void TExportGrid::CommitOpenEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        // NoHint ends the edit without opening an editor in a neighbouring cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---------------------------------------------------------------------------

TExportWindow::TExportWindow(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmExport"), QStringLiteral(" Esporta archivio prompt in Excel"),
                    QSize(862, 560), Theme::kExportBlue, Qt::white, false)
{
    panContainer = MakeCentredPanel(this, QSize(837, 533));

    // Created before the banner and the buttons: among siblings Qt paints later widgets on top, so
    // this backdrop stays behind them. The same holds for shpInfo and panInfo further down.
    shpBackground = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpBackground->setObjectName(QStringLiteral("shpBackground"));
    shpBackground->SetBorder(Theme::kExportBorder);
    shpBackground->setGeometry(8, 8, 821, 65);
    BuildBanner();
    icoHand = MakePicture(panContainer, QStringLiteral("icoHand"), QStringLiteral("hand"), QRect(528, 32, 31, 25));
    cmdExport = PictureButton(panContainer, "cmdExport", "excel", ExportHint(), QRect(566, 15, 49, 50));
    cmdHelp = PictureButton(panContainer, "cmdHelp", "help", HelpHint(), QRect(670, 13, 50, 55));
    cmdExit = PictureButton(panContainer, "cmdExit", "door", ExitHint(), QRect(766, 15, 40, 50));
    // Both callbacks capture this window: a chosen format goes to ExportFormat, and a request for
    // help leaves through the same signal as the help button's.
    cmdOtherFormats = MakeFormatsButton(
        panContainer, QRect(620, 15, 44, 50), [this](TExchangeFormat format) { ExportFormat(format); },
        [this] { emit guideRequested(ExchangeGuide()); });
    // This button is created after help and exit but stands between export and help, so the tab
    // order has to be set by hand.
    setTabOrder(cmdExport, cmdOtherFormats);
    setTabOrder(cmdOtherFormats, cmdHelp);

    grdRecords = new TExportGrid(panContainer);
    grdRecords->setObjectName(QStringLiteral("grdRecords"));
    grdRecords->setGeometry(8, 80, 821, 409);

    shpInfo = new TGradientPanel(panContainer, Theme::kSlateBlue, Theme::kSlateBlue);
    shpInfo->setObjectName(QStringLiteral("shpInfo"));
    shpInfo->SetBorder(Theme::kSlateBlue);
    shpInfo->setGeometry(8, 493, 821, 32);
    panInfo = MakeLabel(panContainer, QStringLiteral("panInfo"), QString(), Theme::Tahoma(Theme::kText), Qt::white);
    panInfo->setAccessibleName(QStringLiteral("Barra dei suggerimenti"));
    panInfo->move(14, 499);
    ShowHint(QStringLiteral("Esportazione archivio in Microsoft Excel."));

    // These areas clear the hint. The grid's viewport is listed apart from the grid because a
    // scrolling view receives its mouse moves there.
    for (QWidget *area :
         {static_cast<QWidget *>(this), panContainer, static_cast<QWidget *>(grdRecords), grdRecords->viewport(),
          static_cast<QWidget *>(shpInfo), static_cast<QWidget *>(shpBackground)})
        OnMouseMove(area, [this] { FormMouseMove(); });
    // A move over a button is the button's alone: it must not reach the panel
    // behind it, whose own handler would clear the button's hint at once.
    for (QWidget *button : {cmdExport, cmdOtherFormats, cmdHelp, cmdExit})
        button->setAttribute(Qt::WA_NoMousePropagation);
    OnMouseMove(cmdOtherFormats, [this] { cmdOtherFormatsMouseMove(); });
    OnMouseMove(cmdExport, [this] { cmdExportMouseMove(); });
    OnMouseMove(cmdHelp, [this] { cmdHelpMouseMove(); });
    OnMouseMove(cmdExit, [this] { cmdExitMouseMove(); });

    connect(cmdExport, &QToolButton::clicked, this, &TExportWindow::cmdExportClick);
    connect(cmdHelp, &QToolButton::clicked, this, &TExportWindow::cmdHelpClick);
    connect(cmdExit, &QToolButton::clicked, this, &TExportWindow::cmdExitClick);
    AddClosingButton(cmdExit);
}

// Needs panContainer to exist, and is called after the backdrop is made so that the logo lies over
// it.
void TExportWindow::BuildBanner()
{
    imgLogo = new QWidget(panContainer);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(13, 13, 505, 55);
    MakePicture(imgLogo, QStringLiteral("imgLogoIcon"), QStringLiteral("excel"), QRect(4, 5, 45, 45));
    QLabel *words = MakeLabel(imgLogo, QStringLiteral("imgLogoWords"), QStringLiteral("ESPORTAZIONE IN EXCEL"),
                              Theme::Verdana(Theme::kBanner, true), Theme::kBannerGreen);
    words->setGeometry(60, 0, 445, 55);
}

// The label was only moved into place, never given a size, so it must be fitted to each new text
// or a longer hint would be cut off. An empty text clears the bar.
void TExportWindow::ShowHint(const QString &text)
{
    panInfo->setText(text);
    panInfo->adjustSize();
}

// Only keeps the trimmed path; the rows are read when the window is shown.
void TExportWindow::SetArchivePath(const QString &path)
{
    m_archivePath = TrimLow(path);
}

void TExportWindow::FormShow()
{
    // A large archive takes a moment to read.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The returns inside leave only this lambda, so the wait cursor is always restored and the
    // grid focused after it, whether or not rows were loaded.
    Silently([this] {
        if (m_archivePath.isEmpty())
            return;
        // Read into a local first, so a failed load leaves the grid's model untouched.
        TExportRows rows;
        try {
            rows = LoadExportRows(m_archivePath);
        } catch (const std::exception &error) {
            // Only a gone archive is news; any other failure shows an empty grid, as before.
            if (!WarnIfArchiveGone(error, m_archivePath))
                throw;
            return;
        }
        // An archive without rows does not replace what the model holds. The rows are moved rather
        // than copied, as there may be very many.
        if (!rows.IsEmpty())
            grdRecords->Content()->SetRows(std::move(rows));
    });
    QGuiApplication::restoreOverrideCursor();
    grdRecords->setFocus();
}

void TExportWindow::cmdExportClick()
{
    // Must come before the rows are taken from the model, and happens even if the question below
    // is answered with no.
    grdRecords->CommitOpenEdit();
    // Yes writes over the earlier Lumetra.xls: Enter alone must not.
    if (!AskConfirmationDefaultNo(ExportAskText()))
        return;

    // A reference to the model's own rows, not a copy, so they must stay unchanged while the file
    // is written; the window-modal dialog keeps the user out of the grid meanwhile.
    const TExportRows &rows = grdRecords->Content()->Rows();
    const int total = rows.Count();
    TExportOutcome outcome;
    {
        // Shows itself only when the export lasts; meanwhile the window stays
        // responsive, and the user may give up, keeping the earlier file.
        QProgressDialog progress(QStringLiteral("Esportazione delle schede in Excel in corso..."),
                                 QStringLiteral("Annulla"), 0, total, this);
        progress.setObjectName(QStringLiteral("dlgProgress"));
        progress.setWindowTitle(QStringLiteral(" Esportazione in Excel"));
        progress.setAccessibleName(QStringLiteral("Esportazione in Excel"));
        // Being modal also makes setValue process pending events, which is how a click on Annulla
        // gets noticed during the export.
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // The callback's result decides whether writing goes on: true continues, false asks to
        // stop. setValue runs first, so a click handled in that call already counts in
        // wasCanceled.
        outcome = WriteExportFile(ExportFilePath(), rows, [this, &progress, total](int done) {
            progress.setValue(done);
            emit exportProgress(done, total);
            return !progress.wasCanceled();
        });
    }

    // By now the progress dialog is gone, as its block has ended, so no message appears on top of
    // it. A cancelled export says nothing, since the user asked for it.
    switch (outcome) {
    case TExportOutcome::Written:
        if (AskConfirmation(ExportDoneAskText()))
            TMisc::Open(QLatin1Char('"') + ExportFilePath() + QLatin1Char('"'));
        break;
    case TExportOutcome::Failed:
        ShowPlainMessage(ExportFailureText());
        break;
    case TExportOutcome::Cancelled:
        break;
    }
}

void TExportWindow::cmdExitClick()
{
    close();
}

// The window does not open the guide itself; it passes the page on to whoever listens to
// guideRequested.
void TExportWindow::cmdHelpClick()
{
    emit guideRequested(ExportGuide());
}

// Reached when the pointer is over the background or the grid, where no button's hint applies.
void TExportWindow::FormMouseMove()
{
    ShowHint(QString());
}

void TExportWindow::cmdExportMouseMove()
{
    ShowHint(ExportHint());
}

void TExportWindow::cmdHelpMouseMove()
{
    ShowHint(HelpHint());
}

void TExportWindow::cmdExitMouseMove()
{
    ShowHint(ExitHint());
}

void TExportWindow::cmdOtherFormatsMouseMove()
{
    ShowHint(FormatsHint());
}

// Works from the archive's path and not from the rows in the grid, unlike the Excel export.
void TExportWindow::ExportFormat(TExchangeFormat format)
{
    Guarded([this, format] { RunFormatExport(this, m_archivePath, format); });
}
