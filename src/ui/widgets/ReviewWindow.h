#pragma once

// What the two review windows (card search and incomplete cards) share: the
// list of result lines, the find-in-list step and the recall of a card, plus
// the pictures and buttons both lay out the same way.

#include "search/ResultListModel.h"
#include "storage/Card.h"
#include "storage/Text.h"
#include "ui/widgets/Widgets.h"

#include <QColor>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringList>

#include <functional>

class QLineEdit;

// The sorted list of result lines: fixed-pitch, black, every item laid out
// 1600 units wide, with both scroll bars, over a model sorted once.
class TResultListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 1600;

    TResultListView(QWidget *parent, const QString &objectName);

    // Replaces the lines (in any order) and shows them sorted.
    void SetList(TResultList lines);
    void Clear();
    const TResultList &List() const { return m_model->List(); }
    // Every line as text, in list order (formatted now).
    QStringList Lines() const { return List().Lines(); }

    // -1 when no line is selected.
    int SelectedIndex() const;
    void SelectIndex(int index);

protected:
    // A double-click anywhere on the list means the selected line (or none):
    // off the lines it emits doubleClicked with an invalid index, and a press
    // there leaves the selection as it is.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TResultListModel *m_model;
};

// An instruction panel: an icon and the given lines as real text.
QWidget *MakeInstructionPicture(QWidget *parent, const QString &objectName, const QStringList &lines,
                                const QRect &geometry);

// What sets one review window apart from the other.
struct TReviewLook {
    QString objectName;
    QString caption;
    QColor top; // of the background gradient to white
    QString headingIcon;
    QString headingWords;
    QString recallHint;   // the line under the list
    QString summaryTitle; // printed above the lines
    bool withCount;       // whether lblFound shows the number of lines
};

// The base of the two review windows (card search and incomplete cards): the
// results panel panContainer with its heading, find instructions, find edit
// and button, the list, the recall hint, the print and close buttons, and the
// handlers behind them.
class TReviewWindow : public TDialogWindow {
    Q_OBJECT
public:
    TReviewWindow(QWidget *owner, const TReviewLook &look);

    // The archive open in the editor, which the list is made from.
    void SetArchivePath(const QString &path) { m_archivePath = TrimLow(path); }
    const QString &ArchivePath() const { return m_archivePath; }
    // Asked before a recalled card replaces the one in the editor; false
    // keeps this window as it is, open on the same line.
    void SetLeaveCheck(std::function<bool()> mayLeave) { m_mayLeave = std::move(mayLeave); }

signals:
    // A double-clicked line's card, read again from the archive, for the editor.
    void cardRecalled(const TCard &card, int position);

protected:
    QWidget *panContainer;
    QWidget *imgLogo;
    QWidget *icoInstructions;
    QLineEdit *txtFind; // Enter moves the focus to btnFind without pressing it
    QPushButton *btnFind;
    TResultListView *lstRecords;
    QLabel *lblRecallHint;
    QLabel *lblFound = nullptr; // only with a count
    QPushButton *btnPrint, *btnClose;

protected:
    // Empties the find memory and the find edit.
    void FormShow() override;
    // Closing empties the list.
    void closeEvent(QCloseEvent *event) override;
    // Whether a recalled card goes to the editor.
    virtual bool HandOverAllowed() const { return true; }

private slots:
    void btnFindClick();
    void btnPrintClick();
    void btnCloseClick();
    void lstRecordsDblClick();

private:
    QString m_archivePath;
    QString m_summaryTitle;
    QString m_lastFindText;
    std::function<bool()> m_mayLeave;
};
