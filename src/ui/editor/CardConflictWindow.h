#pragma once

#include "editor/CardConflict.h"
#include "ui/widgets/Widgets.h"

#include <QLabel>
#include <QTextBrowser>

// The card on screen was changed on another computer since it was put there:
// the two versions side by side, each marked with what it changed in the card
// as it was put on screen, and the user's choice of which one to keep.
class TCardConflictWindow : public TDialogWindow {
    Q_OBJECT
public:
    explicit TCardConflictWindow(QWidget *owner);

    void SetConflict(const TCardConflictView &view);
    // What the user chose; Cancel until a button is pressed.
    TConflictChoice Choice() const { return m_choice; }

signals:
    // A button was pressed; the window closes right after.
    void chosen(TConflictChoice choice);

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void btnSaveMineClick();
    void btnUseDiskClick();
    void btnCancelClick();

private:
    QLabel *lblCard;
    QLabel *lblDisk;
    QTextBrowser *txtDisk;
    QLabel *lblScreen;
    QTextBrowser *txtScreen;
    TPictureButton *btnSaveMine;
    TPictureButton *btnUseDisk;
    TPictureButton *btnCancel;

    TConflictChoice m_choice = TConflictChoice::Cancel;
};
