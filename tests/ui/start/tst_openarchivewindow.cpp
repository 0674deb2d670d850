/*
 * Checks the window that lists, opens and deletes archives, inside the whole application. init()
 * and cleanup() give each test its own TAppFixture. A test puts its files in the data folder with
 * Touch(), goes through the start window with ShowFromStart() and picks a name with Select(); the
 * files come first because the list is filled when the window is shown. Results are read from the
 * disk, from the messages in dialogs.shown, and from OnClose() and ChosenPath(), which tell where
 * closing leads and which path was taken.
 */
#include "UiFixtures.h"
#include "base/ProgramFolder.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/start/OpenArchiveWindow.h"
#include "ui/start/StartWindow.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Expected from both buttons when the list is empty; with at least one name in it and none
// selected, the two texts below apply instead.
const QString kNoArchives = QStringLiteral("Attenzione: l'elenco non contiene nessun archivio.");
const QString kSelectToOpen =
    QStringLiteral("Attenzione: selezionare l'archivio dall'elenco prima di premere il pulsante Apri archivio.");
const QString kSelectToDelete = QStringLiteral(
    "Attenzione: selezionare dall'elenco l'archivio da eliminare prima di premere il pulsante del cestino.");
// Compared as a whole with the question asked, including the two CR LF pairs that set off its last
// sentence.
const QString kConfirmDelete =
    QStringLiteral("Si sta per eliminare l'archivio selezionato. Ne verranno conservate una copia e la cronologia di "
                   "ogni versione salvata delle sue schede (almeno quelle degli ultimi 90 giorni, e comunque le "
                   "ultime 50 di ogni scheda): il pulsante Ripristina di questa finestra pu\u00F2 riportare "
                   "l'archivio nell'elenco, insieme alla sua cronologia.\r\n\r\nSi conferma l'eliminazione "
                   "dell'archivio?");
const QString kDeleted = QStringLiteral("L'archivio \u00E8 stato eliminato con successo.");

} // namespace

class TestOpenArchiveWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheArchivesInOrder();
    void emptyFolder_data();
    void emptyFolder();
    void nothingSelected_data();
    void nothingSelected();
    void opensInTheEditor_data();
    void opensInTheEditor();
    void doubleClickAndEnterOpen_data();
    void doubleClickAndEnterOpen();
    void keyboardOnly_data();
    void keyboardOnly();
    void answeringNoDeletesNothing();
    void deletingTheOnlyArchive();
    void deletingKeepsTheOthers();
    void failedDeletion_data();
    void failedDeletion();
    void waysBackToTheStartWindow_data();
    void waysBackToTheStartWindow();
    void showingAgainStartsAfresh();
    void helpShowsTheGuide();
    void everyControlHasAName();

private:
    void Touch(const QString &name, const QByteArray &bytes = QByteArray());
    void ShowFromStart();
    QStringList Listed() const;
    void Select(const QString &name);

    // Owned by this class: made in init(), deleted in cleanup().
    TAppFixture *m_app = nullptr;
    // Belongs to Windows() and is not deleted here. init() fetches it again for each new fixture,
    // so it must not be kept from one test to the next.
    TOpenArchiveWindow *m_window = nullptr;
};

// Qt Test calls this before each test and each data row, and cleanup() after it, even when the
// test failed. The fixture has to exist before the window is asked for.
void TestOpenArchiveWindow::init()
{
    m_app = new TAppFixture;
    m_window = Windows().Get<TOpenArchiveWindow>();
}

void TestOpenArchiveWindow::cleanup()
{
    // Taking the fixture down here, and not in the tests, matters because a failing QCOMPARE or
    // QVERIFY leaves a test halfway.
    delete m_app;
    m_app = nullptr;
}

// Writes a file into the data folder. Without bytes it is empty, which is enough for an archive
// that can be opened. A failing check in a helper like this one leaves just the helper; the test
// goes on, marked as failed.
void TestOpenArchiveWindow::Touch(const QString &name, const QByteArray &bytes)
{
    WriteBytes(m_app->folder.Path(name), bytes);
    QVERIFY(QFileInfo::exists(m_app->folder.Path(name)));
}

// Shows the window the way a user gets there, by the button on the start window, and checks that
// the two change places. May be called again once the window has been left.
void TestOpenArchiveWindow::ShowFromStart()
{
    Windows().Get<TStartWindow>()->show();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "btnOpenArchive")->click();
    QVERIFY(m_window->isVisible());
    QVERIFY(!Windows().Get<TStartWindow>()->isVisible());
}

// Reads the names from the model in row order, so rows scrolled out of sight are included.
QStringList TestOpenArchiveWindow::Listed() const
{
    QStringList names;
    QAbstractItemModel *model = Find<QListView>(m_window, "lstFiles")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// Clicks the name in the list, as the user does.
void TestOpenArchiveWindow::Select(const QString &name)
{
    // indexOf() looks for the exact name, case included, and gives -1 when it is missing; the
    // check then leaves before an invalid index is used.
    const int row = static_cast<int>(Listed().indexOf(name));
    QVERIFY(row >= 0);
    const QModelIndex index = Find<QListView>(m_window, "lstFiles")->model()->index(row, 0);
    // The click below goes to the middle of the row as laid out in the viewport, so the row has to
    // be scrolled into view first.
    Find<QListView>(m_window, "lstFiles")->scrollTo(index);
    // Mouse events of an item view go to its viewport, and visualRect() is given in viewport
    // coordinates too.
    QTest::mouseClick(Find<QListView>(m_window, "lstFiles")->viewport(), Qt::LeftButton, {},
                      Find<QListView>(m_window, "lstFiles")->visualRect(index).center());
    QCOMPARE(m_window->SelectedName(), name);
}

void TestOpenArchiveWindow::listsTheArchivesInOrder()
{
    // Mixed case on purpose: b.GPT must be taken as an archive, and C.gpt must come last. Sorting
    // by character code would put the capital C (67) before the small a (97).
    for (const char *name : {"b.GPT", "a.gpt", "C.gpt", "notes.txt"})
        Touch(QLatin1String(name));
    // A folder with a matching name, which must not be listed as an archive.
    QVERIFY(QDir().mkdir(m_app->folder.Path(QStringLiteral("x.gpt"))));
    ShowFromStart();
    QCOMPARE(Listed(), QStringList({"a.gpt", "b.GPT", "C.gpt"}));
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 3 archivi."));
    QCOMPARE(m_window->OnClose(), TOpenArchiveWindow::TOnClose::StartWindow);
    // Until an archive is opened or deleted, the chosen path is the bare program folder.
    QCOMPARE(m_window->ChosenPath(), ProgramFolder());
    QVERIFY(!Find<QListView>(m_window, "lstFiles")->selectionModel()->hasSelection());

    // QFontInfo describes the font really in use after matching, where QFont would repeat what was
    // asked for. A missing font replaced by a proportional one would show up here.
    const QFontInfo listFont(Find<QListView>(m_window, "lstFiles")->font());
    QVERIFY(listFont.fixedPitch());
    QCOMPARE(listFont.pixelSize(), 14);
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->font().pixelSize(), 12);
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->palette().color(QPalette::WindowText),
             QColor(0xDC, 0x14, 0x3C));
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Lumetra - Apertura archivio prompt"));

    QCOMPARE(LabelTexts(Find<QWidget>(m_window, "icoInstructions")),
             QStringList({"APERTURA ARCHIVIO PROMPT ESISTENTE",
                          "Selezionare l'archivio di interesse nell'elenco sottostante e premere il pulsante Apri "
                          "archivio.",
                          "Fare clic sull'icona del cestino per eliminare l'archivio selezionato.",
                          "Premere Annulla per uscire da questa schermata senza aprire un archivio."}));
    QCOMPARE(Find<TPictureButton>(m_window, "btnOpen")->text(), QStringLiteral("APRI ARCHIVIO"));
    QCOMPARE(Find<QAbstractButton>(m_window, "btnCancel")->text(), QStringLiteral("ANNULLA"));
    Select(QStringLiteral("b.GPT"));
    SaveShot(m_window, QStringLiteral("open-archive"));
}

void TestOpenArchiveWindow::emptyFolder_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("open") << "btnOpen";
    QTest::newRow("delete") << "btnDelete";
}

void TestOpenArchiveWindow::emptyFolder()
{
    QFETCH(QString, button);
    // The folder is not empty, but holds nothing that counts as an archive.
    Touch(QStringLiteral("notes.txt"));
    ShowFromStart();
    QCOMPARE(Listed(), QStringList());
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 0 archivi."));
    m_window->findChild<QAbstractButton *>(button)->click();
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{"warning", kNoArchives}}));
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->OnClose(), TOpenArchiveWindow::TOnClose::StartWindow);
    // Neither button may touch the other file.
    QCOMPARE(QDir(m_app->folder.Path()).entryList(QDir::Files), QStringList({"notes.txt"}));
}

void TestOpenArchiveWindow::nothingSelected_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("warning");
    QTest::newRow("open") << "btnOpen" << kSelectToOpen;
    QTest::newRow("delete") << "btnDelete" << kSelectToDelete;
}

void TestOpenArchiveWindow::nothingSelected()
{
    QFETCH(QString, button);
    QFETCH(QString, warning);
    // One archive, so that the warning is about the missing selection and not about an empty list.
    Touch(QStringLiteral("Ricette.gpt"));
    ShowFromStart();
    // The list gets the focus from the keyboard, yet shows no current row
    // that would pass for a choice.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent by hand, so the list handles it even where the window system gives no focus. On a focus
    // from the Tab key an item view by itself makes the first row current, which the next check
    // excludes.
    QApplication::sendEvent(Find<QListView>(m_window, "lstFiles"), &focus);
    QVERIFY(!Find<QListView>(m_window, "lstFiles")->currentIndex().isValid());
    SaveShot(m_window, QStringLiteral("open-archive-no-line"));
    m_window->findChild<QAbstractButton *>(button)->click();
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{"warning", warning}}));
    QVERIFY(m_window->isVisible());
    QVERIFY(QFileInfo::exists(m_app->folder.Path(QStringLiteral("Ricette.gpt"))));
    QCOMPARE(m_window->OnClose(), TOpenArchiveWindow::TOnClose::StartWindow);
}

void TestOpenArchiveWindow::opensInTheEditor_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("display");
    QTest::newRow("plain") << "Ricette.gpt"
                           << "Ricette";
    QTest::newRow("extension in capitals") << "Ricette.GPT"
                                           << "Ricette";
    // The name without its extension is empty here, and the editor must show it as such.
    QTest::newRow("only the extension") << ".gpt"
                                        << "";
    // The blanks at both ends belong to the name and must not be trimmed.
    QTest::newRow("blanks and accents") << " Poesie d'autunno \u00E8 .gpt"
                                        << " Poesie d'autunno \u00E8 ";
}

void TestOpenArchiveWindow::opensInTheEditor()
{
    QFETCH(QString, file);
    QFETCH(QString, display);
    // A second archive, so that opening the selected one differs from opening the first or the
    // sole one. It also makes the file count below 2 in each row.
    Touch(QStringLiteral("Altro.gpt"));
    Touch(file);
    ShowFromStart();
    Select(file);
    Find<TPictureButton>(m_window, "btnOpen")->click();

    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    QVERIFY(editor->isVisible());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(editor->Archive().path, ProgramFolder() + file);
    QCOMPARE(Find<QLabel>(editor, "lblName")->text(), display);
    // Opening changes the target from StartWindow to Editor, and the path from the bare folder to
    // the full name of the file.
    QCOMPARE(m_window->OnClose(), TOpenArchiveWindow::TOnClose::Editor);
    QCOMPARE(m_window->ChosenPath(), ProgramFolder() + file);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    if (file == QLatin1String("Ricette.gpt"))
        SaveShot(editor, QStringLiteral("editor-recipes"));

    // The archive opened is the one the editor reads: it is found, not created.
    Find<TPictureButton>(editor, "cmdFirst")->click();
    // A file of zero bytes is read as an archive without cards, so the button for the first card
    // has just this to report.
    QCOMPARE(m_app->dialogs.LastText(), QStringLiteral("L'archivio non contiene nessuna scheda."));
    // Still the two files made above: a third would mean that the editor created one. QDir::Hidden
    // is needed because .gpt counts as a hidden file where a leading dot hides a name.
    QCOMPARE(QDir(m_app->folder.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Leaving the editor goes back to the start window, and from there the
    // open window shows again, its OnClose() back at StartWindow.
    Find<QAbstractButton>(editor, "cmdExit")->click();
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
    ShowFromStart();
    QCOMPARE(m_window->OnClose(), TOpenArchiveWindow::TOnClose::StartWindow);
    QVERIFY(!Find<QListView>(m_window, "lstFiles")->selectionModel()->hasSelection());
}

void TestOpenArchiveWindow::doubleClickAndEnterOpen_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("double-click") << true;
    QTest::newRow("Enter") << false;
}

void TestOpenArchiveWindow::doubleClickAndEnterOpen()
{
    QFETCH(bool, doubleClick);
    Touch(QStringLiteral("Altro.gpt"));
    Touch(QStringLiteral("Ricette.gpt"));
    ShowFromStart();
    // Row 1 is Ricette.gpt, since the list is sorted and Altro.gpt takes row 0.
    if (doubleClick) {
        // A real double-click: a click, then the double-click on the same name.
        const QPoint at = Find<QListView>(m_window, "lstFiles")
                              ->visualRect(Find<QListView>(m_window, "lstFiles")->model()->index(1, 0))
                              .center();
        QTest::mouseClick(Find<QListView>(m_window, "lstFiles")->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Find<QListView>(m_window, "lstFiles")->viewport(), Qt::LeftButton, {}, at);
    } else {
        Select(QStringLiteral("Ricette.gpt"));
        // Keys go to the list itself, unlike the mouse events, which go to its viewport.
        QTest::keyClick(Find<QListView>(m_window, "lstFiles"), Qt::Key_Return);
    }
    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    QVERIFY(editor->isVisible());
    QCOMPARE(Find<QLabel>(editor, "lblName")->text(), QStringLiteral("Ricette"));
    QCOMPARE(editor->Archive().path, ProgramFolder() + QStringLiteral("Ricette.gpt"));
}

void TestOpenArchiveWindow::keyboardOnly_data()
{
    QTest::addColumn<QList<int>>("keysPressed");
    QTest::addColumn<QString>("opened");
    // In this row and in "End" the folder holds Ricette.gpt alone; the other two rows get
    // Altro.gpt as well.
    QTest::newRow("Down on the one archive") << QList<int>{Qt::Key_Down} << "Ricette";
    QTest::newRow("Home") << QList<int>{Qt::Key_Home} << "Altro";
    QTest::newRow("End") << QList<int>{Qt::Key_End} << "Ricette";
    // With Altro.gpt in row 0 and Ricette.gpt in row 1, two steps down must end on the second
    // name.
    QTest::newRow("Down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << "Ricette";
}

// A user who only has the keyboard: the list has the focus, an arrow key
// selects a name and Enter opens it.
void TestOpenArchiveWindow::keyboardOnly()
{
    QFETCH(QList<int>, keysPressed);
    QFETCH(QString, opened);
    Touch(QStringLiteral("Ricette.gpt"));
    // True for "Home", which expects Altro, and for "Down twice", which presses two keys.
    if (opened == QLatin1String("Altro") || keysPressed.size() > 1)
        Touch(QStringLiteral("Altro.gpt"));
    ShowFromStart();
    // Puts the list in the state that follows a Tab into it, with no current row, so the first key
    // has to make the first choice.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(Find<QListView>(m_window, "lstFiles"), &focus);
    for (int key : keysPressed)
        QTest::keyClick(Find<QListView>(m_window, "lstFiles"), Qt::Key(key));
    QTest::keyClick(Find<QListView>(m_window, "lstFiles"), Qt::Key_Return);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QVERIFY(Windows().Get<TCardEditorWindow>()->isVisible());
    QCOMPARE(Find<QLabel>(Windows().Get<TCardEditorWindow>(), "lblName")->text(), opened);
}

void TestOpenArchiveWindow::answeringNoDeletesNothing()
{
    Touch(QStringLiteral("Ricette.gpt"), "dati");
    Touch(QStringLiteral("Altro.gpt"));
    ShowFromStart();
    Select(QStringLiteral("Ricette.gpt"));
    // The reply to the question: No. The tests that set no answer expect the deletion to go ahead.
    m_app->dialogs.answers = {false};
    Find<TPictureButton>(m_window, "btnDelete")->click();
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{"confirmation", kConfirmDelete}}));
    // Enter alone must not delete: the question is asked with No as its default.
    QCOMPARE(m_app->dialogs.askedWithNoDefault, QStringList{kConfirmDelete});
    // The content is compared too, since a file emptied or written anew would still exist.
    QCOMPARE(ReadBytes(m_app->folder.Path(QStringLiteral("Ricette.gpt"))), QByteArray("dati"));
    QCOMPARE(Listed(), QStringList({"Altro.gpt", "Ricette.gpt"}));
    QCOMPARE(m_window->SelectedName(), QStringLiteral("Ricette.gpt"));
    // Still the folder, as after showing; a deletion that was confirmed empties the path instead,
    // as the next test checks.
    QCOMPARE(m_window->ChosenPath(), ProgramFolder());
    QVERIFY(m_window->isVisible());
}

void TestOpenArchiveWindow::deletingTheOnlyArchive()
{
    Touch(QStringLiteral("Ricette.gpt"), "dati");
    ShowFromStart();
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 1 archivi."));
    Select(QStringLiteral("Ricette.gpt"));
    Find<TPictureButton>(m_window, "btnDelete")->click();
    // The order counts: first the question, then the report of success.
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{{"confirmation", kConfirmDelete}, {"information", kDeleted}}));
    QVERIFY(!QFileInfo::exists(m_app->folder.Path(QStringLiteral("Ricette.gpt"))));
    QCOMPARE(Listed(), QStringList());
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 0 archivi."));
    QCOMPARE(m_window->OnClose(), TOpenArchiveWindow::TOnClose::StartWindow);
    // Empty after a deletion, and no longer the program folder, so the path cannot point to the
    // archive that is gone.
    QCOMPARE(m_window->ChosenPath(), QString());
    QVERIFY(m_window->isVisible());

    // Forgets the first two messages, so that the next comparison sees just the new one.
    m_app->dialogs.Clear();
    Find<TPictureButton>(m_window, "btnDelete")->click();
    // With the list now empty, the bin warns at once and asks no question.
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{"warning", kNoArchives}}));
}

void TestOpenArchiveWindow::deletingKeepsTheOthers()
{
    // Each file holds its own name as content, so a mix-up between the remaining files would show.
    for (const char *name : {"a.gpt", "b.gpt", "c.gpt"})
        Touch(QLatin1String(name), name);
    ShowFromStart();
    Select(QStringLiteral("b.gpt"));
    Find<TPictureButton>(m_window, "btnDelete")->click();
    QCOMPARE(m_app->dialogs.LastText(), kDeleted);
    QCOMPARE(Listed(), QStringList({"a.gpt", "c.gpt"}));
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 2 archivi."));
    // The selection does not pass to a neighbour, so a second click on the bin cannot go on to
    // delete c.gpt.
    QVERIFY(!Find<QListView>(m_window, "lstFiles")->selectionModel()->hasSelection());
    QCOMPARE(ReadBytes(m_app->folder.Path(QStringLiteral("a.gpt"))), QByteArray("a.gpt"));
    QCOMPARE(ReadBytes(m_app->folder.Path(QStringLiteral("c.gpt"))), QByteArray("c.gpt"));
}

void TestOpenArchiveWindow::failedDeletion_data()
{
    // Tells the test what to put where the file was: nothing for "remove", a folder of the same
    // name for "folder".
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("file already gone")
        << "remove"
        << QStringLiteral("Attenzione: l'archivio selezionato non \u00E8 stato eliminato perch\u00E9 il suo file non "
                          "si trova pi\u00F9 nella cartella del programma: potrebbe essere stato eliminato o "
                          "rinominato da un altro programma.");
    QTest::newRow("a folder in its place")
        << "folder"
        << QStringLiteral("Attenzione: l'archivio selezionato non \u00E8 stato eliminato perch\u00E9 al posto del suo "
                          "file si trova ora una cartella, che il programma non elimina.");
}

// Another program changed the folder after the list was filled.
void TestOpenArchiveWindow::failedDeletion()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    Touch(QStringLiteral("Altro.gpt"));
    Touch(QStringLiteral("Ricette.gpt"));
    ShowFromStart();
    Select(QStringLiteral("Ricette.gpt"));
    const QString path = m_app->folder.Path(QStringLiteral("Ricette.gpt"));
    // Has to come after Select(): the window must still list a file that is no longer on the disk.
    QVERIFY(QFile::remove(path));
    if (change == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    Find<TPictureButton>(m_window, "btnDelete")->click();
    // The question is asked even so; the failure is reported after the answer.
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{{"confirmation", kConfirmDelete}, {"error", message}}));
    // The list is read again after a failure too, and the folder now called Ricette.gpt is not in
    // it.
    QCOMPARE(Listed(), QStringList({"Altro.gpt"}));
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 1 archivi."));
    QCOMPARE(m_window->OnClose(), TOpenArchiveWindow::TOnClose::StartWindow);
    QCOMPARE(m_window->ChosenPath(), QString());
    QVERIFY(m_window->isVisible());
    // The folder put in place must survive; in the other row there must be nothing at that path.
    QCOMPARE(QFileInfo(path).isDir(), change == QLatin1String("folder"));
}

void TestOpenArchiveWindow::waysBackToTheStartWindow_data()
{
    // The two flags give four ways out: by button or close box, each with and without a deletion
    // before it.
    QTest::addColumn<bool>("deleteFirst");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel") << false << false;
    QTest::newRow("close box") << false << true;
    QTest::newRow("cancel after a deletion") << true << false;
    QTest::newRow("close box after a deletion") << true << true;
}

void TestOpenArchiveWindow::waysBackToTheStartWindow()
{
    QFETCH(bool, deleteFirst);
    QFETCH(bool, closeBox);
    Touch(QStringLiteral("Ricette.gpt"));
    Touch(QStringLiteral("Altro.gpt"));
    ShowFromStart();
    Select(QStringLiteral("Ricette.gpt"));
    if (deleteFirst) {
        Find<TPictureButton>(m_window, "btnDelete")->click();
        QCOMPARE(m_app->dialogs.LastText(), kDeleted);
        // The deletion cleared the selection. Choosing again means that the window is left with a
        // name selected, which must not lead to the editor.
        Select(QStringLiteral("Altro.gpt"));
    }
    if (closeBox)
        m_window->close();
    else
        Find<QAbstractButton>(m_window, "btnCancel")->click();
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
    QVERIFY(!m_window->isVisible());
    QVERIFY(!Windows().Get<TCardEditorWindow>()->isVisible());
    // The editor's label still has the text it shows before any archive is opened, so nothing was
    // loaded behind the scenes.
    QCOMPARE(Find<QLabel>(Windows().Get<TCardEditorWindow>(), "lblName")->text(), QStringLiteral("Nome Archivio"));
}

// The window object is the same at both showings, so the list, the count and the selection have to
// be renewed each time it is shown.
void TestOpenArchiveWindow::showingAgainStartsAfresh()
{
    Touch(QStringLiteral("Ricette.gpt"));
    ShowFromStart();
    Select(QStringLiteral("Ricette.gpt"));
    Find<QAbstractButton>(m_window, "btnCancel")->click();
    Touch(QStringLiteral("Nuovo.gpt")); // made by other means: seen at the next showing
    ShowFromStart();
    QCOMPARE(Listed(), QStringList({"Nuovo.gpt", "Ricette.gpt"}));
    QCOMPARE(Find<QLabel>(m_window, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 2 archivi."));
    QVERIFY(!Find<QListView>(m_window, "lstFiles")->selectionModel()->hasSelection());
}

void TestOpenArchiveWindow::helpShowsTheGuide()
{
    ShowFromStart();
    // DialogsRunBy() carries out the click and gives back the object names of the dialogs it ran:
    // here the help window, once.
    QCOMPARE(DialogsRunBy([this] { Find<TPictureButton>(m_window, "imgHelp")->click(); }), QStringList({"frmHelp"}));
    QVERIFY(m_window->isVisible());
}

// Looks at the controls as built, without showing the window: each needs a name for screen readers
// and must be reachable with the Tab key.
void TestOpenArchiveWindow::everyControlHasAName()
{
    for (QWidget *control : {static_cast<QWidget *>(Find<TPictureButton>(m_window, "btnOpen")),
                             static_cast<QWidget *>(Find<TPictureButton>(m_window, "btnDelete")),
                             static_cast<QWidget *>(Find<QAbstractButton>(m_window, "btnCancel")),
                             static_cast<QWidget *>(Find<TPictureButton>(m_window, "imgHelp")),
                             static_cast<QWidget *>(Find<QListView>(m_window, "lstFiles"))}) {
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        // The focus policy is a set of bits: Qt::StrongFocus, for example, contains Qt::TabFocus
        // along with Qt::ClickFocus. Testing the one bit accepts such policies, where a comparison
        // would not.
        QVERIFY(control->focusPolicy() & Qt::TabFocus);
    }
    QCOMPARE(Find<TPictureButton>(m_window, "btnOpen")->accessibleName(), QStringLiteral("APRI ARCHIVIO"));
    QCOMPARE(Find<TPictureButton>(m_window, "btnDelete")->accessibleName(), QStringLiteral("Elimina archivio"));
}

QTEST_MAIN(TestOpenArchiveWindow)
#include "tst_openarchivewindow.moc"
