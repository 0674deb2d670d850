#include "program/Coordinator.h"

#include "backup/CardHistory.h"
#include "base/Guides.h"
#include "program/ImportFlow.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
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
#include "ui/StartupActivation.h"
#include "ui/TrovaLemma.h"
#include "ui/WindowFlow.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <type_traits>

TCoordinator::TCoordinator()
{
    BuildNext();
}

template <class Window> void TCoordinator::Make(Window *&window)
{
    if constexpr (std::is_constructible_v<Window, QWidget *>)
        window = new Window(nullptr);
    else
        window = new Window();
    m_inOrder.push_back(window);
    Wire(window);
}

template <std::size_t... Index> void TCoordinator::BuildAt(std::size_t index, std::index_sequence<Index...>)
{
    ((index == Index ? Make(std::get<Index>(m_windows)) : void()), ...);
}

void TCoordinator::Wire(TfrmPassword *password)
{
    connect(password, &TfrmPassword::accessGranted, this, [this, password] {
        m_accessGranted = true;
        SwitchWindow(Get<TfrmAvvio>(), password);
        // Asked for by the start or while the password was awaited: the start
        // window comes up behind it as usual.
        if (m_quickSearchAfterPassword) {
            m_quickSearchAfterPassword = false;
            OpenQuickSearchFromOutside();
        }
    });
    connect(password, &TfrmPassword::changePasswordRequested, this,
            [this, password] { SwitchWindow(Get<TfrmCambiaPassword>(), password); });
    connect(password, &TfrmPassword::closed, this, &TCoordinator::programEnded);
}

void TCoordinator::Wire(TfrmApriArchivio *apriArchivio)
{
    connect(apriArchivio, &TfrmApriArchivio::closed, this,
            [this, apriArchivio] { SwitchWindow(Get<TfrmAvvio>(), apriArchivio); });
    connect(apriArchivio, &TfrmApriArchivio::archiveChosen, this, [this, apriArchivio](const TOpenArchive &archive) {
        TfrmDizionario *dizionario = Get<TfrmDizionario>();
        dizionario->OpenArchive(archive);
        SwitchWindow(dizionario, apriArchivio);
    });
    connect(apriArchivio, &TfrmApriArchivio::guideRequested, this,
            [apriArchivio](const TGuide &guide) { ShowGuide(apriArchivio, guide); });
    connect(apriArchivio, &TfrmApriArchivio::restoreRequested, this, [apriArchivio](const QString &archiveName) {
        RunDialog<TfrmRipristino>(apriArchivio,
                                  [&archiveName](TfrmRipristino &restore) { restore.SetArchive(archiveName); });
    });
}

void TCoordinator::Wire(TfrmAvvio *avvio)
{
    connect(avvio, &TfrmAvvio::createArchiveRequested, this,
            [this, avvio] { SwitchWindow(Get<TfrmCreaArchivio>(), avvio); });
    connect(avvio, &TfrmAvvio::openArchiveRequested, this,
            [this, avvio] { SwitchWindow(Get<TfrmApriArchivio>(), avvio); });
    connect(avvio, &TfrmAvvio::infoRequested, this, [avvio] { RunDialog<TfrmInfo>(avvio); });
    connect(avvio, &TfrmAvvio::creditsRequested, this, [avvio] { RunDialog<TfrmSplash>(avvio); });
    connect(avvio, &TfrmAvvio::guideRequested, this, [avvio](const TGuide &guide) { ShowGuide(avvio, guide); });
    connect(avvio, &TfrmAvvio::programEndRequested, this, &TCoordinator::programEnded);
}

void TCoordinator::Wire(TfrmCambiaPassword *cambiaPassword)
{
    connect(cambiaPassword, &TfrmCambiaPassword::closed, this, [this, cambiaPassword] {
        TfrmPassword *password = Get<TfrmPassword>();
        password->ClearEntry();
        SwitchWindow(password, cambiaPassword);
        password->FocusEntry();
    });
}

void TCoordinator::Wire(TfrmCreaArchivio *creaArchivio)
{
    connect(creaArchivio, &TfrmCreaArchivio::closed, this,
            [this, creaArchivio] { SwitchWindow(Get<TfrmAvvio>(), creaArchivio); });
    connect(creaArchivio, &TfrmCreaArchivio::guideRequested, this,
            [creaArchivio](const TGuide &guide) { ShowGuide(creaArchivio, guide); });
}

void TCoordinator::Wire(TfrmDizionario *dizionario)
{
    connect(dizionario, &TfrmDizionario::closed, this,
            [this, dizionario] { SwitchWindow(Get<TfrmAvvio>(), dizionario); });
    connect(dizionario, &TfrmDizionario::searchRequested, this, &TCoordinator::RunSearch);
    connect(dizionario, &TfrmDizionario::quickSearchRequested, this, &TCoordinator::RunQuickSearch);
    connect(dizionario, &TfrmDizionario::incompleteCardsRequested, this, &TCoordinator::RunIncompleteCards);
    connect(dizionario, &TfrmDizionario::exportRequested, this, &TCoordinator::RunExport);
    connect(dizionario, &TfrmDizionario::importRequested, this, &TCoordinator::RunImport);
    connect(dizionario, &TfrmDizionario::cardSheetPreviewRequested, this, &TCoordinator::RunCardSheetPreview);
    connect(dizionario, &TfrmDizionario::cardSheetPrintRequested, this, &TCoordinator::RunCardSheetPrint);
    connect(dizionario, &TfrmDizionario::historyRequested, this, &TCoordinator::RunHistory);
    connect(dizionario, &TfrmDizionario::guideRequested, this,
            [dizionario](const TGuide &guide) { ShowGuide(dizionario, guide); });
}

TCoordinator::~TCoordinator()
{
    delete m_outsideSearch.data();
    // The reverse of the order of creation.
    for (auto it = m_inOrder.rbegin(); it != m_inOrder.rend(); ++it)
        delete *it;
}

void TCoordinator::Start(TInstanceRequest request)
{
    m_quickSearchAfterPassword = request == TInstanceRequest::QuickSearch;
    TfrmPassword *password = Get<TfrmPassword>();
    password->installEventFilter(this);
    password->show();
}

bool TCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    TfrmPassword *password = std::get<TfrmPassword *>(m_windows);
    if (watched == password && event->type() == QEvent::Paint) {
        password->removeEventFilter(this);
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
    constexpr std::size_t count = std::tuple_size_v<TWindows>;
    if (m_built == count)
        return false;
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
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    RunDialog<TfrmTrovaLemma>(dizionario, [dizionario](TfrmTrovaLemma &search) {
        search.SetArchivePath(dizionario->Archive().path);
        search.SetOpener(TSearchOpener::Dizionario);
        search.SetLeaveCheck([dizionario] { return dizionario->MayLeaveCard(); });
        connect(&search, &TReviewWindow::cardRecalled, dizionario, &TfrmDizionario::ShowCard);
    });
}

void TCoordinator::RunQuickSearch()
{
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    RunDialog<TfrmRicercaRapida>(dizionario, [this, dizionario](TfrmRicercaRapida &search) {
        search.SetArchive(dizionario->Archive().path);
        search.SetLeaveCheck([dizionario] { return dizionario->MayLeaveCard(); });
        connect(&search, &TfrmRicercaRapida::cardRecalled, dizionario, &TfrmDizionario::ShowCard);
        connect(&search, &TfrmRicercaRapida::cardOfArchiveRecalled, this, &TCoordinator::ShowCardOfArchive);
    });
}

TfrmRicercaRapida *TCoordinator::QuickSearchFromOutside() const
{
    return m_outsideSearch;
}

QWidget *TCoordinator::CurrentWindow() const
{
    if (m_outsideSearch && m_outsideSearch->isVisible())
        return m_outsideSearch;
    for (QWidget *window : m_inOrder) {
        if (window->isVisible() && !qobject_cast<QDialog *>(window))
            return window;
    }
    return std::get<TfrmPassword *>(m_windows);
}

void TCoordinator::AnswerLaterStart(TInstanceRequest request, const QByteArray &token)
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        ActivateForStart(modal, token);
        return;
    }
    if (request == TInstanceRequest::QuickSearch) {
        if (m_accessGranted) {
            OpenQuickSearchFromOutside(token);
            return;
        }
        m_quickSearchAfterPassword = true;
    }
    ActivateForStart(CurrentWindow(), token);
}

void TCoordinator::OpenQuickSearchFromOutside(const QByteArray &token)
{
    if (m_outsideSearch) {
        ActivateForStart(m_outsideSearch, token);
        m_outsideSearch->FocusSearchLine();
        return;
    }
    // A window of its own, without a parent: none of the others comes
    // forward with it, and closing it gives the focus back to whatever
    // application the user was in.
    auto *search = new TfrmRicercaRapida(nullptr);
    search->setAttribute(Qt::WA_DeleteOnClose);
    search->SetOpenedFromOutside();
    search->SetLeaveCheck([this] {
        TfrmDizionario *dizionario = std::get<TfrmDizionario *>(m_windows);
        return !dizionario || !dizionario->isVisible() || dizionario->MayLeaveCard();
    });
    connect(search, &TfrmRicercaRapida::cardOfArchiveRecalled, this, &TCoordinator::ShowCardOfArchive);
    m_outsideSearch = search;
    ActivateForStart(search, token);
}

void TCoordinator::ShowCardOfArchive(const QString &archivePath, int position)
{
    TScheda card;
    try {
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        file.ReadAt(position, card);
        file.Close();
    } catch (const EInOutError &) {
        // As a line recalled from a list: a card that cannot be read is not shown.
        return;
    }
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    const QString path = TrimLow(archivePath);
    if (dizionario->Archive().path != path)
        dizionario->OpenArchive({path, ArchiveDisplayName(QFileInfo(path).fileName())});
    QWidget *current = nullptr;
    for (QWidget *window : m_inOrder) {
        if (window->isVisible() && !qobject_cast<QDialog *>(window) && window != dizionario)
            current = window;
    }
    SwitchWindow(dizionario, current);
    dizionario->ShowCard(card, position);
    ActivateForStart(dizionario, QByteArray());
}

void TCoordinator::RunIncompleteCards()
{
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    RunDialog<TfrmSegnalati>(dizionario, [dizionario](TfrmSegnalati &list) {
        list.SetArchivePath(dizionario->Archive().path);
        list.SetLeaveCheck([dizionario] { return dizionario->MayLeaveCard(); });
        connect(&list, &TReviewWindow::cardRecalled, dizionario, &TfrmDizionario::ShowCard);
    });
}

void TCoordinator::RunExport()
{
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    RunDialog<TfrmExpDizionario>(dizionario, [this, dizionario](TfrmExpDizionario &exportWindow) {
        exportWindow.SetArchivePath(dizionario->Archive().path);
        connect(&exportWindow, &TfrmExpDizionario::guideRequested, this,
                [this, &exportWindow](const TGuide &guide) { ShowGuide(&exportWindow, guide); });
    });
}

void TCoordinator::RunImport()
{
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    RunImportFlow(dizionario, dizionario->Archive().path);
}

void TCoordinator::RunCardSheetPreview()
{
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    RunDialog<TfrmAnteprimaLemma>(
        dizionario, [dizionario](TfrmAnteprimaLemma &preview) { preview.SetSources(dizionario->CardSheetSources()); });
}

void TCoordinator::RunCardSheetPrint()
{
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    RunDialog<TfrmStampaLemma>(
        dizionario, [dizionario](TfrmStampaLemma &print) { print.SetSources(dizionario->CardSheetSources()); });
}

void TCoordinator::RunHistory()
{
    TfrmDizionario *dizionario = Get<TfrmDizionario>();
    const QString archive = dizionario->Archive().path;
    const int position = dizionario->Model().Position();
    // The stored card is read when the window opens, as every action reads the archive afresh.
    const TCardRead saved = ReadOneCard(archive, position);
    RunDialog<TfrmCronologia>(dizionario, [&](TfrmCronologia &history) {
        history.SetCard(archive, position, dizionario->CardOnScreen(), dizionario->CardChanged(), saved);
        connect(&history, &TfrmCronologia::versionRestored, dizionario, &TfrmDizionario::RestoreVersion);
    });
}
