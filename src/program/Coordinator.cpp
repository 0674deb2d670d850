#include "program/Coordinator.h"

#include "backup/CardHistory.h"
#include "base/Guides.h"
#include "program/ImportFlow.h"
#include "ui/AnteprimaLemma.h"
#include "ui/ApriArchivio.h"
#include "ui/Avvio.h"
#include "ui/CambiaPassword.h"
#include "ui/CreaArchivio.h"
#include "ui/Cronologia.h"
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

#include <QEvent>
#include <QTimer>

TCoordinator::TCoordinator() : m_password(Keep(new TfrmPassword()))
{
    connect(m_password, &TfrmPassword::accessGranted, this, [this] { SwitchWindow(frmAvvio(), m_password); });
    connect(m_password, &TfrmPassword::changePasswordRequested, this,
            [this] { SwitchWindow(frmCambiaPassword(), m_password); });
    connect(m_password, &TfrmPassword::closed, this, &TCoordinator::programEnded);

    // The others in their order, each connected as soon as it exists; a
    // handler reaches a window through its accessor, which builds what is
    // still missing.
    m_steps = {
        [this] { m_anteprimaLemma = Keep(new TfrmAnteprimaLemma(nullptr)); },
        [this] {
            m_apriArchivio = Keep(new TfrmApriArchivio());
            connect(m_apriArchivio, &TfrmApriArchivio::closed, this,
                    [this] { SwitchWindow(frmAvvio(), m_apriArchivio); });
            connect(m_apriArchivio, &TfrmApriArchivio::archiveChosen, this, [this](const TOpenArchive &archive) {
                frmDizionario()->OpenArchive(archive);
                SwitchWindow(m_dizionario, m_apriArchivio);
            });
            connect(m_apriArchivio, &TfrmApriArchivio::guideRequested, this,
                    [this](const TGuide &guide) { ShowGuide(m_apriArchivio, guide); });
            connect(m_apriArchivio, &TfrmApriArchivio::restoreRequested, this, [this](const QString &archiveName) {
                RunDialog<TfrmRipristino>(m_apriArchivio,
                                          [&archiveName](TfrmRipristino &restore) { restore.SetArchive(archiveName); });
            });
        },
        [this] {
            m_avvio = Keep(new TfrmAvvio());
            connect(m_avvio, &TfrmAvvio::createArchiveRequested, this,
                    [this] { SwitchWindow(frmCreaArchivio(), m_avvio); });
            connect(m_avvio, &TfrmAvvio::openArchiveRequested, this,
                    [this] { SwitchWindow(frmApriArchivio(), m_avvio); });
            connect(m_avvio, &TfrmAvvio::infoRequested, this, [this] { RunDialog<TfrmInfo>(m_avvio); });
            connect(m_avvio, &TfrmAvvio::creditsRequested, this, [this] { RunDialog<TfrmSplash>(m_avvio); });
            connect(m_avvio, &TfrmAvvio::guideRequested, this,
                    [this](const TGuide &guide) { ShowGuide(m_avvio, guide); });
            connect(m_avvio, &TfrmAvvio::programEndRequested, this, &TCoordinator::programEnded);
        },
        [this] {
            m_cambiaPassword = Keep(new TfrmCambiaPassword());
            connect(m_cambiaPassword, &TfrmCambiaPassword::closed, this, [this] {
                m_password->ClearEntry();
                SwitchWindow(m_password, m_cambiaPassword);
                m_password->FocusEntry();
            });
        },
        [this] {
            m_creaArchivio = Keep(new TfrmCreaArchivio());
            connect(m_creaArchivio, &TfrmCreaArchivio::closed, this,
                    [this] { SwitchWindow(frmAvvio(), m_creaArchivio); });
            connect(m_creaArchivio, &TfrmCreaArchivio::guideRequested, this,
                    [this](const TGuide &guide) { ShowGuide(m_creaArchivio, guide); });
        },
        [this] {
            m_dizionario = Keep(new TfrmDizionario());
            connect(m_dizionario, &TfrmDizionario::closed, this, [this] { SwitchWindow(frmAvvio(), m_dizionario); });
            connect(m_dizionario, &TfrmDizionario::searchRequested, this, &TCoordinator::RunSearch);
            connect(m_dizionario, &TfrmDizionario::quickSearchRequested, this, &TCoordinator::RunQuickSearch);
            connect(m_dizionario, &TfrmDizionario::incompleteCardsRequested, this, &TCoordinator::RunIncompleteCards);
            connect(m_dizionario, &TfrmDizionario::exportRequested, this, &TCoordinator::RunExport);
            connect(m_dizionario, &TfrmDizionario::importRequested, this, &TCoordinator::RunImport);
            connect(m_dizionario, &TfrmDizionario::cardSheetPreviewRequested, this, &TCoordinator::RunCardSheetPreview);
            connect(m_dizionario, &TfrmDizionario::cardSheetPrintRequested, this, &TCoordinator::RunCardSheetPrint);
            connect(m_dizionario, &TfrmDizionario::historyRequested, this, &TCoordinator::RunHistory);
            connect(m_dizionario, &TfrmDizionario::guideRequested, this,
                    [this](const TGuide &guide) { ShowGuide(m_dizionario, guide); });
        },
        [this] { m_expDizionario = Keep(new TfrmExpDizionario(nullptr)); },
        [this] { m_guida = Keep(new TfrmGuida(nullptr)); },
        [this] { m_info = Keep(new TfrmInfo(nullptr)); },
        [this] { m_segnalati = Keep(new TfrmSegnalati(nullptr)); },
        [this] { m_splash = Keep(new TfrmSplash(nullptr)); },
        [this] { m_stampaLemma = Keep(new TfrmStampaLemma(nullptr)); },
        [this] { m_trovaLemma = Keep(new TfrmTrovaLemma(nullptr)); },
    };
}

TCoordinator::~TCoordinator()
{
    // The reverse of the order of creation.
    for (auto it = m_inOrder.rbegin(); it != m_inOrder.rend(); ++it)
        delete *it;
}

void TCoordinator::Start()
{
    m_password->installEventFilter(this);
    m_password->show();
}

bool TCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_password && event->type() == QEvent::Paint) {
        m_password->removeEventFilter(this);
        // Queued behind the frame being painted: the password window is on
        // screen before the first of the others is made.
        QTimer::singleShot(0, this, &TCoordinator::BuildInTheBackground);
    }
    return QObject::eventFilter(watched, event);
}

void TCoordinator::BuildInTheBackground()
{
    // One window per pass of the event loop, so that keys typed into the
    // password window meanwhile are answered between them.
    if (BuildNext())
        QTimer::singleShot(0, this, &TCoordinator::BuildInTheBackground);
}

bool TCoordinator::BuildNext()
{
    if (m_built == m_steps.size())
        return false;
    m_steps[m_built++]();
    return m_built < m_steps.size();
}

void TCoordinator::BuildAll()
{
    while (BuildNext()) {
    }
}

void TCoordinator::RunSearch()
{
    RunDialog<TfrmTrovaLemma>(m_dizionario, [this](TfrmTrovaLemma &search) {
        search.SetArchivePath(m_dizionario->Archive().path);
        search.SetOpener(TSearchOpener::Dizionario);
        search.SetLeaveCheck([this] { return m_dizionario->MayLeaveCard(); });
        connect(&search, &TReviewWindow::cardRecalled, m_dizionario, &TfrmDizionario::ShowCard);
    });
}

void TCoordinator::RunQuickSearch()
{
    RunDialog<TfrmRicercaRapida>(m_dizionario, [this](TfrmRicercaRapida &search) {
        search.SetArchive(m_dizionario->Archive().path);
        search.SetLeaveCheck([this] { return m_dizionario->MayLeaveCard(); });
        connect(&search, &TfrmRicercaRapida::cardRecalled, m_dizionario, &TfrmDizionario::ShowCard);
    });
}

void TCoordinator::RunIncompleteCards()
{
    RunDialog<TfrmSegnalati>(m_dizionario, [this](TfrmSegnalati &list) {
        list.SetArchivePath(m_dizionario->Archive().path);
        list.SetLeaveCheck([this] { return m_dizionario->MayLeaveCard(); });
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

void TCoordinator::RunHistory()
{
    const QString archive = m_dizionario->Archive().path;
    const int position = m_dizionario->Model().Position();
    // The stored card is read when the window opens, as every action reads the archive afresh.
    const TCardRead saved = ReadOneCard(archive, position);
    RunDialog<TfrmCronologia>(m_dizionario, [&](TfrmCronologia &history) {
        history.SetCard(archive, position, m_dizionario->CardOnScreen(), m_dizionario->CardChanged(), saved);
        connect(&history, &TfrmCronologia::versionRestored, m_dizionario, &TfrmDizionario::RestoreVersion);
    });
}
