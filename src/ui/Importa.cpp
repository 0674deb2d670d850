/*
 * Shows what an import would do and collects the user's answer, without importing anything itself.
 * SetPlan has to fill the window before it is shown: it keeps the plan, writes the details and
 * calls ShowSummary. The summary and the state of the import button are both worked out again from
 * the plan whenever the duplicates box changes. The answer ends up in m_chosen, and either button
 * then closes the window.
 */
#include "ui/Importa.h"

#include "base/Guides.h"
#include "exchange/ImportReport.h"
#include "ui/DialogParts.h"
#include "ui/ReviewWindow.h"

#include <QAccessible>
#include <QKeyEvent>

namespace {

} // namespace

TfrmImporta::TfrmImporta(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmImporta"), QStringLiteral(" Importa schede prompt"), QSize(720, 560),
                    Theme::kExportBlue, Qt::white, true)
{
    panContainer = MakeCentredPanel(this, QSize(700, 540));

    shpSfondo = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->SetBorder(Theme::kExportBorder);
    shpSfondo->setGeometry(8, 8, 684, 65);
    imgLogo = MakeBanner(panContainer, QStringLiteral("imgLogo"), QStringLiteral("import"),
                         QStringLiteral("IMPORTAZIONE DI SCHEDE"), QRect(13, 13, 560, 55),
                         Theme::Verdana(Theme::kDialogCaption, true), Theme::kNavy);
    cmdGuida = new TPictureButton(panContainer, QStringLiteral("cmdGuida"), QStringLiteral("help"), QString(),
                                  QStringLiteral("Guida all'importazione e all'esportazione"));
    cmdGuida->setGeometry(630, 13, 50, 55);
    cmdGuida->SetIconPixels(46);
    cmdGuida->setToolTip(QStringLiteral("Visualizza la guida all'importazione e all'esportazione."));

    // Empty until SetPlan. The accessible name will carry the file's description, while the
    // accessible description set here says what that text stands for.
    lblFile = MakeLabel(panContainer, QStringLiteral("lblFile"), QString(), Theme::Verdana(Theme::kLabel, true),
                        Theme::kNavy);
    lblFile->setGeometry(12, 80, 676, 24);
    lblFile->setAccessibleDescription(QStringLiteral("File da importare"));

    shpRiepilogo = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpRiepilogo->setObjectName(QStringLiteral("shpRiepilogo"));
    shpRiepilogo->SetBorder(Theme::kExportBorder);
    shpRiepilogo->setGeometry(8, 108, 684, 196);
    lblRiepilogo = MakeLabel(shpRiepilogo, QStringLiteral("lblRiepilogo"), QString(), Theme::Tahoma(Theme::kLarge),
                             Qt::black, Qt::AlignLeft | Qt::AlignTop);
    lblRiepilogo->setGeometry(12, 8, 664, 182);
    lblRiepilogo->setWordWrap(true);
    lblRiepilogo->setAccessibleDescription(QStringLiteral("Riepilogo dell'importazione"));

    txtDettagli = new QPlainTextEdit(panContainer);
    txtDettagli->setObjectName(QStringLiteral("txtDettagli"));
    txtDettagli->setGeometry(8, 312, 684, 166);
    txtDettagli->setReadOnly(true);
    txtDettagli->setFont(Theme::Tahoma(Theme::kLabel));
    txtDettagli->setAccessibleName(QStringLiteral("Dettagli delle righe"));
    txtDettagli->setStyleSheet(
        Theme::Sheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid @ExportBorder; }")));

    chkDuplicati = new QCheckBox(QStringLiteral("Importa anche i duplicati"), panContainer);
    chkDuplicati->setObjectName(QStringLiteral("chkDuplicati"));
    chkDuplicati->setFont(Theme::Verdana(Theme::kLabel, true));
    chkDuplicati->setCursor(Qt::PointingHandCursor);
    chkDuplicati->setAccessibleName(chkDuplicati->text());
    chkDuplicati->setGeometry(12, 494, 330, 28);

    btnImporta = MakeCommandButton(panContainer, QStringLiteral("btnImporta"), QStringLiteral("import"),
                                   QStringLiteral("Importa"), QRect(434, 490, 122, 36));
    btnAnnulla = MakeCommandButton(panContainer, QStringLiteral("btnAnnulla"), QStringLiteral("door"),
                                   QStringLiteral("Annulla"), QRect(568, 490, 122, 36));
    AddClosingButton(btnAnnulla);
    // Tab goes from the choice to the two answers and only then to the details and the guide,
    // although the details were created first and stand higher in the window.
    setTabOrder(chkDuplicati, btnImporta);
    setTabOrder(btnImporta, btnAnnulla);
    setTabOrder(btnAnnulla, txtDettagli);
    setTabOrder(txtDettagli, cmdGuida);

    connect(btnImporta, &QPushButton::clicked, this, &TfrmImporta::btnImportaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmImporta::btnAnnullaClick);
    // toggled reports every change of state, whether it comes from the mouse, the keyboard or a
    // call to setChecked, so the summary cannot lag behind the box.
    connect(chkDuplicati, &QCheckBox::toggled, this, &TfrmImporta::chkDuplicatiClick);
    connect(cmdGuida, &QToolButton::clicked, this, &TfrmImporta::cmdGuidaClick);
}

// Keeps its own copy of the plan, since ShowSummary needs it again at each toggle, long after the
// caller's argument may be gone.
void TfrmImporta::SetPlan(const TImportPlan &plan, const QString &description, TImportSource::Format format)
{
    m_plan = plan;
    lblFile->setText(description);
    lblFile->setAccessibleName(description);
    QString details = ImportDetailsText(plan, format);
    if (details.isEmpty())
        details = QStringLiteral("Nessuna riga da segnalare: tutte le righe del file saranno importate come sono.");
    txtDettagli->setPlainText(details);
    // With no duplicates in the plan the box would change nothing, so it is disabled.
    chkDuplicati->setEnabled(!plan.duplicates.empty());
    // Needs m_plan already set, and must come before the choice of focus, which reads the enabled
    // state decided in here.
    ShowSummary();
    // The window opens on its answer: Enter imports, Tab reaches the rest.
    if (btnImporta->isEnabled())
        btnImporta->setFocus();
    else
        btnAnnulla->setFocus();
}

void TfrmImporta::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // "Importa" is the default answer: Enter gives it from anywhere but a
    // button of another meaning, and never flips the checkbox.
    if (enter && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = focusWidget();
        // These two buttons keep their own meaning, so the key goes on to the base class. With no
        // focused widget the pointer is null, differs from both, and Enter counts as "Importa".
        if (focus != btnAnnulla && focus != cmdGuida) {
            // Accepted even when the import button is disabled: with nothing to import, Enter does
            // nothing and goes no further. Otherwise click() takes the same path as the mouse.
            event->accept();
            if (btnImporta->isEnabled())
                btnImporta->click();
            return;
        }
    }
    TDialogWindow::keyPressEvent(event);
}

// Brings the text and the import button in line with the plan and the checkbox. If ToAdd gives 0
// without the duplicates and 3 with them, the button is disabled at first and becomes available
// when the box is ticked.
void TfrmImporta::ShowSummary()
{
    const QString summary = ImportSummaryLines(m_plan, chkDuplicati->isChecked()).join(QLatin1Char('\n'));
    lblRiepilogo->setText(summary);
    lblRiepilogo->setAccessibleName(summary);
    btnImporta->setEnabled(m_plan.ToAdd(chkDuplicati->isChecked()) > 0);
    // The text changes while the focus stays on the checkbox, so assistive tools have to be told
    // by an event that the label has a new name.
    QAccessibleEvent event(lblRiepilogo, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void TfrmImporta::btnImportaClick()
{
    // Set before close(), because closing can hand control back to whoever opened the window, and
    // the answer must be there by then.
    m_chosen = true;
    close();
}

void TfrmImporta::btnAnnullaClick()
{
    m_chosen = false;
    close();
}

void TfrmImporta::chkDuplicatiClick()
{
    ShowSummary();
}

void TfrmImporta::cmdGuidaClick()
{
    emit guideRequested(ExchangeGuide());
}
