#pragma once

#include "editor/ArchiveFollower.h"
#include "editor/CardConflict.h"
#include "editor/EditorModel.h"
#include "output/CardSheet.h"
#include "ui/widgets/LiveLabel.h"
#include "ui/widgets/Memo.h"
#include "ui/widgets/Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

struct TGuide;

// The card editor over one open archive.
class TCardEditorWindow : public TKeptWindow {
    Q_OBJECT
public:
    TCardEditorWindow();

public slots:
    // Puts a card read from the archive, and its position, into the controls.
    void ShowCard(const TCard &card, int position);
    // An empty new card with today's date, the focus in the title.
    void PrepareNewCard();

    // The archive every action of the editor works on, and the name in its title strip.
    void OpenArchive(const TOpenArchive &archive);
    const TOpenArchive &Archive() const { return m_model.Archive(); }
    // The open archive, the card on screen and the fields as they were put there.
    const TEditorModel &Model() const { return m_model; }
    // The step every save takes before it changes the archive (the copy).
    void SetBeforeChange(TEditorModel::TBeforeChange beforeChange) { m_model.SetBeforeChange(std::move(beforeChange)); }
    // Where a save keeps the text it replaces, and what it says when it could not.
    void SetJournal(TEditorModel::TJournalFor journalFor, TEditorModel::TJournalRefused refused)
    {
        m_model.SetJournal(std::move(journalFor), std::move(refused));
    }
    // Who asks which version to keep when a save finds the card changed on
    // another computer; without one, such a save is cancelled.
    void SetConflictResolver(TConflictResolver resolver) { m_resolveConflict = std::move(resolver); }
    // What follows the card on screen in its archive.
    TArchiveFollower &Follower() { return *m_follower; }
    // The notice about the card that the hint bar keeps until another card is
    // shown, empty when there is none.
    QString Notice() const { return m_notice; }
    // What a save offers when its archive is gone: its newest copy put back.
    void SetBringBack(TEditorModel::TBringBackGone bringBack) { m_model.SetBringBack(std::move(bringBack)); }
    // The card as the controls hold it now, saved or not, for the card sheet.
    TCardSheetSources CardSheetSources() const;
    // Every way out of the card on screen asks this first: when the card has
    // changed since it was put on screen, whether to save it (Yes, and the save
    // succeeded), drop the changes (No) or stay (Cancel, or a failed save:
    // false, and nothing has moved).
    bool MayLeaveCard();
    // The card on screen for its history: its fields, and whether they differ
    // from what they showed when the card was put on screen.
    TCardTexts CardOnScreen() const;
    bool CardChanged() const;
    // Puts an earlier version's fields into the controls; nothing is saved.
    void RestoreVersion(const TCardTexts &texts);

signals:
    // Closed by its exit picture or from its title bar: the start window takes over.
    void closed();
    void searchRequested();
    void quickSearchRequested();
    void incompleteCardsRequested();
    void exportRequested();
    void cardSheetPreviewRequested();
    void cardSheetPrintRequested();
    void guideRequested(const TGuide &guide);
    // Cards to be brought in from a file into the open archive.
    void importRequested();
    // The versions of the card on screen, from the archive's copies.
    void historyRequested();

private:
    TGradientPanel *shpContainer;
    TGradientPanel *shpButtons01, *shpButtons02, *shpButtons03, *shpButtons04, *shpButtons05, *shpButtons06,
        *shpButtons07;
    TPictureButton *cmdNew, *cmdSave, *cmdSearch, *cmdPreview, *cmdPrint, *cmdFirst, *cmdPrevious, *cmdNext, *cmdLast,
        *cmdExcel, *cmdIncompleteCards, *cmdHelp, *cmdExit;
    TLiveLabel *lblPosition;

    TGradientPanel *shpBackground01, *shpBackground02, *shpBackground03, *shpBackground04;
    TGradientPanel *bkgName;
    TLiveLabel *lblName;
    // Brings cards in from a CSV or JSON file (Ctrl+I); at the left end of the
    // title strip, the toolbar row having no room left.
    TPictureButton *cmdImport;
    // The card's versions in the archive's copies (Ctrl+H), beside cmdImport.
    TPictureButton *cmdHistory;
    QPushButton *btnFocus;
    TPictureButton *cmdQuickSearch; // at the right end of the title strip, Ctrl+K

    QLabel *icoTitle;
    QLabel *lblTitle, *lblCategory, *lblCreator, *lblDate;
    QLineEdit *txtTitle, *txtCategory, *txtCreator, *txtDate;

    QWidget *panPrompt;
    QWidget *icoPrompt;
    TGradientPanel *bkgPrompt;
    TMemo *txtPrompt;
    TGradientPanel *sfoCopy, *sfoChatbot;
    QLabel *icoCopy, *icoHand;
    TPictureButton *btnCopy, *btnChatGPT, *btnGemini, *btnCopilot;

    QLabel *icoPurpose;
    QLabel *lblPurpose, *lblNotes;
    QLineEdit *txtPurpose, *txtNotes;
    QLabel *icoCompleted;
    QCheckBox *chkCompleted;

    TGradientPanel *shpInfo;
    TLiveLabel *panInfo;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void cmdFirstClick();
    void cmdPreviousClick();
    void cmdNextClick();
    void cmdLastClick();
    void cmdExitClick();
    void cmdNewClick();
    void cmdSaveClick();
    void cmdSearchClick();
    void cmdQuickSearchClick();
    void cmdIncompleteCardsClick();
    void cmdExcelClick();
    void cmdPreviewClick();
    void cmdPrintClick();
    void cmdHelpClick();
    void cmdImportClick();
    void cmdHistoryClick();
    void btnCopyClick();
    void btnChatGPTClick();
    void btnGeminiClick();
    void btnCopilotClick();
    void btnFocusClick();

private:
    // Another computer and the card on screen.
    void FollowCardOnScreen();
    void CardChangedElsewhere(const TCard &disk);
    void CardGoneElsewhere();
    void SetNotice(const QString &notice);
    // A hover hint, unless a notice holds the bar.
    void ShowHint(const QString &hint);
    // The save's answer to a card changed elsewhere: false when the user
    // cancelled; outcome becomes the last save's.
    bool ResolveConflict(const TCardTexts &texts, TSaveOutcome &outcome);

    TArchiveFollower *m_follower;
    TConflictResolver m_resolveConflict;
    QString m_notice;

    // The look, its hints and keys: CardEditorWindowLayout.cpp.
    void BuildToolbar(QWidget *pan);
    void BuildWorkingArea(QWidget *pan);
    void BuildHintBar(QWidget *pan);
    void WireHintsAndShortcuts();
    void WireEnterOrder();

    void Navigate(NavCommand command);
    // The control a piece of the editor is named after ("frmCardEditor" for the window).
    QWidget *Control(const QString &name);
    // Long texts show their beginning, not the end where setting them left the cursor.
    void ShowFieldsFromStart();
    QWidget *FieldOf(RequiredField field) const;
    // The save button's work; its confirmation only when confirm. Whether the card was saved.
    bool SaveCard(bool confirm);

    // The card's number into lblPosition, and the history button for a
    // card that has one, whenever the model's card changes.
    void ShowPosition();

    // The open archive and the card on screen: what lblPosition and lblName show.
    TEditorModel m_model;
    TCard m_buffer{};
};
