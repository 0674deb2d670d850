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
    QLabel *imgLogo;
    TGradientPanel *shpTitolo;
    QLabel *lblRigo05;
    TGradientPanel *effPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdEsci;
    QPushButton *btnCambiaPassword;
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
