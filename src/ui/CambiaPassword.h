#pragma once

#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Changes the access password: the old one, then the new one twice.
class TfrmCambiaPassword : public TFixedWindow {
    Q_OBJECT
public:
    TfrmCambiaPassword();

    // The new stored form after a change (a hash, never the password itself).
    const QString &StoredForm() const { return m_storedForm; }

signals:
    // Closed after a change or not: the password window takes over.
    void closed();

private:
    QWidget *panContainer;
    TGradientPanel *shpSfondo;
    TGradientPanel *imgLogo;
    QLabel *lblRigo05;
    QLabel *lblRigo06;
    QLabel *lblRigo07;
    TGradientPanel *effPasswordOld;
    TGradientPanel *effPasswordNew;
    TGradientPanel *effConferma;
    QLineEdit *txtPasswordOld;
    QLineEdit *txtPasswordNew;
    QLineEdit *txtConferma;
    QPushButton *cmdEsci;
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
    void cmdEsciClick();
};
