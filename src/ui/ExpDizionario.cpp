/*
 * Shows the cards of an archive in an editable grid and exports them. SetArchivePath has to run
 * before FormShow, which loads the rows into the grid's model. From then on the Excel export works
 * on the model's rows, while the other formats are handed the archive path. A second, independent
 * thread is the hint bar: mouse moves over a button write its hint there, and moves over the bare
 * areas clear it. Guides are not opened here but asked for through the guideRequested signal.
 */
#include "ui/ExpDizionario.h"

#include "base/Guides.h"
#include "base/MessageDialogs.h"
#include "base/OpenURL.h"
#include "output/Export.h"
#include "storage/Text.h"
#include "ui/ExportFormats.h"
#include "ui/WindowFlow.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QProgressDialog>

namespace {

// The same text goes to the button when it is built and to the hint bar on a mouse move, so the
// two cannot drift apart.
QString EsportaHint()
{
    return QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
}

QString GuidaHint()
{
    return QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
}

QString EsciHint()
{
    return QStringLiteral("Esci da questo ambiente di lavoro.");
}

TPictureButton *PictureButton(QWidget *parent, const char *name, const char *icon, const QString &hint,
                              const QRect &geometry)
{
    auto *button = new TPictureButton(parent, QLatin1String(name), QLatin1String(icon), QString(), hint);
    button->setGeometry(geometry);
    // The icon size follows the shorter side less 4 pixels, so it fits whichever way the button is
    // stretched: 49 by 50 gives 45, and 40 by 50 gives 36.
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
    // Has to come before the column widths at the end: a header without a model has no sections,
    // and resizeSection would do nothing.
    setModel(m_content);
    setFont(Theme::Tahoma(Theme::kText));
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A single click only selects a cell; a double click, the edit key or plain typing opens its
    // editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab leaves the grid instead of walking from cell to cell, so the keyboard can get back to
    // the buttons without crossing the whole archive.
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
    // The minimum otherwise comes from the style and may be larger than the 21 pixels wanted here,
    // so it is lowered first.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(21);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *columns = horizontalHeader();
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Widths are matched to columns by index alone: entry c of ExportColumn describes column c of
    // the model, and both must keep the same order.
    for (int c = 0; c < kExportGridColumns; ++c)
        columns->resizeSection(c, ExportColumn(c).width);
}

// Moves the text of an open cell editor into the model and closes the editor. Until then that text
// exists only in the editor, so an export would miss the last thing typed. Does nothing when no
// cell is being edited.
void TExportGrid::CommitOpenEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // indexWidget also finds an editor opened by the delegate, and the cell being edited is the
    // current one. A null result leaves nothing to commit.
    if (QWidget *editor = indexWidget(currentIndex())) {
        // Commit comes first: closing the editor alone would drop the typed text. NoHint keeps the
        // view from opening the editor of a neighbouring cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---------------------------------------------------------------------------

TfrmExpDizionario::TfrmExpDizionario(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmExpDizionario"), QStringLiteral(" Esporta archivio prompt in Excel"),
                    QSize(862, 560), Theme::kExportBlue, Qt::white, false)
{
    // The positions below are fixed pixels inside this panel. The strips leave a margin of 8: 8 +
    // 821 = 829 of 837 across, and 493 + 32 = 525 of 533 down.
    panContainer = MakeCentredPanel(this, QSize(837, 533));

    // Created before the banner and the buttons, which are its siblings and lie over it: among
    // siblings the later one is drawn on top, so a later background would cover them.
    shpSfondo = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->SetBorder(Theme::kExportBorder);
    shpSfondo->setGeometry(8, 8, 821, 65);
    BuildBanner();
    icoHand = MakePicture(panContainer, QStringLiteral("icoHand"), QStringLiteral("hand"), QRect(528, 32, 31, 25));
    cmdEsporta = PictureButton(panContainer, "cmdEsporta", "excel", EsportaHint(), QRect(566, 15, 49, 50));
    cmdGuida = PictureButton(panContainer, "cmdGuida", "help", GuidaHint(), QRect(670, 13, 50, 55));
    cmdEsci = PictureButton(panContainer, "cmdEsci", "door", EsciHint(), QRect(766, 15, 40, 50));
    // The first callback receives the format picked by the user, the second asks for the exchange
    // guide, which is a different one from the guide behind cmdGuida.
    cmdAltriFormati = MakeFormatsButton(
        panContainer, QRect(620, 15, 44, 50), [this](TExchangeFormat format) { ExportFormat(format); },
        [this] { emit guideRequested(ExchangeGuide()); });
    // Tab follows the order of creation, and cmdAltriFormati was created last although it stands
    // between the Excel and help buttons. These two calls put it back in its visible place:
    // cmdEsporta, cmdAltriFormati, cmdGuida, cmdEsci.
    setTabOrder(cmdEsporta, cmdAltriFormati);
    setTabOrder(cmdAltriFormati, cmdGuida);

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

    // The viewport is listed beside the grid because it is the widget that receives the mouse
    // moves over the cells; the grid alone would leave an old hint standing there.
    for (QWidget *area : {static_cast<QWidget *>(this), panContainer, static_cast<QWidget *>(grdRecords),
                          grdRecords->viewport(), static_cast<QWidget *>(shpInfo), static_cast<QWidget *>(shpSfondo)})
        OnMouseMove(area, [this] { FormMouseMove(); });
    // A move over a button is the button's alone: it must not reach the panel
    // behind it, whose own handler would clear the button's hint at once.
    for (QWidget *button : {cmdEsporta, cmdAltriFormati, cmdGuida, cmdEsci})
        button->setAttribute(Qt::WA_NoMousePropagation);
    OnMouseMove(cmdAltriFormati, [this] { cmdAltriFormatiMouseMove(); });
    OnMouseMove(cmdEsporta, [this] { cmdEsportaMouseMove(); });
    OnMouseMove(cmdGuida, [this] { cmdGuidaMouseMove(); });
    OnMouseMove(cmdEsci, [this] { cmdEsciMouseMove(); });

    connect(cmdEsporta, &QToolButton::clicked, this, &TfrmExpDizionario::cmdEsportaClick);
    connect(cmdGuida, &QToolButton::clicked, this, &TfrmExpDizionario::cmdGuidaClick);
    connect(cmdEsci, &QToolButton::clicked, this, &TfrmExpDizionario::cmdEsciClick);
    AddClosingButton(cmdEsci);
}

// Positions here are relative to imgLogo, not to the panel. The words start at 60, clear of the
// icon that ends at 4 + 45 = 49, and reach the right edge at 60 + 445 = 505.
void TfrmExpDizionario::BuildBanner()
{
    imgLogo = new QWidget(panContainer);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(13, 13, 505, 55);
    MakePicture(imgLogo, QStringLiteral("imgLogoIcona"), QStringLiteral("excel"), QRect(4, 5, 45, 45));
    QLabel *words = MakeLabel(imgLogo, QStringLiteral("imgLogoTesto"), QStringLiteral("ESPORTAZIONE IN EXCEL"),
                              Theme::Verdana(Theme::kBanner, true), Theme::kBannerGreen);
    words->setGeometry(60, 0, 445, 55);
}

// The label is placed by hand, without a layout, so it must be resized after each text or a longer
// hint would be cut at the width of the one before. An empty text clears the bar.
void TfrmExpDizionario::ShowHint(const QString &text)
{
    panInfo->setText(text);
    panInfo->adjustSize();
}

// Only stores the path; the reading waits for FormShow, so a path set after that does not change
// the grid by itself.
void TfrmExpDizionario::SetArchivePath(const QString &path)
{
    m_archivePath = TrimLow(path);
}

void TfrmExpDizionario::FormShow()
{
    // A large archive takes a moment to read.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Silently([this] {
        // This return leaves only the lambda, so the cursor is still restored and the grid still
        // gets the focus when there is no path.
        if (m_archivePath.isEmpty())
            return;
        TExportRows rows = LoadExportRows(m_archivePath);
        // An archive that yields no rows leaves the model as it was. The rows are not const so
        // that they can be moved into the model, sparing a second copy of a large archive.
        if (!rows.IsEmpty())
            grdRecords->Content()->SetRows(std::move(rows));
    });
    // Override cursors form a stack, so each set needs exactly one restore, or the whole
    // application would keep the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    grdRecords->setFocus();
}

// Commits the open edit, asks for consent, writes the rows with a progress dialog and then reports
// according to the outcome. A refusal ends it before anything is written.
void TfrmExpDizionario::cmdEsportaClick()
{
    grdRecords->CommitOpenEdit();
    // Yes writes over the earlier Lumetra.xls: Enter alone must not.
    if (!AskConfirmationDefaultNo(ExportAskText()))
        return;

    const TExportRows &rows = grdRecords->Content()->Rows();
    const int total = rows.Count();
    TExportOutcome outcome;
    {
        // Shows itself only when the export lasts; meanwhile the window stays
        // responsive, and the user may give up, keeping the earlier file.
        QProgressDialog progress(QStringLiteral("Esportazione delle schede in Excel in corso..."),
                                 QStringLiteral("Annulla"), 0, total, this);
        progress.setObjectName(QStringLiteral("dlgProgresso"));
        progress.setWindowTitle(QStringLiteral(" Esportazione in Excel"));
        progress.setAccessibleName(QStringLiteral("Esportazione in Excel"));
        // With a modal dialog setValue also processes pending events. Blocking this window
        // meanwhile keeps the user from editing the grid or starting a second export while the
        // rows are being written.
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // The callback's result tells the writer whether to go on. The progress is set before
        // wasCanceled is read, so a click on "Annulla" handled during setValue stops the export in
        // the same call.
        outcome = WriteExportFile(ExportFilePath(), rows, [this, &progress, total](int done) {
            progress.setValue(done);
            emit exportProgress(done, total);
            return !progress.wasCanceled();
        });
    }

    // The block above has already destroyed the progress dialog, so the messages below never
    // appear together with it.
    switch (outcome) {
    case TExportOutcome::Written:
        // The quotes around the path keep a folder with blanks in one piece when it is handed over
        // for opening.
        if (AskConfirmation(ExportDoneAskText()))
            TMisc::Open(QLatin1Char('"') + ExportFilePath() + QLatin1Char('"'));
        break;
    case TExportOutcome::Failed:
        ShowPlainMessage(ExportFailureText());
        break;
    // The user asked for this outcome, so no message follows.
    case TExportOutcome::Cancelled:
        break;
    }
}

void TfrmExpDizionario::cmdEsciClick()
{
    close();
}

void TfrmExpDizionario::cmdGuidaClick()
{
    emit guideRequested(ExportGuide());
}

// Runs for the bare areas and empties the bar. A button's hint therefore stays until the pointer
// crosses one of them.
void TfrmExpDizionario::FormMouseMove()
{
    ShowHint(QString());
}

void TfrmExpDizionario::cmdEsportaMouseMove()
{
    ShowHint(EsportaHint());
}

void TfrmExpDizionario::cmdGuidaMouseMove()
{
    ShowHint(GuidaHint());
}

void TfrmExpDizionario::cmdEsciMouseMove()
{
    ShowHint(EsciHint());
}

void TfrmExpDizionario::cmdAltriFormatiMouseMove()
{
    ShowHint(FormatsHint());
}

// Passes on the stored archive path, not the grid's rows, unlike cmdEsportaClick. The format is
// captured by value, so the lambda does not depend on the argument.
void TfrmExpDizionario::ExportFormat(TExchangeFormat format)
{
    Guarded([this, format] { RunFormatExport(this, m_archivePath, format); });
}
