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

    // The stored form read by the last check (never the password itself).
    const QString &StoredForm() const { return m_storedForm; }
    // Back from the password change: an empty entry and no stored form kept.
    void ClearEntry();
    void FocusEntry();

signals:
    void accessGranted();
    void changePasswordRequested();
    // The main window closed: the program ends.
    void closed();

private:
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
    QString m_storedForm;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void txtPasswordChange();
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
};
