/*
 * Takes the old password and the new one twice, and leaves the checking and storing to
 * ChangeAccessPassword. The outcome picks the message, the entries to empty and whether the window
 * closes. The OK button, the Chiudi button and Escape all close through closeEvent, which empties
 * the entries and emits closed(). m_storedForm is emptied at each showing and filled on a
 * successful change, so it belongs to the latest showing.
 */
#include "ui/CambiaPassword.h"

#include "access/PasswordStore.h"
#include "base/MessageDialogs.h"
#include "storage/Text.h"
#include "ui/PasswordLook.h"
#include "ui/WindowFlow.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {
const QString kOldRefused = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral("Attenzione: la nuova password non \u00E8 stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
const QString kNotStorable =
    QStringLiteral("Attenzione: la nuova password contiene caratteri che non possono essere memorizzati, "
                   "come il simbolo dell'euro o le lettere di alfabeti non latini. "
                   "E' necessario reinserire entrambi i valori.");
const QString kChanged = QStringLiteral("Modifica della password completata con successo.");
const QString kChangeFailure =
    QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della password. "
                   "Si consiglia di reinstallare il software.");

QLabel *RowLabel(QWidget *parent, const char *name, const QString &text, int y)
{
    QLabel *label = MakeLabel(parent, QLatin1String(name), text, Theme::Verdana(Theme::kLabel, true), Theme::kNavy);
    label->setGeometry(20, y, 351, 20);
    return label;
}

} // namespace

TfrmCambiaPassword::TfrmCambiaPassword()
    : TFixedWindow(QStringLiteral("frmCambiaPassword"), QStringLiteral(" Cambia password"), QSize(411, 418),
                   Theme::kSteelBlue, Qt::white)
{
    panContainer = MakeCentredPanel(this, QSize(391, 398));
    shpSfondo = MakeBackdrop(panContainer, QStringLiteral("shpSfondo"), QRect(0, 0, 391, 340), Theme::kSteelBlue);
    imgLogo =
        MakeLockPanel(shpSfondo, QStringLiteral("imgLogo"), QRect(19, 10, 353, 148), QStringLiteral("Cambia password"),
                      QStringLiteral("Compila i campi qui sotto e premi OK per salvare la nuova password."));

    // Each row has a 20-pixel label and, 22 pixels below its top, a 30-pixel entry. The first
    // entry runs from 188 to 218, 4 pixels above the next label, and the last ends at 330 inside
    // the 340-pixel backdrop.
    const int rows[] = {166, 222, 278};
    lblRigo05 = RowLabel(shpSfondo, "lblRigo05", QStringLiteral("Vecchia password:"), rows[0]);
    lblRigo06 = RowLabel(shpSfondo, "lblRigo06", QStringLiteral("Nuova password:"), rows[1]);
    lblRigo07 = RowLabel(shpSfondo, "lblRigo07", QStringLiteral("Conferma nuova password:"), rows[2]);
    // chopped(1) drops the final colon, so the entry gets "Vecchia password" as its name. The
    // labels must therefore exist before the entries.
    txtPasswordOld =
        MakePasswordEntry(shpSfondo, QStringLiteral("txtPasswordOld"), lblRigo05->text().chopped(1), effPasswordOld,
                          QStringLiteral("effPasswordOld"), QRect(20, rows[0] + 22, 351, 30));
    txtPasswordNew =
        MakePasswordEntry(shpSfondo, QStringLiteral("txtPasswordNew"), lblRigo06->text().chopped(1), effPasswordNew,
                          QStringLiteral("effPasswordNew"), QRect(20, rows[1] + 22, 351, 30));
    txtConferma = MakePasswordEntry(shpSfondo, QStringLiteral("txtConferma"), lblRigo07->text().chopped(1), effConferma,
                                    QStringLiteral("effConferma"), QRect(20, rows[2] + 22, 351, 30));
    // The buddy link ties each label to its entry for assistive tools. The texts hold no
    // ampersand, so no shortcut key comes with it.
    lblRigo05->setBuddy(txtPasswordOld);
    lblRigo06->setBuddy(txtPasswordNew);
    lblRigo07->setBuddy(txtConferma);

    cmdEsci =
        MakePasswordButton(panContainer, QStringLiteral("cmdEsci"), QStringLiteral("Chiudi"), QRect(0, 354, 120, 36));
    cmdOK = MakePasswordButton(panContainer, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(271, 354, 120, 36));
    cmdOK->setEnabled(false);
    // Each call puts the second control right after the first, so the chain has to be built from
    // front to back. It also places OK before Chiudi, although Chiudi was created first.
    setTabOrder(txtPasswordOld, txtPasswordNew);
    setTabOrder(txtPasswordNew, txtConferma);
    setTabOrder(txtConferma, cmdOK);
    setTabOrder(cmdOK, cmdEsci);

    // Enter moves round the three entries and never presses OK.
    QLineEdit *ring[] = {txtPasswordOld, txtPasswordNew, txtConferma};
    for (int i = 0; i < 3; ++i) {
        // The remainder closes the ring: 0 leads to 1, 1 to 2, and 2 back to 0. The lambda below
        // copies the pointer because this variable ends with each pass.
        QLineEdit *next = ring[(i + 1) % 3];
        connect(ring[i], &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordChange);
        OnEnterKey(ring[i], [next] { next->setFocus(); });
    }
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

void TfrmCambiaPassword::FormShow()
{
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    m_storedForm.clear();
    // Called directly because clearing an entry that is already empty sends no textChanged, and OK
    // would then keep its earlier state.
    txtPasswordChange();
    txtPasswordOld->setFocus();
}

// A key release never changes a text without a change signal, so this one
// handler keeps OK in step with the three entries.
void TfrmCambiaPassword::txtPasswordChange()
{
    // Whether the two new entries match is not tested here; that comes back from
    // ChangeAccessPassword as NotConfirmed.
    cmdOK->setEnabled(!IsBlankLow(txtPasswordOld->text()) && !IsBlankLow(txtPasswordNew->text()) &&
                      !IsBlankLow(txtConferma->text()));
}

void TfrmCambiaPassword::cmdOKClick()
{
    // The entries are read inside the call, and the messages below appear after WithBusyCursor has
    // returned.
    const TPasswordChangeResult result = WithBusyCursor(
        [this] { return ChangeAccessPassword(txtPasswordOld->text(), txtPasswordNew->text(), txtConferma->text()); });
    switch (result.outcome) {
    case TPasswordChange::OldPasswordRefused:
        ShowPlainMessage(kOldRefused);
        // The new password and its confirmation stay, so the user retypes one entry. Emptying it
        // also turns OK off through textChanged.
        txtPasswordOld->clear();
        txtPasswordOld->setFocus();
        break;
    // Both outcomes concern the new password, so they empty the same pair and keep the old one.
    case TPasswordChange::NotConfirmed:
    case TPasswordChange::NotStorable:
        ShowPlainMessage(result.outcome == TPasswordChange::NotConfirmed ? kNotConfirmed : kNotStorable);
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus();
        break;
    case TPasswordChange::Changed:
        // Set before close(), because closeEvent emits closed() and a receiver may read
        // StoredForm() at that point.
        m_storedForm = result.stored;
        ShowPlainMessage(kChanged);
        close();
        break;
    case TPasswordChange::ChangeFailure:
        // The window stays open with its entries untouched, so OK remains enabled for another try.
        ShowPlainMessage(kChangeFailure);
        break;
    }
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}

void TfrmCambiaPassword::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Goes through the button so that Escape and Chiudi share one path; the return keeps the
        // base class from handling the key as well.
        cmdEsci->click();
        return;
    }
    TFixedWindow::keyPressEvent(event);
}

void TfrmCambiaPassword::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The typed passwords are not kept while the window waits hidden.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    // Sent last, when the entries are already empty; m_storedForm is left in place for the
    // receiver.
    emit closed();
}
