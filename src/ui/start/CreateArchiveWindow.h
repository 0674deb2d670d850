#pragma once

#include "ui/widgets/ArchiveWindow.h"

#include <QLabel>
#include <QLineEdit>

// Creates a new, empty archive under a name the user types.
class TCreateArchiveWindow : public TArchiveWindow {
    Q_OBJECT
public:
    TCreateArchiveWindow();

    // The full path of the archive the last try created or tried to create.
    const QString &CreatedPath() const { return m_createdPath; }

signals:
    // Closed, after creating or not: the start window takes over.
    void closed();

private:
    TGradientPanel *bkgFile;
    TGradientPanel *shpName;
    QLabel *lblArchiveName;
    QLineEdit *txtFile;
    QLabel *lblCharacters;
    QLabel *icoArchive;
    TGradientPanel *shpButtons;
    TPictureButton *btnApply, *btnCancel;

    QString m_createdPath;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;

private slots:
    void btnApplyClick();
    void btnCancelClick();
};
