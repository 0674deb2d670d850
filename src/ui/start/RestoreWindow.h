#pragma once

#include "backup/BackupStore.h"
#include "ui/widgets/Widgets.h"
#include "ui/widgets/WindowBases.h"

#include <QLabel>
#include <QList>
#include <QListView>
#include <QStringListModel>
#include <QTableWidget>

// Lists the copies of the archives, deleted ones included, and puts the
// chosen copy back in place of its archive after a confirmation.
class TRestoreWindow : public TDialogWindow {
    Q_OBJECT
public:
    explicit TRestoreWindow(QWidget *owner);

    // The archive whose copies the window shows first (its name as listed,
    // without the extension); empty for the first archive that has copies.
    void SetArchive(const QString &archiveName);

protected:
    void FormShow() override;

private slots:
    void lstArchivesChanged();
    void btnRestoreClick();
    void btnCloseClick();

private:
    void FillArchives();
    void FillCopies();
    QString SelectedArchive() const;
    int SelectedCopy() const;

    QListView *lstArchives;
    QStringListModel *m_archives;
    // The archive names in the order lstArchives shows them (its lines carry
    // a mark for the deleted ones).
    QStringList m_archiveNames;
    QTableWidget *grdCopies;
    QLabel *lblCopies;
    TPictureButton *btnRestore;
    TPictureButton *btnClose;

    QString m_wanted;
    QList<TBackupCopy> m_copies; // as grdCopies shows them, newest first
};
