#pragma once

#include "backup/BackupStore.h"
#include "ui/Widgets.h"
#include "ui/WindowBases.h"

#include <QLabel>
#include <QList>
#include <QListView>
#include <QStringListModel>
#include <QTableWidget>

// Lists the copies of the archives, deleted ones included, and puts the
// chosen copy back in place of its archive after a confirmation.
class TfrmRipristino : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmRipristino(QWidget *owner);

    // The archive whose copies the window shows first (its name as listed,
    // without the extension); empty for the first archive that has copies.
    void SetArchive(const QString &archiveName);

protected:
    void FormShow() override;

private slots:
    void lstArchiviChanged();
    void btnRipristinaClick();
    void btnChiudiClick();

private:
    void FillArchives();
    void FillCopies();
    QString SelectedArchive() const;
    int SelectedCopy() const;

    QListView *lstArchivi;
    QStringListModel *m_archives;
    // The archive names in the order lstArchivi shows them (its lines carry
    // a mark for the deleted ones).
    QStringList m_archiveNames;
    QTableWidget *grdCopie;
    QLabel *lblCopie;
    TPictureButton *btnRipristina;
    TPictureButton *btnChiudi;

    QString m_wanted;
    QList<TBackupCopy> m_copies; // as grdCopie shows them, newest first
};
