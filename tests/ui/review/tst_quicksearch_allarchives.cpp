/*
 * Drives the quick search window over several card archives through Qt Test, mostly opened from
 * outside the editor. Before each run, init makes a new fixture, writes two archives of two cards
 * each and logs in, so a test may rewrite or delete those files. The tests then open the window,
 * wait for the indexes, type a query and read the rows back. That order matters, because indexing
 * and searching finish later than the calls that start them. Results are checked in the widgets,
 * the clipboard, the preferences file and the card editor; the last test also works on an indexer
 * directly.
 */
#include "ReviewFixtures.h"
#include "UiFixtures.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "base/Preferences.h"
#include "base/ProgramFolder.h"
#include "editor/PromptVariables.h"
#include "program/Coordinator.h"
#include "search/QuickResultModel.h"
#include "ui/access/PasswordWindow.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/editor/VariablesWindow.h"
#include "ui/review/QuickSearchWindow.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/StartWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest>

namespace {

// Creator, date and purpose are the same on each card and hold none of the words the tests search
// for, so what a query finds depends on the title, category and prompt given here.
TCard Card(const QString &title, const QString &category, const QString &prompt)
{
    CardTexts texts;
    texts.title = title;
    texts.category = category;
    texts.creator = QStringLiteral("Rossi");
    texts.date = QStringLiteral("05/03/2024");
    texts.prompt = prompt;
    texts.purpose = QStringLiteral("Scopo");
    return MakeCard(texts);
}

// Compared both with the visible instructions and with the search line's accessible description,
// so the two texts have to stay identical.
const QString kFromOutside =
    QStringLiteral("Invio: copia il prompt  \u2022  Ctrl+Invio: mostra la scheda nell'editor  \u2022  Esc: chiude");

// The rows as "title (archive)", top to bottom.
QStringList Rows(const TQuickSearchWindow *window)
{
    QStringList rows;
    const QAbstractItemModel *model = Find<QListView>(window, "lstResults")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // The role is empty when only the editor's own archive is listed; the row is then the bare
        // title, with no brackets.
        const QString archive = index.data(TQuickResultModel::ArchiveRole).toString();
        rows << index.data().toString() + (archive.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(archive));
    }
    return rows;
}

// The checks in here return from this helper alone when they fail, so a timeout is recorded but
// the calling test still runs on to its next line.
void WaitForIndexes(const TQuickSearchWindow *window)
{
    // Both conditions are needed: loading has to be over and the label hidden, or a test could
    // read rows while some archives are still missing. The limit is 20 seconds, well above the
    // macro's default of five.
    QTRY_VERIFY_WITH_TIMEOUT(!window->IsLoading() && Find<QLabel>(window, "lblIndexing")->isHidden(), 20000);
}

// Sets the text and waits until the model's result belongs to it. Parsed words are compared, not
// raw text, so a text that parses to the same words as the query before it returns at once.
void Type(const TQuickSearchWindow *window, const QString &text)
{
    Find<QLineEdit>(window, "txtSearch")->setText(text);
    // The cast relies on the list holding the result model itself; a proxy model put in between
    // would break it.
    QTRY_VERIFY(
        static_cast<TQuickResultModel *>(Find<QListView>(window, "lstResults")->model())->Result().query.words ==
        ParseQuickQuery(text).words);
}

// Sends the key to the search line, not to the list or the window, so the tests cover what happens
// while the user is still typing.
void PressInSearchLine(const TQuickSearchWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(Find<QLineEdit>(window, "txtSearch"), key, modifiers);
}

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the ones ending in _data,
// which supply the rows for the slot of the same name. Helpers therefore belong in the plain
// private section, or they would be run as tests.
class TestQuickSearchAllArchives : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fromOutsideListsEveryArchive();
    void indexingShowsProgress_data();
    void indexingShowsProgress();
    void emptyArchivesSaySo_data();
    void emptyArchivesSaySo();
    void enterCopiesAndCloses_data();
    void enterCopiesAndCloses();
    void showInEditorOpensTheCardsArchive_data();
    void showInEditorOpensTheCardsArchive();
    void changedCardInTheEditorIsAskedAbout();
    void editorScopeIsRemembered();
    void recentCopiesComeFirst();
    void shrunkArchiveForgetsItsCopies();
    void archiveAddedAndRemovedWhileOpen();
    void indexerGivenToTheWindowOutlivesIt();

private:
    TQuickSearchWindow *OpenFromOutside();
    void OpenEditorOn(const QString &path, const QString &name);

    // Owned by this class: created in init and deleted in cleanup, around each data row as well as
    // each test.
    TAppFixture *m_app = nullptr;
    // Full paths inside the fixture's folder, set again by init. The preferences store the bare
    // file name instead, such as Cucina.gpt.
    QString m_cucina;
    QString m_lavoro;
};

// The order of the cards is part of the tests: positions count from 1 in the order written here,
// while the window lists an archive's cards by title. Dolci is card 2 of Cucina and yet its first
// row.
void TestQuickSearchAllArchives::init()
{
    m_app = new TAppFixture;
    m_cucina = m_app->folder.Path(QStringLiteral("Cucina.gpt"));
    m_lavoro = m_app->folder.Path(QStringLiteral("Lavoro.gpt"));
    WriteArchive(m_cucina,
                 {Card(QStringLiteral("Ricette per la cena"), QStringLiteral("Piatti"),
                       QStringLiteral("Suggerisci tre ricette.")),
                  Card(QStringLiteral("Dolci"), QStringLiteral("Piatti"), QStringLiteral("Un dolce per la cena."))});
    WriteArchive(m_lavoro, {Card(QStringLiteral("Email al cliente"), QStringLiteral("Posta"),
                                 QStringLiteral("Scrivi a {{destinatario}} della cena.")),
                            Card(QStringLiteral("Cena aziendale"), QStringLiteral("Eventi"),
                                 QStringLiteral("Organizza una cena."))});
    // The stored value is in upper case and the login below types it in lower case, so the tests
    // reach the program only if the password check accepts that difference.
    WriteBytes(PasswordFilePath(),
               "[Accesso]\r\nValore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n");
    Windows().Start();
    Find<QLineEdit>(Windows().Get<TPasswordWindow>(), "txtPassword")->setText(QStringLiteral("lampadinaverde"));
    Find<QAbstractButton>(Windows().Get<TPasswordWindow>(), "cmdOK")->click();
    // Values given to prompt variables are remembered outside the fixture; clearing them keeps one
    // run's answer from showing up in the next.
    RunVariableMemory().Clear();
}

void TestQuickSearchAllArchives::cleanup()
{
    // The old fixture has to go before the next init creates another; the pointer is reset so that
    // it never refers to a deleted one.
    delete m_app;
    m_app = nullptr;
}

// Takes the path of a second program start that asks for the quick search, then fetches the window
// this opened. It returns a value, so the QVERIFY macros, which leave with a bare return, don't
// fit here; a missing window ends the whole run through qFatal.
TQuickSearchWindow *TestQuickSearchAllArchives::OpenFromOutside()
{
    Windows().AnswerLaterStart(TInstanceRequest::QuickSearch, QByteArray());
    TQuickSearchWindow *window = Windows().QuickSearchFromOutside();
    if (!window)
        qFatal("the quick search did not open");
    return window;
}

void TestQuickSearchAllArchives::OpenEditorOn(const QString &path, const QString &name)
{
    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    // The archive is loaded before the editor takes the start window's place, so the editor comes
    // up with its cards already there.
    editor->OpenArchive({path, name});
    SwitchWindow(editor, Windows().Get<TStartWindow>());
}

void TestQuickSearchAllArchives::fromOutsideListsEveryArchive()
{
    TQuickSearchWindow *window = OpenFromOutside();
    WaitForIndexes(window);
    QCOMPARE(Find<QLabel>(window, "lblInstructions")->text(), kFromOutside);
    QCOMPARE(Find<QLineEdit>(window, "txtSearch")->accessibleDescription(), kFromOutside);
    QVERIFY(Find<QRadioButton>(window, "optAllArchives")->isChecked());
    QVERIFY(Find<QRadioButton>(window, "optAllArchives")->isVisible());
    QCOMPARE(Find<QRadioButton>(window, "optAllArchives")->accessibleName(), QStringLiteral("Tutte le schede"));
    // From outside there is no open archive to narrow the search to, so this choice is not
    // offered.
    QVERIFY(!Find<QRadioButton>(window, "optThisArchive")->isVisible());
    // Nothing typed: every card of every archive.
    QCOMPARE(Rows(window), (QStringList{"Dolci (Cucina)", "Ricette per la cena (Cucina)", "Cena aziendale (Lavoro)",
                                        "Email al cliente (Lavoro)"}));
    // The word is in all four cards: in the titles of Ricette per la cena and Cena aziendale, and
    // only in the prompts of Dolci and Email al cliente.
    Type(window, QStringLiteral("cena"));
    // By rank first (the title before the prompt), then archive by archive.
    QCOMPARE(Rows(window), (QStringList{"Ricette per la cena (Cucina)", "Cena aziendale (Lavoro)", "Dolci (Cucina)",
                                        "Email al cliente (Lavoro)"}));
    QCOMPARE(Find<QLabel>(window, "lblFound")->text(), QStringLiteral("4 schede trovate"));
    // Row 1 is Cena aziendale, so the text for screen readers has to name the archive Lavoro.
    const QModelIndex row = Find<QListView>(window, "lstResults")->model()->index(1, 0);
    QVERIFY(row.data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("archivio Lavoro")));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "txtSearch"));
    SaveShot(window, QStringLiteral("quick-search-every-archive"));
}

void TestQuickSearchAllArchives::indexingShowsProgress_data()
{
    QTest::addColumn<bool>("both");
    QTest::addColumn<QString>("text");
    QTest::newRow("two archives") << true << QStringLiteral("Indicizzazione di 2 archivi\u2026");
    QTest::newRow("one archive") << false << QStringLiteral("Indicizzazione di 1 archivio\u2026");
}

// Checks the label and bar while the archives are still being read, then the rows, then a second
// opening. The progress checks have to come before any wait, since the label is hidden once
// indexing ends.
void TestQuickSearchAllArchives::indexingShowsProgress()
{
    QFETCH(bool, both);
    QFETCH(QString, text);
    if (!both)
        QFile::remove(m_lavoro);
    // The window opens at once; the indexes follow, away from its thread.
    TQuickSearchWindow *window = OpenFromOutside();
    QVERIFY(window->isVisible());
    QCOMPARE(Find<QLabel>(window, "lblIndexing")->text(), text);
    QCOMPARE(Find<QLabel>(window, "lblIndexing")->accessibleName(), text);
    QVERIFY(Find<QLabel>(window, "lblIndexing")->isVisible());
    auto *progress = Find<QProgressBar>(window, "prgIndexing");
    QVERIFY(progress->isVisible());
    // The bar counts archives, not cards: a maximum of 2, or 1 with Lavoro removed, and 0 done at
    // the start.
    QCOMPARE(progress->maximum(), both ? 2 : 1);
    QCOMPARE(progress->value(), 0);
    SaveShot(window, QStringLiteral("quick-search-indexing"));
    // Typing goes on meanwhile.
    Find<QLineEdit>(window, "txtSearch")->setText(QStringLiteral("ricette"));
    WaitForIndexes(window);
    QVERIFY(!progress->isVisible());
    Type(window, QStringLiteral("ricette"));
    QCOMPARE(Rows(window), QStringList{"Ricette per la cena (Cucina)"});
    // Opened again, the indexes kept in memory serve at once.
    window->close();
    // The flow has to let go of the closed window first; otherwise the next call could hand back
    // the old one.
    QTRY_VERIFY(!Windows().QuickSearchFromOutside());
    window = OpenFromOutside();
    QVERIFY(Find<QLabel>(window, "lblIndexing")->isHidden());
    // Two cards for each archive, so 4 or 2. The new window also starts without the earlier query,
    // which would have left a single row.
    QCOMPARE(Rows(window).size(), both ? 4 : 2);
}

void TestQuickSearchAllArchives::emptyArchivesSaySo_data()
{
    QTest::addColumn<bool>("noArchives");
    QTest::newRow("empty archives") << false;
    QTest::newRow("no archive at all") << true;
}

void TestQuickSearchAllArchives::emptyArchivesSaySo()
{
    QFETCH(bool, noArchives);
    // Covers two ways of having nothing to search: archives that exist without cards, and no
    // archive files at all. Both must give the same message.
    for (const QString &path : {m_cucina, m_lavoro}) {
        if (noArchives)
            QFile::remove(path);
        else
            WriteArchive(path, {});
    }
    TQuickSearchWindow *window = OpenFromOutside();
    WaitForIndexes(window);
    QTRY_COMPARE(Find<QLabel>(window, "lblFound")->text(), QStringLiteral("Gli archivi non contengono schede."));
    Type(window, QStringLiteral("cena"));
    // With no cards at all, typing a word must not change the message into one about a search that
    // found nothing.
    QCOMPARE(Find<QLabel>(window, "lblFound")->text(), QStringLiteral("Gli archivi non contengono schede."));
}

void TestQuickSearchAllArchives::enterCopiesAndCloses_data()
{
    // Each row gives a query, the button to press in the variables dialog, the clipboard text
    // expected afterwards and whether the window closes. The email prompt has a variable and so
    // asks first; cancelling must leave the old clipboard text and the window in place.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("choice"); // button of the variables dialog, empty when none shows
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("closes");
    QTest::newRow("plain prompt") << "ricette"
                                  << ""
                                  << "Suggerisci tre ricette." << true;
    QTest::newRow("through the variables") << "email"
                                           << "btnCopy"
                                           << "Scrivi a Anna della cena." << true;
    QTest::newRow("variables cancelled") << "email"
                                         << "btnCancel"
                                         << "vecchio" << false;
}

void TestQuickSearchAllArchives::enterCopiesAndCloses()
{
    QFETCH(QString, query);
    QFETCH(QString, choice);
    QFETCH(QString, copied);
    QFETCH(bool, closes);
    // A known text put there beforehand shows whether the clipboard was really left alone in the
    // cancelled case.
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    // Closing deletes the window a little later; the QPointer then turns null, which is what the
    // check further down waits for.
    QPointer<TQuickSearchWindow> window = OpenFromOutside();
    WaitForIndexes(window);
    QStringList asked;
    // Answers the dialog in the user's place and notes its name. For the plain prompt it must not
    // run at all, which the empty list of names proves afterwards.
    SetDialogRunner([&](QDialog &dialog) {
        asked << dialog.objectName();
        ValueEdits(dialog).first()->setText(QStringLiteral("Anna"));
        dialog.findChild<QPushButton *>(choice)->click();
    });
    // Sets the text directly instead of calling Type, because Type would wait for the search and
    // hide the case tested here.
    Find<QLineEdit>(window, "txtSearch")->setText(query);
    // Enter right after typing: the list catches up first.
    PressInSearchLine(window, Qt::Key_Return);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(asked, choice.isEmpty() ? QStringList() : QStringList{QStringLiteral("frmVariables")});
    if (closes) {
        QTRY_VERIFY(!window);
        QVERIFY(!Windows().QuickSearchFromOutside());
        // Nothing else comes forward: the editor stays where it was.
        QVERIFY(!Windows().Get<TCardEditorWindow>()->isVisible());
        // Both cards are the first of their archive, so the stored copy is the file name with
        // position 1. For ricette that is Cucina.gpt and 1, although the card is listed second
        // there.
        const QString archive =
            query == QLatin1String("ricette") ? QStringLiteral("Cucina.gpt") : QStringLiteral("Lavoro.gpt");
        QCOMPARE(ReadPreferences(PreferencesPath()).recentCopies, (QList<TCopiedCard>{{archive, 1}}));
    } else {
        QVERIFY(window && window->isVisible());
        // A cancelled copy must not count as a recent one, or it would move the card up in later
        // searches.
        QVERIFY(ReadPreferences(PreferencesPath()).recentCopies.isEmpty());
    }
    QVERIFY(m_app->dialogs.shown.isEmpty());
}

void TestQuickSearchAllArchives::showInEditorOpensTheCardsArchive_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+Enter") << "keys";
    QTest::newRow("button") << "button";
    QTest::newRow("double click") << "double";
}

void TestQuickSearchAllArchives::showInEditorOpensTheCardsArchive()
{
    QFETCH(QString, how);
    // The editor starts on Cucina while the card to show is in Lavoro, so showing it has to change
    // the archive as well as the position.
    OpenEditorOn(m_cucina, QStringLiteral("Cucina"));
    QPointer<TQuickSearchWindow> window = OpenFromOutside();
    WaitForIndexes(window);
    // The word occurs only in the prompt of Cena aziendale, which leaves exactly one row,
    // whichever way it is opened.
    Type(window, QStringLiteral("organizza"));
    QCOMPARE(Rows(window), QStringList{"Cena aziendale (Lavoro)"});
    if (how == QLatin1String("keys"))
        PressInSearchLine(window, Qt::Key_Return, Qt::ControlModifier);
    else if (how == QLatin1String("button"))
        Find<QPushButton>(window, "btnShow")->click();
    else
        DoubleClickRow(Find<QListView>(window, "lstResults"), 0);
    QTRY_VERIFY(!window);
    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    QVERIFY(editor->isVisible());
    QVERIFY(!Windows().Get<TStartWindow>()->isVisible());
    QCOMPARE(editor->Archive().path, m_lavoro);
    QCOMPARE(Find<QLabel>(editor, "lblName")->text(), QStringLiteral("Lavoro"));
    // Cena aziendale was written second in Lavoro, so the editor must stand on card 2, not on row
    // 1 of the search.
    QCOMPARE(Find<QLabel>(editor, "lblPosition")->text(), QStringLiteral("2"));
    QCOMPARE(Find<QLineEdit>(editor, "txtTitle")->text(), QStringLiteral("Cena aziendale"));
}

void TestQuickSearchAllArchives::changedCardInTheEditorIsAskedAbout()
{
    OpenEditorOn(m_cucina, QStringLiteral("Cucina"));
    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    PutEditorOn(editor, QStringLiteral("1"));
    // Leaves an unsaved change in the editor; without it, moving to another card would ask
    // nothing.
    Find<QLineEdit>(editor, "txtTitle")->setText(QStringLiteral("Titolo cambiato"));
    QPointer<TQuickSearchWindow> window = OpenFromOutside();
    WaitForIndexes(window);
    Type(window, QStringLiteral("organizza"));
    // The answer has to be set before the key press, since the question comes up while that key is
    // being handled. Cancel is tried first because it must leave everything as it is for the
    // second attempt.
    m_app->dialogs.threeWayAnswers = {TYesNoCancel::Cancel};
    PressInSearchLine(window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("yesnocancel"));
    QCOMPARE(m_app->dialogs.LastText(), QStringLiteral("La scheda \u00E8 stata modificata. Salvare le modifiche?"));
    // Staying: nothing moved.
    QVERIFY(window && window->isVisible());
    QCOMPARE(editor->Archive().path, m_cucina);
    QCOMPARE(Find<QLineEdit>(editor, "txtTitle")->text(), QStringLiteral("Titolo cambiato"));
    // Dropping the changes: the other archive's card takes their place.
    m_app->dialogs.threeWayAnswers = {TYesNoCancel::No};
    PressInSearchLine(window, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!window);
    // The archive changes only after the answer No; the same key press with Cancel left the editor
    // on Cucina.
    QCOMPARE(editor->Archive().path, m_lavoro);
    QCOMPARE(Find<QLineEdit>(editor, "txtTitle")->text(), QStringLiteral("Cena aziendale"));
}

// Follows the choice between one archive and all of them through two openings from the editor and
// one from outside. Checks that fail inside the lambdas leave only the lambda, so the lines after
// it still run.
void TestQuickSearchAllArchives::editorScopeIsRemembered()
{
    OpenEditorOn(m_cucina, QStringLiteral("Cucina"));
    TCardEditorWindow *editor = Windows().Get<TCardEditorWindow>();
    QApplication::setActiveWindow(editor);
    // The first time: the open archive alone, rows without an archive's name.
    RunFromButton<TQuickSearchWindow>(
        Find<QAbstractButton>(editor, "cmdQuickSearch"), editor, [](TQuickSearchWindow &window) {
            WaitForIndexes(&window);
            QVERIFY(Find<QRadioButton>(&window, "optThisArchive")->isChecked());
            QVERIFY(Find<QRadioButton>(&window, "optThisArchive")->isVisible());
            QCOMPARE(Find<QRadioButton>(&window, "optThisArchive")->accessibleName(),
                     QStringLiteral("Solo questo archivio"));
            QCOMPARE(Rows(&window), (QStringList{"Dolci", "Ricette per la cena"}));
            QCOMPARE(Find<QLabel>(&window, "lblInstructions")->text(),
                     QStringLiteral("Invio o doppio clic: mostra la scheda nell'editor  \u2022  Ctrl+C: copia il "
                                    "prompt  \u2022  Esc: chiude"));
            // Widening the scope brings in an archive that may not be indexed yet, hence the
            // second wait before the rows are counted.
            Find<QRadioButton>(&window, "optAllArchives")->click();
            WaitForIndexes(&window);
            QCOMPARE(Rows(&window).size(), 4);
            Type(&window, QStringLiteral("email"));
            // From the editor Enter keeps its meaning: the card goes to the editor.
            PressInSearchLine(&window, Qt::Key_Return);
            QVERIFY(!window.isVisible());
        });
    // The editor was on Cucina; the card found in Lavoro took it there, to position 1.
    QCOMPARE(editor->Archive().path, m_lavoro);
    QCOMPARE(Find<QLabel>(editor, "lblPosition")->text(), QStringLiteral("1"));
    QCOMPARE(Find<QLineEdit>(editor, "txtTitle")->text(), QStringLiteral("Email al cliente"));
    // The click on the option is stored in the preferences file, which is how the next window
    // knows the scope.
    QVERIFY(ReadPreferences(PreferencesPath()).quickSearchAllArchives);
    // The next time, from the editor, every archive again; a card of the
    // editor's own archive is put there as before.
    RunFromButton<TQuickSearchWindow>(Find<QAbstractButton>(editor, "cmdQuickSearch"), editor,
                                      [](TQuickSearchWindow &window) {
                                          WaitForIndexes(&window);
                                          QVERIFY(Find<QRadioButton>(&window, "optAllArchives")->isChecked());
                                          Type(&window, QStringLiteral("organizza"));
                                          PressInSearchLine(&window, Qt::Key_Return);
                                      });
    QCOMPARE(editor->Archive().path, m_lavoro);
    QCOMPARE(Find<QLabel>(editor, "lblPosition")->text(), QStringLiteral("2"));
    // From outside it is every archive whatever was chosen in the editor.
    TPreferences only = ReadPreferences(PreferencesPath());
    // Stores the opposite choice on purpose: if the window opened from outside followed the
    // preference, it would show one archive and the check would fail.
    only.quickSearchAllArchives = false;
    QVERIFY(WritePreferences(PreferencesPath(), only));
    QVERIFY(OpenFromOutside()->IsAllArchives());
}

// Copies two cards of the same rank in turn and checks that the latest copy leads within that
// rank, while title matches stay above prompt matches.
void TestQuickSearchAllArchives::recentCopiesComeFirst()
{
    QApplication::clipboard()->setText(QString());
    // Email al cliente has a variable, so copying it brings up the dialog; this button copies the
    // prompt without filling it in. Dolci has none and is copied directly.
    SetDialogRunner(
        [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("btnCopyWithout"))->click(); });
    TQuickSearchWindow *window = OpenFromOutside();
    WaitForIndexes(window);
    Type(window, QStringLiteral("cena"));
    const QStringList before = Rows(window);
    // Fixes the starting order: Dolci in row 2 and so Email al cliente in row 3, the one copied
    // first.
    QCOMPARE(before.at(2), QStringLiteral("Dolci (Cucina)"));
    auto *list = Find<QListView>(window, "lstResults");
    // Copy the last card of the second rank, then the first of it.
    list->setCurrentIndex(list->model()->index(3, 0));
    Find<QPushButton>(window, "btnCopy")->click();
    QCOMPARE(Find<QLabel>(window, "lblStatus")->text(), QStringLiteral("Prompt copiato negli Appunti."));
    // Setting a QLineEdit to the text it already has signals no change, so the query goes to
    // another word and back to make the search run again with the new copy counted.
    Type(window, QStringLiteral("cen"));
    Type(window, QStringLiteral("cena"));
    // Within its rank it comes first; the ranks stay as they were.
    QCOMPARE(Rows(window), (QStringList{"Ricette per la cena (Cucina)", "Cena aziendale (Lavoro)",
                                        "Email al cliente (Lavoro)", "Dolci (Cucina)"}));
    // The rows have swapped, so row 3 is now Dolci.
    list->setCurrentIndex(list->model()->index(3, 0));
    Find<QPushButton>(window, "btnCopy")->click();
    Type(window, QStringLiteral("cen"));
    Type(window, QStringLiteral("cena"));
    QCOMPARE(Rows(window), (QStringList{"Ricette per la cena (Cucina)", "Cena aziendale (Lavoro)", "Dolci (Cucina)",
                                        "Email al cliente (Lavoro)"}));
    // Newest first, by file name and position in the archive: Dolci is card 2 of Cucina, Email al
    // cliente card 1 of Lavoro.
    QCOMPARE(ReadPreferences(PreferencesPath()).recentCopies,
             (QList<TCopiedCard>{{QStringLiteral("Cucina.gpt"), 2}, {QStringLiteral("Lavoro.gpt"), 1}}));
}

void TestQuickSearchAllArchives::shrunkArchiveForgetsItsCopies()
{
    TPreferences preferences;
    // Both entries point at card 2. Only Lavoro still has one after the rewrite below, so the
    // entry for Cucina refers to nothing.
    preferences.recentCopies = {{QStringLiteral("Cucina.gpt"), 2}, {QStringLiteral("Lavoro.gpt"), 2}};
    QVERIFY(WritePreferences(PreferencesPath(), preferences));
    // Cucina loses its second card.
    WriteArchive(m_cucina, {Card(QStringLiteral("Dolci"), QStringLiteral("Piatti"), QStringLiteral("Torta."))});
    TQuickSearchWindow *window = OpenFromOutside();
    WaitForIndexes(window);
    // With nothing typed there are no ranks to keep, so the remembered copy, Cena aziendale, comes
    // before the cards of Cucina. The others follow in archive order.
    QCOMPARE(Rows(window), (QStringList{"Cena aziendale (Lavoro)", "Dolci (Cucina)", "Email al cliente (Lavoro)"}));
    // The outdated entry is gone from the file too, not just ignored in the list.
    QCOMPARE(ReadPreferences(PreferencesPath()).recentCopies, (QList<TCopiedCard>{{QStringLiteral("Lavoro.gpt"), 2}}));
}

// The window has to notice new and deleted files by itself: nothing here reopens it or types
// again, so the rows can only change through its own checks of the folder.
void TestQuickSearchAllArchives::archiveAddedAndRemovedWhileOpen()
{
    TQuickSearchWindow *window = OpenFromOutside();
    WaitForIndexes(window);
    Type(window, QStringLiteral("cena"));
    QCOMPARE(Rows(window).size(), 4);
    WriteArchive(m_app->folder.Path(QStringLiteral("Viaggi.gpt")),
                 {Card(QStringLiteral("Cena a Parigi"), QStringLiteral("Mete"), QStringLiteral("Un ristorante."))});
    // Cena a Parigi matches in the title, so it joins the first rank after Cucina and Lavoro, and
    // the prompt matches move down.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(window),
                              (QStringList{"Ricette per la cena (Cucina)", "Cena aziendale (Lavoro)",
                                           "Cena a Parigi (Viaggi)", "Dolci (Cucina)", "Email al cliente (Lavoro)"}),
                              20000);
    QFile::remove(m_cucina);
    QTRY_COMPARE_WITH_TIMEOUT(
        Rows(window), (QStringList{"Cena aziendale (Lavoro)", "Cena a Parigi (Viaggi)", "Email al cliente (Lavoro)"}),
        20000);
    QCOMPARE(Find<QLabel>(window, "lblFound")->text(), QStringLiteral("3 schede trovate"));
    // Looking for it never makes the deleted archive again.
    QTest::qWait(2 * TQuickSearchWindow::kFileCheckMs);
    // By now two check intervals have passed since the rows were right, enough for the window to
    // have looked for the file again.
    QVERIFY(!QFileInfo::exists(m_cucina));
}

void TestQuickSearchAllArchives::indexerGivenToTheWindowOutlivesIt()
{
    // Declared before the window that borrows it, so it outlives that window; the window must not
    // delete an indexer it was given.
    TArchiveIndexer indexer;
    indexer.SetScope(ProgramFolder(), QString(), true);
    indexer.Start();
    // Waits for both signs that the first reading is over; the cache and the read counter checked
    // later depend on it.
    QTRY_VERIFY_WITH_TIMEOUT(!indexer.IsLoading() && indexer.Batch() == 0, 20000);
    // An archive that comes while no window is open is read then.
    const QString viaggi = m_app->folder.Path(QStringLiteral("Viaggi.gpt"));
    WriteArchive(viaggi,
                 {Card(QStringLiteral("Cena a Parigi"), QStringLiteral("Mete"), QStringLiteral("Un ristorante."))});
    // Asks for a look at the folder directly, since no window is there to do it; the new archive
    // is then read in the background, hence another wait.
    indexer.Check();
    QTRY_VERIFY_WITH_TIMEOUT(!indexer.IsLoading() && indexer.Batch() == 0, 20000);
    QVERIFY(TQuickIndexCache::Shared().Current(viaggi));
    // Attached only after the earlier readings are done, so a count of 0 means that neither the
    // window nor the later check started a new one.
    QSignalSpy reads(&indexer, &TArchiveIndexer::readingStarted);
    {
        TQuickSearchWindow window(nullptr, &indexer);
        // Set before the window is shown, so it starts with all the archives: two cards each from
        // Cucina and Lavoro and one from Viaggi make 5.
        window.SetOpenedFromOutside();
        window.show();
        // Every card at once: nothing waits to be read.
        QVERIFY(Find<QLabel>(&window, "lblIndexing")->isHidden());
        QCOMPARE(Rows(&window).size(), 5);
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("5 schede trovate"));
    }
    QCOMPARE(reads.count(), 0);
    // The window gone, the indexer still follows the folder.
    QFile::remove(m_cucina);
    indexer.Check();
    // No wait is needed here: a deleted archive is dropped from the shared cache within Check
    // itself, as there is nothing to read.
    QVERIFY(!TQuickIndexCache::Shared().Latest(m_cucina));
    QCOMPARE(indexer.Archives(), (QStringList{m_lavoro, viaggi}));
    QCOMPARE(reads.count(), 0);
}

// Creates the QApplication the widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestQuickSearchAllArchives)
#include "tst_quicksearch_allarchives.moc"
