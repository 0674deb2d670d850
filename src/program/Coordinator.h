#pragma once

#include "program/SingleInstance.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

class QWidget;
class TPasswordWindow;
class TQuickSearchWindow;
class TCardPreviewWindow;
class TOpenArchiveWindow;
class TStartWindow;
class TPasswordChangeWindow;
class TCreateArchiveWindow;
class TCardEditorWindow;
class TExportWindow;
class THelpWindow;
class TInfoWindow;
class TIncompleteCardsWindow;
class TCreditsWindow;
class TCardPrintWindow;
class TCardSearchWindow;
struct TGuide;

// Owns the fourteen windows and moves between them: every window only says what
// the user chose, and this is the one place that knows which window comes next.
class TCoordinator : public QObject {
    Q_OBJECT
public:
    // The fourteen windows, in the order they are made: the one table of them.
    // The password window, the main window, is made first, by the constructor;
    // the others follow once it is on screen. The dialogs among them are the
    // start-up instances, never shown (each use makes a fresh one).
    using TWindows =
        std::tuple<TPasswordWindow *, TCardPreviewWindow *, TOpenArchiveWindow *, TStartWindow *,
                   TPasswordChangeWindow *, TCreateArchiveWindow *, TCardEditorWindow *, TExportWindow *, THelpWindow *,
                   TInfoWindow *, TIncompleteCardsWindow *, TCreditsWindow *, TCardPrintWindow *, TCardSearchWindow *>;

    // Creates the password window; none is shown yet.
    TCoordinator();
    ~TCoordinator() override;

    // Shows the main window, the password window; after its first frame the
    // other windows are made, one per pass of the event loop. Asked for the
    // quick search, it opens over every archive once the password is right.
    void Start(TInstanceRequest request = TInstanceRequest::Show);

    // A later start of the program asked for something: the current window
    // comes forward, or the quick search opens over every archive (after the
    // password, when it has not been given yet). While a modal window is
    // open, that window comes forward and nothing else happens. token is the
    // desktop's activation token of that start, which lets this program take
    // the focus.
    void AnswerLaterStart(TInstanceRequest request, const QByteArray &token);
    // Whether the password has been given in this run.
    bool AccessGranted() const { return m_accessGranted; }
    // The quick search opened from outside, while it is open.
    TQuickSearchWindow *QuickSearchFromOutside() const;

    // One of the windows; asking for one not made yet builds every window
    // not made yet, in their order.
    template <class Window> Window *Get()
    {
        Window *window = std::get<Window *>(m_windows);
        if (!window) {
            BuildAll();
            window = std::get<Window *>(m_windows);
        }
        return window;
    }
    // All fourteen, in the order they were made.
    const std::vector<QWidget *> &InOrder()
    {
        BuildAll();
        return m_inOrder;
    }

signals:
    // The user ended the program; nothing is saved.
    void programEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildInTheBackground();
    // Makes the next window of the table; whether any is left after it.
    bool BuildNext();
    void BuildAll();
    template <std::size_t... Index> void BuildAt(std::size_t index, std::index_sequence<Index...>);
    template <class Window> void Make(Window *&window);

    // The signals of each window that leads somewhere, connected as soon as
    // it is made; a handler reaches another window through Get, which builds
    // what is still missing. Windows with nothing to connect have no Wire.
    void Wire(TPasswordWindow *password);
    void Wire(TOpenArchiveWindow *openWindow);
    void Wire(TStartWindow *startWindow);
    void Wire(TPasswordChangeWindow *changeWindow);
    void Wire(TCreateArchiveWindow *createWindow);
    void Wire(TCardEditorWindow *editor);
    void Wire(QWidget *) {}

    void RunSearch();
    void RunQuickSearch();
    // The token of the start that asked, when one did.
    void OpenQuickSearchFromOutside(const QByteArray &token = QByteArray());
    // Opens the archive in the editor at the card, as the open-archive window
    // would, and brings the editor forward; whether the card on screen may be
    // left has been asked already.
    void ShowCardOfArchive(const QString &archivePath, int position);
    // The kept window on screen, or the quick search opened from outside
    // over it; the password window when none is.
    QWidget *CurrentWindow() const;
    void RunIncompleteCards();
    void RunExport();
    void RunImport();
    void RunCardSheetPreview();
    void RunCardSheetPrint();
    void RunHistory();

    TWindows m_windows{};
    std::vector<QWidget *> m_inOrder;
    std::size_t m_built = 0;
    bool m_accessGranted = false;
    bool m_quickSearchAfterPassword = false;
    QPointer<TQuickSearchWindow> m_outsideSearch;
};
