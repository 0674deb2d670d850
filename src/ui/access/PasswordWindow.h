#pragma once

#include "ui/widgets/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The access-password window, the program's main window.
class TPasswordWindow : public TFixedWindow {
    Q_OBJECT
public:
    TPasswordWindow();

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
    TGradientPanel *shpBackground;
    TGradientPanel *imgLogo;
    TGradientPanel *shpHeading;
    QLabel *lblInstruction;
    TGradientPanel *effPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdExit;
    QPushButton *btnChangePassword;
    QString m_storedForm;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void txtPasswordChange();
    void cmdOKClick();
    void cmdExitClick();
    void btnChangePasswordClick();
};
