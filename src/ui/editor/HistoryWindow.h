#pragma once

#include "backup/CardHistory.h"
#include "editor/CardSave.h"
#include "ui/widgets/Widgets.h"

#include <QLabel>
#include <QList>
#include <QTableWidget>
#include <QTextBrowser>

// The versions of the card on screen, from the editor's fields and the stored
// card back through the texts its saves replaced and the archive's copies, each shown beside the version listed
// above it; one of them can be put back into the editor's fields.
class THistoryWindow : public TDialogWindow {
    Q_OBJECT
public:
    explicit THistoryWindow(QWidget *owner);

    // The card the window is about: the archive, its number, the fields on
    // screen and whether they were changed since the card was put there, and
    // the card as the archive holds it.
    void SetCard(const QString &archivePath, int position, const TCardTexts &onScreen, bool changed,
                 const TCardRead &saved);

signals:
    // The user chose to put this version into the editor's fields (not saved).
    void versionRestored(const TCardTexts &texts);

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void lstVersionsChanged();
    void btnRestoreClick();
    void btnCloseClick();

private:
    void FillVersions();
    void ShowDifferences(int row);
    int SelectedVersion() const;

    QLabel *lblCard;
    QTableWidget *lstVersions;
    QLabel *lblCopies;
    QLabel *lblComparison;
    QTextBrowser *txtDifferences;
    TPictureButton *btnRestore;
    TPictureButton *btnClose;

    QString m_archivePath;
    int m_position = 0;
    TCardTexts m_onScreen;
    bool m_changed = false;
    TCardRead m_saved;
    QList<TCardVersion> m_versions; // as lstVersions lists them, newest first
};
