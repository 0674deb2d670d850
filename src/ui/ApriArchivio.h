#pragma once

#include "storage/ArchiveCatalog.h"
#include "ui/ArchiveWindows.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>

// Lists the archives of the program folder, opens or deletes one.
class TfrmApriArchivio : public TArchiveWindow {
    Q_OBJECT
public:
    TfrmApriArchivio();

    // What closing the window leads to: back to the start window (Avvio), or
    // the archive chosen goes to the editor (Password, the name the choice has
    // always had).
    enum class TOnClose { Avvio, Password };
    TOnClose OnClose() const { return m_onClose; }
    const QString &ChosenPath() const { return m_chosenPath; }

    // The name selected in the list, or an empty text when none is.
    QString SelectedName() const;

signals:
    // Closed without choosing: the start window takes over.
    void closed();
    // Closed by the open button: the editor takes the archive.
    void archiveChosen(const TOpenArchive &archive);
    // The restore button: the copies of the archive (its name without the
    // extension, empty when none is selected) are to be shown. The window
    // lists the archives again once the handler returns.
    void restoreRequested(const QString &archiveName);

private:
    TGradientPanel *shpElenco;
    QListView *lstFiles;
    QLabel *lblCreati;
    TGradientPanel *shpPulsanti;
    TPictureButton *btnApri, *btnElimina, *btnAnnulla;
    TPictureButton *btnRipristina;

    TOnClose m_onClose = TOnClose::Avvio;
    // The archive chosen or being deleted; the folder while none is.
    QString m_chosenPath;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;

private slots:
    void btnApriClick();
    void btnEliminaClick();
    void btnAnnullaClick();
    void btnRipristinaClick();

private:
    void FillList();
    void Reselect(const QString &name);
    bool HasSelection() const;

    QStringListModel *m_names;
};
