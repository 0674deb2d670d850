/*
 * Runs the window that edits one card of an archive at a time. The controls hold the card as it is
 * being edited, while m_model keeps the open archive, the position and the fields as last put on
 * screen; CardOnScreen() gathers the controls into the texts the model compares or saves.
 * Navigation, the new card button and closing go through MayLeaveCard(), which may save first,
 * whereas ShowCard() and PrepareNewCard() replace the fields without asking. Searching, exporting,
 * printing, importing and history are only announced as signals for other code to answer.
 */
#include "ui/Dizionario.h"

#include "backup/Backups.h"
#include "base/Formatting.h"
#include "base/Guides.h"
#include "base/MessageDialogs.h"
#include "base/OpenURL.h"
#include "base/Settings.h"
#include "output/CardSheet.h"
#include "storage/Text.h"
#include "ui/ArchiveWindows.h"
#include "ui/PromptHandOff.h"
#include "ui/StoredWidth.h"
#include "ui/WindowFlow.h"

#include <QCloseEvent>

TfrmDizionario::TfrmDizionario()
    : TKeptWindow(QStringLiteral("frmDizionario"), QStringLiteral(" Lumetra - Gestione archivio prompt"),
                  QSize(994, 692), Theme::kWindowBlue, Qt::white)
{
    SetProcessFormatting();
    QWidget *pan = Panel();
    shpContainer = new TGradientPanel(pan, Theme::kWindowBlue, Qt::white);
    shpContainer->setObjectName(QStringLiteral("shpContainer"));
    shpContainer->setGeometry(0, 0, 994, 692);
    // The builders create the controls and give them their object names, so they must run before
    // the widths, connections and tab order below, which use those pointers.
    BuildToolbar(pan);
    BuildWorkingArea(pan);

    BuildHintBar(pan);

    // The longest texts the card's fields hold, in stored bytes.
    SetStoredWidth(txtParola, 120);
    SetStoredWidth(txtSettore, 50);
    SetStoredWidth(txtCreatore, 50);
    SetStoredWidth(txtAnno, 10);
    txtSpiegazione->SetMaxLength(5000);
    SetStoredWidth(txtDefinizione, 250);
    SetStoredWidth(txtNote, 250);

    connect(cmdPrimo, &QToolButton::clicked, this, &TfrmDizionario::cmdPrimoClick);
    connect(cmdIndietro, &QToolButton::clicked, this, &TfrmDizionario::cmdIndietroClick);
    connect(cmdAvanti, &QToolButton::clicked, this, &TfrmDizionario::cmdAvantiClick);
    connect(cmdUltimo, &QToolButton::clicked, this, &TfrmDizionario::cmdUltimoClick);
    connect(cmdEsci, &QToolButton::clicked, this, &TfrmDizionario::cmdEsciClick);
    connect(cmdNuovo, &QToolButton::clicked, this, &TfrmDizionario::cmdNuovoClick);
    connect(cmdSalva, &QToolButton::clicked, this, &TfrmDizionario::cmdSalvaClick);
    connect(cmdTrova, &QToolButton::clicked, this, &TfrmDizionario::cmdTrovaClick);
    connect(cmdRicercaRapida, &QToolButton::clicked, this, &TfrmDizionario::cmdRicercaRapidaClick);
    connect(cmdNonCompletati, &QToolButton::clicked, this, &TfrmDizionario::cmdNonCompletatiClick);
    connect(cmdExcel, &QToolButton::clicked, this, &TfrmDizionario::cmdExcelClick);
    connect(cmdAnteprima, &QToolButton::clicked, this, &TfrmDizionario::cmdAnteprimaClick);
    connect(cmdStampa, &QToolButton::clicked, this, &TfrmDizionario::cmdStampaClick);
    connect(cmdGuida, &QToolButton::clicked, this, &TfrmDizionario::cmdGuidaClick);
    connect(cmdImporta, &QToolButton::clicked, this, &TfrmDizionario::cmdImportaClick);
    connect(cmdCronologia, &QToolButton::clicked, this, &TfrmDizionario::cmdCronologiaClick);
    connect(btnCopia, &QToolButton::clicked, this, &TfrmDizionario::btnCopiaClick);
    connect(btnChatGPT, &QToolButton::clicked, this, &TfrmDizionario::btnChatGPTClick);
    connect(btnGemini, &QToolButton::clicked, this, &TfrmDizionario::btnGeminiClick);
    connect(btnCopilot, &QToolButton::clicked, this, &TfrmDizionario::btnCopilotClick);
    connect(btnFocus, &QPushButton::clicked, this, &TfrmDizionario::btnFocusClick);

    // Both look controls up by object name, so they too depend on the builders having run.
    WireHintsAndShortcuts();
    WireEnterOrder();

    // Tab walks the card's fields in reading order first, then the buttons
    // beside the prompt and the toolbar, so a keyboard user fills a card in one pass.
    const QList<QWidget *> tabOrder = {txtParola,      txtSettore, txtCreatore,      txtAnno,     txtSpiegazione,
                                       txtDefinizione, txtNote,    chkCompletato,    btnCopia,    btnChatGPT,
                                       btnGemini,      btnCopilot, cmdNuovo,         cmdSalva,    cmdTrova,
                                       cmdAnteprima,   cmdStampa,  cmdPrimo,         cmdIndietro, cmdAvanti,
                                       cmdUltimo,      cmdExcel,   cmdNonCompletati, cmdGuida,    cmdEsci};
    // Each call places one widget right after another, so the pairs must be chained from the
    // front: txtParola to txtSettore, then txtSettore to txtCreatore, and so on.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    setTabOrder(cmdEsci, cmdImporta);
    setTabOrder(cmdImporta, cmdCronologia);
}
QWidget *TfrmDizionario::Control(const QString &name)
{
    // findChild searches descendants only, so the window's own name needs its own test. An unknown
    // name gives null, and the wiring code uses the result as it comes: names in the hint and
    // Enter tables must match an object name exactly.
    return name == objectName() ? this : findChild<QWidget *>(name);
}

void TfrmDizionario::ShowCard(const TScheda &card, int position)
{
    txtParola->setText(DecodeField(card.Parola));
    txtSettore->setText(DecodeField(card.Settore));
    txtCreatore->setText(DecodeField(card.Creatore));
    txtAnno->setText(DecodeField(card.Anno));
    txtSpiegazione->SetText(DecodeField(card.Spiegazione));
    txtDefinizione->setText(DecodeField(card.Definizione));
    txtNote->setText(DecodeField(card.Note));
    const QString completed = TrimLow(DecodeField(card.Completato));
    if (completed == CompletedText(true))
        chkCompletato->setChecked(true);
    else if (completed == CompletedText(false))
        chkCompletato->setChecked(false);
    ShowFieldsFromStart();
    // The model receives what the controls give back, not the decoded card. If a control alters a
    // text, as a line edit does when it cuts one beyond its maximum length, the card does not
    // count as changed before the user has touched it. This must therefore come after all the
    // fields are set.
    m_model.PutCard(position, CardOnScreen());
    ShowPosition();
}

void TfrmDizionario::ShowFieldsFromStart()
{
    for (QLineEdit *edit : {txtParola, txtSettore, txtCreatore, txtAnno, txtDefinizione, txtNote})
        edit->setCursorPosition(0);
    txtSpiegazione->ShowFromStart();
}

void TfrmDizionario::PrepareNewCard()
{
    txtParola->clear();
    txtSettore->clear();
    txtCreatore->clear();
    txtAnno->setText(TodayText());
    txtSpiegazione->SetText(QString());
    txtDefinizione->clear();
    txtNote->clear();
    chkCompletato->setChecked(false);
    // Taken after the date is filled in, so a new card nobody has typed into equals its starting
    // state and can be left without a question.
    m_model.PutNewCard(CardOnScreen());
    ShowPosition();
    txtParola->setFocus();
}

void TfrmDizionario::FormShow()
{
    // Replaces whatever the fields held with a new card and asks nothing about changes.
    Silently([this] { PrepareNewCard(); });
}

void TfrmDizionario::closeEvent(QCloseEvent *event)
{
    if (!MayLeaveCard()) {
        // Ignoring the event keeps the window open with the edits in place, both after Cancel and
        // after a save that did not succeed. closed() is emitted only once leaving has been
        // agreed.
        event->ignore();
        return;
    }
    event->accept();
    Silently([this] { emit closed(); });
}

void TfrmDizionario::OpenArchive(const TOpenArchive &archive)
{
    // Only the model and the title change here. The fields and the position label keep what they
    // showed until ShowCard() or PrepareNewCard() runs.
    m_model.OpenArchive(archive);
    lblNome->setText(archive.name);
}

bool TfrmDizionario::MayLeaveCard()
{
    if (!m_model.IsChanged(CardOnScreen()))
        return true;
    // Enter saves: the text the save replaces stays in the archive's automatic copies.
    switch (AskYesNoCancel(QStringLiteral("La scheda \u00E8 stata modificata. Salvare le modifiche?"))) {
    case TYesNoCancel::Yes:
        // No confirmation message here, as the user is already on the way out. A missing required
        // field or a failed write returns false, which keeps the card on screen.
        return SaveCard(false);
    case TYesNoCancel::No:
        // The edits are not undone: they stay in the controls until the caller replaces them or
        // closes the window.
        return true;
    case TYesNoCancel::Cancel:
        break;
    }
    return false;
}

TCardSheetSources TfrmDizionario::CardSheetSources() const
{
    TCardSheetSources sources;
    sources.nome = lblNome->text();
    sources.posizione = m_model.PositionText();
    sources.parola = txtParola->text();
    sources.settore = txtSettore->text();
    sources.creatore = txtCreatore->text();
    sources.anno = txtAnno->text();
    sources.spiegazione = txtSpiegazione->Text();
    sources.definizione = txtDefinizione->text();
    sources.note = txtNote->text();
    return sources;
}

void TfrmDizionario::Navigate(NavCommand command)
{
    try {
        // The target is decided before any question, because only ShowCard replaces the fields.
        // With an empty archive or nowhere to go, a changed card stays on screen and the user is
        // not asked about it.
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
            // The read comes before any field is touched: if it throws, the handler below reports
            // it and the card on screen stays as it was.
            const int position = m_model.ReadDecided(decision.card, m_buffer);
            // First shows number 1 whatever position the read returned; the other commands show
            // the returned one.
            ShowCard(m_buffer, command == NavCommand::First ? 1 : position);
            break;
        }
        case NavDecision::EmptyArchive:
            // The position label is refreshed only when the decision asks for it; the fields keep
            // their contents either way.
            if (decision.clearLabel)
                ShowPosition();
            ShowInformation(QStringLiteral("L'archivio non contiene nessuna scheda."));
            return;
        case NavDecision::Nothing:
            break;
        }
    } catch (const std::exception &) {
        ShowError(ArchiveAccessFailureText());
    }
}

void TfrmDizionario::cmdPrimoClick()
{
    Navigate(NavCommand::First);
}

void TfrmDizionario::cmdIndietroClick()
{
    Navigate(NavCommand::Previous);
}

void TfrmDizionario::cmdAvantiClick()
{
    Navigate(NavCommand::Next);
}

void TfrmDizionario::cmdUltimoClick()
{
    Navigate(NavCommand::Last);
}

void TfrmDizionario::cmdEsciClick()
{
    // close() leads to closeEvent(), where the question about unsaved changes is asked, so asking
    // here as well would show it twice.
    close();
}

void TfrmDizionario::cmdNuovoClick()
{
    if (!MayLeaveCard())
        return;
    Silently([this] { PrepareNewCard(); });
}

// This one snapshot serves as starting state, as comparison and as the text to save. A field
// missing here would be neither saved nor noticed as changed; a new one also belongs in
// ShowCard(), PrepareNewCard() and RestoreVersion().
TCardTexts TfrmDizionario::CardOnScreen() const
{
    TCardTexts texts;
    texts.parola = txtParola->text();
    texts.settore = txtSettore->text();
    texts.creatore = txtCreatore->text();
    texts.anno = txtAnno->text();
    texts.spiegazione = txtSpiegazione->Text();
    texts.definizione = txtDefinizione->text();
    texts.note = txtNote->text();
    texts.completato = chkCompletato->isChecked();
    return texts;
}

QWidget *TfrmDizionario::FieldOf(RequiredField field) const
{
    switch (field) {
    case RequiredField::Parola:
        return txtParola;
    case RequiredField::Settore:
        return txtSettore;
    case RequiredField::Spiegazione:
        return txtSpiegazione;
    case RequiredField::Definizione:
        return txtDefinizione;
    case RequiredField::None:
        break;
    }
    // Reached for None, which SaveCard() rules out before it uses the pointer.
    return nullptr;
}

void TfrmDizionario::cmdSalvaClick()
{
    SaveCard(true);
}

// Checks the required fields, copies the archive, then writes the card. The result is true only if
// Save() returned without throwing, and MayLeaveCard() relies on that to decide whether the card
// may go.
bool TfrmDizionario::SaveCard(bool confirm)
{
    // The focus goes to btnFocus, off the field being edited. A hidden button
    // cannot hold the focus here, so the field simply gives it up: it loses its
    // yellow and nothing is trimmed (only a click on btnFocus trims).
    btnFocus->setFocus();
    if (QWidget *focused = focusWidget(); focused && focused != btnFocus)
        focused->clearFocus();

    // Taken once, so the check and the save work on the same texts.
    const TCardTexts texts = CardOnScreen();
    const RequiredField missing = FirstMissingField(texts);
    if (missing != RequiredField::None) {
        // Only the first missing field is reported, and at this point nothing has been copied or
        // written.
        ShowWarning(MissingFieldWarning(missing));
        FieldOf(missing)->setFocus();
        return false;
    }
    // A copy of the archive as it was comes first; it never holds the save back.
    const QString backupWarning = BackupBeforeChange(m_model.Archive().path);
    bool saved = false;
    try {
        const bool appended = m_model.Save(texts);
        // A card just appended was new until now, so its number and the state of the history
        // button have to be refreshed.
        ShowPosition();
        ShowFieldsFromStart();
        saved = true;
        if (confirm)
            ShowInformation(SavedMessage(appended));
    } catch (const std::exception &) {
        ShowPlainMessage(ArchiveAccessFailureText());
    }
    // Shown after the outcome of the save and without effect on it: a card that was written while
    // its backup failed still returns true.
    if (!backupWarning.isEmpty())
        ShowWarning(backupWarning);
    return saved;
}

// Like the handlers after it down to cmdImportaClick(), this only emits a signal, without asking
// about unsaved edits. A receiver that is going to replace the card has to call MayLeaveCard()
// itself.
void TfrmDizionario::cmdTrovaClick()
{
    emit searchRequested();
}

void TfrmDizionario::cmdRicercaRapidaClick()
{
    emit quickSearchRequested();
}

void TfrmDizionario::cmdNonCompletatiClick()
{
    emit incompleteCardsRequested();
}

void TfrmDizionario::cmdExcelClick()
{
    emit exportRequested();
}

void TfrmDizionario::cmdAnteprimaClick()
{
    emit cardSheetPreviewRequested();
}

void TfrmDizionario::cmdStampaClick()
{
    emit cardSheetPrintRequested();
}

void TfrmDizionario::cmdGuidaClick()
{
    emit guideRequested(ArchiveGuide());
}

void TfrmDizionario::cmdImportaClick()
{
    emit importRequested();
}

void TfrmDizionario::cmdCronologiaClick()
{
    // Repeats the condition that enables the button, so the signal never goes out for a card
    // without a position.
    if (m_model.Position() > 0)
        emit historyRequested();
}

void TfrmDizionario::ShowPosition()
{
    lblPosizione->setText(m_model.PositionText());
    // A card not saved yet has no history to show.
    cmdCronologia->setEnabled(m_model.Position() > 0);
}

bool TfrmDizionario::CardChanged() const
{
    return m_model.IsChanged(CardOnScreen());
}

// Unlike ShowCard(), this does not tell the model. The starting state remains that of the card put
// on screen, so a version that differs from it counts as a change and leaving the card offers to
// save it. The texts are already decoded and go in as they are.
void TfrmDizionario::RestoreVersion(const TCardTexts &texts)
{
    txtParola->setText(texts.parola);
    txtSettore->setText(texts.settore);
    txtCreatore->setText(texts.creatore);
    txtAnno->setText(texts.anno);
    txtSpiegazione->SetText(texts.spiegazione);
    txtDefinizione->setText(texts.definizione);
    txtNote->setText(texts.note);
    chkCompletato->setChecked(texts.completato);
    ShowFieldsFromStart();
}

void TfrmDizionario::btnCopiaClick()
{
    // A blank prompt sends the focus to the field to fill in, and a copy that did not happen ends
    // without the message below.
    switch (CopyPrompt(this, txtSpiegazione->Text())) {
    case TPromptCopy::Blank:
        txtSpiegazione->setFocus();
        return;
    case TPromptCopy::NotCopied:
        return;
    case TPromptCopy::Copied:
        break;
    }
    ShowInformation(QStringLiteral("Il prompt corrente \u00E8 stato copiato in memoria.\n\r\n\rE' ora possibile "
                                   "incollarlo nel campo di input di qualsiasi chatbot di intelligenza artificiale."));
}

void TfrmDizionario::btnChatGPTClick()
{
    // The prompt is taken from the control, so edits not yet saved are included. The three chatbot
    // buttons differ only in the start page they pass.
    OpenChatbot(this, txtSpiegazione->Text(), QString::fromLatin1(Settings::ChatGPTStartPage));
}

void TfrmDizionario::btnGeminiClick()
{
    OpenChatbot(this, txtSpiegazione->Text(), QString::fromLatin1(Settings::GeminiStartPage));
}

void TfrmDizionario::btnCopilotClick()
{
    OpenChatbot(this, txtSpiegazione->Text(), QString::fromLatin1(Settings::CopilotStartPage));
}

void TfrmDizionario::btnFocusClick()
{
    txtParola->setText(TrimLow(txtParola->text()));
}
