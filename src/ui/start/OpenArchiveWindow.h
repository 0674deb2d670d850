#pragma once

#include "storage/ArchiveCatalog.h"
#include "ui/widgets/ArchiveWindow.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>

// Lists the archives of the program folder, opens or deletes one.
class TOpenArchiveWindow : public TArchiveWindow {
    Q_OBJECT
public:
    TOpenArchiveWindow();

    // What closing the window leads to: back to the start window, or the
    // archive chosen goes to the editor.
    enum class TOnClose { StartWindow, Editor };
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
    TGradientPanel *shpList;
    QListView *lstFiles;
    QLabel *lblArchiveCount;
    TGradientPanel *shpButtons;
    TPictureButton *btnOpen, *btnDelete, *btnCancel;
    TPictureButton *btnRestore;

    TOnClose m_onClose = TOnClose::StartWindow;
    // The archive chosen or being deleted; the folder while none is.
    QString m_chosenPath;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;

private slots:
    void btnOpenClick();
    void btnDeleteClick();
    void btnCancelClick();
    void btnRestoreClick();

private:
    void FillList();
    void Reselect(const QString &name);
    bool HasSelection() const;

    QStringListModel *m_names;
};
