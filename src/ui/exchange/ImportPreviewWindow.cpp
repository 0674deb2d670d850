/*
 * Shows what an import would add to the archive and records the user's answer, without writing
 * anything itself. SetPlan keeps a copy of the plan and fills in the file description, the row
 * details and the summary. ShowSummary works out the totals and the state of the import button
 * from that copy and the duplicates checkbox, so it runs again at each toggle. The answer stays in
 * m_chosen and in the checkbox, where the caller reads it once the window has closed.
 */
#include "ui/exchange/ImportPreviewWindow.h"

#include "base/Guides.h"
#include "exchange/ImportReport.h"
#include "ui/widgets/DialogParts.h"
#include "ui/widgets/ReviewWindow.h"

#include <QAccessible>
#include <QKeyEvent>

namespace {

} // namespace

TImportPreviewWindow::TImportPreviewWindow(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmImportPreview"), QStringLiteral(" Importa schede prompt"),
                    QSize(720, 560), Theme::kExportBlue, Qt::white, true)
{
    // Children of this panel are placed in its own 700 by 540 coordinates, not in those of the
    // window.
    panContainer = MakeCentredPanel(this, QSize(700, 540));

    shpBackground = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpBackground->setObjectName(QStringLiteral("shpBackground"));
    shpBackground->SetBorder(Theme::kExportBorder);
    shpBackground->setGeometry(8, 8, 684, 65);
    imgLogo = MakeBanner(panContainer, QStringLiteral("imgLogo"), QStringLiteral("import"),
                         QStringLiteral("IMPORTAZIONE DI SCHEDE"), QRect(13, 13, 560, 55),
                         Theme::Verdana(Theme::kDialogCaption, true), Theme::kNavy);
    cmdHelp = new TPictureButton(panContainer, QStringLiteral("cmdHelp"), QStringLiteral("help"), QString(),
                                 QStringLiteral("Guida all'importazione e all'esportazione"));
    cmdHelp->setGeometry(630, 13, 50, 55);
    cmdHelp->SetIconPixels(46);
    cmdHelp->setToolTip(QStringLiteral("Visualizza la guida all'importazione e all'esportazione."));

    lblFile = MakeLabel(panContainer, QStringLiteral("lblFile"), QString(), Theme::Verdana(Theme::kLabel, true),
                        Theme::kNavy);
    lblFile->setGeometry(12, 80, 676, 24);
    lblFile->setAccessibleDescription(QStringLiteral("File da importare"));

    shpSummary = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpSummary->setObjectName(QStringLiteral("shpSummary"));
    shpSummary->SetBorder(Theme::kExportBorder);
    shpSummary->setGeometry(8, 108, 684, 196);
    // The label is a child of the summary panel, so its place counts from the panel's corner: 12 +
    // 664 = 676 stays inside the panel's width of 684.
    lblSummary = MakeLabel(shpSummary, QStringLiteral("lblSummary"), QString(), Theme::Tahoma(Theme::kLarge), Qt::black,
                           Qt::AlignLeft | Qt::AlignTop);
    lblSummary->setGeometry(12, 8, 664, 182);
    lblSummary->setWordWrap(true);
    lblSummary->setAccessibleDescription(QStringLiteral("Riepilogo dell'importazione"));

    txtDetails = new QPlainTextEdit(panContainer);
    txtDetails->setObjectName(QStringLiteral("txtDetails"));
    txtDetails->setGeometry(8, 312, 684, 166);
    txtDetails->setReadOnly(true);
    txtDetails->setFont(Theme::Tahoma(Theme::kLabel));
    txtDetails->setAccessibleName(QStringLiteral("Dettagli delle righe"));
    txtDetails->setStyleSheet(
        Theme::Sheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid @ExportBorder; }")));

    chkDuplicates = new QCheckBox(QStringLiteral("Importa anche i duplicati"), panContainer);
    chkDuplicates->setObjectName(QStringLiteral("chkDuplicates"));
    chkDuplicates->setFont(Theme::Verdana(Theme::kLabel, true));
    chkDuplicates->setCursor(Qt::PointingHandCursor);
    chkDuplicates->setAccessibleName(chkDuplicates->text());
    chkDuplicates->setGeometry(12, 494, 330, 28);

    btnImport = MakeCommandButton(panContainer, QStringLiteral("btnImport"), QStringLiteral("import"),
                                  QStringLiteral("Importa"), QRect(434, 490, 122, 36));
    btnCancel = MakeCommandButton(panContainer, QStringLiteral("btnCancel"), QStringLiteral("door"),
                                  QStringLiteral("Annulla"), QRect(568, 490, 122, 36));
    AddClosingButton(btnCancel);
    // Each call puts its second widget right after its first, so the four calls form one chain and
    // must stay in this order: checkbox, import, cancel, details, help.
    setTabOrder(chkDuplicates, btnImport);
    setTabOrder(btnImport, btnCancel);
    setTabOrder(btnCancel, txtDetails);
    setTabOrder(txtDetails, cmdHelp);

    connect(btnImport, &QPushButton::clicked, this, &TImportPreviewWindow::btnImportClick);
    connect(btnCancel, &QPushButton::clicked, this, &TImportPreviewWindow::btnCancelClick);
    connect(chkDuplicates, &QCheckBox::toggled, this, &TImportPreviewWindow::chkDuplicatesClick);
    connect(cmdHelp, &QToolButton::clicked, this, &TImportPreviewWindow::cmdHelpClick);
}

// Fills the window from a plan. The plan must be stored before ShowSummary runs, because the
// summary is computed from m_plan and not from the argument.
void TImportPreviewWindow::SetPlan(const TImportPlan &plan, const QString &description, TImportSource::Format format)
{
    m_plan = plan;
    lblFile->setText(description);
    lblFile->setAccessibleName(description);
    QString details = ImportDetailsText(plan, format);
    if (details.isEmpty())
        details = QStringLiteral("Nessuna riga da segnalare: tutte le righe del file saranno importate come sono.");
    txtDetails->setPlainText(details);
    // With no duplicates in the plan there is nothing for the box to decide, so it is greyed out.
    chkDuplicates->setEnabled(!plan.duplicates.empty());
    // This also enables or disables the import button, so it has to come before the focus is
    // chosen below.
    ShowSummary();
    // The window opens on its answer: Enter imports, Tab reaches the rest.
    if (btnImport->isEnabled())
        btnImport->setFocus();
    else
        btnCancel->setFocus();
}

void TImportPreviewWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // "Importa" is the default answer: Enter gives it from anywhere but a
    // button of another meaning, and never flips the checkbox.
    if (enter && event->modifiers() == Qt::NoModifier) {
        // This may be null when no child has the focus; null is neither of the two excluded
        // buttons, so Enter still means import.
        QWidget *focus = focusWidget();
        if (focus != btnCancel && focus != cmdHelp) {
            // The key is taken even when the import button is disabled: with nothing to add, Enter
            // does nothing and the window stays open.
            event->accept();
            if (btnImport->isEnabled())
                btnImport->click();
            return;
        }
    }
    TDialogWindow::keyPressEvent(event);
}

// Brings the summary and the import button in line with the checkbox. If ToAdd gives 0 without
// duplicates and 3 with them, the button is disabled until the box is ticked, and disabled again
// when it is cleared.
void TImportPreviewWindow::ShowSummary()
{
    const QString summary = ImportSummaryLines(m_plan, chkDuplicates->isChecked()).join(QLatin1Char('\n'));
    lblSummary->setText(summary);
    lblSummary->setAccessibleName(summary);
    btnImport->setEnabled(m_plan.ToAdd(chkDuplicates->isChecked()) > 0);
    // Tells assistive tools that the totals changed, since the focus can stay on the checkbox
    // while the label's text is replaced.
    QAccessibleEvent event(lblSummary, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void TImportPreviewWindow::btnImportClick()
{
    // Set before closing, so that whatever runs on the close already finds the answer. The flag
    // starts as false, so a window closed without either button counts as not chosen.
    m_chosen = true;
    close();
}

void TImportPreviewWindow::btnCancelClick()
{
    // Written out rather than left to the initial value, so that a choice made at an earlier
    // showing does not survive a cancel.
    m_chosen = false;
    close();
}

void TImportPreviewWindow::chkDuplicatesClick()
{
    ShowSummary();
}

void TImportPreviewWindow::cmdHelpClick()
{
    // The window only asks for the guide; showing it is left to whoever is connected to the
    // signal.
    emit guideRequested(ExchangeGuide());
}
