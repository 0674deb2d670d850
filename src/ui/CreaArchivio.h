#pragma once

#include "ui/ArchiveWindows.h"

#include <QLabel>
#include <QLineEdit>

// Creates a new, empty archive under a name the user types.
class TfrmCreaArchivio : public TArchiveWindow {
    Q_OBJECT
public:
    TfrmCreaArchivio();

    // The full path of the archive the last try created or tried to create.
    const QString &CreatedPath() const { return m_createdPath; }

signals:
    // Closed, after creating or not: the start window takes over.
    void closed();

private:
    TGradientPanel *bkgFile;
    TGradientPanel *shpNome;
    QLabel *lblNomeArchivio;
    QLineEdit *txtFile;
    QLabel *lblCaratteri;
    QLabel *icoArchivio;
    TGradientPanel *shpPulsanti;
    TPictureButton *btnApplica, *btnAnnulla;

    QString m_createdPath;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;

private slots:
    void btnApplicaClick();
    void btnAnnullaClick();
};
