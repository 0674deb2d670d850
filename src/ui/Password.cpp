#include "ui/Password.h"

#include "app/WindowFlow.h"
#include "storage/Text.h"
#include "ui/AppWindows.h"
#include "ui/Avvio.h"
#include "ui/CambiaPassword.h"

#include <QCloseEvent>

TfrmPassword::TfrmPassword()
    : TFixedWindow(QStringLiteral("frmPassword"), QStringLiteral(" Lumetra - Accesso"), QSize(388, 405),
                   QColor(0x46, 0x82, 0xB4), Qt::white)
{
    panContainer = MakeCentredPanel(this, QSize(368, 385));
    shpSfondo = new TGradientPanel(panContainer, QColor(0x46, 0x82, 0xB4), Qt::white);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->SetBorder(Qt::white);
    shpSfondo->setGeometry(0, 0, 368, 320);
    imgLogo = MakePicture(shpSfondo, QStringLiteral("imgLogo"), QStringLiteral("padlock"), QRect(20, 10, 328, 160));
    shpTitolo = new TGradientPanel(shpSfondo, QColor(0xAD, 0xD8, 0xE6), Qt::white);
    shpTitolo->setObjectName(QStringLiteral("shpTitolo"));
    shpTitolo->SetBorder(Qt::white);
    shpTitolo->setGeometry(10, 190, 348, 110);
    lblRigo05 = MakeLabel(shpTitolo, QStringLiteral("lblRigo05"), QStringLiteral("Immetti la password e premi OK."),
                          MakeFont(QStringLiteral("Verdana"), 13));
    lblRigo05->setGeometry(12, 12, 324, 24);
    effPassword = new TGradientPanel(shpTitolo, Qt::yellow, Qt::yellow);
    effPassword->setObjectName(QStringLiteral("effPassword"));
    effPassword->SetBorderGradient(Qt::yellow, Qt::white, 2);
    effPassword->setGeometry(8, 46, 254, 36);
    txtPassword = new QLineEdit(shpTitolo);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setAccessibleName(lblRigo05->text());
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setFont(MakeFont(QStringLiteral("Verdana"), 14, true));
    txtPassword->setGeometry(11, 49, 248, 30);
    cmdOK = new QPushButton(QStringLiteral("OK"), shpTitolo);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(272, 49, 66, 30);
    cmdOK->setEnabled(false);
    cmdEsci = new QPushButton(QStringLiteral("Esci"), panContainer);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setGeometry(0, 340, 120, 32);
    btnCambiaPassword = new QPushButton(QStringLiteral("Cambia password"), panContainer);
    btnCambiaPassword->setObjectName(QStringLiteral("btnCambiaPassword"));
    btnCambiaPassword->setGeometry(208, 340, 160, 32);
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();
    AttachFocusHighlight(txtPassword, effPassword);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    OnEnterKey(txtPassword, [this] {
        if (cmdOK->isEnabled())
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

void TfrmPassword::closeEvent(QCloseEvent *event)
{
    event->accept();
    Terminate();
}

void TfrmPassword::txtPasswordChange()
{
    cmdOK->setEnabled(!TrimLow(txtPassword->text()).isEmpty());
}

void TfrmPassword::cmdOKClick()
{
    // Until the stored password is checked, any entry lets the user in.
    SwitchWindow(AppWindows().frmAvvio, this);
}

void TfrmPassword::cmdEsciClick()
{
    close();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    SwitchWindow(AppWindows().frmCambiaPassword, this);
}
