#pragma once

#include "ui/Widgets.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>

// Lists the archives of the program folder, opens or deletes one.
class TfrmApriArchivio : public TKeptWindow {
    Q_OBJECT
public:
    TfrmApriArchivio();

    TGradientPanel *icoIstruzioni;
    TPictureButton *imgGuida;
    TGradientPanel *shpElenco;
    QListView *lstFiles;
    QLabel *lblCreati;
    TGradientPanel *shpPulsanti;
    TPictureButton *btnApri, *btnElimina, *btnAnnulla;

    QLabel *lblMemory;
    QLabel *lblFile;

    // The name selected in the list, or an empty text when none is.
    QString SelectedName() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;

private slots:
    void btnApriClick();
    void btnEliminaClick();
    void btnAnnullaClick();
    void imgGuidaClick();

private:
    void FillList();
    bool HasSelection() const;

    QStringListModel *m_names;
};
