/*
 * Drives the card editor window through its buttons and checks which card ends up on screen, which
 * messages appear and what the archive on disk holds afterwards. init writes a three-card archive
 * and opens it in the editor, which starts on a new card. The tests then click, often after
 * rewriting or removing the file while the editor has it open, and compare labels and fields with
 * the messages recorded in m_app->dialogs. Tests with unsaved edits leave the card through Leave,
 * which knows each way out by a short name. An answer for the save question has to be queued
 * before the click that brings it up.
 */
#include "ReviewFixtures.h"
#include "UiFixtures.h"
#include "WriteFailure.h"
#include "editor/CardSave.h"
#include "program/Coordinator.h"
#include "storage/ArchiveFile.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/review/CardSearchWindow.h"
#include "ui/review/IncompleteCardsWindow.h"
#include "ui/review/QuickSearchWindow.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/start/StartWindow.h"
#include "ui/widgets/ArchiveWindow.h"
#include "ui/widgets/ReviewWindow.h"

#include <QtTest>

namespace {

// Information message expected when a step finds an archive with no cards in it.
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
// Text of the three-way question asked on leaving a changed card. It is compared in full, so a
// change of wording in the editor has to be made here too.
const QString kChanged = QStringLiteral("La scheda \u00E8 stata modificata. Salvare le modifiche?");

// Puts n into nearly every field, so that a test can tell from one field which card is shown: n =
// 2 gives "Titolo 2", "Note 2" and the date 02/01/2025. The zero before the day is fixed, so n has
// to stay a single digit. The completed mark is passed on as given, which lets a test store an odd
// one.
TCard Card(int n, const QString &completed)
{
    return MakeCard({QStringLiteral("Titolo %1").arg(n), QStringLiteral("Categoria %1").arg(n),
                     QStringLiteral("Autore"), QStringLiteral("0%1/01/2025").arg(n),
                     QStringLiteral("Riga uno %1\r\nRiga due\r\n").arg(n), QStringLiteral("Scopo %1").arg(n),
                     QStringLiteral("Note %1").arg(n), completed});
}

// The archive's cards as stored now.
QList<TCard> ReadArchive(const QString &path)
{
    // Reads through a TArchiveFile of its own instead of asking the editor, so the result shows
    // what was really written.
    QList<TCard> cards;
    TArchiveFile file;
    file.OpenOrCreate(path);
    TCard card;
    // Cards are numbered from 1 in the archive but from 0 in the returned list: card 2 is at(1).
    for (int n = 1; n <= file.Count(); ++n) {
        file.ReadAt(n, card);
        cards.append(card);
    }
    file.Close();
    return cards;
}

} // namespace

// Lets the answer travel in a test data column; addColumn and QFETCH need the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(TYesNoCancel)

class TestCardEditorNav : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and for each data row again,
    // so no row sees the archive or window state left by another.
    void init();
    void cleanup();
    void opensOnANewCard();
    void browsesThreeCards();
    // Qt Test finds the rows of a test by the name with _data added; the two have to be renamed
    // together.
    void emptyArchive_data();
    void emptyArchive();
    void oddCompletedMarkKeepsTheCheckBox();
    void deletedArchiveIsNotMadeAgain_data();
    void deletedArchiveIsNotMadeAgain();
    void unreadableArchiveShowsTheAccessMessage();
    void leavingAChangedCard_data();
    void leavingAChangedCard();
    void leavingAnUnchangedCardAsksNothing_data();
    void leavingAnUnchangedCardAsksNothing();
    void failedSaveKeepsTheCard();

private:
    // Leaves the card on screen the way named; whether a window the recall
    // came from was still open right after it.
    bool Leave(const QString &way);
    // Works for the one-line fields only: txtPrompt is a TMemo and is read with Find<TMemo>.
    QString Field(const char *name) const { return Find<QLineEdit>(m_editor, name)->text(); }

    // Made in init and deleted in cleanup; it holds the temporary folder and the recorded dialogs.
    TAppFixture *m_app = nullptr;
    // Fetched from Windows() in init and not deleted by this class.
    TCardEditorWindow *m_editor = nullptr;
    // The archive the editor has open; tests rewrite, empty or delete the file here to play
    // another program.
    QString m_path;
};

void TestCardEditorNav::init()
{
    // The fixture comes first because the archive path is taken from its folder.
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    m_path = m_app->folder.Path(QStringLiteral("Ricette.gpt"));
    // Cards 1 and 3 are completed and card 2 is not, so the check box has to change at each step
    // between neighbours.
    WriteArchive(m_path, {Card(1, QStringLiteral("S\u00EC")), Card(2, QStringLiteral("No")),
                          Card(3, QStringLiteral("S\u00EC"))});
    // The second value is the name quoted in the warning that deletedArchiveIsNotMadeAgain
    // expects.
    m_editor->OpenArchive({m_path, QStringLiteral("Ricette")});
    Find<QLabel>(m_editor, "lblName")->setText(QStringLiteral("Ricette"));
    m_editor->show();
}

void TestCardEditorNav::cleanup()
{
    // m_editor and m_path keep their old values from here until the next init sets them again.
    delete m_app;
    m_app = nullptr;
}

void TestCardEditorNav::opensOnANewCard()
{
    // An empty position label marks a new card, one that has no place in the archive yet.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
    // The date is the one text field seen filled in on a new card; the title stays empty.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtDate")->text(), TodayText());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QString());
    QVERIFY(!Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());
    // A QLineEdit cuts longer text without a message, so a changed limit would show up only as
    // lost text. The limits are therefore checked one by one.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->maxLength(), 120);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtCategory")->maxLength(), 50);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtCreator")->maxLength(), 50);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtDate")->maxLength(), 10);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtPurpose")->maxLength(), 250);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNotes")->maxLength(), 250);
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->MaxLength(), 5000);
}

void TestCardEditorNav::browsesThreeCards()
{
    Find<TPictureButton>(m_editor, "cmdNext")->click(); // a new card: next shows card 1
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("1"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo 1"));
    // The line breaks have to come back as CR LF, just as Card stored them.
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QStringLiteral("Riga uno 1\r\nRiga due\r\n"));
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());

    Find<TPictureButton>(m_editor, "cmdLast")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("3"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNotes")->text(), QStringLiteral("Note 3"));
    // The edit is a marker: had Next read card 3 again, the title would be back to "Titolo 3".
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("modificato"));
    Find<TPictureButton>(m_editor, "cmdNext")->click(); // at the end: nothing changes, no message
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("modificato"));
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    // Queued before the click, because the question is asked and answered while click() runs.
    m_app->dialogs.threeWayAnswers = {TYesNoCancel::No};
    Find<TPictureButton>(m_editor, "cmdLast")->click(); // shows card 3 again, the edit dropped
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    // Forgets the expected question, so that the count at the end covers only the steps from here
    // on.
    m_app->dialogs.Clear();
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo 3"));
    Find<TPictureButton>(m_editor, "cmdPrevious")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtCategory")->text(), QStringLiteral("Categoria 2"));
    QVERIFY(!Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());
    Find<TPictureButton>(m_editor, "cmdFirst")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("1"));
    Find<TPictureButton>(m_editor, "cmdPrevious")->click(); // at the start: nothing
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("1"));
    // Moving between unedited cards and stepping back from card 1 both pass without any message.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    SaveShot(m_editor, QStringLiteral("editor-card"));
}

// Each row gives the button, the position label before and after the click, and whether the
// empty-archive message is due. An empty label before means a new card on screen; "4" stands for a
// card shown while the archive still had cards.
void TestCardEditorNav::emptyArchive_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("labelBefore");
    QTest::addColumn<QString>("labelAfter");
    QTest::addColumn<bool>("message");
    QTest::newRow("first") << "cmdFirst"
                           << ""
                           << "" << true;
    QTest::newRow("previous") << "cmdPrevious"
                              << ""
                              << "" << true;
    QTest::newRow("next") << "cmdNext"
                          << ""
                          << "" << true;
    QTest::newRow("last") << "cmdLast"
                          << ""
                          << "" << true;
    // First leaves the old number in place, while Next in the following row clears it; the two
    // rows pin this difference.
    QTest::newRow("first keeps a stale label") << "cmdFirst"
                                               << "4"
                                               << "4" << true;
    QTest::newRow("next empties a stale label") << "cmdNext"
                                                << "4"
                                                << "" << true;
    // Previous on card 1 is silent here just as it is in the full archive of browsesThreeCards.
    QTest::newRow("previous from 1 says nothing") << "cmdPrevious"
                                                  << "1"
                                                  << "1" << false;
}

void TestCardEditorNav::emptyArchive()
{
    QFETCH(QString, button);
    QFETCH(QString, labelBefore);
    QFETCH(QString, labelAfter);
    QFETCH(bool, message);
    // A card shown before another program emptied the archive.
    PutEditorOn(m_editor, labelBefore);
    // The file stays in place with zero bytes. Removing it would lead to the other warning, the
    // one for a deleted archive.
    WriteBytes(m_path, QByteArray());
    m_editor->findChild<QAbstractButton *>(button)->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), labelAfter);
    if (message) {
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
        QCOMPARE(m_app->dialogs.LastText(), kEmpty);
    } else {
        QCOMPARE(m_app->dialogs.shown.size(), 0);
    }
}

void TestCardEditorNav::oddCompletedMarkKeepsTheCheckBox()
{
    // "forse" is neither of the two marks, so card 2 has to leave the box as card 1 set it:
    // ticked. Card 3 has spaces after its "No" and still has to clear the box.
    WriteArchive(m_path, {Card(1, QStringLiteral("S\u00EC")), Card(2, QStringLiteral("forse")),
                          Card(3, QStringLiteral("No  "))});
    Find<TPictureButton>(m_editor, "cmdFirst")->click();
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());
    Find<TPictureButton>(m_editor, "cmdNext")->click();
    // Shows that card 2 really arrived; otherwise the ticked box could simply be card 1 still on
    // screen.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo 2"));
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());
    Find<TPictureButton>(m_editor, "cmdNext")->click();
    QVERIFY(!Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());
}

void TestCardEditorNav::deletedArchiveIsNotMadeAgain_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("position");
    // Position 2 has a neighbour on both sides, so each button would have a card to go to if the
    // archive were there. The last row starts from a new card, with no position.
    QTest::newRow("first") << QStringLiteral("cmdFirst") << QStringLiteral("2");
    QTest::newRow("previous") << QStringLiteral("cmdPrevious") << QStringLiteral("2");
    QTest::newRow("next") << QStringLiteral("cmdNext") << QStringLiteral("2");
    QTest::newRow("last") << QStringLiteral("cmdLast") << QStringLiteral("2");
    QTest::newRow("next from a new card") << QStringLiteral("cmdNext") << QString();
}

// Deleted on another computer while on screen: one warning per step, the
// card stays, and nothing is made where the archive was.
void TestCardEditorNav::deletedArchiveIsNotMadeAgain()
{
    QFETCH(QString, button);
    QFETCH(QString, position);
    PutEditorOn(m_editor, position);
    QFile::remove(m_path);
    m_editor->findChild<TPictureButton *>(button)->click();
    // Kind and full text of the expected warning, with the archive name given to OpenArchive in
    // init.
    const QPair<QString, QString> gone{
        QStringLiteral("warning"),
        QStringLiteral("Attenzione: l'archivio \"Ricette\" non esiste pi\u00F9: \u00E8 stato eliminato o spostato, "
                       "forse da un altro computer.")};
    // Comparing the whole list proves that this warning came once and nothing else was shown with
    // it.
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{gone}));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), position);
    QVERIFY(!QFile::exists(m_path));
    // A second click has to warn again: the first failure neither silences the editor nor puts a
    // new file in place.
    m_editor->findChild<TPictureButton *>(button)->click();
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{gone, gone}));
    QVERIFY(!QFile::exists(m_path));
}

void TestCardEditorNav::unreadableArchiveShowsTheAccessMessage()
{
    // The file has to go first, since mkdir fails while the name is taken. A folder at the path
    // exists but cannot be opened as a file, which sets this case apart from a deleted archive.
    QFile::remove(m_path);
    QDir().mkdir(m_path); // a folder where the archive should be
    // Text typed before the failing step; it is still there at the end only if the fields were
    // left alone.
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("in corso"));
    Find<TPictureButton>(m_editor, "cmdLast")->click();
    // LastKind and LastText look at the last message only, so a question shown before the error
    // would not matter here.
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("error"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                            "possedere i privilegi di scrittura nella cartella di installazione del programma."));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("in corso"));

    // A card that another program has cut away meanwhile is a failure too.
    QDir().rmdir(m_path);
    // One card is left while the editor is put on position 5, so the step back to card 4 finds
    // nothing to read.
    WriteArchive(m_path, {Card(1, QStringLiteral("No"))});
    PutEditorOn(m_editor, QStringLiteral("5"));
    // Without this the error from the first half could pass for the one expected below.
    m_app->dialogs.Clear();
    Find<TPictureButton>(m_editor, "cmdPrevious")->click();
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("error"));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("5"));
}

// ---------------------------------------------------------------------------
// Leaving a card with unsaved changes

bool TestCardEditorNav::Leave(const QString &way)
{
    // Ways that take a single click in the editor itself. No recall window is involved, so they
    // return false.
    const QHash<QString, const char *> buttons = {{"first", "cmdFirst"}, {"previous", "cmdPrevious"},
                                                  {"next", "cmdNext"},   {"last", "cmdLast"},
                                                  {"new", "cmdNew"},     {"exit", "cmdExit"}};
    if (buttons.contains(way)) {
        m_editor->findChild<QAbstractButton *>(QLatin1String(buttons.value(way)))->click();
        return false;
    }
    // Closes the window directly, without the Exit button, so the question has to come up on this
    // path too.
    if (way == QLatin1String("close")) {
        m_editor->close();
        return false;
    }
    // Set inside the callbacks right after the card is chosen, while the window reference can
    // still be used.
    bool stillOpen = false;
    if (way == QLatin1String("search")) {
        RunFromButton<TCardSearchWindow>(Find<QAbstractButton>(m_editor, "cmdSearch"), m_editor,
                                         [&](TCardSearchWindow &window) {
                                             // The full title matches card 3 alone, which is why
                                             // row 0 is the one to double-click.
                                             Find<QLineEdit>(&window, "txtTitle")->setText(QStringLiteral("Titolo 3"));
                                             Find<QPushButton>(&window, "btnSearch")->click();
                                             DoubleClickRow(Find<TResultListView>(&window, "lstRecords"), 0);
                                             stillOpen = window.isVisible();
                                         });
    } else if (way == QLatin1String("incomplete")) {
        // Needs an archive in which both card 2 and card 3 are not completed, as
        // leavingAChangedCard writes it. With the cards from init the second line would not exist.
        RunFromButton<TIncompleteCardsWindow>(Find<QAbstractButton>(m_editor, "cmdIncompleteCards"), m_editor,
                                              [&](TIncompleteCardsWindow &window) {
                                                  // Cards 2 and 3 are not completed; card 3's line is the second.
                                                  DoubleClickRow(Find<TResultListView>(&window, "lstRecords"), 1);
                                                  stillOpen = window.isVisible();
                                              });
    } else if (way == QLatin1String("quick")) {
        RunFromButton<TQuickSearchWindow>(
            Find<QAbstractButton>(m_editor, "cmdQuickSearch"), m_editor, [&](TQuickSearchWindow &window) {
                // The window loads its cards in the background, so typing waits until that is
                // done. A failed wait returns from this lambda only and leaves stillOpen false.
                QTRY_VERIFY_WITH_TIMEOUT(!window.IsLoading(), 20000);
                Find<QLineEdit>(&window, "txtSearch")->setText(QStringLiteral("3"));
                // Only card 3 has a 3 in its texts, so one row left means the filter has been
                // applied and Show has a clear target.
                QTRY_COMPARE(Find<QListView>(&window, "lstResults")->model()->rowCount(), 1);
                Find<QPushButton>(&window, "btnShow")->click();
                stillOpen = window.isVisible();
            });
    } else {
        // A misspelt way stops the run instead of passing as a step that did nothing.
        qFatal("no way %s", qPrintable(way));
    }
    return stillOpen;
}

void TestCardEditorNav::leavingAChangedCard_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<TYesNoCancel>("answer");
    QTest::addColumn<QString>("arrivesAt"); // the position label after it, "exit" back to the start window
    // Ten ways, each crossed with three answers, make 30 rows. The start is card 2, so First and
    // Previous arrive at 1, Next and Last at 3; the recall windows pick card 3, and a new card has
    // an empty label.
    const struct {
        const char *way;
        const char *arrivesAt;
    } ways[] = {{"first", "1"},   {"previous", "1"}, {"next", "3"},   {"last", "3"},       {"new", ""},
                {"exit", "exit"}, {"close", "exit"}, {"search", "3"}, {"incomplete", "3"}, {"quick", "3"}};
    for (const auto &way : ways) {
        QTest::addRow("%s, Yes", way.way) << way.way << TYesNoCancel::Yes << way.arrivesAt;
        QTest::addRow("%s, No", way.way) << way.way << TYesNoCancel::No << way.arrivesAt;
        // Cancel stays on card 2 whichever way was tried, so the arrival in the table is not used.
        QTest::addRow("%s, Cancel", way.way) << way.way << TYesNoCancel::Cancel << "2";
    }
}

// Every way out of a changed card asks first: Yes saves without the save's own
// message and goes on, No drops the edits and goes on, Cancel leaves every
// window as it was.
void TestCardEditorNav::leavingAChangedCard()
{
    QFETCH(QString, way);
    QFETCH(TYesNoCancel, answer);
    QFETCH(QString, arrivesAt);
    // Unlike in init, card 3 is not completed here, which gives the incomplete-cards list its
    // second line.
    WriteArchive(m_path,
                 {Card(1, QStringLiteral("S\u00EC")), Card(2, QStringLiteral("No")), Card(3, QStringLiteral("No"))});
    // Hidden beforehand, so that seeing it after an exit proves that leaving the editor brought it
    // back.
    Windows().Get<TStartWindow>()->hide();
    Find<TPictureButton>(m_editor, "cmdLast")->click();
    Find<TPictureButton>(m_editor, "cmdPrevious")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("cambiata"));
    m_app->dialogs.threeWayAnswers = {answer};

    const bool stillOpen = Leave(way);

    // Exactly one question and nothing more: on Yes the save adds no message of its own.
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{"yesnocancel", kChanged}}));
    // Index 1 is card 2. Only Yes may change the file; after No and Cancel it still holds "Note
    // 2".
    QCOMPARE(DecodeField(ReadArchive(m_path).at(1).notes),
             answer == TYesNoCancel::Yes ? QStringLiteral("cambiata") : QStringLiteral("Note 2"));
    // Saving has to replace card 2 in its place; a card added at the end would make four.
    QCOMPARE(ReadArchive(m_path).size(), 3);
    const bool recall =
        way == QLatin1String("search") || way == QLatin1String("incomplete") || way == QLatin1String("quick");
    // A recall window goes away once its card is taken over, and stays open when Cancel stops
    // that.
    if (recall)
        QCOMPARE(stillOpen, answer == TYesNoCancel::Cancel);
    // The Cancel rows of exit and close carry "2" instead and go on to the checks below.
    if (arrivesAt == QLatin1String("exit")) {
        QVERIFY(!m_editor->isVisible());
        QVERIFY(Windows().Get<TStartWindow>()->isVisible());
        return;
    }
    QVERIFY(m_editor->isVisible());
    QVERIFY(!Windows().Get<TStartWindow>()->isVisible());
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), arrivesAt);
    if (answer == TYesNoCancel::Cancel) {
        QCOMPARE(Field("txtNotes"), QStringLiteral("cambiata"));
        QCOMPARE(Field("txtTitle"), QStringLiteral("Titolo 2"));
    } else if (!arrivesAt.isEmpty()) {
        QCOMPARE(Field("txtTitle"), QStringLiteral("Titolo %1").arg(arrivesAt));
    } else {
        QCOMPARE(Field("txtTitle"), QString());
    }
    // The card arrived at is not changed: leaving it asks nothing.
    m_app->dialogs.Clear();
    // After Cancel the edit is still pending and First would rightly ask again, so this check is
    // left out.
    if (answer != TYesNoCancel::Cancel) {
        Find<TPictureButton>(m_editor, "cmdFirst")->click();
        QCOMPARE(m_app->dialogs.shown.size(), 0);
    }
}

// Five ways from two starts. The incomplete-cards window is not among them, because the archive
// from init has just one such card.
void TestCardEditorNav::leavingAnUnchangedCardAsksNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("newCard");
    for (const char *way : {"next", "new", "exit", "search", "quick"}) {
        QTest::addRow("%s from a card", way) << way << false;
        QTest::addRow("%s from an empty new card", way) << way << true;
    }
}

void TestCardEditorNav::leavingAnUnchangedCardAsksNothing()
{
    QFETCH(QString, way);
    QFETCH(bool, newCard);
    if (!newCard) {
        Find<TPictureButton>(m_editor, "cmdFirst")->click();
        // Typed and typed back: the fields are as they were put on screen.
        Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("x"));
        Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("Note 1"));
    } else {
        // An empty new card with its date changed is still empty.
        Find<QLineEdit>(m_editor, "txtDate")->setText(QStringLiteral("01/01/2000"));
        // Spaces alone do not count as content either.
        Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("  "));
    }
    Leave(way);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    // Next leads from card 1 to card 2 and from a new card to card 1; both recall windows bring
    // card 3. For "new" no title is compared.
    if (way == QLatin1String("exit"))
        QVERIFY(!m_editor->isVisible());
    else if (way != QLatin1String("new"))
        QCOMPARE(Field("txtTitle"), way == QLatin1String("next") && !newCard ? QStringLiteral("Titolo 2")
                                    : way == QLatin1String("next")           ? QStringLiteral("Titolo 1")
                                                                             : QStringLiteral("Titolo 3"));
}

// Yes on a card that cannot be saved shows the save's own message and stays
// on the card with the edits; a window the recall came from stays open.
void TestCardEditorNav::failedSaveKeepsTheCard()
{
    // From the new card, Next shows card 1, which then gets an empty title, so the save refuses
    // it.
    Find<TPictureButton>(m_editor, "cmdNext")->click();
    Find<QLineEdit>(m_editor, "txtTitle")->clear();
    Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("cambiata"));
    // The ways run one after another on the same edited card. Each refusal has to leave everything
    // as it was, or the next round starts from a different state.
    for (const char *way : {"next", "new", "close", "search", "quick"}) {
        m_app->dialogs.Clear();
        const bool stillOpen = Leave(QLatin1String(way));
        // The question has to come before the save's warning. No answer is queued in this test, so
        // it relies on dialogs answering Yes by itself: the warning can follow only a Yes.
        QCOMPARE(m_app->dialogs.shown,
                 (QList<QPair<QString, QString>>{{"yesnocancel", kChanged},
                                                 {"warning", MissingFieldWarning(RequiredField::Title)}}));
        if (QLatin1String(way) == QLatin1String("search") || QLatin1String(way) == QLatin1String("quick"))
            QVERIFY(stillOpen);
        QVERIFY(m_editor->isVisible());
        QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("1"));
        QCOMPARE(Field("txtNotes"), QStringLiteral("cambiata"));
    }

    // A write that fails: the save's message, and still the card with its edits.
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("Nuovo titolo"));
    m_app->dialogs.Clear();
    {
        // Kept in a block of its own so that it is gone before the archive is read back below.
        TFileSizeLimit full;
        Leave(QStringLiteral("next"));
    }
    // Looks for the failure text anywhere in the list, while the next check fixes the question as
    // the first message.
    QVERIFY(m_app->dialogs.shown.contains(qMakePair(QStringLiteral("plain"), ArchiveAccessFailureText())));
    QCOMPARE(m_app->dialogs.shown.first(), qMakePair(QStringLiteral("yesnocancel"), kChanged));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("1"));
    QCOMPARE(Field("txtTitle"), QStringLiteral("Nuovo titolo"));
    // The failed write has to leave the stored card as it was, with its old title.
    QCOMPARE(DecodeField(ReadArchive(m_path).at(0).title), QStringLiteral("Titolo 1"));
}

// Supplies main with the application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestCardEditorNav)
#include "tst_cardeditor_nav.moc"
