/*
 * Replaces the access password through three entries and two buttons. Each edit runs
 * txtPasswordChange, which enables OK only when all three entries hold something; cmdOKClick then
 * hands the texts to ChangeAccessPassword and turns its outcome into a message and a choice of
 * which entries to empty. A successful change fills m_storedForm before the window closes, so a
 * listener of closed() can read StoredForm() at once. FormShow empties that result first, which is
 * how an empty stored form comes to mean that nothing was changed.
 */
#include "ui/access/PasswordChangeWindow.h"

#include "access/PasswordStore.h"
#include "base/MessageDialogs.h"
#include "storage/Text.h"
#include "ui/widgets/PasswordLook.h"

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

// Left edge, width and height are the same for the three rows, so only y varies. The entry goes 22
// pixels below y, which leaves 2 pixels under this 20 pixel label.
QLabel *RowLabel(QWidget *parent, const char *name, const QString &text, int y)
{
    QLabel *label = MakeLabel(parent, QLatin1String(name), text, Theme::Verdana(Theme::kLabel, true), Theme::kNavy);
    label->setGeometry(20, y, 351, 20);
    return label;
}

} // namespace

TPasswordChangeWindow::TPasswordChangeWindow()
    : TFixedWindow(QStringLiteral("frmPasswordChange"), QStringLiteral(" Cambia password"), QSize(411, 418),
                   Theme::kSteelBlue, Qt::white)
{
    panContainer = MakeCentredPanel(this, QSize(391, 398));
    shpBackground =
        MakeBackdrop(panContainer, QStringLiteral("shpBackground"), QRect(0, 0, 391, 340), Theme::kSteelBlue);
    imgLogo = MakeLockPanel(shpBackground, QStringLiteral("imgLogo"), QRect(19, 10, 353, 148),
                            QStringLiteral("Cambia password"),
                            QStringLiteral("Compila i campi qui sotto e premi OK per salvare la nuova password."));

    // Tops of the three labels, 56 pixels apart: 22 down to the entry plus its height of 30 leaves
    // 4 before the next label. The last entry ends at 278 + 22 + 30 = 330, inside the 340 pixel
    // backdrop.
    const int rows[] = {166, 222, 278};
    lblOldPassword = RowLabel(shpBackground, "lblOldPassword", QStringLiteral("Vecchia password:"), rows[0]);
    lblNewPassword = RowLabel(shpBackground, "lblNewPassword", QStringLiteral("Nuova password:"), rows[1]);
    lblConfirmation = RowLabel(shpBackground, "lblConfirmation", QStringLiteral("Conferma nuova password:"), rows[2]);
    // chopped(1) drops the colon at the end of the label, so "Vecchia password:" is passed on as
    // "Vecchia password". The label text must therefore keep ending in one character that can be
    // lost.
    txtPasswordOld =
        MakePasswordEntry(shpBackground, QStringLiteral("txtPasswordOld"), lblOldPassword->text().chopped(1),
                          effPasswordOld, QStringLiteral("effPasswordOld"), QRect(20, rows[0] + 22, 351, 30));
    txtPasswordNew =
        MakePasswordEntry(shpBackground, QStringLiteral("txtPasswordNew"), lblNewPassword->text().chopped(1),
                          effPasswordNew, QStringLiteral("effPasswordNew"), QRect(20, rows[1] + 22, 351, 30));
    txtConfirmation =
        MakePasswordEntry(shpBackground, QStringLiteral("txtConfirmation"), lblConfirmation->text().chopped(1),
                          effConfirmation, QStringLiteral("effConfirmation"), QRect(20, rows[2] + 22, 351, 30));
    lblOldPassword->setBuddy(txtPasswordOld);
    lblNewPassword->setBuddy(txtPasswordNew);
    lblConfirmation->setBuddy(txtConfirmation);

    cmdExit =
        MakePasswordButton(panContainer, QStringLiteral("cmdExit"), QStringLiteral("Chiudi"), QRect(0, 354, 120, 36));
    cmdOK = MakePasswordButton(panContainer, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(271, 354, 120, 36));
    // Matches the empty entries: textChanged is not connected yet, so txtPasswordChange has had no
    // chance to set this.
    cmdOK->setEnabled(false);
    setTabOrder(txtPasswordOld, txtPasswordNew);
    setTabOrder(txtPasswordNew, txtConfirmation);
    setTabOrder(txtConfirmation, cmdOK);
    setTabOrder(cmdOK, cmdExit);

    // Enter moves round the three entries and never presses OK.
    QLineEdit *ring[] = {txtPasswordOld, txtPasswordNew, txtConfirmation};
    // The remainder closes the ring: from the last entry, (2 + 1) % 3 = 0 leads back to the old
    // password. The lambda copies next, because it runs long after this loop has ended.
    for (int i = 0; i < 3; ++i) {
        QLineEdit *next = ring[(i + 1) % 3];
        connect(ring[i], &QLineEdit::textChanged, this, &TPasswordChangeWindow::txtPasswordChange);
        OnEnterKey(ring[i], [next] { next->setFocus(); });
    }
    connect(cmdOK, &QPushButton::clicked, this, &TPasswordChangeWindow::cmdOKClick);
    connect(cmdExit, &QPushButton::clicked, this, &TPasswordChangeWindow::cmdExitClick);
}

void TPasswordChangeWindow::FormShow()
{
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConfirmation->clear();
    // A result left from an earlier showing would look like a change made in this one.
    m_storedForm.clear();
    // clear() emits textChanged only if there was text to remove, so with entries already empty
    // the handler has to be called directly to settle OK.
    txtPasswordChange();
    txtPasswordOld->setFocus();
}

// A key release never changes a text without a change signal, so this one
// handler keeps OK in step with the three entries.
void TPasswordChangeWindow::txtPasswordChange()
{
    // Only blank entries are ruled out here. Whether the new password and its confirmation agree
    // is found out by ChangeAccessPassword, which answers NotConfirmed.
    cmdOK->setEnabled(!IsBlankLow(txtPasswordOld->text()) && !IsBlankLow(txtPasswordNew->text()) &&
                      !IsBlankLow(txtConfirmation->text()));
}

void TPasswordChangeWindow::cmdOKClick()
{
    const TPasswordChangeResult result = WithBusyCursor([this] {
        return ChangeAccessPassword(txtPasswordOld->text(), txtPasswordNew->text(), txtConfirmation->text());
    });
    switch (result.outcome) {
    // Only the wrong entry is emptied, so the new password need not be typed again. Emptying it
    // also disables OK through textChanged.
    case TPasswordChange::OldPasswordRefused:
        ShowPlainMessage(kOldRefused);
        txtPasswordOld->clear();
        txtPasswordOld->setFocus();
        break;
    case TPasswordChange::NotConfirmed:
    case TPasswordChange::NotStorable:
        // Both cases are put right by typing the new password twice again, so they differ only in
        // the message, and the old password stays in its entry.
        ShowPlainMessage(result.outcome == TPasswordChange::NotConfirmed ? kNotConfirmed : kNotStorable);
        txtPasswordNew->clear();
        txtConfirmation->clear();
        txtPasswordNew->setFocus();
        break;
    case TPasswordChange::Changed:
        // Set before close(), because closeEvent emits closed() during that call.
        m_storedForm = result.stored;
        ShowPlainMessage(kChanged);
        close();
        break;
    case TPasswordChange::ChangeFailure:
        // The window stays open with its entries as typed, so OK can be pressed again;
        // m_storedForm remains empty.
        ShowPlainMessage(kChangeFailure);
        break;
    }
}

void TPasswordChangeWindow::cmdExitClick()
{
    close();
}

void TPasswordChangeWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // click() goes through the button's own connection, so Escape and Chiudi share one way
        // out, through close() and closeEvent.
        cmdExit->click();
        return;
    }
    TFixedWindow::keyPressEvent(event);
}

void TPasswordChangeWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The typed passwords are not kept while the window waits hidden.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConfirmation->clear();
    // Comes last, when the entries are already empty. m_storedForm is left alone here, since it is
    // what tells the listener whether the password was changed.
    emit closed();
}
