/*
 * Drives the open-archive window, the card editor and the restore window as a user would, and
 * checks the backup copies, the files on disk and the messages that result. Each test writes small
 * archives into the fixture's folder, saves, deletes or restores through real buttons, then
 * compares bytes, file lists and the recorded dialogs. Time comes from a settable clock, so dates
 * in file names and list rows are exact. The restore window is modal, so its checks run inside a
 * dialog runner that must be installed before the button opening it is clicked. Failures are
 * provoked by putting a plain file where a folder is needed, or by limiting file size.
 */
#include "UiFixtures.h"
#include "WriteFailure.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "backup/DeletedArchives.h"
#include "backup/Journals.h"
#include "base/ProgramFolder.h"
#include "program/Coordinator.h"
#include "storage/InOutError.h"
#include "storage/VersionJournal.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/OpenArchiveWindow.h"
#include "ui/start/StartWindow.h"
#include "ui/widgets/Memo.h"

#include <QDirIterator>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

#include <cerrno>

namespace {

// The messages are compared whole and in Italian, so a change of wording in the program, even of
// one accent, has to be repeated here.
const QString kUpdated = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kInserted = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString kDeleted = QStringLiteral("L'archivio \u00E8 stato eliminato con successo.");
// The first question asked before a deletion. It promises that a copy and the card history are
// kept and that Ripristina can bring the archive back, so it is expected even when the copy later
// turns out to fail.
const QString kConfirmDelete =
    QStringLiteral("Si sta per eliminare l'archivio selezionato. Ne verranno conservate una copia e la cronologia di "
                   "ogni versione salvata delle sue schede (almeno quelle degli ultimi 90 giorni, e comunque le "
                   "ultime 50 di ogni scheda): il pulsante Ripristina di questa finestra pu\u00F2 riportare "
                   "l'archivio nell'elenco, insieme alla sua cronologia.\r\n\r\nSi conferma l'eliminazione "
                   "dell'archivio?");
// Just the beginning of the message: it stops at the parenthesis, where the cause of the failure
// follows, so it is matched with startsWith. The archive name is fixed, so tests using it must
// call their archive Prompt.gpt.
const QString kCopyFailed =
    QStringLiteral("Attenzione: non \u00E8 stato possibile creare la copia di sicurezza dell'archivio \"Prompt\" (");

// The title and the text carry n while the other fields stay the same. Archives built from
// different numbers therefore differ in their bytes, which lets a test tell by comparison which
// copy was brought back.
TCard Card(int n)
{
    return MakeCard({QStringLiteral("Titolo %1").arg(n), QStringLiteral("Categoria"), QStringLiteral("Autore"),
                     QStringLiteral("01/01/2025"), QStringLiteral("Testo %1\r\n").arg(n), QStringLiteral("Scopo"),
                     QString(), QStringLiteral("No")});
}

// Lists files at every depth, hidden and system ones included, so that a leftover temporary file
// shows up too. Folders themselves are not listed, and a missing folder gives the same empty list
// as an empty one. The order is whatever the iterator yields, so expectations of more than one
// file would need sorting first.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

// Turns a list or table into one string per row, using the displayed text. Columns are joined with
// a bar, as in "14/03/2026 18:00:00 | 3 | 16,8 KB"; a one-column list gives the bare text,
// including any line break inside an item.
QStringList Rows(const QAbstractItemModel *model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QLatin1String(" | "));
    }
    return rows;
}

} // namespace

// QtTest runs the private slots as tests, with init and cleanup around each test and each data
// row, so no archive, clock setting or recorded dialog is meant to carry over. A slot ending in
// _data supplies the rows for the slot of the same name.
class TestRestoreWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void restoreButtonBesideTheBin();
    void saveCopiesBeforeTheFirstChange_data();
    void saveCopiesBeforeTheFirstChange();
    void failingCopyNeverBlocksTheSave_data();
    void failingCopyNeverBlocksTheSave();
    void copiesNewestFirst();
    void answeringNoChangesNothing();
    void noCopiesAtAll();
    void deleteThenRestoreByKeyboard();
    void deleteAsksAgainWhenTheCopyFails_data();
    void deleteAsksAgainWhenTheCopyFails();
    void deletedTwiceAndRestoredOverANewArchive();
    void deleteWarnsWhenTheHistoryStays();
    void everyControlHasAName();

private:
    // The helpers return void because QVERIFY and QCOMPARE leave the enclosing function with a
    // plain return. A check that fails in a helper marks the test as failed, but the calling test
    // goes on to its next line.
    void ShowOpenWindow();
    void Select(const QString &name);
    void SaveInEditor(const QString &position, const QString &title);
    // Clicks Ripristina in the open-archive window and runs drive in the restore window.
    void RunRestoreWindow(const std::function<void(QDialog &)> &drive);
    // Path and ProgramFolder() must lead to the same place: archives are written through the
    // first, while copies are looked up through the second and then checked as files under
    // Path("Backup").
    QString Path(const QString &name) const { return m_app->folder.Path(name); }

    TAppFixture *m_app = nullptr;
    TOpenArchiveWindow *m_open = nullptr;
    // The time the backup code sees. Moving it forward in the middle of a test dates the next copy
    // or deletion.
    QDateTime m_now;
};

void TestRestoreWindow::init()
{
    // The fixture comes first because the windows and folder used by the tests belong to the
    // program state it sets up.
    m_app = new TAppFixture;
    m_open = Windows().Get<TOpenArchiveWindow>();
    m_now = QDateTime(QDate(2026, 3, 15), QTime(9, 30, 0));
    // The lambda reads m_now on each call, so assigning the member is enough to move the clock. It
    // captures this, which is why cleanup removes it again.
    SetBackupClock([this] { return m_now; });
}

void TestRestoreWindow::cleanup()
{
    // The clock and the runner are taken away before the fixture goes, so nothing that runs during
    // its destruction can call back into this test.
    SetBackupClock(nullptr);
    SetDialogRunner({});
    delete m_app;
    m_app = nullptr;
}

// Goes through the start window's own button instead of showing the open-archive window directly,
// so the window opens as it does for a user. Archives a test expects in the list are written
// before this call.
void TestRestoreWindow::ShowOpenWindow()
{
    Windows().Get<TStartWindow>()->show();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "btnOpenArchive")->click();
    QVERIFY(m_open->isVisible());
}

// Selects with a real click, so the window must already be visible. The name includes the
// extension, as in "Ricette.gpt", unlike the names in the restore window.
void TestRestoreWindow::Select(const QString &name)
{
    auto *list = m_open->findChild<QListView *>(QStringLiteral("lstFiles"));
    // indexOf gives -1 for a name not in the list; the check below stops there, before an invalid
    // index could be clicked.
    const int row = static_cast<int>(Rows(list->model()).indexOf(name));
    QVERIFY(row >= 0);
    const QModelIndex index = list->model()->index(row, 0);
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QCOMPARE(m_open->SelectedName(), name);
}

// Fills in the card and presses save. Position "2" overwrites the second card, while an empty
// position leads to a new card appended at the end; the caller checks the resulting message.
void TestRestoreWindow::SaveInEditor(const QString &position, const QString &title)
{
    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    // The archive is opened on the first call only. A second call in the same test goes on with
    // the same editor and archive, which the checks on what happens once per run depend on.
    if (editor->Archive().path.isEmpty())
        editor->OpenArchive({Path(QStringLiteral("Prompt.gpt")), QStringLiteral("Prompt")});
    PutEditorOn(editor, position);
    Find<QLineEdit>(editor, "txtTitle")->setText(title);
    Find<QLineEdit>(editor, "txtCategory")->setText(QStringLiteral("Categoria"));
    Find<TMemo>(editor, "txtPrompt")->SetText(QStringLiteral("Testo\r\n"));
    Find<QLineEdit>(editor, "txtPurpose")->setText(QStringLiteral("Scopo"));
    Find<QAbstractButton>(editor, "cmdSave")->click();
}

// The click on btnRestore does not return until the runner has finished, so all work in the
// restore window has to happen inside drive. Messages raised meanwhile are recorded in
// m_app->dialogs and do not count as another run.
void TestRestoreWindow::RunRestoreWindow(const std::function<void(QDialog &)> &drive)
{
    int runs = 0;
    SetDialogRunner([&](QDialog &dialog) {
        ++runs;
        QCOMPARE(dialog.objectName(), QStringLiteral("frmRestore"));
        QCOMPARE(dialog.parentWidget(), static_cast<QWidget *>(m_open));
        QVERIFY(dialog.isModal());
        dialog.show();
        // Clicks, focus and item rectangles are dependable only once the window is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A check that fails inside drive returns from drive alone, so the window is still closed
        // below and the test cannot hang on it.
        drive(dialog);
        dialog.findChild<QAbstractButton *>(QStringLiteral("btnClose"))->click();
        QVERIFY(!dialog.isVisible());
    });
    m_open->findChild<QAbstractButton *>(QStringLiteral("btnRestore"))->click();
    // The runner holds references to runs and drive, which end with this function, so it must be
    // removed before returning.
    SetDialogRunner({});
    // Catches the case where the button opens no window at all: drive would not have run, and its
    // checks would otherwise be skipped without a word.
    QCOMPARE(runs, 1);
}

void TestRestoreWindow::restoreButtonBesideTheBin()
{
    WriteArchive(Path(QStringLiteral("Ricette.gpt")), {Card(1)});
    ShowOpenWindow();
    auto *restore = m_open->findChild<QToolButton *>(QStringLiteral("btnRestore"));
    auto *bin = m_open->findChild<QToolButton *>(QStringLiteral("btnDelete"));
    QVERIFY(restore && bin);
    QCOMPARE(restore->text(), QStringLiteral("Ripristina"));
    QCOMPARE(restore->accessibleName(), QStringLiteral("Ripristina"));
    QVERIFY(restore->toolTip().contains(QStringLiteral("copia di sicurezza")));
    QVERIFY(!restore->icon().isNull());
    QCOMPARE(restore->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(restore->focusPolicy() & Qt::TabFocus);
    // Beside the bin, on its bar, level with it, between the two wide buttons.
    QCOMPARE(restore->parentWidget(), bin->parentWidget());
    // geometry() is relative to the parent, so these positions can be compared because both
    // buttons share one parent, as just checked.
    QCOMPARE(restore->geometry().center().y(), bin->geometry().center().y());
    // The gap is measured from the bin's right edge to the left edge of the restore button: it
    // must be positive, so the two do not overlap, and under 30 pixels.
    QVERIFY(restore->x() > bin->geometry().right() && restore->x() - bin->geometry().right() < 30);
    const QWidget *openButton = m_open->findChild<QWidget *>(QStringLiteral("btnOpen"));
    const QWidget *cancelButton = m_open->findChild<QWidget *>(QStringLiteral("btnCancel"));
    QVERIFY(bin->x() > openButton->geometry().right());
    QVERIFY(restore->geometry().right() < cancelButton->x());
    // The whole word fits.
    QVERIFY(restore->sizeHint().width() <= restore->width());
    Select(QStringLiteral("Ricette.gpt"));
    SaveShot(m_open, QStringLiteral("open-archive-restore"));
}

void TestRestoreWindow::saveCopiesBeforeTheFirstChange_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("message");
    QTest::newRow("save over card 2") << "2" << kUpdated;
    QTest::newRow("new card appended") << "" << kInserted;
}

// The copy must hold the archive as it was before the first save. Comparing it with the bytes read
// beforehand shows that it was taken before the change was written, not after.
void TestRestoreWindow::saveCopiesBeforeTheFirstChange()
{
    QFETCH(QString, position);
    QFETCH(QString, message);
    const QString archive = Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, {Card(1), Card(2), Card(3)});
    const QByteArray before = ReadBytes(archive);

    SaveInEditor(position, QStringLiteral("Titolo cambiato"));
    // One message and no warning: a copy that succeeds is made silently.
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{"information", message}}));
    QVERIFY(ReadBytes(archive) != before);
    const QList<TBackupCopy> copies = ListCopies(ProgramFolder(), QStringLiteral("Prompt"));
    QCOMPARE(copies.size(), 1);
    QCOMPARE(ReadBytes(copies.first().path), before);

    // Later saves of the same run add no copy.
    m_now = m_now.addSecs(120);
    // The position is read back from the editor, because passing the empty position again would
    // ask for another new card in the appended row. The clock has moved two minutes, so a second
    // copy would get a name of its own and be counted.
    SaveInEditor(Find<QLabel>(Windows().Get<TCardEditorWindow>(), "lblPosition")->text(), QStringLiteral("Ancora"));
    QCOMPARE(ListCopies(ProgramFolder(), QStringLiteral("Prompt")).size(), 1);
    QCOMPARE(m_app->dialogs.shown.size(), 2);
}

// Two ways to make the copy fail: one while its data is being written, the other already at its
// folder.
void TestRestoreWindow::failingCopyNeverBlocksTheSave_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("the disk fills up during the copy") << "full";
    QTest::newRow("a file where Backup should be") << "file";
}

void TestRestoreWindow::failingCopyNeverBlocksTheSave()
{
    QFETCH(QString, obstacle);
    const QString archive = Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, {Card(1), Card(2), Card(3)});
    // A plain file named Backup makes it impossible to create anything below that path, whatever
    // rights the test runs with.
    if (obstacle == QLatin1String("file"))
        WriteBytes(Path(QStringLiteral("Backup")), "x");
    {
        // No file may grow past the archive's size: the save writes inside it, the copy cannot.
        const TFileSizeLimit limit(obstacle == QLatin1String("full") ? 3 * kCardSize : RLIM_INFINITY);
        // Both saves happen while limit is in force; the braces end it before the results are read
        // and the folder is listed.
        SaveInEditor(QStringLiteral("2"), QStringLiteral("Titolo salvato"));
        // Once per run: the next save warns no more.
        SaveInEditor(QStringLiteral("2"), QStringLiteral("Titolo salvato di nuovo"));
    }
    // A file in Backup's place keeps the replaced text out of the journal as
    // well, which is a warning of its own; the journal's small entry still
    // fits a disk too full for the copy.
    const bool noJournal = obstacle == QLatin1String("file");
    // With the size limit the sequence is saved, copy warning, saved, which makes 3. With the file
    // in the way a journal warning joins the first save, which makes 4. The second save adds just
    // its own confirmation in both cases.
    QCOMPARE(m_app->dialogs.shown.size(), noJournal ? 4 : 3);
    QCOMPARE(m_app->dialogs.shown.at(0), qMakePair(QStringLiteral("information"), kUpdated));
    QCOMPARE(m_app->dialogs.shown.at(1).first, QStringLiteral("warning"));
    const QString warning = m_app->dialogs.shown.at(1).second;
    QVERIFY2(warning.startsWith(kCopyFailed), qPrintable(warning));
    // The cause shown must be the real system error: EFBIG for a write past the size limit,
    // ENOTDIR for a path that leads through a plain file. The message goes on after this text,
    // hence startsWith.
    QVERIFY(warning.startsWith(
        BackupFailureText(QStringLiteral("Prompt"), obstacle == QLatin1String("full") ? EFBIG : ENOTDIR)));
    // The system's text stands in parentheses within a sentence, so its final full stop is removed
    // before it is compared.
    if (noJournal)
        QCOMPARE(m_app->dialogs.shown.at(2),
                 qMakePair(QStringLiteral("warning"),
                           QStringLiteral("Attenzione: non \u00E8 stato possibile conservare la versione precedente "
                                          "della scheda nella cronologia (%1). La scheda viene salvata comunque.")
                               .arg(SystemErrorText(ENOTDIR).remove(QRegularExpression(QStringLiteral("\\.$"))))));
    QCOMPARE(m_app->dialogs.shown.last(), qMakePair(QStringLiteral("information"), kUpdated));

    // The save went through.
    TCard stored;
    // Cards lie one after another at a fixed size, so the second one starts kCardSize bytes in. It
    // must carry the title of the second save, and the size must still be three cards, as
    // overwriting adds none.
    std::memcpy(&stored, ReadBytes(archive).constData() + kCardSize, kCardSize);
    QCOMPARE(DecodeField(stored.title), QStringLiteral("Titolo salvato di nuovo"));
    QCOMPARE(ReadBytes(archive).size(), 3 * kCardSize);
    // Nothing half-written lies under Backup/: only the journal, whole.
    if (obstacle == QLatin1String("full"))
        QCOMPARE(FilesUnder(Path(QStringLiteral("Backup"))),
                 QStringList{QStringLiteral("Prompt/") + JournalFileName(VersionJournal::MachineId())});
    else
        QVERIFY(QFileInfo(Path(QStringLiteral("Backup"))).isFile());
}

void TestRestoreWindow::copiesNewestFirst()
{
    const QString archive = Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, {Card(1)});
    // The copies are taken out of date order, on 1, 14 and 10 March with 1, 3 and 2 cards. The
    // window must show 14, 10 and 1 March, so a list in order of creation would fail. TakeCopy
    // gets its date as an argument and does not use the test clock here.
    QVERIFY(TakeCopy(archive, ProgramFolder(), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9))).Succeeded());
    WriteArchive(archive, {Card(1), Card(2), Card(3)});
    QVERIFY(TakeCopy(archive, ProgramFolder(), QDateTime(QDate(2026, 3, 14), QTime(18, 0, 0))).Succeeded());
    WriteArchive(archive, {Card(1), Card(2)});
    QVERIFY(TakeCopy(archive, ProgramFolder(), QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0))).Succeeded());
    WriteArchive(Path(QStringLiteral("Vecchio.gpt")), {Card(9)});
    QVERIFY(TakeCopy(Path(QStringLiteral("Vecchio.gpt")), ProgramFolder(), m_now).Succeeded());
    // Removed straight from disk, without the delete button, so its copy stays under Backup. An
    // archive that has copies but no file must still be listed as deleted.
    QFile::remove(Path(QStringLiteral("Vecchio.gpt")));
    // An archive without copies that is not the chosen one, and so must be absent from the restore
    // window's list.
    WriteArchive(Path(QStringLiteral("Appunti.gpt")), {});

    ShowOpenWindow();
    Select(QStringLiteral("Ricette.gpt"));
    RunRestoreWindow([](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Lumetra - Ripristino archivio prompt"));
        auto *archives = dialog.findChild<QListView *>(QStringLiteral("lstArchives"));
        auto *copies = dialog.findChild<QTableWidget *>(QStringLiteral("grdCopies"));
        // Every archive with copies, the deleted one first and marked with the
        // day of its last copy; the one chosen is selected.
        QCOMPARE(Rows(archives->model()), (QStringList{"Vecchio\neliminato il 15/03/2026", "Ricette"}));
        // The archive chosen in the open window wins over the first row, which here is the deleted
        // one.
        QCOMPARE(archives->selectionModel()->selectedIndexes().value(0).data().toString(), QStringLiteral("Ricette"));
        QCOMPARE(copies->horizontalHeaderItem(0)->text(), QStringLiteral("Data e ora"));
        QCOMPARE(copies->horizontalHeaderItem(1)->text(), QStringLiteral("Schede"));
        QCOMPARE(copies->horizontalHeaderItem(2)->text(), QStringLiteral("Dimensione"));
        // Size grows with the number of cards: one takes 5,6 KB, so two give 11,2 and three 16,8.
        QCOMPARE(Rows(copies->model()),
                 (QStringList{"14/03/2026 18:00:00 | 3 | 16,8 KB", "10/03/2026 12:00:00 | 2 | 11,2 KB",
                              "01/03/2026 08:05:09 | 1 | 5,6 KB"}));
        // The newest is ready to restore.
        QCOMPARE(copies->selectionModel()->selectedRows().value(0).row(), 0);
        auto *count = dialog.findChild<QLabel *>(QStringLiteral("lblCopies"));
        QCOMPARE(count->text(), QStringLiteral("Sono presenti 3 copie, dalla pi\u00F9 recente alla pi\u00F9 vecchia."));
        QCOMPARE(count->accessibleName(), count->text());
        SaveShot(&dialog, QStringLiteral("restore"));

        // Choosing the other archive shows its copies.
        QTest::mouseClick(archives->viewport(), Qt::LeftButton, {},
                          archives->visualRect(archives->model()->index(0, 0)).center());
        // The row is dated by m_now, the time passed when Vecchio was copied.
        QCOMPARE(Rows(copies->model()), QStringList{"15/03/2026 09:30:00 | 1 | 5,6 KB"});
    });
    // Looking through the copies and closing the window must raise no message and leave the
    // selection in the open window as it was.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QCOMPARE(m_open->SelectedName(), QStringLiteral("Ricette.gpt"));
}

void TestRestoreWindow::answeringNoChangesNothing()
{
    const QString archive = Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, {Card(1)});
    // One day before the test clock, so the question below must name 14/03/2026 09:30:00. The
    // archive then grows to two cards, which makes it differ from its copy.
    QVERIFY(TakeCopy(archive, ProgramFolder(), m_now.addDays(-1)).Succeeded());
    WriteArchive(archive, {Card(1), Card(2)});
    const QByteArray before = ReadBytes(archive);
    // Answers are used in order, one per confirmation. Tests that set none expect their
    // confirmations to be accepted.
    m_app->dialogs.answers = {false};

    ShowOpenWindow();
    Select(QStringLiteral("Ricette.gpt"));
    RunRestoreWindow(
        [](QDialog &dialog) { dialog.findChild<QAbstractButton *>(QStringLiteral("btnRestore"))->click(); });
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("confirmation"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Si sta per sostituire l'archivio \"Ricette\" con la copia del 14/03/2026 09:30:00 (1 "
                            "scheda). Prima della sostituzione l'archivio attuale viene salvato in una nuova copia, "
                            "cos\u00EC che anche il ripristino possa essere annullato.\r\n\r\nSi conferma il "
                            "ripristino dell'archivio?"));
    QCOMPARE(ReadBytes(archive), before);
    // Still one copy: the archive in use may be copied only after the user agrees, not while the
    // question is being asked.
    QCOMPARE(ListCopies(ProgramFolder(), QStringLiteral("Ricette")).size(), 1);
}

// Covers two different empty states. With nothing chosen the list itself is empty; with an archive
// chosen, that archive is listed but has no copies. The first half must therefore run before
// Select.
void TestRestoreWindow::noCopiesAtAll()
{
    WriteArchive(Path(QStringLiteral("Ricette.gpt")), {Card(1)});
    ShowOpenWindow();
    RunRestoreWindow([](QDialog &dialog) {
        QCOMPARE(dialog.findChild<QListView *>(QStringLiteral("lstArchives"))->model()->rowCount(), 0);
        QCOMPARE(dialog.findChild<QTableWidget *>(QStringLiteral("grdCopies"))->rowCount(), 0);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblCopies"))->text(),
                 QStringLiteral("Non \u00E8 ancora stata creata nessuna copia di sicurezza."));
        // Pressing restore with nothing to restore must give a warning and leave the window open,
        // as the helper still has to close it.
        dialog.findChild<QAbstractButton *>(QStringLiteral("btnRestore"))->click();
    });
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{
                 {"warning", "Attenzione: l'elenco non contiene nessuna copia da ripristinare."}}));

    // The archive chosen in the list is shown even without copies, to say so.
    m_app->dialogs.Clear();
    Select(QStringLiteral("Ricette.gpt"));
    RunRestoreWindow([](QDialog &dialog) {
        QCOMPARE(Rows(dialog.findChild<QListView *>(QStringLiteral("lstArchives"))->model()), QStringList{"Ricette"});
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblCopies"))->text(),
                 QStringLiteral("Non \u00E8 presente nessuna copia di questo archivio."));
    });
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

// A user deletes an archive by mistake and brings it back with the keyboard alone.
void TestRestoreWindow::deleteThenRestoreByKeyboard()
{
    const QString archive = Path(QStringLiteral("Viaggi.gpt"));
    WriteArchive(archive, {Card(1), Card(2)});
    const QByteArray bytes = ReadBytes(archive);
    // An archive that still exists and has a copy comes after the deleted one.
    WriteArchive(Path(QStringLiteral("Altro.gpt")), {Card(3)});
    QCOMPARE(BackupBeforeChange(Path(QStringLiteral("Altro.gpt"))), QString());

    ShowOpenWindow();
    Select(QStringLiteral("Viaggi.gpt"));
    m_open->findChild<QAbstractButton *>(QStringLiteral("btnDelete"))->click();
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{{"confirmation", kConfirmDelete}, {"information", kDeleted}}));
    QVERIFY(!QFile::exists(archive));
    auto *list = m_open->findChild<QListView *>(QStringLiteral("lstFiles"));
    QCOMPARE(Rows(list->model()), QStringList{"Altro.gpt"});
    // Its copy went aside with it: a new archive of that name would start with none.
    QVERIFY(ListCopies(ProgramFolder(), QStringLiteral("Viaggi")).isEmpty());
    // The folder is named after the time of deletion and the file after the time of the copy. They
    // match here because the clock stood still between the two.
    QCOMPARE(FilesUnder(Path(QStringLiteral("Backup eliminati"))),
             QStringList{"Viaggi 2026-03-15 09.30.00/Viaggi 2026-03-15 09.30.00.gpt"});
    m_app->dialogs.Clear();

    // Five minutes pass, so the 09:30:00 expected from here on can come only from the copy itself
    // and not from the moment of the restore.
    m_now = m_now.addSecs(300);
    RunRestoreWindow([&](QDialog &dialog) {
        auto *archives = dialog.findChild<QListView *>(QStringLiteral("lstArchives"));
        auto *copies = dialog.findChild<QTableWidget *>(QStringLiteral("grdCopies"));
        QCOMPARE(Rows(archives->model()), (QStringList{"Viaggi\neliminato il 15/03/2026", "Altro"}));
        SaveShot(&dialog, QStringLiteral("restore-deleted"));
        // The deleted archive's copies are on show at once, without a click in the list, so the
        // keyboard alone is enough.
        QCOMPARE(Rows(copies->model()), QStringList{"15/03/2026 09:30:00 | 2 | 11,2 KB"});
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblCopies"))->text(),
                 QStringLiteral("\u00C8 presente 1 copia."));
        // The focus starts on the copies; Enter restores the selected one.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(copies));
        QTest::keyClick(copies, Qt::Key_Return);
    });
    // No archive of this name exists now, so the question speaks of recovering, not replacing, and
    // mentions no copy of a current archive.
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{
                 {"confirmation", "Si sta per recuperare l'archivio eliminato \"Viaggi\" dalla copia del 15/03/2026 "
                                  "09:30:00 (2 schede).\r\n\r\nSi conferma il ripristino dell'archivio?"},
                 {"information", "L'archivio \"Viaggi\" \u00E8 stato ripristinato con successo."}}));
    QCOMPARE(ReadBytes(archive), bytes);
    // Back in the list as soon as the restore window closes, its copy back in its copy folder.
    QCOMPARE(Rows(list->model()), (QStringList{"Altro.gpt", "Viaggi.gpt"}));
    QCOMPARE(Find<QLabel>(m_open, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 2 archivi."));
    QCOMPARE(FilesUnder(Path(QStringLiteral("Backup/Viaggi"))), QStringList{"Viaggi 2026-03-15 09.30.00.gpt"});
    // The history is moved back, not copied: nothing of it may remain among the deleted ones, or
    // the same deletion could be listed again.
    QCOMPARE(FilesUnder(Path(QStringLiteral("Backup eliminati"))), QStringList());
}

void TestRestoreWindow::deleteAsksAgainWhenTheCopyFails_data()
{
    QTest::addColumn<bool>("deleteAnyway");
    QTest::newRow("No keeps the archive") << false;
    QTest::newRow("Yes deletes it") << true;
}

// Without a copy a deletion cannot be undone, so a second question has to follow the first.
// Answering No ends after 2 dialogs with the archive still there and selected; Yes adds the
// success message, which makes 3.
void TestRestoreWindow::deleteAsksAgainWhenTheCopyFails()
{
    QFETCH(bool, deleteAnyway);
    const QString archive = Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, {Card(1)});
    WriteBytes(Path(QStringLiteral("Backup")), "x");
    // The first answer accepts the usual question; the second goes to the one about the failed
    // copy.
    m_app->dialogs.answers = {true, deleteAnyway};

    ShowOpenWindow();
    Select(QStringLiteral("Prompt.gpt"));
    m_open->findChild<QAbstractButton *>(QStringLiteral("btnDelete"))->click();
    QCOMPARE(m_app->dialogs.shown.size(), deleteAnyway ? 3 : 2);
    QCOMPARE(m_app->dialogs.shown.at(0), qMakePair(QStringLiteral("confirmation"), kConfirmDelete));
    QCOMPARE(m_app->dialogs.shown.at(1).first, QStringLiteral("confirmation"));
    QVERIFY(m_app->dialogs.shown.at(1).second.startsWith(kCopyFailed));
    // Only without a copy does the question say the archive is lost for good.
    QVERIFY(m_app->dialogs.shown.at(1).second.endsWith(
        QStringLiteral("Se si prosegue, l'archivio eliminato non potr\u00E0 essere recuperato.\r\n\r\n"
                       "Si conferma comunque l'eliminazione dell'archivio?")));
    QCOMPARE(QFile::exists(archive), !deleteAnyway);
    if (deleteAnyway)
        QCOMPARE(m_app->dialogs.LastText(), kDeleted);
    else
        QCOMPARE(m_open->SelectedName(), QStringLiteral("Prompt.gpt"));
}

// An archive deleted twice, a third of the same name in use: each deletion is
// a line of its own, and bringing one back over the archive in use sets that
// one aside in turn, so either can come back again.
void TestRestoreWindow::deletedTwiceAndRestoredOverANewArchive()
{
    const QString archive = Path(QStringLiteral("Viaggi.gpt"));
    // Leaves through btnCancel, so that the next call can open the window again from the start
    // window and find the archive written in between.
    const auto deleteInWindow = [this] {
        ShowOpenWindow();
        Select(QStringLiteral("Viaggi.gpt"));
        m_open->findChild<QAbstractButton *>(QStringLiteral("btnDelete"))->click();
        QCOMPARE(m_app->dialogs.LastText(), kDeleted);
        m_open->findChild<QAbstractButton *>(QStringLiteral("btnCancel"))->click();
    };
    // The three archives have 1, 2 and 3 cards, so the card count in each row tells which one it
    // belongs to. The first is deleted on 10 March, the second on 12 March, and the third stays in
    // use with a copy of 14 March.
    WriteArchive(archive, {Card(1)});
    const QByteArray first = ReadBytes(archive);
    m_now = QDateTime(QDate(2026, 3, 10), QTime(8, 0, 0));
    deleteInWindow();
    WriteArchive(archive, {Card(2), Card(3)});
    m_now = QDateTime(QDate(2026, 3, 12), QTime(8, 0, 0));
    deleteInWindow();
    WriteArchive(archive, {Card(4), Card(5), Card(6)});
    const QByteArray third = ReadBytes(archive);
    m_now = QDateTime(QDate(2026, 3, 14), QTime(8, 0, 0));
    QCOMPARE(BackupBeforeChange(archive), QString());
    ShowOpenWindow();
    Select(QStringLiteral("Viaggi.gpt"));
    // Drops the messages of the two deletions, so that just those of the two restores are compared
    // at the end.
    m_app->dialogs.Clear();

    m_now = QDateTime(QDate(2026, 3, 15), QTime(9, 30, 0));
    RunRestoreWindow([&](QDialog &dialog) {
        auto *archives = dialog.findChild<QListView *>(QStringLiteral("lstArchives"));
        auto *copies = dialog.findChild<QTableWidget *>(QStringLiteral("grdCopies"));
        // Deletions come newest first and the archive in use last, so its row is 2 and the
        // deletion of 10 March is row 1.
        QCOMPARE(Rows(archives->model()),
                 (QStringList{"Viaggi\neliminato il 12/03/2026", "Viaggi\neliminato il 10/03/2026", "Viaggi"}));
        // The archive in use, as chosen, with its own copy only.
        QCOMPARE(archives->selectionModel()->selectedIndexes().value(0).row(), 2);
        QCOMPARE(Rows(copies->model()), QStringList{"14/03/2026 08:00:00 | 3 | 16,8 KB"});
        SaveShot(&dialog, QStringLiteral("restore-deleted-twice"));
        QTest::mouseClick(archives->viewport(), Qt::LeftButton, {},
                          archives->visualRect(archives->model()->index(1, 0)).center());
        QCOMPARE(Rows(copies->model()), QStringList{"10/03/2026 08:00:00 | 1 | 5,6 KB"});
        dialog.findChild<QAbstractButton *>(QStringLiteral("btnRestore"))->click();
        // The deletion came back in place of the archive in use, which is now a deletion of its own.
        QCOMPARE(Rows(archives->model()),
                 (QStringList{"Viaggi\neliminato il 15/03/2026", "Viaggi\neliminato il 12/03/2026", "Viaggi"}));
        // The selection follows the restored archive, now the one in use, and so its copy of 10
        // March is shown.
        QCOMPARE(archives->selectionModel()->selectedIndexes().value(0).row(), 2);
        QCOMPARE(Rows(copies->model()), QStringList{"10/03/2026 08:00:00 | 1 | 5,6 KB"});

        // And the other way back.
        m_now = m_now.addSecs(60);
        QTest::mouseClick(archives->viewport(), Qt::LeftButton, {},
                          archives->visualRect(archives->model()->index(0, 0)).center());
        // The archive set aside still has its single copy of 14 March. It had not changed since,
        // and the restore is expected to add no second copy of the same content.
        QCOMPARE(Rows(copies->model()), QStringList{"14/03/2026 08:00:00 | 3 | 16,8 KB"});
        dialog.findChild<QAbstractButton *>(QStringLiteral("btnRestore"))->click();
    });
    // Replacing an archive in use by a deleted one has a question of its own, as the current
    // archive moves among the deleted ones with all its copies. %1 takes the date and the card
    // count, singular or plural.
    const QString question =
        QStringLiteral("Si sta per sostituire l'archivio \"Viaggi\" con la copia del %1 dell'archivio eliminato con "
                       "lo stesso nome. Prima della sostituzione l'archivio attuale viene salvato in una nuova copia "
                       "e passa, con tutte le sue copie e la cronologia delle sue schede, fra gli archivi eliminati, "
                       "da dove potr\u00E0 essere ripristinato a sua volta.\r\n\r\nSi conferma il ripristino "
                       "dell'archivio?");
    const QString restored = QStringLiteral("L'archivio \"Viaggi\" \u00E8 stato ripristinato con successo.");
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{
                                       {"confirmation", question.arg(QStringLiteral("10/03/2026 08:00:00 (1 scheda)"))},
                                       {"information", restored},
                                       {"confirmation", question.arg(QStringLiteral("14/03/2026 08:00:00 (3 schede)"))},
                                       {"information", restored}}));
    // After going there and back the three-card archive is in use again, byte for byte, and its
    // own copy is back under Backup.
    QCOMPARE(ReadBytes(archive), third);
    QCOMPARE(FilesUnder(Path(QStringLiteral("Backup/Viaggi"))), QStringList{"Viaggi 2026-03-14 08.00.00.gpt"});
    const QList<TArchiveHistory> histories = ListArchiveHistories(ProgramFolder());
    // The three are the one-card archive set aside at 09:31, the two-card one deleted on 12 March,
    // and the one in use. The newest deletion comes first, so the first entry must contain the
    // bytes of the one-card archive.
    QCOMPARE(histories.size(), 3);
    QCOMPARE(ReadBytes(ListCopiesIn(histories.first().folder, QStringLiteral("Viaggi")).first().path), first);
}

// The archive is deleted all the same; its copies stay where the restore window found them before.
void TestRestoreWindow::deleteWarnsWhenTheHistoryStays()
{
    const QString archive = Path(QStringLiteral("Viaggi.gpt"));
    WriteArchive(archive, {Card(1)});
    // Here the copy can be made, but the folder for deleted archives cannot, as a plain file has
    // its name. Unlike a failed copy, this comes to light once the archive is gone, so it is a
    // warning after the success message and not a second question.
    WriteBytes(Path(QStringLiteral("Backup eliminati")), "x");

    ShowOpenWindow();
    Select(QStringLiteral("Viaggi.gpt"));
    m_open->findChild<QAbstractButton *>(QStringLiteral("btnDelete"))->click();
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{
                 {"confirmation", kConfirmDelete},
                 {"information", kDeleted},
                 {"warning", "Attenzione: l'archivio \"Viaggi\" \u00E8 stato eliminato, ma non \u00E8 stato "
                             "possibile mettere da parte le sue copie e la cronologia delle sue schede (Il percorso "
                             "specificato non \u00E8 valido).\r\n\r\nSono rimaste nella cartella Backup, da cui il "
                             "pulsante Ripristina pu\u00F2 comunque recuperare l'archivio; un nuovo archivio creato "
                             "con lo stesso nome, per\u00F2, le troverebbe come proprie. Accertarsi di possedere i "
                             "privilegi di scrittura nella cartella dei dati del programma."}}));
    QVERIFY(!QFile::exists(archive));
    QCOMPARE(FilesUnder(Path(QStringLiteral("Backup"))), QStringList{"Viaggi/Viaggi 2026-03-15 09.30.00.gpt"});
    m_app->dialogs.Clear();
    RunRestoreWindow([](QDialog &dialog) {
        // The archive is shown as deleted although its copies are still under Backup, because its
        // file is gone. The date is that of its last copy.
        QCOMPARE(Rows(dialog.findChild<QListView *>(QStringLiteral("lstArchives"))->model()),
                 QStringList{"Viaggi\neliminato il 15/03/2026"});
        QCOMPARE(Rows(dialog.findChild<QTableWidget *>(QStringLiteral("grdCopies"))->model()),
                 QStringList{"15/03/2026 09:30:00 | 1 | 5,6 KB"});
    });
}

// Makes sure the window can be used with a screen reader and the keyboard: each control listed
// must have a name and be reachable with Tab. No archive is needed, as the controls must be there
// even when the lists are empty.
void TestRestoreWindow::everyControlHasAName()
{
    ShowOpenWindow();
    RunRestoreWindow([](QDialog &dialog) {
        // The accessible name has no leading space, unlike the window title, which begins with
        // one.
        QCOMPARE(dialog.accessibleName(), QStringLiteral("Lumetra - Ripristino archivio prompt"));
        for (const char *name : {"lstArchives", "grdCopies", "btnRestore", "btnClose"}) {
            auto *control = dialog.findChild<QWidget *>(QLatin1String(name));
            // The control's name is passed as the failure text, since the line number alone would
            // not tell which turn of the loop failed.
            QVERIFY2(control, name);
            QVERIFY2(!control->accessibleName().isEmpty(), name);
            QVERIFY2(control->focusPolicy() & Qt::TabFocus, name);
        }
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("btnRestore"))->accessibleName(),
                 QStringLiteral("RIPRISTINA"));
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("btnClose"))->accessibleName(), QStringLiteral("CHIUDI"));
    });
}

// Supplies main with a QApplication, which the widgets need. The class is declared in a source
// file, so the moc output has to be included after it for the slots to be found.
QTEST_MAIN(TestRestoreWindow)
#include "tst_restorewindow.moc"
