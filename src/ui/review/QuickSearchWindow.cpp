#include "ui/review/QuickSearchWindow.h"

#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"
#include "search/QuickResultModel.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/shell/PromptHandOff.h"
#include "ui/widgets/DialogParts.h"
#include "ui/widgets/EventHooks.h"
#include "ui/widgets/QuickResultDelegate.h"
#include "ui/widgets/ReviewWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

const QString kInstructionsFromEditor = QStringLiteral(
    "Invio o doppio clic: mostra la scheda nell'editor  \u2022  Ctrl+C: copia il prompt  \u2022  Esc: chiude");
const QString kInstructionsFromOutside =
    QStringLiteral("Invio: copia il prompt  \u2022  Ctrl+Invio: mostra la scheda nell'editor  \u2022  Esc: chiude");

QString CountText(int found, int cards, bool allArchives)
{
    // Nothing to find at all is not the same news as nothing found.
    if (cards == 0)
        return allArchives ? QStringLiteral("Gli archivi non contengono schede.")
                           : QStringLiteral("L'archivio non contiene schede.");
    if (found == 0)
        return QStringLiteral("Nessuna scheda trovata");
    if (found == 1)
        return QStringLiteral("1 scheda trovata");
    return QStringLiteral("%1 schede trovate").arg(QLocale(QLocale::Italian).toString(found));
}

} // namespace

TQuickSearchWindow::TQuickSearchWindow(QWidget *owner, TArchiveIndexer *indexer)
    : TDialogWindow(owner, QStringLiteral("frmQuickSearch"), QStringLiteral(" Ricerca rapida"), QSize(900, 620),
                    Theme::kDialogBlue, Qt::white, true),
      m_model(new TQuickResultModel(this)), m_ownIndexer(indexer ? nullptr : new TArchiveIndexer),
      m_indexer(indexer ? indexer : m_ownIndexer.get())
{
    QWidget *pan = MakeCentredPanel(this, QSize(876, 596));
    const int width = pan->width();
    imgLogo =
        MakeBanner(pan, QStringLiteral("imgLogo"), QStringLiteral("quicksearch"), QStringLiteral("RICERCA RAPIDA"),
                   QRect(0, 0, width, 46), Theme::Verdana(Theme::kBarTitle, true), Qt::white);

    txtSearch = new QLineEdit(pan);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setGeometry(0, 56, width - 370, 36);
    txtSearch->setPlaceholderText(
        QStringLiteral("Digitare una o pi\u00F9 parole: titolo, categoria, scopo, testo del prompt, note..."));
    txtSearch->setAccessibleName(QStringLiteral("Parole da cercare"));
    txtSearch->setAccessibleDescription(
        QStringLiteral("Le schede si aggiornano mentre si digita; frecce per scegliere, Invio per mostrare la scheda"));
    txtSearch->setClearButtonEnabled(true);
    // The clear button Qt adds says what it does to a screen reader too.
    for (QAction *clear : txtSearch->findChildren<QAction *>()) {
        clear->setText(QStringLiteral("Cancella la ricerca"));
        clear->setToolTip(clear->text());
    }
    for (QWidget *button : txtSearch->findChildren<QToolButton *>())
        button->setAccessibleName(QStringLiteral("Cancella la ricerca"));
    ApplyFieldLook(txtSearch, Theme::kEmphasis, true);

    // Where to search: every archive, or the editor's alone.
    const auto makeScope = [pan](const char *name, const QString &text, QRect place) {
        auto *option = new QRadioButton(text, pan);
        option->setObjectName(QLatin1String(name));
        option->setFont(Theme::Verdana(Theme::kLabel, true));
        option->setCursor(Qt::PointingHandCursor);
        option->setAccessibleName(text);
        option->setAccessibleDescription(QStringLiteral("Dove cercare"));
        option->setGeometry(place);
        return option;
    };
    optAllArchives = makeScope("optAllArchives", QStringLiteral("Tutte le schede"), QRect(width - 358, 56, 165, 36));
    optThisArchive =
        makeScope("optThisArchive", QStringLiteral("Solo questo archivio"), QRect(width - 190, 56, 190, 36));
    optThisArchive->setChecked(true);

    lblFound =
        MakeLabel(pan, QStringLiteral("lblFound"), QString(), Theme::Verdana(Theme::kLabel, true), Theme::kDarkCyan);
    lblFound->setGeometry(0, 98, width / 2, 22);
    lblFound->setAccessibleDescription(QStringLiteral("Numero di schede trovate"));
    lblStatus = MakeLabel(pan, QStringLiteral("lblStatus"), QString(), Theme::Verdana(Theme::kText, true), Theme::kNavy,
                          Qt::AlignRight | Qt::AlignVCenter);
    lblStatus->setGeometry(width / 2, 98, width / 2, 22);
    lblStatus->setAccessibleDescription(QStringLiteral("Esito dell'ultima operazione"));

    lstResults = new QListView(pan);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setGeometry(0, 124, width, 380);
    lstResults->setModel(m_model);
    lstResults->setItemDelegate(new TQuickResultDelegate(lstResults));
    lstResults->setUniformItemSizes(true);
    lstResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lstResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstResults->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lstResults->setStyleSheet(
        Theme::Sheet(QStringLiteral("QListView { border: 1px solid @FrameBlue; background: white; }")));
    lstResults->setAccessibleName(QStringLiteral("Schede trovate"));

    // While archives are being read: how many, and how far; the list gives
    // them its last line meanwhile.
    lblIndexing =
        MakeLabel(pan, QStringLiteral("lblIndexing"), QString(), Theme::Verdana(Theme::kText, true), Theme::kNavy);
    lblIndexing->setGeometry(0, 482, width - 230, 22);
    lblIndexing->setAccessibleDescription(QStringLiteral("Indicizzazione degli archivi"));
    lblIndexing->hide();
    prgIndexing = new QProgressBar(pan);
    prgIndexing->setObjectName(QStringLiteral("prgIndexing"));
    prgIndexing->setGeometry(width - 220, 486, 220, 14);
    prgIndexing->setTextVisible(false);
    prgIndexing->setAccessibleName(QStringLiteral("Avanzamento dell'indicizzazione"));
    prgIndexing->hide();

    lblInstructions = MakeLabel(pan, QStringLiteral("lblInstructions"), kInstructionsFromEditor,
                                Theme::Verdana(Theme::kText), Theme::kCrimson, Qt::AlignCenter);
    lblInstructions->setGeometry(0, 510, width, 22);

    btnShow = MakeCommandButton(pan, QStringLiteral("btnShow"), QStringLiteral("preview"),
                                QStringLiteral("Mostra nell'editor"), QRect(width - 600, 548, 240, 40));
    btnCopy = MakeCommandButton(pan, QStringLiteral("btnCopy"), QStringLiteral("copy"), QStringLiteral("Copia"),
                                QRect(width - 350, 548, 170, 40));
    btnClose = MakeCommandButton(pan, QStringLiteral("btnClose"), QStringLiteral("door"), QStringLiteral("Chiudi"),
                                 QRect(width - 170, 548, 170, 40));
    setTabOrder(txtSearch, optAllArchives);
    setTabOrder(optAllArchives, optThisArchive);
    setTabOrder(optThisArchive, lstResults);
    setTabOrder(lstResults, btnShow);
    setTabOrder(btnShow, btnCopy);
    setTabOrder(btnCopy, btnClose);

    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(kTypingPauseMs);
    connect(txtSearch, &QLineEdit::textChanged, this, &TQuickSearchWindow::txtSearchChanged);
    connect(&m_typingPause, &QTimer::timeout, this, &TQuickSearchWindow::RunSearch);
    connect(optAllArchives, &QRadioButton::toggled, this, &TQuickSearchWindow::ScopeChosen);
    connect(m_indexer, &TArchiveIndexer::progress, this, &TQuickSearchWindow::ShowProgress);
    connect(m_indexer, &TArchiveIndexer::readingStarted, this, &TQuickSearchWindow::ShowReading);
    connect(m_indexer, &TArchiveIndexer::archiveFailed, this, &TQuickSearchWindow::ShowReadFailure);
    connect(m_indexer, &TArchiveIndexer::indexReady, this, &TQuickSearchWindow::SearchNewIndex);
    connect(m_indexer, &TArchiveIndexer::archivesChanged, this, &TQuickSearchWindow::SearchChangedArchives);
    connect(m_indexer, &TArchiveIndexer::loadingEnded, this, &TQuickSearchWindow::ShowReadingEnded);
    connect(lstResults, &QListView::doubleClicked, this, &TQuickSearchWindow::lstResultsDblClick);
    connect(btnShow, &QPushButton::clicked, this, &TQuickSearchWindow::btnShowClick);
    connect(btnCopy, &QPushButton::clicked, this, &TQuickSearchWindow::btnCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &TQuickSearchWindow::btnCloseClick);
    txtSearch->installEventFilter(this);
    lstResults->installEventFilter(this);
}

TQuickSearchWindow::~TQuickSearchWindow() = default;

void TQuickSearchWindow::SetArchive(const QString &path)
{
    m_archivePath = path;
}

void TQuickSearchWindow::SetOpenedFromOutside()
{
    m_fromOutside = true;
    // A window of its own: the rest of the program stays usable beside it.
    setModal(false);
    optThisArchive->hide();
    lblInstructions->setText(kInstructionsFromOutside);
    txtSearch->setAccessibleDescription(kInstructionsFromOutside);
}

bool TQuickSearchWindow::IsAllArchives() const
{
    return m_fromOutside || optAllArchives->isChecked();
}

void TQuickSearchWindow::FocusSearchLine()
{
    txtSearch->setFocus();
    txtSearch->selectAll();
}

void TQuickSearchWindow::FormShow()
{
    m_preferences = ReadPreferences(PreferencesPath());
    // From the editor the scope last chosen there; from outside always every archive.
    {
        const QSignalBlocker quiet(optAllArchives);
        optAllArchives->setChecked(m_fromOutside || m_preferences.quickSearchAllArchives);
        optThisArchive->setChecked(!optAllArchives->isChecked());
    }
    txtSearch->setFocus();
    ListScope();
    m_indexer->Start();
    // An indexer given to the window may be in the middle of its reading.
    ShowProgress(m_indexer->Done(), m_indexer->Batch());
    // The indexes kept from before list their cards at once.
    RunSearch();
}

void TQuickSearchWindow::ScopeChosen()
{
    if (!m_fromOutside) {
        // Remembered for the next time the window opens from the editor.
        TPreferences preferences = ReadPreferences(PreferencesPath());
        preferences.quickSearchAllArchives = optAllArchives->isChecked();
        WritePreferences(PreferencesPath(), preferences);
        m_preferences = preferences;
    }
    m_lastResult = TArchivesResult();
    ListScope();
    RunSearch();
    m_indexer->Start();
    txtSearch->setFocus();
}

void TQuickSearchWindow::ListScope()
{
    m_indexer->SetScope(ProgramFolder(), m_archivePath, IsAllArchives());
}

void TQuickSearchWindow::ShowProgress(int done, int batch)
{
    const bool indexing = batch > 0 && IsAllArchives();
    if (indexing) {
        SetStatus(lblIndexing, batch == 1 ? QStringLiteral("Indicizzazione di 1 archivio\u2026")
                                          : QStringLiteral("Indicizzazione di %1 archivi\u2026").arg(batch));
        prgIndexing->setRange(0, batch);
        prgIndexing->setValue(done);
    }
    // The list gives up its last line to the progress while it shows.
    lstResults->resize(lstResults->width(), indexing ? 354 : 380);
    lblIndexing->setVisible(indexing);
    prgIndexing->setVisible(indexing);
}

void TQuickSearchWindow::ShowReading(const QString &path)
{
    if (!IsAllArchives() && !TQuickIndexCache::Shared().Latest(path))
        SetStatus(lblFound, QStringLiteral("Lettura dell'archivio in corso..."));
}

void TQuickSearchWindow::ShowReadFailure(const QString &path)
{
    if (!IsAllArchives() && !TQuickIndexCache::Shared().Latest(path))
        SetStatus(lblFound, QStringLiteral("Impossibile leggere l'archivio."));
}

void TQuickSearchWindow::SearchNewIndex()
{
    RunSearch();
    emit indexReady();
}

void TQuickSearchWindow::SearchChangedArchives()
{
    m_lastResult = TArchivesResult();
    RunSearch();
}

void TQuickSearchWindow::ShowReadingEnded()
{
    // Every index is there: the count now says what the archives hold.
    const QStringList &scope = m_indexer->Archives();
    if (IsAllArchives() || (!scope.isEmpty() && TQuickIndexCache::Shared().Latest(scope.first())))
        ShowCount();
}

void TQuickSearchWindow::txtSearchChanged()
{
    m_typingPause.start();
}

TCopyRecency TQuickSearchWindow::Recency()
{
    const QStringList &scope = m_indexer->Archives();
    // A card whose archive has shrunk, or whose title or prompt is no longer
    // what was copied, is no longer the card that was copied.
    const TCopyCheck check =
        CheckCopiedCards(m_preferences.recentCopies, scope, TQuickIndexCache::Shared(), m_copiesChecked);
    const bool changed = ApplyCopyCheck(m_preferences, check);
    if (ForgetCopiesBeyondEnds(m_preferences, scope, TQuickIndexCache::Shared()) || changed) {
        TPreferences stored = ReadPreferences(PreferencesPath());
        ForgetCopiesBeyondEnds(stored, scope, TQuickIndexCache::Shared());
        ApplyCopyCheck(stored, check);
        WritePreferences(PreferencesPath(), stored);
    }
    return RecencyOfCopies(scope, m_preferences.recentCopies);
}

void TQuickSearchWindow::RunSearch()
{
    m_typingPause.stop();
    const QStringList scope = m_indexer->Archives();
    std::vector<std::shared_ptr<const TQuickIndex>> indexes;
    bool any = false;
    // An archive whose file changed is searched in its last index until the
    // new one is read, so its cards do not leave the list meanwhile.
    for (const QString &path : scope) {
        indexes.push_back(TQuickIndexCache::Shared().Latest(path));
        any |= bool(indexes.back());
    }
    // Over one archive, nothing is listed until its index is there.
    if (!any && !IsAllArchives())
        return;
    const int row = lstResults->currentIndex().row();
    const TQuickHit chosen{int(scope.indexOf(m_model->ArchiveAt(row))), m_model->PositionAt(row) - 1};
    const bool sameWords = txtSearch->text() == m_shownText;
    m_shownText = txtSearch->text();
    TArchivesResult result = SearchArchives(indexes, ParseQuickQuery(m_shownText), &m_lastResult, Recency());
    m_lastResult = result;
    m_model->SetResult(scope, IsAllArchives() ? m_indexer->ArchiveNames() : QStringList(), std::move(result));
    // New words choose the best card; the same words over an archive read
    // again keep the card chosen before, while it is still found.
    int current = 0;
    if (sameWords && chosen.card >= 0 && chosen.archive >= 0) {
        const auto &hits = m_lastResult.hits;
        const auto at = std::find(hits.begin(), hits.end(), chosen);
        if (at != hits.end())
            current = int(at - hits.begin());
    }
    if (m_model->rowCount() > 0)
        lstResults->setCurrentIndex(m_model->index(current, 0));
    ShowCount();
}

void TQuickSearchWindow::ShowCount()
{
    // While archives are still being read, finding nothing is not news yet.
    if (m_model->rowCount() == 0 && (m_indexer->IsLoading() || m_indexer->Batch() > 0)) {
        SetStatus(lblFound, QString());
        return;
    }
    SetStatus(lblFound, CountText(m_model->rowCount(), m_lastResult.cards, IsAllArchives()));
}

void TQuickSearchWindow::SetStatus(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

bool TQuickSearchWindow::ReadCurrentCard(TCard &card, int &position)
{
    // The typing may be ahead of the list: the list catches up first.
    if (m_typingPause.isActive())
        RunSearch();
    const int row = lstResults->currentIndex().row();
    position = m_model->PositionAt(row);
    if (position <= 0)
        return false;
    const QString archive = m_model->ArchiveAt(row);
    try {
        TArchiveFile file;
        file.OpenExisting(archive);
        file.ReadAt(position, card);
        file.Close();
        return true;
    } catch (const EInOutError &error) {
        WarnIfArchiveGone(error, archive);
        return false;
    }
}

void TQuickSearchWindow::lstResultsDblClick()
{
    btnShowClick();
}

void TQuickSearchWindow::btnShowClick()
{
    // As a line recalled from a result list: the card goes to the editor and
    // the window closes; a card that cannot be read closes it without a word.
    TCard card;
    int position = 0;
    const bool read = ReadCurrentCard(card, position);
    if (position <= 0)
        return;
    const QString archive = m_model->ArchiveAt(lstResults->currentIndex().row());
    if (read) {
        if (m_mayLeave && !m_mayLeave())
            return;
        // A card of the editor's own archive is put there as it was read now;
        // any other card opens its archive in the editor first.
        if (!m_fromOutside && archive == m_archivePath)
            emit cardRecalled(card, position);
        else
            emit cardOfArchiveRecalled(archive, position);
    }
    close();
}

void TQuickSearchWindow::RememberCopy(const QString &archivePath, int position, const TCard &card)
{
    // Read afresh: another window may have remembered a copy meanwhile.
    TPreferences preferences = ReadPreferences(PreferencesPath());
    preferences.RememberCopy({QFileInfo(archivePath).fileName(), position, CopiedCardFingerprint(card)});
    WritePreferences(PreferencesPath(), preferences);
    m_preferences = preferences;
}

bool TQuickSearchWindow::CopyCurrentPrompt()
{
    TCard card;
    int position = 0;
    if (!ReadCurrentCard(card, position)) {
        if (position > 0)
            SetStatus(lblStatus, QStringLiteral("Impossibile leggere la scheda in archivio."));
        return false;
    }
    if (CopyPrompt(this, DecodeField(card.prompt)) != TPromptCopy::Copied)
        return false;
    RememberCopy(m_model->ArchiveAt(lstResults->currentIndex().row()), position, card);
    return true;
}

void TQuickSearchWindow::btnCopyClick()
{
    if (CopyCurrentPrompt())
        SetStatus(lblStatus, QStringLiteral("Prompt copiato negli Appunti."));
}

void TQuickSearchWindow::CopyAndClose()
{
    // Closing gives the focus back to the application the user came from,
    // where the prompt is pasted.
    if (CopyCurrentPrompt())
        close();
}

void TQuickSearchWindow::btnCloseClick()
{
    close();
}

void TQuickSearchWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TDialogWindow::keyPressEvent(event);
}

bool TQuickSearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return TDialogWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl+C copies the card's prompt, unless the search line has text
    // selected, which it copies as any edit does.
    if (key->matches(QKeySequence::Copy) && !(watched == txtSearch && txtSearch->hasSelectedText())) {
        if (event->type() == QEvent::KeyPress)
            btnCopyClick();
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // From outside, Enter copies and Ctrl+Enter shows the card; from the
        // editor both show it, as Enter always has there.
        if (m_fromOutside && !(key->modifiers() & Qt::ControlModifier))
            CopyAndClose();
        else
            btnShowClick();
        return true;
    }
    // The arrows move through the list while the typing goes on.
    if (watched == txtSearch && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
                                 key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
        if (m_typingPause.isActive())
            RunSearch();
        QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(lstResults, &forwarded);
        return true;
    }
    return false;
}
