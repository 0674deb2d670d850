/*
 * Drives the window that names and creates a new archive, entering text and clicking as a user
 * would, then checks the messages recorded by the fixture, the files in its folder and which
 * window is on screen. Each test has its own TAppFixture, built before the window is fetched from
 * Windows(). ShowFromStart reaches the window through the start window's button, so the way back
 * can be checked as well. The name filter is tried first with key presses and then with the other
 * routes by which text enters a field; later tests cover what applying the name does to the disk.
 */
#include "UiFixtures.h"
#include "base/ProgramFolder.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/start/CreateArchiveWindow.h"
#include "ui/start/OpenArchiveWindow.h"
#include "ui/start/StartWindow.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QtTest>

namespace {

// The messages are compared whole, so a change of wording, accent or line break in the program has
// to be repeated here.
const QString kEmptyName =
    QStringLiteral("Attenzione: per creare il nuovo archivio \u00E8 necessario indicarne il nome.");
const QString kAlreadyUsed = QStringLiteral(
    "Attenzione: il nome dell'archivio indicato \u00E8 gi\u00E0 stato utilizzato in precedenza.\r\n\r\n"
    "Inserire un nome diverso oppure, se si desidera aprire un archivio gi\u00E0 creato, premere il pulsante Apri "
    "archivio esistente.");
const QString kCreated =
    QStringLiteral("Il file del nuovo archivio dei prompt \u00E8 stato creato con successo.\r\n\r\n"
                   "E' ora possibile visualizzarlo nell'elenco degli archivi esistenti.");
// Characters the field drops: eight ASCII ones and five others, 13 in all. The vertical bar is not
// among them, and the filter tests check that it is kept.
const QString kRejected = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");

using Shown = QList<QPair<QString, QString>>;

// Types each character as a key press carrying it, accented ones included
// (QTest::keyClicks takes ASCII only).
void TypeText(QWidget *widget, const QString &text)
{
    // Qt numbers its letter keys by their capitals, so the key code is taken from the upper-case
    // form while the text keeps the real case: 'r' is sent as Qt::Key_R carrying "r".
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

class TestCreateArchiveWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsAnEmptyFocusedField();
    void typingFilter_data();
    void typingFilter();
    void swallowedKeyKeepsTheSelection();
    void otherRoutesAreFiltered_data();
    void otherRoutesAreFiltered();
    void pasteInTheMiddle();
    void fieldTakes250Characters();
    void fieldLook();
    void createsAnEmptyArchive_data();
    void createsAnEmptyArchive();
    void enterCreates();
    void emptyName_data();
    void emptyName();
    void nameAlreadyUsed();
    void refusedName();
    void fileSystemFailure_data();
    void fileSystemFailure();
    void waysBackToTheStartWindow_data();
    void waysBackToTheStartWindow();
    void helpShowsTheGuide();
    void everyControlHasAName();
    void createdArchivesAreListedAndOpen();

private:
    void ShowFromStart();
    QStringList Files() const;

    TAppFixture *m_app = nullptr;
    // Borrowed from Windows(): cleanup deletes the fixture alone, and init fetches the window
    // again for the next test. Between the two this pointer must not be used.
    TCreateArchiveWindow *m_window = nullptr;
};

void TestCreateArchiveWindow::init()
{
    // The fixture comes first, so that the window is fetched with the test application already in
    // place.
    m_app = new TAppFixture;
    m_window = Windows().Get<TCreateArchiveWindow>();
}

void TestCreateArchiveWindow::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// Goes through the real button instead of showing the window directly, so the start window is
// hidden by the program's own code and a later check that it is visible again means something.
void TestCreateArchiveWindow::ShowFromStart()
{
    Windows().Get<TStartWindow>()->show();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "btnCreateArchive")->click();
    QVERIFY(m_window->isVisible());
    QVERIFY(!Windows().Get<TStartWindow>()->isVisible());
}

// Lists folders and hidden entries too, so anything left behind by a failed attempt upsets the
// comparison. QDir sorts by name unless told otherwise, and the expected lists below rely on that
// order.
QStringList TestCreateArchiveWindow::Files() const
{
    return QDir(m_app->folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestCreateArchiveWindow::showsAnEmptyFocusedField()
{
    ShowFromStart();
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Lumetra - Creazione nuovo archivio prompt"));
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->text(), QString());
    // focusWidget() tells which child holds the focus within its window, so this works even when
    // the window is not the active one. The cast gives QCOMPARE two operands of the same type.
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(Find<QLineEdit>(m_window, "txtFile")));
    QCOMPARE(LabelTexts(Find<QWidget>(m_window, "icoInstructions")),
             QStringList({"CREAZIONE NUOVO ARCHIVIO PROMPT",
                          "Indicare il nome del nuovo archivio nella casella sottostante e fare clic su Applica e "
                          "chiudi.",
                          "Il nome attribuito apparir\u00E0 nell'elenco visualizzato tramite il pulsante Apri "
                          "archivio esistente.",
                          "Premere Annulla per uscire da questa schermata senza creare un nuovo archivio."}));
    QCOMPARE(Find<TPictureButton>(m_window, "btnApply")->text(), QStringLiteral("APPLICA E CHIUDI"));
    QCOMPARE(Find<QAbstractButton>(m_window, "btnCancel")->text(), QStringLiteral("ANNULLA"));

    // Each showing starts again from an empty name.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QStringLiteral("Ricette di famiglia"));
    SaveShot(m_window, QStringLiteral("create-archive"));
    Find<QAbstractButton>(m_window, "btnCancel")->click();
    ShowFromStart();
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->text(), QString());
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(Find<QLineEdit>(m_window, "txtFile")));
}

void TestCreateArchiveWindow::typingFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::newRow("slash") << "a/b"
                           << "ab";
    // One row for each rejected character, set between two good ones to show that typing carries
    // on after the drop: "x:y" must leave "xy". The code point in the row name, U+003A for the
    // colon, tells the rows apart in plain ASCII.
    for (QChar c : kRejected)
        QTest::addRow("rejected U+%04X", c.unicode()) << QStringLiteral("x%1y").arg(c) << "xy";
    QTest::newRow("all rejected") << kRejected << "";
    QTest::newRow("vertical bar kept") << "a|b"
                                       << "a|b";
    QTest::newRow("accents kept") << "Poesie \u00E0\u00E8\u00E9\u00EC\u00F2\u00F9 \u00C8"
                                  << "Poesie \u00E0\u00E8\u00E9\u00EC\u00F2\u00F9 \u00C8";
    QTest::newRow("other punctuation kept") << "a.b-c_d (e) [f] & g' %"
                                            << "a.b-c_d (e) [f] & g' %";
}

void TestCreateArchiveWindow::typingFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    ShowFromStart();
    TypeText(Find<QLineEdit>(m_window, "txtFile"), typed);
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->text(), field);
    // A dropped key must not move the cursor: after "a/b" it stands at 2, the length of "ab".
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->cursorPosition(), field.size());
}

void TestCreateArchiveWindow::swallowedKeyKeepsTheSelection()
{
    ShowFromStart();
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QStringLiteral("Ricette"));
    Find<QLineEdit>(m_window, "txtFile")->selectAll();
    // A key typed over a selection normally replaces it. A rejected one has to be stopped before
    // that happens, or the slash would wipe out the whole name.
    QTest::keyClick(Find<QLineEdit>(m_window, "txtFile"), '/');
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->text(), QStringLiteral("Ricette"));
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->selectedText(), QStringLiteral("Ricette"));
}

void TestCreateArchiveWindow::otherRoutesAreFiltered_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Six routes with two texts each give 12 rows. The last branch of the test handles setText, so
    // a route added here needs a branch of its own or it will be run as setText.
    for (const char *route : {"paste", "paste key", "drop", "input method", "insert", "setText"}) {
        QTest::addRow("%s a/b", route) << route << "a/b"
                                       << "ab";
        // The 13 rejected characters stand between "r" and "|s", so a filter that removes just the
        // first match, or stops at it, fails.
        QTest::addRow("%s every rejected", route)
            << route << QStringLiteral("r") + kRejected + QStringLiteral("|s") << "r|s";
    }
}

// Text can get into the field without a key press that carries it, so a filter on typed characters
// alone would let these through. Each route must end in the same field content as typing would.
void TestCreateArchiveWindow::otherRoutesAreFiltered()
{
    QFETCH(QString, route);
    QFETCH(QString, text);
    QFETCH(QString, field);
    ShowFromStart();
    QLineEdit *edit = Find<QLineEdit>(m_window, "txtFile");
    if (route == QLatin1String("paste") || route == QLatin1String("paste key")) {
        // Both paste routes read the clipboard, so it is filled before either one starts; they
        // differ in calling the slot or going through the keyboard shortcut.
        QGuiApplication::clipboard()->setText(text);
        if (route == QLatin1String("paste"))
            edit->paste();
        else
            QTest::keySequence(edit, QKeySequence::Paste);
    } else if (route == QLatin1String("drop")) {
        QMimeData data;
        data.setText(text);
        // Delivered straight to the field: outside a real drag the application drops it on the way.
        QDropEvent drop(QPointF(edit->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, {});
        QVERIFY(static_cast<QObject *>(edit)->event(&drop));
        // Dropping the bad characters must not turn into refusing the whole drop.
        QVERIFY(drop.isAccepted());
    } else if (route == QLatin1String("input method")) {
        // The first argument is the text still being composed, empty here; the commit string is
        // the part that an input method hands over as final.
        QInputMethodEvent commit(QString(), {});
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    } else if (route == QLatin1String("insert")) {
        edit->insert(text);
    } else {
        edit->setText(text);
    }
    QCOMPARE(edit->text(), field);
}

// Text coming in the middle leaves the cursor right behind what was kept of it.
void TestCreateArchiveWindow::pasteInTheMiddle()
{
    ShowFromStart();
    QLineEdit *edit = Find<QLineEdit>(m_window, "txtFile");
    QTest::keyClicks(edit, QStringLiteral("Ricette"));
    // The cursor stands after "Ric". Of ":/x*y?" only "xy" survives, so it must end at 3 + 2 = 5,
    // not at 3 + 6 = 9, which is also the end of the text. The "z" typed afterwards shows that the
    // next key really lands there.
    edit->setCursorPosition(3);
    QGuiApplication::clipboard()->setText(QStringLiteral(":/x*y?"));
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(edit->text(), QStringLiteral("Ricxyette"));
    QCOMPARE(edit->cursorPosition(), 5);
    QTest::keyClicks(edit, QStringLiteral("z"));
    QCOMPARE(edit->text(), QStringLiteral("Ricxyzette"));
}

void TestCreateArchiveWindow::fieldTakes250Characters()
{
    ShowFromStart();
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->maxLength(), 250);
    // 249 characters leave room for one more: "y" becomes the 250th and "z" is refused.
    Find<QLineEdit>(m_window, "txtFile")->setText(QString(249, QLatin1Char('x')));
    // Moves to the end without selecting, so the keys add to the text instead of replacing it.
    Find<QLineEdit>(m_window, "txtFile")->end(false);
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QStringLiteral("yz"));
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->text(), QString(249, QLatin1Char('x')) + QLatin1Char('y'));
}

void TestCreateArchiveWindow::fieldLook()
{
    ShowFromStart();
    QLineEdit *edit = Find<QLineEdit>(m_window, "txtFile");
    QCOMPARE(edit->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(edit->font().pixelSize(), 16);
    QVERIFY(edit->font().bold());

    // The colours as they are painted: alice blue without the focus, yellow
    // with it, the sky-blue border around either.
    auto colourAt = [edit](int x) { return edit->grab().toImage().pixelColor(x, edit->height() / 2); };
    // The focus is moved away first to get the resting colour. colourAt paints the field into an
    // image and reads it at half height: x = 0 falls on the left border, width - 4 on the
    // background near the right edge, clear of any text as the field is empty.
    Find<TPictureButton>(m_window, "btnApply")->setFocus();
    QCOMPARE(colourAt(edit->width() - 4), QColor(0xF0, 0xF8, 0xFF));
    QCOMPARE(colourAt(0), QColor(0x87, 0xCE, 0xEB));
    m_window->activateWindow();
    // hasFocus() is true only in the active window, so the activation has to be complete before
    // the focused colour can be tested.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    QCOMPARE(colourAt(edit->width() - 4), QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(colourAt(0), QColor(0x87, 0xCE, 0xEB));
    // Leaving the field must bring the resting colour back, not just show it the first time.
    Find<QAbstractButton>(m_window, "btnCancel")->setFocus();
    QCOMPARE(colourAt(edit->width() - 4), QColor(0xF0, 0xF8, 0xFF));
}

void TestCreateArchiveWindow::createsAnEmptyArchive_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Ricette"
                           << "Ricette.gpt";
    // Blanks at the ends are not part of the file name.
    QTest::newRow("blanks around") << "   Ricette   "
                                   << "Ricette.gpt";
    // The extension is added even when the user has typed it, so the name is taken literally.
    QTest::newRow("double extension") << "Ricette.gpt"
                                      << "Ricette.gpt.gpt";
    QTest::newRow("vertical bar and accents") << "Citt\u00E0 | Perch\u00E9"
                                              << "Citt\u00E0 | Perch\u00E9.gpt";
}

void TestCreateArchiveWindow::createsAnEmptyArchive()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    ShowFromStart();
    TypeText(Find<QLineEdit>(m_window, "txtFile"), typed);
    Find<TPictureButton>(m_window, "btnApply")->click();
    // The parentheses around Shown keep the macro from splitting its arguments at the comma inside
    // the braces.
    QCOMPARE(m_app->dialogs.shown, (Shown{{"information", kCreated}}));
    QCOMPARE(Files(), QStringList({file}));
    // An empty archive is a file of zero bytes. QFileInfo also gives 0 for a file that does not
    // exist, so this check counts only after the listing above has found it.
    QCOMPARE(QFileInfo(m_app->folder.Path(file)).size(), 0);
    // The name is joined on without a separator, so ProgramFolder() has to bring its own.
    QCOMPARE(m_window->CreatedPath(), ProgramFolder() + file);
    QVERIFY(!m_window->isVisible());
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
}

void TestCreateArchiveWindow::enterCreates()
{
    ShowFromStart();
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QStringLiteral("Ricette"));
    // Return in the field does the same as the apply button, down to the message and the return to
    // the start window.
    QTest::keyClick(Find<QLineEdit>(m_window, "txtFile"), Qt::Key_Return);
    QCOMPARE(m_app->dialogs.shown, (Shown{{"information", kCreated}}));
    QCOMPARE(Files(), QStringList({"Ricette.gpt"}));
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
}

void TestCreateArchiveWindow::emptyName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    // The field keeps blanks as typed; they are trimmed on applying, which leaves an empty name.
    QTest::newRow("blanks") << "    ";
    // The slashes never reach the field, so this ends in the warning for an empty name and not in
    // the one for forbidden characters.
    QTest::newRow("only rejected characters") << "///";
}

void TestCreateArchiveWindow::emptyName()
{
    QFETCH(QString, typed);
    ShowFromStart();
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), typed);
    Find<QAbstractButton>(m_window, "btnCancel")->setFocus(); // the focus comes back to the field
    Find<TPictureButton>(m_window, "btnApply")->click();
    QCOMPARE(m_app->dialogs.shown, (Shown{{"warning", kEmptyName}}));
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(Find<QLineEdit>(m_window, "txtFile")));
    // No path is set while there is no name to build one from.
    QCOMPARE(m_window->CreatedPath(), QString());
    QCOMPARE(Files(), QStringList());
    QVERIFY(m_window->isVisible());
}

void TestCreateArchiveWindow::nameAlreadyUsed()
{
    const TCard card = MakeCard({QStringLiteral("Titolo"), QStringLiteral("Cat"), {}, {}, {}, {}, {}});
    // Two cards give the file some content, so that overwriting or emptying it would show in the
    // byte comparison below.
    WriteArchive(m_app->folder.Path(QStringLiteral("Ricette.gpt")), {card, card});
    const QByteArray before = ReadBytes(m_app->folder.Path(QStringLiteral("Ricette.gpt")));
    ShowFromStart();
    // The blanks show that the clash is looked for with the trimmed name, while the field goes on
    // showing what was typed.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QStringLiteral(" Ricette "));
    Find<TPictureButton>(m_window, "btnApply")->click();
    QCOMPARE(m_app->dialogs.shown, (Shown{{"warning", kAlreadyUsed}}));
    QCOMPARE(ReadBytes(m_app->folder.Path(QStringLiteral("Ricette.gpt"))), before);
    QCOMPARE(Files(), QStringList({"Ricette.gpt"}));
    QVERIFY(m_window->isVisible());
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->text(), QStringLiteral(" Ricette "));
    // The path names the archive that already existed, so a filled CreatedPath() alone does not
    // prove that a file was created.
    QCOMPARE(m_window->CreatedPath(), ProgramFolder() + QStringLiteral("Ricette.gpt"));

    // Another try with a new name goes through.
    m_app->dialogs.Clear();
    // The field still holds " Ricette ", so the added key makes " Ricette 2", trimmed to "Ricette
    // 2". In the listing it comes before "Ricette.gpt" because a blank sorts ahead of a dot.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QStringLiteral("2"));
    Find<TPictureButton>(m_window, "btnApply")->click();
    QCOMPARE(m_app->dialogs.shown, (Shown{{"information", kCreated}}));
    QCOMPARE(Files(), QStringList({"Ricette 2.gpt", "Ricette.gpt"}));
}

// Text the field cannot keep out (control characters) is refused when applying.
void TestCreateArchiveWindow::refusedName()
{
    ShowFromStart();
    // A tab passes the field's filter, so the check on applying is the one that has to stop it.
    Find<QLineEdit>(m_window, "txtFile")->setText(QStringLiteral("a\tb"));
    Find<TPictureButton>(m_window, "btnApply")->click();
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    // Only the opening of this message is fixed here; the rest may change without failing the
    // test.
    QVERIFY(m_app->dialogs.LastText().startsWith(
        QStringLiteral("Attenzione: il nome indicato contiene caratteri che non possono")));
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(Files(), QStringList());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(Find<QLineEdit>(m_window, "txtFile")));
}

void TestCreateArchiveWindow::fileSystemFailure_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The clash is with a folder called Ricette.gpt, made by the test itself. It gives the
    // system's error and not the warning for a name already used.
    QTest::newRow("a folder of that name")
        << "Ricette" << QStringLiteral("Esiste gi\u00E0 una cartella con questo nome.");
    // 250 characters is the most the field takes. With ".gpt" the file name is 254 long, before
    // the path of the folder is put in front.
    QTest::newRow("path too long") << QString(250, QLatin1Char('x'))
                                   << QStringLiteral("Il nome del file o il percorso \u00E8 troppo lungo.");
}

// The failure reaches the default handling with the system's text; the window
// stays open and usable.
void TestCreateArchiveWindow::fileSystemFailure()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    // Made for both rows, not just the one that collides with it, which is why the listing after
    // the failure holds this entry in either case.
    QVERIFY(QDir().mkdir(m_app->folder.Path(QStringLiteral("Ricette.gpt"))));
    ShowFromStart();
    Find<QLineEdit>(m_window, "txtFile")->setText(typed);
    Find<TPictureButton>(m_window, "btnApply")->click();
    // The kind is "unhandled", unlike the "warning" of the window's own checks on the name.
    QCOMPARE(m_app->dialogs.shown, (Shown{{"unhandled", text}}));
    QVERIFY(m_window->isVisible());
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->text(), typed);
    // Nothing but the folder: the failed attempt has left no partial file.
    QCOMPARE(Files(), QStringList({"Ricette.gpt"}));

    m_app->dialogs.Clear();
    // A second try in the same window proves that the error did not leave it stuck.
    Find<QLineEdit>(m_window, "txtFile")->setText(QStringLiteral("Altro"));
    Find<TPictureButton>(m_window, "btnApply")->click();
    QCOMPARE(m_app->dialogs.shown, (Shown{{"information", kCreated}}));
    QCOMPARE(Files(), QStringList({"Altro.gpt", "Ricette.gpt"}));
}

void TestCreateArchiveWindow::waysBackToTheStartWindow_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel") << false;
    QTest::newRow("close box") << true;
}

void TestCreateArchiveWindow::waysBackToTheStartWindow()
{
    QFETCH(bool, closeBox);
    ShowFromStart();
    // A valid name is waiting in the field, so leaving the window could wrongly create a file or
    // ask for confirmation; the checks below rule out both.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QStringLiteral("Ricette"));
    if (closeBox)
        m_window->close();
    else
        Find<QAbstractButton>(m_window, "btnCancel")->click();
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(Files(), QStringList());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCreateArchiveWindow::helpShowsTheGuide()
{
    ShowFromStart();
    // The click is handed over as a function so that the dialogs it runs can be collected. A list
    // of one name means that the guide opens once and nothing else with it.
    QCOMPARE(DialogsRunBy([this] { Find<TPictureButton>(m_window, "imgHelp")->click(); }), QStringList({"frmHelp"}));
    QVERIFY(m_window->isVisible());
}

void TestCreateArchiveWindow::everyControlHasAName()
{
    // The casts give the list one element type, as Find returns a different pointer type for each
    // kind of control.
    for (QWidget *control : {static_cast<QWidget *>(Find<TPictureButton>(m_window, "btnApply")),
                             static_cast<QWidget *>(Find<QAbstractButton>(m_window, "btnCancel")),
                             static_cast<QWidget *>(Find<TPictureButton>(m_window, "imgHelp")),
                             static_cast<QWidget *>(Find<QLineEdit>(m_window, "txtFile"))}) {
        // On failure the object name is printed, since the loop would otherwise not tell which
        // control lacks its accessible name.
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        // Tests the Tab bit alone, so a policy that also accepts clicks passes: each control must
        // be reachable from the keyboard.
        QVERIFY(control->focusPolicy() & Qt::TabFocus);
    }
    QCOMPARE(Find<TPictureButton>(m_window, "btnApply")->accessibleName(), QStringLiteral("APPLICA E CHIUDI"));
    QCOMPARE(Find<QLineEdit>(m_window, "txtFile")->accessibleName(), QStringLiteral("Nome del nuovo archivio"));
}

// What a user does on the first day: two archives made, listed, one opened.
void TestCreateArchiveWindow::createdArchivesAreListedAndOpen()
{
    for (const char *name : {"Ricette", "Poesie"}) {
        // The same window object serves both rounds, so the second name is typed into a field that
        // the new showing has emptied.
        ShowFromStart();
        QTest::keyClicks(Find<QLineEdit>(m_window, "txtFile"), QLatin1String(name));
        Find<TPictureButton>(m_window, "btnApply")->click();
        QCOMPARE(m_app->dialogs.LastText(), kCreated);
    }
    TOpenArchiveWindow *open = Windows().Get<TOpenArchiveWindow>();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "btnOpenArchive")->click();
    QVERIFY(open->isVisible());
    QCOMPARE(Find<QLabel>(open, "lblArchiveCount")->text(), QStringLiteral("Sono stati creati 2 archivi."));
    QAbstractItemModel *model = Find<QListView>(open, "lstFiles")->model();
    QCOMPARE(model->rowCount(), 2);
    // The list goes by name and not by time of creation: Ricette was made first but comes second,
    // so row 1 is the one to open.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Poesie.gpt"));
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Ricette.gpt"));
    Find<QListView>(open, "lstFiles")->setCurrentIndex(model->index(1, 0));
    Find<TPictureButton>(open, "btnOpen")->click();
    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    QVERIFY(editor->isVisible());
    // The editor shows the name without its extension, while the archive keeps the full path.
    QCOMPARE(Find<QLabel>(editor, "lblName")->text(), QStringLiteral("Ricette"));
    // Zero bytes must be accepted as a valid archive: this file was created empty and never
    // written to before it was opened.
    QCOMPARE(editor->Archive().path, ProgramFolder() + QStringLiteral("Ricette.gpt"));
    SaveShot(Find<TGradientPanel>(editor, "bkgName"), QStringLiteral("editor-title-strip"));
}

QTEST_MAIN(TestCreateArchiveWindow)
#include "tst_createarchivewindow.moc"
