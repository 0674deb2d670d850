#include "ui/CambiaPassword.h"

#include "app/WindowFlow.h"
#include "ui/AppWindows.h"
#include "ui/Password.h"

#include <QCloseEvent>

TfrmCambiaPassword::TfrmCambiaPassword()
    : TFixedWindow(QStringLiteral("frmCambiaPassword"), QStringLiteral(" Cambia password"), QSize(411, 418),
                   QColor(0x46, 0x82, 0xB4), Qt::white)
{
    panContainer = MakeCentredPanel(this, QSize(391, 398));
    cmdEsci = new QPushButton(QStringLiteral("Chiudi"), panContainer);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setGeometry(0, 360, 120, 32);
    cmdOK = new QPushButton(QStringLiteral("OK"), panContainer);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(271, 360, 120, 32);
    cmdOK->setEnabled(false);
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent *event)
{
    event->accept();
    TfrmPassword *password = AppWindows().frmPassword;
    password->txtPassword->clear();
    password->lblMemory->clear();
    SwitchWindow(password, this);
    password->txtPassword->setFocus();
}
