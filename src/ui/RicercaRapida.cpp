/*
 * Searches the archive while the user types. An index of the cards is built on a worker thread;
 * when it is ready, LoaderFinished takes it over and RunSearch fills the list, as it does after
 * each pause in the typing. A timer and a file watcher both lead to CheckArchiveFile, which has
 * the index built again when the archive changes on disk. Showing or copying a card reads it from
 * the archive by its position, not from the index. Apart from the building of the index,
 * everything runs on the window thread.
 */
#include "ui/RicercaRapida.h"

#include "base/MessageDialogs.h"
#include "search/QuickResultModel.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
#include "ui/DialogParts.h"
#include "ui/EventHooks.h"
#include "ui/PromptHandOff.h"
#include "ui/QuickResultDelegate.h"
#include "ui/ReviewWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// found is the number of rows, cards the size of the whole archive, with -1 standing for no index.
QString CountText(int found, int cards)
{
    // Nothing to find at all is not the same news as nothing found.
    if (cards == 0)
        return QStringLiteral("L'archivio non contiene schede.");
    if (found == 0)
        return QStringLiteral("Nessuna scheda trovata");
    if (found == 1)
        return QStringLiteral("1 scheda trovata");
    // The Italian locale groups the digits: 12345 is shown as 12.345.
    return QStringLiteral("%1 schede trovate").arg(QLocale(QLocale::Italian).toString(found));
}

} // namespace

TfrmRicercaRapida::TfrmRicercaRapida(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmRicercaRapida"), QStringLiteral(" Ricerca rapida"), QSize(900, 620),
                    Theme::kDialogBlue, Qt::white, true),
      m_model(new TQuickResultModel(this)), m_watcher(new QFileSystemWatcher(this))
{
    QWidget *pan = MakeCentredPanel(this, QSize(876, 596));
    const int width = pan->width();
    imgLogo =
        MakeBanner(pan, QStringLiteral("imgLogo"), QStringLiteral("quicksearch"), QStringLiteral("RICERCA RAPIDA"),
                   QRect(0, 0, width, 46), Theme::Verdana(Theme::kBarTitle, true), Qt::white);

    txtCerca = new QLineEdit(pan);
    txtCerca->setObjectName(QStringLiteral("txtCerca"));
    txtCerca->setGeometry(0, 56, width, 36);
    txtCerca->setPlaceholderText(
        QStringLiteral("Digitare una o pi\u00F9 parole: titolo, categoria, scopo, testo del prompt, note..."));
    txtCerca->setAccessibleName(QStringLiteral("Parole da cercare"));
    txtCerca->setAccessibleDescription(
        QStringLiteral("Le schede si aggiornano mentre si digita; frecce per scegliere, Invio per mostrare la scheda"));
    txtCerca->setClearButtonEnabled(true);
    // The clear button Qt adds says what it does to a screen reader too.
    for (QAction *clear : txtCerca->findChildren<QAction *>()) {
        clear->setText(QStringLiteral("Cancella la ricerca"));
        clear->setToolTip(clear->text());
    }
    for (QWidget *button : txtCerca->findChildren<QToolButton *>())
        button->setAccessibleName(QStringLiteral("Cancella la ricerca"));
    ApplyFieldLook(txtCerca, Theme::kEmphasis, true);

    lblTrovate =
        MakeLabel(pan, QStringLiteral("lblTrovate"), QString(), Theme::Verdana(Theme::kLabel, true), Theme::kDarkCyan);
    lblTrovate->setGeometry(0, 98, width / 2, 22);
    lblTrovate->setAccessibleDescription(QStringLiteral("Numero di schede trovate"));
    lblStato = MakeLabel(pan, QStringLiteral("lblStato"), QString(), Theme::Verdana(Theme::kText, true), Theme::kNavy,
                         Qt::AlignRight | Qt::AlignVCenter);
    lblStato->setGeometry(width / 2, 98, width / 2, 22);
    lblStato->setAccessibleDescription(QStringLiteral("Esito dell'ultima operazione"));

    lstRisultati = new QListView(pan);
    lstRisultati->setObjectName(QStringLiteral("lstRisultati"));
    lstRisultati->setGeometry(0, 124, width, 380);
    lstRisultati->setModel(m_model);
    // The view does not take ownership of a delegate, so the list is also made its parent and
    // deletes it.
    lstRisultati->setItemDelegate(new TQuickResultDelegate(lstRisultati));
    // The view may measure one row and use its size for all; this holds only while the delegate's
    // sizeHint is the same for every row.
    lstRisultati->setUniformItemSizes(true);
    lstRisultati->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRisultati->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRisultati->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstRisultati->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lstRisultati->setStyleSheet(
        Theme::Sheet(QStringLiteral("QListView { border: 1px solid @FrameBlue; background: white; }")));
    lstRisultati->setAccessibleName(QStringLiteral("Schede trovate"));

    lblIstruzioni = MakeLabel(pan, QStringLiteral("lblIstruzioni"),
                              QStringLiteral("Invio o doppio clic: mostra la scheda nell'editor  \u2022  Ctrl+C: copia "
                                             "il prompt  \u2022  Esc: chiude"),
                              Theme::Verdana(Theme::kText), Theme::kCrimson, Qt::AlignCenter);
    lblIstruzioni->setGeometry(0, 510, width, 22);

    // Counted from the right edge, with gaps of 10: at a width of 876 the buttons span 276 to 516,
    // 526 to 696 and 706 to 876.
    btnMostra = MakeCommandButton(pan, QStringLiteral("btnMostra"), QStringLiteral("preview"),
                                  QStringLiteral("Mostra nell'editor"), QRect(width - 600, 548, 240, 40));
    btnCopia = MakeCommandButton(pan, QStringLiteral("btnCopia"), QStringLiteral("copy"), QStringLiteral("Copia"),
                                 QRect(width - 350, 548, 170, 40));
    btnChiudi = MakeCommandButton(pan, QStringLiteral("btnChiudi"), QStringLiteral("door"), QStringLiteral("Chiudi"),
                                  QRect(width - 170, 548, 170, 40));
    setTabOrder(txtCerca, lstRisultati);
    setTabOrder(lstRisultati, btnMostra);
    setTabOrder(btnMostra, btnCopia);
    setTabOrder(btnCopia, btnChiudi);

    // Single shot and restarted at each change, so the search runs once, when the typing has
    // paused for the whole interval.
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(kTypingPauseMs);
    m_fileCheck.setInterval(kFileCheckMs);
    connect(txtCerca, &QLineEdit::textChanged, this, &TfrmRicercaRapida::txtCercaChanged);
    connect(&m_typingPause, &QTimer::timeout, this, &TfrmRicercaRapida::RunSearch);
    // The timer backs up the watcher, which cannot watch a file that does not exist yet.
    connect(&m_fileCheck, &QTimer::timeout, this, &TfrmRicercaRapida::CheckArchiveFile);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TfrmRicercaRapida::CheckArchiveFile);
    // Connected before any future is set, so the end of a quick reading cannot be missed.
    connect(&m_loader, &QFutureWatcher<TLoadedIndex>::finished, this, &TfrmRicercaRapida::LoaderFinished);
    connect(lstRisultati, &QListView::doubleClicked, this, &TfrmRicercaRapida::lstRisultatiDblClick);
    connect(btnMostra, &QPushButton::clicked, this, &TfrmRicercaRapida::btnMostraClick);
    connect(btnCopia, &QPushButton::clicked, this, &TfrmRicercaRapida::btnCopiaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmRicercaRapida::btnChiudiClick);
    // The filter sees the keys of both widgets before they do, which lets eventFilter give Enter,
    // Ctrl+C and the arrows their own meaning.
    txtCerca->installEventFilter(this);
    lstRisultati->installEventFilter(this);
}

// The worker holds this and a pointer to m_cancel, so it must have ended before the members go.
// Raising the flag first asks it to stop early instead of reading to the end.
TfrmRicercaRapida::~TfrmRicercaRapida()
{
    if (m_loading) {
        m_cancel = true;
        m_loader.waitForFinished();
    }
}

// Only notes the path; FormShow starts the reading, so the path has to be set before the window is
// shown.
void TfrmRicercaRapida::SetArchive(const QString &path)
{
    m_archivePath = path;
}

void TfrmRicercaRapida::FormShow()
{
    txtCerca->setFocus();
    StartLoading();
    m_fileCheck.start();
}

void TfrmRicercaRapida::StartLoading()
{
    // Only one reading runs at a time. A request that comes meanwhile just sets the flag, so
    // several of them end in a single new reading, started by LoaderFinished.
    if (m_loading) {
        m_reloadWanted = true;
        return;
    }
    m_reloadWanted = false;
    // Shown only while there is no index; during a later reading the old index stays in use and
    // its count stays on screen.
    if (!m_index)
        SetStatus(lblTrovate, QStringLiteral("Lettura dell'archivio in corso..."));
    // The stamp is taken before reading, so a change during the reading is
    // seen by the next check and read again.
    const QFileInfo file(m_archivePath);
    // -1 tells a missing file from an empty one, whose size is 0.
    m_stampSize = file.exists() ? file.size() : -1;
    m_stampModified = file.exists() ? file.lastModified() : QDateTime();
    m_cancel = false;
    m_loading = true;
    // Off the window thread, so typing and painting go on while a large
    // archive is read.
    const QString path = m_archivePath;
    // The path goes in as a copy, so the worker never reads m_archivePath while the window thread
    // may be setting it.
    m_loader.setFuture(QtConcurrent::run([this, path] { return TQuickIndex::Build(path, &m_cancel); }));
}

// Called through the watcher's signal on the window thread, so it can replace the index and touch
// the widgets without a lock.
void TfrmRicercaRapida::LoaderFinished()
{
    // Cleared first: with it still set, the StartLoading at the end would only raise the flag
    // again and start nothing.
    m_loading = false;
    TLoadedIndex loaded;
    try {
        // result() raises again here whatever exception ended the worker, and loaded then stays
        // empty.
        loaded = m_loader.result();
    } catch (...) {
        // What the reading raised: the index stays as it was.
    }
    // Reading creates a missing archive: from now on it can be watched.
    if (!m_archivePath.isEmpty() && !m_watcher->files().contains(m_archivePath))
        m_watcher->addPath(m_archivePath);
    // After a failed reading an earlier index stays in use without a message; the failure is
    // reported only when there is nothing to search.
    if (!loaded) {
        if (!m_index)
            SetStatus(lblTrovate, QStringLiteral("Impossibile leggere l'archivio."));
    } else {
        m_index = std::move(loaded);
        // The list is filled before indexReady goes out, so whoever receives the signal finds the
        // results in place.
        RunSearch();
        emit indexReady();
    }
    if (m_reloadWanted)
        StartLoading();
}

// Compares size and time, so an edit that keeps the size is still noticed. An archive that was
// missing has the stamp -1; once the reading has created it, the next check finds a size and reads
// it one more time.
void TfrmRicercaRapida::CheckArchiveFile()
{
    const QFileInfo file(m_archivePath);
    const qint64 size = file.exists() ? file.size() : -1;
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    if (size != m_stampSize || modified != m_stampModified)
        StartLoading();
    // A file replaced on disk leaves the watcher's list.
    if (file.exists() && !m_watcher->files().contains(m_archivePath))
        m_watcher->addPath(m_archivePath);
}

void TfrmRicercaRapida::txtCercaChanged()
{
    m_typingPause.start();
}

// Called when the typing pauses, when a new index arrives, and early by actions that need the list
// to match the words typed. Stopping the timer keeps the same search from running a second time.
void TfrmRicercaRapida::RunSearch()
{
    m_typingPause.stop();
    if (!m_index)
        return;
    // Taken before SetResult replaces the rows, after which the current row would no longer lead
    // to the card chosen.
    const int position = m_model->PositionAt(lstRisultati->currentIndex().row());
    const bool sameWords = txtCerca->text() == m_shownText;
    m_shownText = txtCerca->text();
    TQuickResult result = m_index->Search(ParseQuickQuery(m_shownText), &m_lastResult);
    m_lastResult = result;
    m_model->SetResult(m_archivePath, std::move(result));
    // New words choose the best card; the same words over an archive read
    // again keep the card chosen before, while it is still found.
    int row = 0;
    // Positions count from 1, the entries of cards from 0. For position 8 the value 7 is sought;
    // if it is the third entry, row becomes 2. If the card is gone, row stays 0.
    if (sameWords && position > 0) {
        const auto &cards = m_lastResult.cards;
        const auto at = std::find(cards.begin(), cards.end(), position - 1);
        if (at != cards.end())
            row = int(at - cards.begin());
    }
    if (m_model->rowCount() > 0)
        lstRisultati->setCurrentIndex(m_model->index(row, 0));
    ShowCount();
}

void TfrmRicercaRapida::ShowCount()
{
    SetStatus(lblTrovate, CountText(m_model->rowCount(), m_index ? m_index->Count() : -1));
}

// The accessible name follows the text, so a screen reader is given the new message and not an old
// one.
void TfrmRicercaRapida::SetStatus(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

// position is set even when the result is false: 0 or less means that no card is chosen, more than
// 0 that the chosen card could not be read. Both callers rely on this difference.
bool TfrmRicercaRapida::ReadCurrentCard(TScheda &card, int &position)
{
    // The typing may be ahead of the list: the list catches up first.
    if (m_typingPause.isActive())
        RunSearch();
    position = m_model->PositionAt(lstRisultati->currentIndex().row());
    if (position <= 0)
        return false;
    try {
        TArchiveFile file;
        file.OpenOrCreate(m_archivePath);
        file.ReadAt(position, card);
        file.Close();
        return true;
    } catch (const EInOutError &) {
        return false;
    }
}

void TfrmRicercaRapida::lstRisultatiDblClick()
{
    btnMostraClick();
}

void TfrmRicercaRapida::btnMostraClick()
{
    // As a line recalled from a result list: the card goes to the editor and
    // the window closes; a card that cannot be read closes it without a word.
    TScheda card;
    int position = 0;
    if (ReadCurrentCard(card, position)) {
        // Asked only once the card has been read, and before it is handed over; a refusal leaves
        // this window open with its list as it was.
        if (m_mayLeave && !m_mayLeave())
            return;
        emit cardRecalled(card, position);
    } else if (position <= 0) {
        // No card is chosen, as with an empty list: the window stays open for other words.
        return;
    }
    close();
}

void TfrmRicercaRapida::btnCopiaClick()
{
    TScheda card;
    int position = 0;
    if (!ReadCurrentCard(card, position)) {
        // Silent when no card is chosen; only a card that failed to be read gets a message.
        if (position > 0)
            SetStatus(lblStato, QStringLiteral("Impossibile leggere la scheda in archivio."));
        return;
    }
    // Any other outcome, such as a copy that did not take place, leaves the status line as it was.
    if (CopyPrompt(this, DecodeField(card.Spiegazione)) != TPromptCopy::Copied)
        return;
    SetStatus(lblStato, QStringLiteral("Prompt copiato negli Appunti."));
}

void TfrmRicercaRapida::btnChiudiClick()
{
    close();
}

void TfrmRicercaRapida::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TDialogWindow::keyPressEvent(event);
}

// Returning true keeps the event from the watched widget, returning false lets it through.
bool TfrmRicercaRapida::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return TDialogWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl+C copies the card's prompt, unless the search line has text
    // selected, which it copies as any edit does.
    if (key->matches(QKeySequence::Copy) && !(watched == txtCerca && txtCerca->hasSelectedText())) {
        // One press can arrive twice, first as ShortcutOverride and then as KeyPress. Accepting
        // the first claims the key from any shortcut; copying only on the second makes one copy
        // per press.
        if (event->type() == QEvent::KeyPress)
            btnCopiaClick();
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        btnMostraClick();
        return true;
    }
    // The arrows move through the list while the typing goes on.
    if (watched == txtCerca && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
                                key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
        // Without this the arrow would move through the old list, and the pending search would
        // then replace it and lose the step.
        if (m_typingPause.isActive())
            RunSearch();
        // Sent on rather than moving the focus, so the cursor stays in the search line. The event
        // passes this filter again with the list as watched, falls through to the end and reaches
        // the list. Home and End are not forwarded and keep moving the text cursor.
        QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(lstRisultati, &forwarded);
        return true;
    }
    return false;
}
