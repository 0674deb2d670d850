#pragma once

#include "ui/widgets/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Changes the access password: the old one, then the new one twice.
class TPasswordChangeWindow : public TFixedWindow {
    Q_OBJECT
public:
    TPasswordChangeWindow();

    // The new stored form after a change (a hash, never the password itself).
    const QString &StoredForm() const { return m_storedForm; }

signals:
    // Closed after a change or not: the password window takes over.
    void closed();

private:
    QWidget *panContainer;
    TGradientPanel *shpBackground;
    TGradientPanel *imgLogo;
    QLabel *lblOldPassword;
    QLabel *lblNewPassword;
    QLabel *lblConfirmation;
    TGradientPanel *effPasswordOld;
    TGradientPanel *effPasswordNew;
    TGradientPanel *effConfirmation;
    QLineEdit *txtPasswordOld;
    QLineEdit *txtPasswordNew;
    QLineEdit *txtConfirmation;
    QPushButton *cmdExit;
    QPushButton *cmdOK;
    QString m_storedForm;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    // Escape does what the Chiudi button does.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void txtPasswordChange();
    void cmdOKClick();
    void cmdExitClick();
};
