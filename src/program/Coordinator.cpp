/*
 * Makes the program's windows, connects their signals and carries the user from one to the next.
 * The constructor makes the password window; its first paint starts a chain of zero timers that
 * makes the rest, and a handler that needs a window sooner has it built through Get. Signals of
 * the kept windows lead to SwitchWindow, or to RunDialog with a dialog filled from the editor's
 * present state. The window table, the creation order and the count of built windows advance
 * together, while two flags and a guarded pointer track the quick search asked for by another
 * start.
 */
#include "program/Coordinator.h"

#include "backup/Backups.h"
#include "backup/CardHistory.h"
#include "base/Guides.h"
#include "base/MessageDialogs.h"
#include "program/ImportFlow.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
#include "ui/access/PasswordChangeWindow.h"
#include "ui/access/PasswordWindow.h"
#include "ui/editor/CardConflictWindow.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/editor/CardPreviewWindow.h"
#include "ui/editor/CardPrintWindow.h"
#include "ui/editor/HistoryWindow.h"
#include "ui/exchange/ExportWindow.h"
#include "ui/review/CardSearchWindow.h"
#include "ui/review/IncompleteCardsWindow.h"
#include "ui/review/QuickSearchWindow.h"
#include "ui/shell/StartupActivation.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/CreateArchiveWindow.h"
#include "ui/start/CreditsWindow.h"
#include "ui/start/HelpWindow.h"
#include "ui/start/InfoWindow.h"
#include "ui/start/OpenArchiveWindow.h"
#include "ui/start/RestoreWindow.h"
#include "ui/start/StartWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <type_traits>

namespace {

// A save that found its archive deleted (perhaps on another computer) offers
// the newest copy, as the restore window would restore it, and nothing else:
// the archive comes back only when the user says so.
TBringBack BringBackGoneArchive(const TOpenArchive &archive)
{
    // NoCopy and Declined are kept apart, so the caller can tell an archive without any copy from
    // one the user chose not to restore.
    const std::optional<TBackupCopy> copy = NewestCopyOfGoneArchive(archive.path);
    if (!copy)
        return TBringBack::NoCopy;
    if (!AskConfirmationDefaultNo(GoneArchiveSaveQuestion(archive.name, *copy)))
        return TBringBack::Declined;
    QString historyWarning;
    // The failure and the history warning are independent results: each is shown when it is not
    // empty, so a restore that succeeds can still end with a warning.
    const QString failure = RestoreGoneArchive(*copy, archive.path, &historyWarning);
    if (!failure.isEmpty())
        ShowError(failure);
    if (!historyWarning.isEmpty())
        ShowWarning(historyWarning);
    // A failed restore counts as Declined: the archive is not back, and the user has already been
    // shown the reason.
    return failure.isEmpty() ? TBringBack::Restored : TBringBack::Declined;
}

} // namespace

TCoordinator::TCoordinator()
{
    BuildNext();
}

// The window is a reference to its slot in m_windows, so the slot is filled before Wire runs. The
// static type of the pointer picks the Wire overload, and a type without one of its own falls to
// the empty Wire(QWidget *).
template <class Window> void TCoordinator::Make(Window *&window)
{
    // Decided at compile time: a window that accepts a parent is given none, so m_inOrder alone
    // owns it and the destructor deletes it once.
    if constexpr (std::is_constructible_v<Window, QWidget *>)
        window = new Window(nullptr);
    else
        window = new Window();
    m_inOrder.push_back(window);
    Wire(window);
}

// Turns a run-time index into a tuple element: the fold tests every position and calls Make only
// for the one that matches. With index 3, only std::get<3>, the start window, is made.
template <std::size_t... Index> void TCoordinator::BuildAt(std::size_t index, std::index_sequence<Index...>)
{
    ((index == Index ? Make(std::get<Index>(m_windows)) : void()), ...);
}

void TCoordinator::Wire(TPasswordWindow *password)
{
    connect(password, &TPasswordWindow::accessGranted, this, [this, password] {
        // Set before anything else, since AnswerLaterStart reads it to decide whether a quick
        // search may open at once.
        m_accessGranted = true;
        SwitchWindow(Get<TStartWindow>(), password);
        // Asked for by the start or while the password was awaited: the start
        // window comes up behind it as usual.
        if (m_quickSearchAfterPassword) {
            // The wish is used up here; otherwise a second accessGranted in the same run would
            // open the search again.
            m_quickSearchAfterPassword = false;
            OpenQuickSearchFromOutside();
        }
    });
    connect(password, &TPasswordWindow::changePasswordRequested, this,
            [this, password] { SwitchWindow(Get<TPasswordChangeWindow>(), password); });
    connect(password, &TPasswordWindow::closed, this, &TCoordinator::programEnded);
}

void TCoordinator::Wire(TOpenArchiveWindow *openWindow)
{
    connect(openWindow, &TOpenArchiveWindow::closed, this,
            [this, openWindow] { SwitchWindow(Get<TStartWindow>(), openWindow); });
    connect(openWindow, &TOpenArchiveWindow::archiveChosen, this, [this, openWindow](const TOpenArchive &archive) {
        // The archive is loaded before the switch, so the editor does not come up with its former
        // contents.
        TCardEditorWindow *editor = Get<TCardEditorWindow>();
        editor->OpenArchive(archive);
        SwitchWindow(editor, openWindow);
    });
    connect(openWindow, &TOpenArchiveWindow::guideRequested, this,
            [openWindow](const TGuide &guide) { ShowGuide(openWindow, guide); });
    connect(openWindow, &TOpenArchiveWindow::restoreRequested, this, [openWindow](const QString &archiveName) {
        RunDialog<TRestoreWindow>(openWindow,
                                  [&archiveName](TRestoreWindow &restore) { restore.SetArchive(archiveName); });
    });
}

void TCoordinator::Wire(TStartWindow *startWindow)
{
    connect(startWindow, &TStartWindow::createArchiveRequested, this,
            [this, startWindow] { SwitchWindow(Get<TCreateArchiveWindow>(), startWindow); });
    connect(startWindow, &TStartWindow::openArchiveRequested, this,
            [this, startWindow] { SwitchWindow(Get<TOpenArchiveWindow>(), startWindow); });
    connect(startWindow, &TStartWindow::infoRequested, this, [startWindow] { RunDialog<TInfoWindow>(startWindow); });
    connect(startWindow, &TStartWindow::creditsRequested, this,
            [startWindow] { RunDialog<TCreditsWindow>(startWindow); });
    connect(startWindow, &TStartWindow::guideRequested, this,
            [startWindow](const TGuide &guide) { ShowGuide(startWindow, guide); });
    connect(startWindow, &TStartWindow::programEndRequested, this, &TCoordinator::programEnded);
}

void TCoordinator::Wire(TPasswordChangeWindow *changeWindow)
{
    connect(changeWindow, &TPasswordChangeWindow::closed, this, [this, changeWindow] {
        // The entry is emptied before the password window returns and focused after the switch,
        // when the window is the one on screen.
        TPasswordWindow *password = Get<TPasswordWindow>();
        password->ClearEntry();
        SwitchWindow(password, changeWindow);
        password->FocusEntry();
    });
}

void TCoordinator::Wire(TCreateArchiveWindow *createWindow)
{
    connect(createWindow, &TCreateArchiveWindow::closed, this,
            [this, createWindow] { SwitchWindow(Get<TStartWindow>(), createWindow); });
    connect(createWindow, &TCreateArchiveWindow::guideRequested, this,
            [createWindow](const TGuide &guide) { ShowGuide(createWindow, guide); });
}

void TCoordinator::Wire(TCardEditorWindow *editor)
{
    // Every save from the editor copies the archive as it was first, and
    // keeps the text it replaces in this computer's journal beside the copies.
    editor->SetBeforeChange(BackupBeforeChange);
    editor->SetJournal(JournalForSave, JournalFailureWarning);
    // A card changed on another computer since it was shown: the user chooses.
    editor->SetConflictResolver([editor](const TCardConflictView &view) {
        // Stays Cancel when the window closes without sending chosen. The lambdas write to this
        // local by reference, so the choice has to arrive before RunDialog returns.
        TConflictChoice choice = TConflictChoice::Cancel;
        RunDialog<TCardConflictWindow>(editor, [&](TCardConflictWindow &window) {
            window.SetConflict(view);
            connect(&window, &TCardConflictWindow::chosen, &window,
                    [&choice](TConflictChoice chosenChoice) { choice = chosenChoice; });
        });
        return choice;
    });
    editor->SetBringBack(BringBackGoneArchive);
    connect(editor, &TCardEditorWindow::closed, this, [this, editor] { SwitchWindow(Get<TStartWindow>(), editor); });
    connect(editor, &TCardEditorWindow::searchRequested, this, &TCoordinator::RunSearch);
    connect(editor, &TCardEditorWindow::quickSearchRequested, this, &TCoordinator::RunQuickSearch);
    connect(editor, &TCardEditorWindow::incompleteCardsRequested, this, &TCoordinator::RunIncompleteCards);
    connect(editor, &TCardEditorWindow::exportRequested, this, &TCoordinator::RunExport);
    connect(editor, &TCardEditorWindow::importRequested, this, &TCoordinator::RunImport);
    connect(editor, &TCardEditorWindow::cardSheetPreviewRequested, this, &TCoordinator::RunCardSheetPreview);
    connect(editor, &TCardEditorWindow::cardSheetPrintRequested, this, &TCoordinator::RunCardSheetPrint);
    connect(editor, &TCardEditorWindow::historyRequested, this, &TCoordinator::RunHistory);
    connect(editor, &TCardEditorWindow::guideRequested, this,
            [editor](const TGuide &guide) { ShowGuide(editor, guide); });
}

TCoordinator::~TCoordinator()
{
    // This search has no parent and is not in m_inOrder, so it is deleted here. It goes first
    // because its leave check looks at the editor; if it was closed before, the QPointer is null
    // and the delete does nothing.
    delete m_outsideSearch.data();
    // The reverse of the order of creation.
    for (auto it = m_inOrder.rbegin(); it != m_inOrder.rend(); ++it)
        delete *it;
}

void TCoordinator::Start(TInstanceRequest request)
{
    // Only remembered here: the search opens from the accessGranted handler, not before the
    // password.
    m_quickSearchAfterPassword = request == TInstanceRequest::QuickSearch;
    TPasswordWindow *password = Get<TPasswordWindow>();
    // Installed before show, so that the first paint cannot be missed.
    password->installEventFilter(this);
    password->show();
}

bool TCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    // Read straight from the table: Get would build every window if the slot were empty, and a
    // paint event must not set that off.
    TPasswordWindow *password = std::get<TPasswordWindow *>(m_windows);
    if (watched == password && event->type() == QEvent::Paint) {
        // One paint is enough. Left in place, the filter would start another building chain at
        // each repaint.
        password->removeEventFilter(this);
        // Queued behind the frame being painted: the password window is on
        // screen before the first of the others is made.
        QTimer::singleShot(0, this, &TCoordinator::BuildInTheBackground);
    }
    // The paint event is only observed; it goes on to the window, which draws itself as usual.
    return QObject::eventFilter(watched, event);
}

void TCoordinator::BuildInTheBackground()
{
    // One window per pass of the event loop, so that keys typed into the
    // password window meanwhile are answered between them.
    if (BuildNext())
        QTimer::singleShot(0, this, &TCoordinator::BuildInTheBackground);
}

// With fourteen windows, the call that finds m_built at 13 makes the last one and returns false;
// later calls find 14 and make nothing. A timer still pending after BuildAll therefore ends
// harmlessly.
bool TCoordinator::BuildNext()
{
    constexpr std::size_t count = std::tuple_size_v<TWindows>;
    if (m_built == count)
        return false;
    // The count rises before the window is made, so a build started from within its construction
    // would go on with the next index and not make this one twice.
    BuildAt(m_built++, std::make_index_sequence<count>());
    return m_built < count;
}

void TCoordinator::BuildAll()
{
    while (BuildNext()) {
    }
}

void TCoordinator::RunSearch()
{
    // The dialog works on the editor's archive: its path is handed over at opening, the leave
    // check asks the editor about the card on screen, and a recalled card goes straight back to
    // it.
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    RunDialog<TCardSearchWindow>(editor, [editor](TCardSearchWindow &search) {
        search.SetArchivePath(editor->Archive().path);
        search.SetOpener(TSearchOpener::Editor);
        search.SetLeaveCheck([editor] { return editor->MayLeaveCard(); });
        connect(&search, &TReviewWindow::cardRecalled, editor, &TCardEditorWindow::ShowCard);
    });
}

void TCoordinator::RunQuickSearch()
{
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    RunDialog<TQuickSearchWindow>(editor, [this, editor](TQuickSearchWindow &search) {
        search.SetArchive(editor->Archive().path);
        search.SetLeaveCheck([editor] { return editor->MayLeaveCard(); });
        connect(&search, &TQuickSearchWindow::cardRecalled, editor, &TCardEditorWindow::ShowCard);
        // A card of the open archive goes directly to the editor; one that comes with an archive
        // path passes through ShowCardOfArchive, which may have to open another archive first.
        connect(&search, &TQuickSearchWindow::cardOfArchiveRecalled, this, &TCoordinator::ShowCardOfArchive);
    });
}

TQuickSearchWindow *TCoordinator::QuickSearchFromOutside() const
{
    return m_outsideSearch;
}

QWidget *TCoordinator::CurrentWindow() const
{
    // Tested first because this search is not in m_inOrder and the loop below would not find it.
    if (m_outsideSearch && m_outsideSearch->isVisible())
        return m_outsideSearch;
    for (QWidget *window : m_inOrder) {
        if (window->isVisible() && !qobject_cast<QDialog *>(window))
            return window;
    }
    // Never null, since the constructor has already made this window.
    return std::get<TPasswordWindow *>(m_windows);
}

void TCoordinator::AnswerLaterStart(TInstanceRequest request, const QByteArray &token)
{
    // A quick search asked for now is dropped, not remembered: m_quickSearchAfterPassword stays as
    // it was.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        ActivateForStart(modal, token);
        return;
    }
    if (request == TInstanceRequest::QuickSearch) {
        if (m_accessGranted) {
            OpenQuickSearchFromOutside(token);
            return;
        }
        // Falls through to bring the current window forward. A start with Show followed by a
        // QuickSearch request before the password thus shows the password window, and the search
        // opens once access is granted.
        m_quickSearchAfterPassword = true;
    }
    ActivateForStart(CurrentWindow(), token);
}

void TCoordinator::OpenQuickSearchFromOutside(const QByteArray &token)
{
    // At most one such search exists: a further request reuses it and puts the focus back on its
    // search line.
    if (m_outsideSearch) {
        ActivateForStart(m_outsideSearch, token);
        m_outsideSearch->FocusSearchLine();
        return;
    }
    // A window of its own, without a parent: none of the others comes
    // forward with it, and closing it gives the focus back to whatever
    // application the user was in.
    auto *search = new TQuickSearchWindow(nullptr);
    // Closing deletes the window and so clears m_outsideSearch, which lets the next request make a
    // new one.
    search->setAttribute(Qt::WA_DeleteOnClose);
    search->SetOpenedFromOutside();
    // The table is read directly so that a check does not build windows. A missing or hidden
    // editor has no card on screen to protect, so only a visible one is asked.
    search->SetLeaveCheck([this] {
        TCardEditorWindow *editor = std::get<TCardEditorWindow *>(m_windows);
        return !editor || !editor->isVisible() || editor->MayLeaveCard();
    });
    connect(search, &TQuickSearchWindow::cardOfArchiveRecalled, this, &TCoordinator::ShowCardOfArchive);
    m_outsideSearch = search;
    ActivateForStart(search, token);
}

void TCoordinator::ShowCardOfArchive(const QString &archivePath, int position)
{
    // The card is read before any window is touched, so on a failure the editor and the screen
    // stay as they were.
    TCard card;
    try {
        TArchiveFile file;
        file.OpenExisting(archivePath);
        file.ReadAt(position, card);
        file.Close();
    } catch (const EInOutError &error) {
        // As a line recalled from a list: a card that cannot be read is not shown.
        if (ArchiveIsGone(error.Code()))
            ShowWarning(ArchiveGoneWarning(ArchiveDisplayName(QFileInfo(TrimLow(archivePath)).fileName())));
        return;
    }
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    const QString path = TrimLow(archivePath);
    // An archive already open in the editor is not opened again; only the card changes.
    if (editor->Archive().path != path)
        editor->OpenArchive({path, ArchiveDisplayName(QFileInfo(path).fileName())});
    // The window to leave, if there is one. The editor is left out, so this stays null when the
    // editor alone is on screen.
    QWidget *current = nullptr;
    for (QWidget *window : m_inOrder) {
        if (window->isVisible() && !qobject_cast<QDialog *>(window) && window != editor)
            current = window;
    }
    SwitchWindow(editor, current);
    // Comes after OpenArchive, because the position only has meaning within the archive it was
    // read from.
    editor->ShowCard(card, position);
    ActivateForStart(editor, QByteArray());
}

void TCoordinator::RunIncompleteCards()
{
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    RunDialog<TIncompleteCardsWindow>(editor, [editor](TIncompleteCardsWindow &list) {
        list.SetArchivePath(editor->Archive().path);
        list.SetLeaveCheck([editor] { return editor->MayLeaveCard(); });
        connect(&list, &TReviewWindow::cardRecalled, editor, &TCardEditorWindow::ShowCard);
    });
}

void TCoordinator::RunExport()
{
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    RunDialog<TExportWindow>(editor, [this, editor](TExportWindow &exportWindow) {
        exportWindow.SetArchivePath(editor->Archive().path);
        connect(&exportWindow, &TExportWindow::guideRequested, this,
                [this, &exportWindow](const TGuide &guide) { ShowGuide(&exportWindow, guide); });
    });
}

void TCoordinator::RunImport()
{
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    RunImportFlow(editor, editor->Archive().path);
}

void TCoordinator::RunCardSheetPreview()
{
    // The sources are asked from the editor at each opening, so the preview follows what the
    // editor holds at that moment.
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    RunDialog<TCardPreviewWindow>(
        editor, [editor](TCardPreviewWindow &preview) { preview.SetSources(editor->CardSheetSources()); });
}

void TCoordinator::RunCardSheetPrint()
{
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    RunDialog<TCardPrintWindow>(editor,
                                [editor](TCardPrintWindow &print) { print.SetSources(editor->CardSheetSources()); });
}

void TCoordinator::RunHistory()
{
    TCardEditorWindow *editor = Get<TCardEditorWindow>();
    // Archive and position are fixed before the dialog opens, so the stored card and the history
    // shown belong to the same card.
    const QString archive = editor->Archive().path;
    const int position = editor->Model().Position();
    // The stored card is read when the window opens, as every action reads the archive afresh.
    const TCardRead saved = ReadOneCard(archive, position);
    RunDialog<THistoryWindow>(editor, [&](THistoryWindow &history) {
        // The editor's card and the stored one are both passed, as they can differ while there are
        // unsaved changes.
        history.SetCard(archive, position, editor->CardOnScreen(), editor->CardChanged(), saved);
        connect(&history, &THistoryWindow::versionRestored, editor, &TCardEditorWindow::RestoreVersion);
    });
}
