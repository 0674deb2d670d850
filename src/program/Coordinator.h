#pragma once

#include <QObject>

#include <functional>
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
    // Creates the password window; the others follow in their order once it is
    // on screen. None is shown yet.
    TCoordinator();
    ~TCoordinator() override;

    // Shows the main window, the password window; after its first frame the
    // other windows are made, one per pass of the event loop.
    void Start();

    TfrmPassword *frmPassword() const { return m_password; }
    // The others exist once the password window's first frame is on screen;
    // asking for one before builds every window not made yet, in their order.
    TfrmApriArchivio *frmApriArchivio() { return Built(m_apriArchivio); }
    TfrmAvvio *frmAvvio() { return Built(m_avvio); }
    TfrmCambiaPassword *frmCambiaPassword() { return Built(m_cambiaPassword); }
    TfrmCreaArchivio *frmCreaArchivio() { return Built(m_creaArchivio); }
    TfrmDizionario *frmDizionario() { return Built(m_dizionario); }
    TfrmAnteprimaLemma *frmAnteprimaLemma() { return Built(m_anteprimaLemma); }
    TfrmExpDizionario *frmExpDizionario() { return Built(m_expDizionario); }
    TfrmGuida *frmGuida() { return Built(m_guida); }
    TfrmInfo *frmInfo() { return Built(m_info); }
    TfrmSegnalati *frmSegnalati() { return Built(m_segnalati); }
    TfrmSplash *frmSplash() { return Built(m_splash); }
    TfrmStampaLemma *frmStampaLemma() { return Built(m_stampaLemma); }
    TfrmTrovaLemma *frmTrovaLemma() { return Built(m_trovaLemma); }
    // All fourteen, in the order they were made; the dialogs among them are the
    // start-up instances, never shown (each use makes a fresh one).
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
    template <class Window> Window *Keep(Window *window)
    {
        m_inOrder.push_back(window);
        return window;
    }
    template <class Window> Window *Built(Window *&window)
    {
        if (!window)
            BuildAll();
        return window;
    }
    void BuildInTheBackground();
    // Makes the next window; whether any is left after it.
    bool BuildNext();
    void BuildAll();
    void RunSearch();
    void RunQuickSearch();
    void RunIncompleteCards();
    void RunExport();
    void RunImport();
    void RunCardSheetPreview();
    void RunCardSheetPrint();
    void RunHistory();

    std::vector<QWidget *> m_inOrder;
    TfrmPassword *m_password;
    TfrmAnteprimaLemma *m_anteprimaLemma = nullptr;
    TfrmApriArchivio *m_apriArchivio = nullptr;
    TfrmAvvio *m_avvio = nullptr;
    TfrmCambiaPassword *m_cambiaPassword = nullptr;
    TfrmCreaArchivio *m_creaArchivio = nullptr;
    TfrmDizionario *m_dizionario = nullptr;
    TfrmExpDizionario *m_expDizionario = nullptr;
    TfrmGuida *m_guida = nullptr;
    TfrmInfo *m_info = nullptr;
    TfrmSegnalati *m_segnalati = nullptr;
    TfrmSplash *m_splash = nullptr;
    TfrmStampaLemma *m_stampaLemma = nullptr;
    TfrmTrovaLemma *m_trovaLemma = nullptr;
    // What makes each window after the password window, in their order.
    std::vector<std::function<void()>> m_steps;
    size_t m_built = 0;
};
