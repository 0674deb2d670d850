/*
 * Runs the access check from the typed password to its outcome. A change in the entry switches OK
 * on or off. OK, or Enter in an entry that is not blank, leads to cmdOKClick, which calls
 * CheckAccessPassword and keeps the stored form it read, then emits a signal or shows a message.
 * The window opens no other window itself: its signals tell the rest of the program what to do
 * next.
 */
#include "ui/Password.h"

#include "access/PasswordStore.h"
#include "base/MessageDialogs.h"
#include "base/Settings.h"
#include "storage/Text.h"
#include "ui/PasswordLook.h"
#include "ui/WindowFlow.h"

#include <QCloseEvent>

namespace {
const QString kWrongPassword = QStringLiteral("Attenzione: password errata.");
const QString kReadFailure =
    QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password. "
                   "Si consiglia di reinstallare il software.");

} // namespace

TfrmPassword::TfrmPassword()
    : TFixedWindow(QStringLiteral("frmPassword"), QStringLiteral(" Lumetra - Accesso"), QSize(388, 405),
                   Theme::kSteelBlue, Qt::white)
{
    panContainer = MakeCentredPanel(this, QSize(368, 385));
    shpSfondo = MakeBackdrop(panContainer, QStringLiteral("shpSfondo"), QRect(0, 0, 368, 300), Theme::kSteelBlue);
    imgLogo = MakeLockPanel(shpSfondo, QStringLiteral("imgLogo"), QRect(20, 12, 328, 160), QStringLiteral("Password"),
                            QStringLiteral("Proteggi l'accesso all'applicazione con una password a tua scelta.<br>"
                                           "Per il primo accesso usa la password iniziale <b>%1</b>.")
                                .arg(QLatin1String(Settings::InitialPassword)));
    shpTitolo = MakeBackdrop(shpSfondo, QStringLiteral("shpTitolo"), QRect(10, 186, 348, 102), Theme::kLightBlue);
    lblRigo05 = MakeLabel(shpTitolo, QStringLiteral("lblRigo05"), QStringLiteral("Immetti la password e premi OK."),
                          Theme::Verdana(Theme::kLabel, true), Theme::kNavy);
    lblRigo05->setGeometry(12, 14, 324, 22);
    // Also sets effPassword, which is passed by reference. The label must exist by now, as its
    // text becomes the entry's accessible name.
    txtPassword = MakePasswordEntry(shpTitolo, QStringLiteral("txtPassword"), lblRigo05->text(), effPassword,
                                    QStringLiteral("effPassword"), QRect(10, 50, 254, 30));
    lblRigo05->setBuddy(txtPassword);
    cmdOK = MakePasswordButton(shpTitolo, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(274, 50, 62, 30));
    // textChanged comes only with a change, so the handler does not run for the empty entry the
    // window starts with; OK has to be off from here.
    cmdOK->setEnabled(false);
    cmdEsci =
        MakePasswordButton(panContainer, QStringLiteral("cmdEsci"), QStringLiteral("Esci"), QRect(0, 330, 120, 36));
    btnCambiaPassword = MakePasswordButton(panContainer, QStringLiteral("btnCambiaPassword"),
                                           QStringLiteral("Cambia password"), QRect(188, 330, 180, 36));
    // Each call places its second widget behind its first, so the chain is built from the front:
    // entry, OK, Cambia password, Esci. Without it the order of creation would count, with Esci
    // before Cambia password.
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, btnCambiaPassword);
    setTabOrder(btnCambiaPassword, cmdEsci);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    // Enter calls the slot directly, past the button, so a disabled OK would not hold it back; the
    // blank test is repeated here.
    OnEnterKey(txtPassword, [this] {
        if (!IsBlankLow(txtPassword->text()))
            cmdOKClick();
    });
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

void TfrmPassword::FormShow()
{
    txtPassword->setFocus();
}

// Reached from Esci, through close(), and from the title bar alike, so closed() is emitted
// whichever way the user leaves.
void TfrmPassword::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

// Clearing a filled entry also emits textChanged, which turns OK off again.
void TfrmPassword::ClearEntry()
{
    txtPassword->clear();
    m_storedForm.clear();
}

void TfrmPassword::FocusEntry()
{
    txtPassword->setFocus();
}

// A key release never changes the text without a change signal, so this one
// handler keeps OK in step with the entry.
void TfrmPassword::txtPasswordChange()
{
    cmdOK->setEnabled(!IsBlankLow(txtPassword->text()));
}

void TfrmPassword::cmdOKClick()
{
    const TAccessCheckResult result = WithBusyCursor([this] { return CheckAccessPassword(txtPassword->text()); });
    // Kept for every outcome and before any signal goes out, so a slot of accessGranted can
    // already read StoredForm().
    m_storedForm = result.stored;
    switch (result.outcome) {
    case TAccessCheck::Accepted:
        emit accessGranted();
        // The typed password is not kept once it has done its work.
        txtPassword->clear();
        break;
    case TAccessCheck::Refused:
        ShowPlainMessage(kWrongPassword);
        // Emptying the entry disables OK through txtPasswordChange; the focus goes back so the
        // next attempt can be typed at once.
        txtPassword->clear();
        txtPassword->setFocus();
        break;
    case TAccessCheck::ReadFailure:
        // Here the entry keeps its text, so OK stays enabled and the same password can be tried
        // again.
        ShowPlainMessage(kReadFailure);
        break;
    }
}

void TfrmPassword::cmdEsciClick()
{
    close();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    emit changePasswordRequested();
}
