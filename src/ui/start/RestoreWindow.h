#pragma once

#include "backup/BackupStore.h"
#include "backup/DeletedArchives.h"
#include "ui/widgets/Widgets.h"
#include "ui/widgets/WindowBases.h"

#include <QLabel>
#include <QList>
#include <QListView>
#include <QStringListModel>
#include <QTableWidget>

// Lists the copies of the archives, deleted ones included (each deletion on a
// line of its own), and puts the chosen copy back in place of its archive
// after a confirmation.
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
    int SelectedHistory() const;
    int SelectedCopy() const;

    QListView *lstArchives;
    QStringListModel *m_archives;
    // The histories in the order lstArchives shows them (its lines carry a
    // mark for the deleted ones).
    QList<TArchiveHistory> m_histories;
    QTableWidget *grdCopies;
    QLabel *lblCopies;
    TPictureButton *btnRestore;
    TPictureButton *btnClose;

    QString m_wanted;
    // After a restore: the history the user was on, shown again while it has copies.
    QString m_wantedFolder;
    QList<TBackupCopy> m_copies; // as grdCopies shows them, newest first
};
