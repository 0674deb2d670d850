/*
 * Lets the user read, edit and save one card at a time while other computers may be changing the
 * same archive. The fields hold the text, and m_model holds the archive, the position and a record
 * of what was last put on screen; comparing CardOnScreen with that record tells whether there are
 * edits to lose. Navigate asks MayLeaveCard before ShowCard replaces the fields, and SaveCard
 * turns to ResolveConflict when the disk holds something unexpected. m_follower reports outside
 * changes, which are shown at once or, if the user has edits, only announced. Code that puts up a
 * card must fill the fields first and inform the model afterwards.
 */
#include "ui/editor/CardEditorWindow.h"

#include "base/Formatting.h"
#include "base/Guides.h"
#include "base/MessageDialogs.h"
#include "base/OpenURL.h"
#include "base/Settings.h"
#include "output/CardSheet.h"
#include "storage/Text.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/shell/PromptHandOff.h"
#include "ui/widgets/ArchiveWindow.h"
#include "ui/widgets/StoredWidth.h"

#include <QCloseEvent>

TCardEditorWindow::TCardEditorWindow()
    : TKeptWindow(QStringLiteral("frmCardEditor"), QStringLiteral(" Lumetra - Gestione archivio prompt"),
                  QSize(994, 692), Theme::kWindowBlue, Qt::white)
{
    SetProcessFormatting();
    QWidget *pan = Panel();
    shpContainer = new TGradientPanel(pan, Theme::kWindowBlue, Qt::white);
    shpContainer->setObjectName(QStringLiteral("shpContainer"));
    shpContainer->setGeometry(0, 0, 994, 692);
    // The builders come before the width limits, connections and tab order, which use the widgets
    // created there.
    BuildToolbar(pan);
    BuildWorkingArea(pan);

    BuildHintBar(pan);
    m_follower = new TArchiveFollower(this);
    connect(m_follower, &TArchiveFollower::cardChanged, this, &TCardEditorWindow::CardChangedElsewhere);
    connect(m_follower, &TArchiveFollower::cardGone, this, &TCardEditorWindow::CardGoneElsewhere);

    // The longest texts the card's fields hold, in stored bytes.
    SetStoredWidth(txtTitle, 120);
    SetStoredWidth(txtCategory, 50);
    SetStoredWidth(txtCreator, 50);
    SetStoredWidth(txtDate, 10);
    txtPrompt->SetMaxLength(5000);
    SetStoredWidth(txtPurpose, 250);
    SetStoredWidth(txtNotes, 250);

    connect(cmdFirst, &QToolButton::clicked, this, &TCardEditorWindow::cmdFirstClick);
    connect(cmdPrevious, &QToolButton::clicked, this, &TCardEditorWindow::cmdPreviousClick);
    connect(cmdNext, &QToolButton::clicked, this, &TCardEditorWindow::cmdNextClick);
    connect(cmdLast, &QToolButton::clicked, this, &TCardEditorWindow::cmdLastClick);
    connect(cmdExit, &QToolButton::clicked, this, &TCardEditorWindow::cmdExitClick);
    connect(cmdNew, &QToolButton::clicked, this, &TCardEditorWindow::cmdNewClick);
    connect(cmdSave, &QToolButton::clicked, this, &TCardEditorWindow::cmdSaveClick);
    connect(cmdSearch, &QToolButton::clicked, this, &TCardEditorWindow::cmdSearchClick);
    connect(cmdQuickSearch, &QToolButton::clicked, this, &TCardEditorWindow::cmdQuickSearchClick);
    connect(cmdIncompleteCards, &QToolButton::clicked, this, &TCardEditorWindow::cmdIncompleteCardsClick);
    connect(cmdExcel, &QToolButton::clicked, this, &TCardEditorWindow::cmdExcelClick);
    connect(cmdPreview, &QToolButton::clicked, this, &TCardEditorWindow::cmdPreviewClick);
    connect(cmdPrint, &QToolButton::clicked, this, &TCardEditorWindow::cmdPrintClick);
    connect(cmdHelp, &QToolButton::clicked, this, &TCardEditorWindow::cmdHelpClick);
    connect(cmdImport, &QToolButton::clicked, this, &TCardEditorWindow::cmdImportClick);
    connect(cmdHistory, &QToolButton::clicked, this, &TCardEditorWindow::cmdHistoryClick);
    connect(btnCopy, &QToolButton::clicked, this, &TCardEditorWindow::btnCopyClick);
    connect(btnChatGPT, &QToolButton::clicked, this, &TCardEditorWindow::btnChatGPTClick);
    connect(btnGemini, &QToolButton::clicked, this, &TCardEditorWindow::btnGeminiClick);
    connect(btnCopilot, &QToolButton::clicked, this, &TCardEditorWindow::btnCopilotClick);
    connect(btnFocus, &QPushButton::clicked, this, &TCardEditorWindow::btnFocusClick);

    WireHintsAndShortcuts();
    WireEnterOrder();

    // Tab walks the card's fields in reading order first, then the buttons
    // beside the prompt and the toolbar, so a keyboard user fills a card in one pass.
    const QList<QWidget *> tabOrder = {
        txtTitle, txtCategory, txtCreator,  txtDate,    txtPrompt, txtPurpose, txtNotes,           chkCompleted,
        btnCopy,  btnChatGPT,  btnGemini,   btnCopilot, cmdNew,    cmdSave,    cmdSearch,          cmdPreview,
        cmdPrint, cmdFirst,    cmdPrevious, cmdNext,    cmdLast,   cmdExcel,   cmdIncompleteCards, cmdHelp,
        cmdExit};
    // setTabOrder links two widgets at a time, so each one is tied to the one before it: 25
    // widgets make 24 links. The loop starts at 1 because the first has no predecessor.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    // Continues the chain from its last widget, cmdExit.
    setTabOrder(cmdExit, cmdImport);
    setTabOrder(cmdImport, cmdHistory);
}
QWidget *TCardEditorWindow::Control(const QString &name)
{
    // findChild searches only below the window and cannot return the window itself, hence the
    // separate test. An unknown name gives null.
    return name == objectName() ? this : findChild<QWidget *>(name);
}

void TCardEditorWindow::ShowCard(const TCard &card, int position)
{
    txtTitle->setText(DecodeField(card.title));
    txtCategory->setText(DecodeField(card.category));
    txtCreator->setText(DecodeField(card.creator));
    txtDate->setText(DecodeField(card.date));
    txtPrompt->SetText(DecodeField(card.prompt));
    txtPurpose->setText(DecodeField(card.purpose));
    txtNotes->setText(DecodeField(card.notes));
    const QString completed = TrimLow(DecodeField(card.completed));
    if (completed == CompletedText(true))
        chkCompleted->setChecked(true);
    else if (completed == CompletedText(false))
        chkCompleted->setChecked(false);
    ShowFieldsFromStart();
    // The record is read back from the filled fields and not taken from the card. Whatever a field
    // does to the text it is given is then in the record too, and an untouched card does not count
    // as changed.
    m_model.PutCard(position, CardOnScreen(), card);
    ShowPosition();
    // Empties the notice, so a caller that wants to announce something must do it after ShowCard.
    SetNotice(QString());
    // Has to follow PutCard, since it takes the position and the stored card from the model.
    FollowCardOnScreen();
}

void TCardEditorWindow::ShowFieldsFromStart()
{
    // setText leaves the cursor at the end, which would show only the tail of a long text.
    for (QLineEdit *edit : {txtTitle, txtCategory, txtCreator, txtDate, txtPurpose, txtNotes})
        edit->setCursorPosition(0);
    txtPrompt->ShowFromStart();
}

void TCardEditorWindow::PrepareNewCard()
{
    txtTitle->clear();
    txtCategory->clear();
    txtCreator->clear();
    txtDate->setText(TodayText());
    txtPrompt->SetText(QString());
    txtPurpose->clear();
    txtNotes->clear();
    chkCompleted->setChecked(false);
    // Recorded after today's date is filled in, so the date alone does not make a new card look
    // edited.
    m_model.PutNewCard(CardOnScreen());
    ShowPosition();
    SetNotice(QString());
    // A new card has no place in the archive yet, so there is nothing to watch.
    m_follower->Stop();
    txtTitle->setFocus();
}

void TCardEditorWindow::FormShow()
{
    // Replaces whatever the fields held without asking; the question about unsaved edits belongs
    // to closeEvent.
    Silently([this] { PrepareNewCard(); });
}

void TCardEditorWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open. That happens when the user answers Cancel, and
    // also when the save they asked for did not succeed.
    if (!MayLeaveCard()) {
        event->ignore();
        return;
    }
    event->accept();
    Silently([this] { emit closed(); });
}

void TCardEditorWindow::hideEvent(QHideEvent *event)
{
    // A hidden window is not kept up to date. FollowCardOnScreen applies the same rule with
    // isVisible(), so a card put up while hidden is not followed either.
    m_follower->Stop();
    TKeptWindow::hideEvent(event);
}

void TCardEditorWindow::FollowCardOnScreen()
{
    // Following needs a stored version to compare with, a position in the archive and a visible
    // window. Otherwise Stop() also ends the following of an earlier card.
    if (const TCard *stored = m_model.Stored(); stored && m_model.Position() > 0 && isVisible())
        m_follower->Follow(m_model.Archive().path, m_model.Position(), *stored);
    else
        m_follower->Stop();
}

void TCardEditorWindow::CardChangedElsewhere(const TCard &disk)
{
    // Showing the disk's card would wipe the user's edits, so they only get a notice. The model's
    // record is left as it was, and the two versions are compared when the card is saved.
    if (m_model.IsChanged(CardOnScreen())) {
        SetNotice(QStringLiteral("Questa scheda \u00E8 stata modificata su un altro computer: al salvataggio potrai "
                                 "confrontare le due versioni."));
        return;
    }
    ShowCard(disk, m_model.Position());
    // Set after ShowCard, which empties the notice.
    SetNotice(QStringLiteral("Scheda aggiornata: \u00E8 stata modificata su un altro computer."));
}

void TCardEditorWindow::CardGoneElsewhere()
{
    // The fields still hold the text of the card, so they are left alone.
    SetNotice(QStringLiteral(
        "Questa scheda non \u00E8 pi\u00F9 nell'archivio: \u00E8 stato accorciato su un altro computer."));
}

void TCardEditorWindow::SetNotice(const QString &notice)
{
    // Returning early matters when both are empty: panInfo may be showing a hint from ShowHint,
    // and setting the empty notice again would wipe it.
    if (notice == m_notice)
        return;
    m_notice = notice;
    panInfo->setText(notice);
}

void TCardEditorWindow::ShowHint(const QString &hint)
{
    // A notice outranks the hints; while one is set, hints are dropped and not kept for later.
    if (m_notice.isEmpty())
        panInfo->setText(hint);
}

void TCardEditorWindow::OpenArchive(const TOpenArchive &archive)
{
    // Only the model and the name change here. The fields keep the card they had until ShowCard or
    // PrepareNewCard replaces it.
    m_model.OpenArchive(archive);
    lblName->setText(archive.name);
}

bool TCardEditorWindow::MayLeaveCard()
{
    // True tells the caller that the fields may be replaced: nothing was edited, the user gave the
    // edits up, or SaveCard settled them.
    if (!m_model.IsChanged(CardOnScreen()))
        return true;
    // Enter saves: the text the save replaces stays in the archive's automatic copies.
    switch (AskYesNoCancel(QStringLiteral("La scheda \u00E8 stata modificata. Salvare le modifiche?"))) {
    case TYesNoCancel::Yes:
        // A failed save gives false, so the caller stays on the card and the edits remain in the
        // fields. The argument leaves out the success message, since the user is on the way to
        // something else.
        return SaveCard(false);
    case TYesNoCancel::No:
        return true;
    case TYesNoCancel::Cancel:
        break;
    }
    return false;
}

TCardSheetSources TCardEditorWindow::CardSheetSources() const
{
    // Taken from the fields and not from the stored card, so edits not saved yet are included.
    TCardSheetSources sources;
    sources.name = lblName->text();
    sources.position = m_model.PositionText();
    sources.title = txtTitle->text();
    sources.category = txtCategory->text();
    sources.creator = txtCreator->text();
    sources.date = txtDate->text();
    sources.prompt = txtPrompt->Text();
    sources.purpose = txtPurpose->text();
    sources.notes = txtNotes->text();
    return sources;
}

void TCardEditorWindow::Navigate(NavCommand command)
{
    try {
        // The target is decided first, so a command that leads to no card never asks about unsaved
        // edits.
        const NavDecision decision = m_model.Decide(command);
        if (decision.kind == NavDecision::ShowCard && m_model.IsChanged(CardOnScreen())) {
            // The question comes before anything moves, with the file closed
            // while it waits; the card decided on is still the one to show,
            // since a save only appends or overwrites.
            m_model.CloseArchive();
            if (!MayLeaveCard())
                return;
        }
        switch (decision.kind) {
        case NavDecision::ShowCard: {
            // Fills m_buffer with the card and returns its position. If the read throws, ShowCard
            // is not reached and the card on screen stays as it was.
            const int position = m_model.ReadDecided(decision.card, m_buffer);
            // The first card is shown as number 1 by definition; the other commands use the
            // position the read returned.
            ShowCard(m_buffer, command == NavCommand::First ? 1 : position);
            break;
        }
        case NavDecision::EmptyArchive:
            if (decision.clearLabel)
                ShowPosition();
            ShowInformation(QStringLiteral("L'archivio non contiene nessuna scheda."));
            return;
        case NavDecision::Nothing:
            break;
        }
    } catch (const EInOutError &error) {
        // The code of this exception tells an archive that has disappeared from other access
        // failures, so only here can the warning name the archive as gone.
        if (ArchiveIsGone(error.Code()))
            ShowWarning(ArchiveGoneWarning(m_model.Archive().name));
        else
            ShowError(ArchiveAccessFailureText());
    } catch (const std::exception &) {
        ShowError(ArchiveAccessFailureText());
    }
}

void TCardEditorWindow::cmdFirstClick()
{
    Navigate(NavCommand::First);
}

void TCardEditorWindow::cmdPreviousClick()
{
    Navigate(NavCommand::Previous);
}

void TCardEditorWindow::cmdNextClick()
{
    Navigate(NavCommand::Next);
}

void TCardEditorWindow::cmdLastClick()
{
    Navigate(NavCommand::Last);
}

void TCardEditorWindow::cmdExitClick()
{
    close();
}

void TCardEditorWindow::cmdNewClick()
{
    // Same question as when moving to another card, because PrepareNewCard empties the fields
    // without asking.
    if (!MayLeaveCard())
        return;
    Silently([this] { PrepareNewCard(); });
}

TCardTexts TCardEditorWindow::CardOnScreen() const
{
    // Texts are passed on just as they stand in the fields, with no trimming, both for the
    // comparison and for the save.
    TCardTexts texts;
    texts.title = txtTitle->text();
    texts.category = txtCategory->text();
    texts.creator = txtCreator->text();
    texts.date = txtDate->text();
    texts.prompt = txtPrompt->Text();
    texts.purpose = txtPurpose->text();
    texts.notes = txtNotes->text();
    texts.completed = chkCompleted->isChecked();
    return texts;
}

QWidget *TCardEditorWindow::FieldOf(RequiredField field) const
{
    // None is the case without a widget and gives null, so a caller must rule it out before using
    // the pointer, as SaveCard does.
    switch (field) {
    case RequiredField::Title:
        return txtTitle;
    case RequiredField::Category:
        return txtCategory;
    case RequiredField::Prompt:
        return txtPrompt;
    case RequiredField::Purpose:
        return txtPurpose;
    case RequiredField::None:
        break;
    }
    return nullptr;
}

void TCardEditorWindow::cmdSaveClick()
{
    SaveCard(true);
}

bool TCardEditorWindow::ResolveConflict(const TCardTexts &texts, TSaveOutcome &outcome)
{
    // Returning true means the conflict is settled, false that SaveCard must stop. SaveCard tells
    // the two good endings apart by outcome: with no conflict left a save was attempted, with the
    // conflict still set the disk's card went into the fields.
    while (outcome.conflict.Any()) {
        const TSaveConflict conflict = outcome.conflict;
        if (conflict.changed && !m_model.IsChanged(texts)) {
            // Nothing of the user's to lose: the other computer's card is shown.
            ShowCard(conflict.disk, conflict.position);
            SetNotice(QStringLiteral("Scheda aggiornata: \u00E8 stata modificata su un altro computer."));
            return true;
        }
        TCardConflictView view;
        view.position = conflict.position;
        // The common starting point for both sides of the comparison. Without a stored card it is
        // blank, so whatever either version contains counts as changed.
        view.asShown = m_model.Stored() ? TextsOfCard(*m_model.Stored()) : TCardTexts{};
        view.missing = conflict.missing;
        if (conflict.changed)
            view.disk = TextsOfCard(conflict.disk);
        view.screen = texts;
        // With no handler set the answer is Cancel, so neither version is overwritten without a
        // decision.
        switch (m_resolveConflict ? m_resolveConflict(view) : TConflictChoice::Cancel) {
        case TConflictChoice::SaveMine:
            // Written only over the version the user just saw; another
            // change meanwhile asks again.
            outcome = m_model.SaveOverConflict(texts, conflict);
            // SaveCard returns at once on false and would not reach its own warnings, so this one
            // is shown here. Other failures without a conflict end the loop and are reported by
            // SaveCard; a new conflict goes round again with the newer disk version.
            if (!outcome.saved && !outcome.conflict.Any() && !outcome.journalWarning.isEmpty()) {
                ShowWarning(outcome.journalWarning);
                return false;
            }
            break;
        case TConflictChoice::UseDisk:
            // outcome.conflict stays set, which is how SaveCard learns that nothing was written.
            ShowCard(conflict.disk, conflict.position);
            return true;
        case TConflictChoice::Cancel:
            return false;
        }
    }
    return true;
}

bool TCardEditorWindow::SaveCard(bool confirm)
{
    // The focus goes to btnFocus, off the field being edited. A hidden button
    // cannot hold the focus here, so the field simply gives it up: it loses its
    // yellow and nothing is trimmed (only a click on btnFocus trims).
    btnFocus->setFocus();
    if (QWidget *focused = focusWidget(); focused && focused != btnFocus)
        focused->clearFocus();

    // Read once, so the check for missing fields, the save and the conflict window all work on the
    // same texts.
    const TCardTexts texts = CardOnScreen();
    const RequiredField missing = FirstMissingField(texts);
    if (missing != RequiredField::None) {
        ShowWarning(MissingFieldWarning(missing));
        FieldOf(missing)->setFocus();
        return false;
    }
    TSaveOutcome outcome = m_model.SaveCard(texts);
    if (outcome.archiveGone) {
        // Only a save may bring a deleted archive back, and only when the user says so.
        const TBringBack brought = m_model.BringBack();
        // The save is tried just once more. If the archive is gone again, the new outcome leads
        // into the warning below.
        if (brought == TBringBack::Restored)
            outcome = m_model.SaveCard(texts);
        // After Declined, outcome is still that of the first save, so archiveGone is true and the
        // method ends without a message, the user having just said no. After Restored and a save
        // that found the archive, it goes on below.
        if (brought == TBringBack::NoCopy || outcome.archiveGone) {
            if (brought != TBringBack::Declined)
                ShowWarning(ArchiveGoneWarning(m_model.Archive().name) +
                            QStringLiteral(" La scheda non \u00E8 stata salvata."));
            return false;
        }
    }
    // ResolveConflict may replace outcome, so the conflict has to be tested again after it.
    if (outcome.conflict.Any() && !ResolveConflict(texts, outcome))
        return false;
    if (outcome.conflict.Any()) {
        // The disk's version went into the fields; nothing was written.
        return true;
    }
    if (outcome.saved) {
        // A new card has just received its position, so the label and the history button are
        // brought up to date.
        ShowPosition();
        ShowFieldsFromStart();
        SetNotice(QString());
        // Started again so that the follower compares with the version just written and not with
        // the one it replaced.
        FollowCardOnScreen();
        if (confirm)
            ShowInformation(SavedMessage(outcome.appended));
    } else if (outcome.journalWarning.isEmpty()) {
        // Used only when no journal warning explains the failure; such a warning is shown further
        // down instead.
        ShowPlainMessage(SaveFailureText(outcome.error));
    }
    // The two warnings do not depend on saved, so a card can be written and still bring one of
    // them up.
    if (!outcome.beforeChangeWarning.isEmpty())
        ShowWarning(outcome.beforeChangeWarning);
    if (!outcome.journalWarning.isEmpty())
        ShowWarning(outcome.journalWarning);
    return outcome.saved;
}

void TCardEditorWindow::cmdSearchClick()
{
    // Like the similar slots below, it only passes the request on; no question about unsaved edits
    // is asked here.
    emit searchRequested();
}

void TCardEditorWindow::cmdQuickSearchClick()
{
    emit quickSearchRequested();
}

void TCardEditorWindow::cmdIncompleteCardsClick()
{
    emit incompleteCardsRequested();
}

void TCardEditorWindow::cmdExcelClick()
{
    emit exportRequested();
}

void TCardEditorWindow::cmdPreviewClick()
{
    emit cardSheetPreviewRequested();
}

void TCardEditorWindow::cmdPrintClick()
{
    emit cardSheetPrintRequested();
}

void TCardEditorWindow::cmdHelpClick()
{
    emit guideRequested(ArchiveGuide());
}

void TCardEditorWindow::cmdImportClick()
{
    emit importRequested();
}

void TCardEditorWindow::cmdHistoryClick()
{
    // Same rule as in ShowPosition, tested again so that no request goes out for a card without a
    // position.
    if (m_model.Position() > 0)
        emit historyRequested();
}

void TCardEditorWindow::ShowPosition()
{
    lblPosition->setText(m_model.PositionText());
    // A card not saved yet has no history to show.
    cmdHistory->setEnabled(m_model.Position() > 0);
}

bool TCardEditorWindow::CardChanged() const
{
    return m_model.IsChanged(CardOnScreen());
}

void TCardEditorWindow::RestoreVersion(const TCardTexts &texts)
{
    // Only the fields change. The model is not told, so the restored texts are compared with the
    // card last put on screen like any edit, and nothing reaches the archive until the user saves.
    txtTitle->setText(texts.title);
    txtCategory->setText(texts.category);
    txtCreator->setText(texts.creator);
    txtDate->setText(texts.date);
    txtPrompt->SetText(texts.prompt);
    txtPurpose->setText(texts.purpose);
    txtNotes->setText(texts.notes);
    chkCompleted->setChecked(texts.completed);
    ShowFieldsFromStart();
}

void TCardEditorWindow::btnCopyClick()
{
    // Only Copied goes on to the message below. A blank prompt puts the cursor where the text is
    // missing, and NotCopied ends without a message from here.
    switch (CopyPrompt(this, txtPrompt->Text())) {
    case TPromptCopy::Blank:
        txtPrompt->setFocus();
        return;
    case TPromptCopy::NotCopied:
        return;
    case TPromptCopy::Copied:
        break;
    }
    ShowInformation(QStringLiteral("Il prompt corrente \u00E8 stato copiato in memoria.\n\r\n\rE' ora possibile "
                                   "incollarlo nel campo di input di qualsiasi chatbot di intelligenza artificiale."));
}

void TCardEditorWindow::btnChatGPTClick()
{
    // The prompt comes from the field, so unsaved edits go with it. The three chatbot slots differ
    // only in the start page.
    OpenChatbot(this, txtPrompt->Text(), QString::fromLatin1(Settings::ChatGPTStartPage));
}

void TCardEditorWindow::btnGeminiClick()
{
    OpenChatbot(this, txtPrompt->Text(), QString::fromLatin1(Settings::GeminiStartPage));
}

void TCardEditorWindow::btnCopilotClick()
{
    OpenChatbot(this, txtPrompt->Text(), QString::fromLatin1(Settings::CopilotStartPage));
}

void TCardEditorWindow::btnFocusClick()
{
    // Trims the title alone; the other fields stay as typed.
    txtTitle->setText(TrimLow(txtTitle->text()));
}
