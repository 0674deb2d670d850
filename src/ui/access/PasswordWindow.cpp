/*
 * Asks for the access password and reports by signals, leaving the next step to the listener. OK
 * and Enter both lead to cmdOKClick, which passes the typed text to CheckAccessPassword and keeps
 * the stored form that comes back. An accepted password emits accessGranted; the other outcomes
 * show a message and leave the window open. Leaving goes through closeEvent, which emits closed,
 * and the button for changing the password only emits a request.
 */
#include "ui/access/PasswordWindow.h"

#include "access/PasswordStore.h"
#include "base/MessageDialogs.h"
#include "base/Settings.h"
#include "storage/Text.h"
#include "ui/widgets/PasswordLook.h"

#include <QCloseEvent>

namespace {
const QString kWrongPassword = QStringLiteral("Attenzione: password errata.");
const QString kReadFailure =
    QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password. "
                   "Si consiglia di reinstallare il software.");

} // namespace

TPasswordWindow::TPasswordWindow()
    : TFixedWindow(QStringLiteral("frmPassword"), QStringLiteral(" Lumetra - Accesso"), QSize(388, 405),
                   Theme::kSteelBlue, Qt::white)
{
    panContainer = MakeCentredPanel(this, QSize(368, 385));
    shpBackground =
        MakeBackdrop(panContainer, QStringLiteral("shpBackground"), QRect(0, 0, 368, 300), Theme::kSteelBlue);
    imgLogo =
        MakeLockPanel(shpBackground, QStringLiteral("imgLogo"), QRect(20, 12, 328, 160), QStringLiteral("Password"),
                      QStringLiteral("Proteggi l'accesso all'applicazione con una password a tua scelta.<br>"
                                     "Per il primo accesso usa la password iniziale <b>%1</b>.")
                          .arg(QLatin1String(Settings::InitialPassword)));
    shpHeading = MakeBackdrop(shpBackground, QStringLiteral("shpHeading"), QRect(10, 186, 348, 102), Theme::kLightBlue);
    lblInstruction =
        MakeLabel(shpHeading, QStringLiteral("lblInstruction"), QStringLiteral("Immetti la password e premi OK."),
                  Theme::Verdana(Theme::kLabel, true), Theme::kNavy);
    lblInstruction->setGeometry(12, 14, 324, 22);
    txtPassword = MakePasswordEntry(shpHeading, QStringLiteral("txtPassword"), lblInstruction->text(), effPassword,
                                    QStringLiteral("effPassword"), QRect(10, 50, 254, 30));
    lblInstruction->setBuddy(txtPassword);
    // Shares a row with the entry, which ends at 10 + 254 = 264, so a gap of 10 pixels is left
    // between them.
    cmdOK = MakePasswordButton(shpHeading, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(274, 50, 62, 30));
    // The entry is still empty and its signal not yet connected, so the first state has to be set
    // by hand.
    cmdOK->setEnabled(false);
    cmdExit =
        MakePasswordButton(panContainer, QStringLiteral("cmdExit"), QStringLiteral("Esci"), QRect(0, 330, 120, 36));
    btnChangePassword = MakePasswordButton(panContainer, QStringLiteral("btnChangePassword"),
                                           QStringLiteral("Cambia password"), QRect(188, 330, 180, 36));
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, btnChangePassword);
    setTabOrder(btnChangePassword, cmdExit);

    connect(txtPassword, &QLineEdit::textChanged, this, &TPasswordWindow::txtPasswordChange);
    // Enter calls the slot directly and not through cmdOK, so the button being disabled does not
    // stop it. The blank test here keeps the same rule for both ways in.
    OnEnterKey(txtPassword, [this] {
        if (!IsBlankLow(txtPassword->text()))
            cmdOKClick();
    });
    connect(cmdOK, &QPushButton::clicked, this, &TPasswordWindow::cmdOKClick);
    connect(cmdExit, &QPushButton::clicked, this, &TPasswordWindow::cmdExitClick);
    connect(btnChangePassword, &QPushButton::clicked, this, &TPasswordWindow::btnChangePasswordClick);
}

void TPasswordWindow::FormShow()
{
    // Only the focus is set. Emptying the entry is left to ClearEntry, which the owner of the
    // window calls when it wants that.
    txtPassword->setFocus();
}

void TPasswordWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

void TPasswordWindow::ClearEntry()
{
    // Removing text emits textChanged, so OK is disabled as well. The focus does not move;
    // FocusEntry is there for that.
    txtPassword->clear();
    m_storedForm.clear();
}

void TPasswordWindow::FocusEntry()
{
    txtPassword->setFocus();
}

// A key release never changes the text without a change signal, so this one
// handler keeps OK in step with the entry.
void TPasswordWindow::txtPasswordChange()
{
    cmdOK->setEnabled(!IsBlankLow(txtPassword->text()));
}

void TPasswordWindow::cmdOKClick()
{
    const TAccessCheckResult result = WithBusyCursor([this] { return CheckAccessPassword(txtPassword->text()); });
    // Kept whatever the outcome, and before the switch, so that StoredForm() is already up to date
    // for a listener of accessGranted.
    m_storedForm = result.stored;
    switch (result.outcome) {
    case TAccessCheck::Accepted:
        // A directly connected listener runs to its end inside this emit, so the typed text is
        // still in the entry while it works and goes only afterwards.
        emit accessGranted();
        // The typed password is not kept once it has done its work.
        txtPassword->clear();
        break;
    case TAccessCheck::Refused:
        ShowPlainMessage(kWrongPassword);
        // Emptying the entry disables OK, which may be the button that had the focus, so the focus
        // is then given back to the entry.
        txtPassword->clear();
        txtPassword->setFocus();
        break;
    case TAccessCheck::ReadFailure:
        // A failed read says nothing about the typed password, so it stays in the entry and OK can
        // be pressed again.
        ShowPlainMessage(kReadFailure);
        break;
    }
}

void TPasswordWindow::cmdExitClick()
{
    // Goes through closeEvent, so closed() is emitted just as when the window is closed from its
    // title bar.
    close();
}

void TPasswordWindow::btnChangePasswordClick()
{
    // The typed text and the stored form stay as they are until ClearEntry is called.
    emit changePasswordRequested();
}
