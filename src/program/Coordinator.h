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
    // Creates the windows in their order; none is shown yet.
    TCoordinator();
    ~TCoordinator() override;

    // Shows the main window, the password window.
    void Start();

    TfrmPassword *frmPassword() const { return m_password; }
    TfrmApriArchivio *frmApriArchivio() const { return m_apriArchivio; }
    TfrmAvvio *frmAvvio() const { return m_avvio; }
    TfrmCambiaPassword *frmCambiaPassword() const { return m_cambiaPassword; }
    TfrmCreaArchivio *frmCreaArchivio() const { return m_creaArchivio; }
    TfrmDizionario *frmDizionario() const { return m_dizionario; }
    TfrmAnteprimaLemma *frmAnteprimaLemma() const { return m_anteprimaLemma; }
    TfrmExpDizionario *frmExpDizionario() const { return m_expDizionario; }
    TfrmGuida *frmGuida() const { return m_guida; }
    TfrmInfo *frmInfo() const { return m_info; }
    TfrmSegnalati *frmSegnalati() const { return m_segnalati; }
    TfrmSplash *frmSplash() const { return m_splash; }
    TfrmStampaLemma *frmStampaLemma() const { return m_stampaLemma; }
    TfrmTrovaLemma *frmTrovaLemma() const { return m_trovaLemma; }
    // All fourteen, in the order they were made; the dialogs among them are the
    // start-up instances, never shown (each use makes a fresh one).
    const std::vector<QWidget *> &InOrder() const { return m_inOrder; }

signals:
    // The user ended the program; nothing is saved.
    void programEnded();

private:
    void Connect();
    void RunSearch();
    void RunQuickSearch();
    void RunIncompleteCards();
    void RunExport();
    void RunImport();
    void RunCardSheetPreview();
    void RunCardSheetPrint();

    TfrmPassword *m_password;
    TfrmAnteprimaLemma *m_anteprimaLemma;
    TfrmApriArchivio *m_apriArchivio;
    TfrmAvvio *m_avvio;
    TfrmCambiaPassword *m_cambiaPassword;
    TfrmCreaArchivio *m_creaArchivio;
    TfrmDizionario *m_dizionario;
    TfrmExpDizionario *m_expDizionario;
    TfrmGuida *m_guida;
    TfrmInfo *m_info;
    TfrmSegnalati *m_segnalati;
    TfrmSplash *m_splash;
    TfrmStampaLemma *m_stampaLemma;
    TfrmTrovaLemma *m_trovaLemma;
    std::vector<QWidget *> m_inOrder;
};
