#include "program/Coordinator.h"

#include "base/Guides.h"
#include "program/ImportFlow.h"
#include "ui/AnteprimaLemma.h"
#include "ui/ApriArchivio.h"
#include "ui/Avvio.h"
#include "ui/CambiaPassword.h"
#include "ui/CreaArchivio.h"
#include "ui/Dizionario.h"
#include "ui/ExpDizionario.h"
#include "ui/Guida.h"
#include "ui/Info.h"
#include "ui/Password.h"
#include "ui/RicercaRapida.h"
#include "ui/Ripristino.h"
#include "ui/Segnalati.h"
#include "ui/Splash.h"
#include "ui/StampaLemma.h"
#include "ui/TrovaLemma.h"
#include "ui/WindowFlow.h"

TCoordinator::TCoordinator()
    : m_password(new TfrmPassword()), m_anteprimaLemma(new TfrmAnteprimaLemma(nullptr)),
      m_apriArchivio(new TfrmApriArchivio()), m_avvio(new TfrmAvvio()), m_cambiaPassword(new TfrmCambiaPassword()),
      m_creaArchivio(new TfrmCreaArchivio()), m_dizionario(new TfrmDizionario()),
      m_expDizionario(new TfrmExpDizionario(nullptr)), m_guida(new TfrmGuida(nullptr)), m_info(new TfrmInfo(nullptr)),
      m_segnalati(new TfrmSegnalati(nullptr)), m_splash(new TfrmSplash(nullptr)),
      m_stampaLemma(new TfrmStampaLemma(nullptr)),
      m_trovaLemma(new TfrmTrovaLemma(nullptr)), m_inOrder{m_password,    m_anteprimaLemma, m_apriArchivio,
                                                           m_avvio,       m_cambiaPassword, m_creaArchivio,
                                                           m_dizionario,  m_expDizionario,  m_guida,
                                                           m_info,        m_segnalati,      m_splash,
                                                           m_stampaLemma, m_trovaLemma}
{
    Connect();
}

TCoordinator::~TCoordinator()
{
    // The reverse of the order of creation.
    for (auto it = m_inOrder.rbegin(); it != m_inOrder.rend(); ++it)
        delete *it;
}

void TCoordinator::Start()
{
    m_password->show();
}

void TCoordinator::Connect()
{
    connect(m_password, &TfrmPassword::accessGranted, this, [this] { SwitchWindow(m_avvio, m_password); });
    connect(m_password, &TfrmPassword::changePasswordRequested, this,
            [this] { SwitchWindow(m_cambiaPassword, m_password); });
    connect(m_password, &TfrmPassword::closed, this, &TCoordinator::programEnded);

    connect(m_cambiaPassword, &TfrmCambiaPassword::closed, this, [this] {
        m_password->ClearEntry();
        SwitchWindow(m_password, m_cambiaPassword);
        m_password->FocusEntry();
    });

    connect(m_avvio, &TfrmAvvio::createArchiveRequested, this, [this] { SwitchWindow(m_creaArchivio, m_avvio); });
    connect(m_avvio, &TfrmAvvio::openArchiveRequested, this, [this] { SwitchWindow(m_apriArchivio, m_avvio); });
    connect(m_avvio, &TfrmAvvio::infoRequested, this, [this] { RunDialog<TfrmInfo>(m_avvio); });
    connect(m_avvio, &TfrmAvvio::creditsRequested, this, [this] { RunDialog<TfrmSplash>(m_avvio); });
    connect(m_avvio, &TfrmAvvio::guideRequested, this, [this](const TGuide &guide) { ShowGuide(m_avvio, guide); });
    connect(m_avvio, &TfrmAvvio::programEndRequested, this, &TCoordinator::programEnded);

    connect(m_creaArchivio, &TfrmCreaArchivio::closed, this, [this] { SwitchWindow(m_avvio, m_creaArchivio); });
    connect(m_creaArchivio, &TfrmCreaArchivio::guideRequested, this,
            [this](const TGuide &guide) { ShowGuide(m_creaArchivio, guide); });

    connect(m_apriArchivio, &TfrmApriArchivio::closed, this, [this] { SwitchWindow(m_avvio, m_apriArchivio); });
    connect(m_apriArchivio, &TfrmApriArchivio::archiveChosen, this, [this](const TOpenArchive &archive) {
        m_dizionario->OpenArchive(archive);
        SwitchWindow(m_dizionario, m_apriArchivio);
    });
    connect(m_apriArchivio, &TfrmApriArchivio::guideRequested, this,
            [this](const TGuide &guide) { ShowGuide(m_apriArchivio, guide); });
    connect(m_apriArchivio, &TfrmApriArchivio::restoreRequested, this, [this](const QString &archiveName) {
        RunDialog<TfrmRipristino>(m_apriArchivio,
                                  [&archiveName](TfrmRipristino &restore) { restore.SetArchive(archiveName); });
    });

    connect(m_dizionario, &TfrmDizionario::closed, this, [this] { SwitchWindow(m_avvio, m_dizionario); });
    connect(m_dizionario, &TfrmDizionario::searchRequested, this, &TCoordinator::RunSearch);
    connect(m_dizionario, &TfrmDizionario::quickSearchRequested, this, &TCoordinator::RunQuickSearch);
    connect(m_dizionario, &TfrmDizionario::incompleteCardsRequested, this, &TCoordinator::RunIncompleteCards);
    connect(m_dizionario, &TfrmDizionario::exportRequested, this, &TCoordinator::RunExport);
    connect(m_dizionario, &TfrmDizionario::importRequested, this, &TCoordinator::RunImport);
    connect(m_dizionario, &TfrmDizionario::cardSheetPreviewRequested, this, &TCoordinator::RunCardSheetPreview);
    connect(m_dizionario, &TfrmDizionario::cardSheetPrintRequested, this, &TCoordinator::RunCardSheetPrint);
    connect(m_dizionario, &TfrmDizionario::guideRequested, this,
            [this](const TGuide &guide) { ShowGuide(m_dizionario, guide); });
}

void TCoordinator::RunSearch()
{
    RunDialog<TfrmTrovaLemma>(m_dizionario, [this](TfrmTrovaLemma &search) {
        search.SetArchivePath(m_dizionario->Archive().path);
        search.SetOpener(TSearchOpener::Dizionario);
        connect(&search, &TReviewWindow::cardRecalled, m_dizionario, &TfrmDizionario::ShowCard);
    });
}

void TCoordinator::RunQuickSearch()
{
    RunDialog<TfrmRicercaRapida>(m_dizionario, [this](TfrmRicercaRapida &search) {
        search.SetArchive(m_dizionario->Archive().path);
        connect(&search, &TfrmRicercaRapida::cardRecalled, m_dizionario, &TfrmDizionario::ShowCard);
    });
}

void TCoordinator::RunIncompleteCards()
{
    RunDialog<TfrmSegnalati>(m_dizionario, [this](TfrmSegnalati &list) {
        list.SetArchivePath(m_dizionario->Archive().path);
        connect(&list, &TReviewWindow::cardRecalled, m_dizionario, &TfrmDizionario::ShowCard);
    });
}

void TCoordinator::RunExport()
{
    RunDialog<TfrmExpDizionario>(m_dizionario, [this](TfrmExpDizionario &exportWindow) {
        exportWindow.SetArchivePath(m_dizionario->Archive().path);
        connect(&exportWindow, &TfrmExpDizionario::guideRequested, this,
                [this, &exportWindow](const TGuide &guide) { ShowGuide(&exportWindow, guide); });
    });
}

void TCoordinator::RunImport()
{
    RunImportFlow(m_dizionario, m_dizionario->Archive().path);
}

void TCoordinator::RunCardSheetPreview()
{
    RunDialog<TfrmAnteprimaLemma>(
        m_dizionario, [this](TfrmAnteprimaLemma &preview) { preview.SetSources(m_dizionario->CardSheetSources()); });
}

void TCoordinator::RunCardSheetPrint()
{
    RunDialog<TfrmStampaLemma>(m_dizionario,
                               [this](TfrmStampaLemma &print) { print.SetSources(m_dizionario->CardSheetSources()); });
}
