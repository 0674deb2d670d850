#pragma once

#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The access-password window, the program's main window.
class TfrmPassword : public TFixedWindow {
    Q_OBJECT
public:
    TfrmPassword();

    QWidget *panContainer;
    TGradientPanel *shpSfondo;
    TGradientPanel *imgLogo;
    TGradientPanel *shpTitolo;
    QLabel *lblRigo05;
    TGradientPanel *effPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdEsci;
    QPushButton *btnCambiaPassword;
    // The stored form read by the last check (never the password itself).
    QLabel *lblMemory;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void txtPasswordChange();
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
};
