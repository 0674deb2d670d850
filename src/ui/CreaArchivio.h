#pragma once

#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>

// Creates a new, empty archive under a name the user types.
class TfrmCreaArchivio : public TKeptWindow {
    Q_OBJECT
public:
    TfrmCreaArchivio();

    TGradientPanel *icoIstruzioni;
    TPictureButton *imgGuida;
    TGradientPanel *bkgFile;
    TGradientPanel *shpNome;
    QLabel *lblNomeArchivio;
    QLineEdit *txtFile;
    QLabel *lblCaratteri;
    QLabel *icoArchivio;
    TGradientPanel *shpPulsanti;
    TPictureButton *btnApplica, *btnAnnulla;

    QLabel *lblFile;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;

private slots:
    void btnApplicaClick();
    void btnAnnullaClick();
    void imgGuidaClick();
};
