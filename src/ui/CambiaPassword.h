#pragma once

#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Changes the access password.
class TfrmCambiaPassword : public TFixedWindow {
    Q_OBJECT
public:
    TfrmCambiaPassword();

    QWidget *panContainer;
    QPushButton *cmdEsci;
    QPushButton *cmdOK;
    QLabel *lblMemory;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdEsciClick();
};
