#pragma once

#include <QObject>

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

class QWidget;
class TfrmPassword;
class TfrmAnteprimaLemma;
class TfrmApriArchivio;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCreaArchivio;
class TfrmDizionario;
class TfrmExpDizionario;
class TfrmGuida;
class TfrmInfo;
class TfrmSegnalati;
class TfrmSplash;
class TfrmStampaLemma;
class TfrmTrovaLemma;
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
        std::tuple<TfrmPassword *, TfrmAnteprimaLemma *, TfrmApriArchivio *, TfrmAvvio *, TfrmCambiaPassword *,
                   TfrmCreaArchivio *, TfrmDizionario *, TfrmExpDizionario *, TfrmGuida *, TfrmInfo *, TfrmSegnalati *,
                   TfrmSplash *, TfrmStampaLemma *, TfrmTrovaLemma *>;

    // Creates the password window; none is shown yet.
    TCoordinator();
    ~TCoordinator() override;

    // Shows the main window, the password window; after its first frame the
    // other windows are made, one per pass of the event loop.
    void Start();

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
    void Wire(TfrmPassword *password);
    void Wire(TfrmApriArchivio *apriArchivio);
    void Wire(TfrmAvvio *avvio);
    void Wire(TfrmCambiaPassword *cambiaPassword);
    void Wire(TfrmCreaArchivio *creaArchivio);
    void Wire(TfrmDizionario *dizionario);
    void Wire(QWidget *) {}

    void RunSearch();
    void RunQuickSearch();
    void RunIncompleteCards();
    void RunExport();
    void RunImport();
    void RunCardSheetPreview();
    void RunCardSheetPrint();
    void RunHistory();

    TWindows m_windows{};
    std::vector<QWidget *> m_inOrder;
    std::size_t m_built = 0;
};
