/*
 * Tests the window that lists the cards still to be completed. It has no criteria: the list is
 * read from the archive as the window opens, so a test prepares the file first and then calls
 * Open, which presses the editor's button and runs the body while the window is up. Recalls are
 * judged by what the editor shows afterwards, and messages by what the fixture recorded. Rows
 * count from 0 in the sorted list, whereas the editor's position counts from 1 in the archive.
 */
#include "ReviewFixtures.h"
#include "UiFixtures.h"
#include "program/Coordinator.h"
#include "search/ResultLines.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/review/IncompleteCardsWindow.h"

#include "PrintSeams.h"
#include <QApplication>
#include <QScrollBar>

#include <QtTest>

#include <functional>

namespace {

// Only title, mark and creator vary; the date is fixed so that two cards with the same title give
// the same line. The creator does not appear in that line and serves to tell such cards apart.
TCard Card(const QString &title, const QString &completed, const QString &creator = QStringLiteral("Rossi"))
{
    CardTexts texts;
    texts.title = title;
    texts.category = QStringLiteral("Cucina");
    texts.creator = creator;
    texts.date = QStringLiteral("01/02/2025");
    texts.purpose = QStringLiteral("Scopo di ") + title;
    texts.completed = completed;
    return MakeCard(texts);
}

} // namespace

class TestIncompleteCardsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheCardsMarkedNo();
    void listIsBuiltAfreshAtEachOpening();
    void allCompletedGivesAnEmptyList();
    void missingArchiveWarnsUnreadableFailsSilently();
    void findStepsThroughTheList();
    void doubleClickRecallsTheLaterOfTwoEqualCards();
    void recallWithoutASelectionOnlyCloses();
    void recallFromADeletedArchiveWarns();
    void doubleClickOffTheLines_data();
    void doubleClickOffTheLines();
    void closeEmptiesTheList();

private:
    // Opens the window from the editor's button and runs the body while it is shown; what the
    // recall did to the editor can be checked afterwards.
    void Open(const std::function<void(TIncompleteCardsWindow &)> &body);

    TAppFixture *m_app = nullptr;
    TCardEditorWindow *m_editor = nullptr;
    QString m_path;
};

void TestIncompleteCardsWindow::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    m_path = m_app->folder.Path(QStringLiteral("Ricette.gpt"));
    // Cards 1, 3 and 6 end up in the list. Sorted, they are Arrosto, Arrosto, Zuppa, so row 2 is
    // card 1, and rows 0 and 1 stand for cards 3 and 6. Many tests below rely on these numbers.
    WriteArchive(m_path,
                 {Card(QStringLiteral("Zuppa"), QStringLiteral("No")),
                  Card(QStringLiteral("Pane"), QStringLiteral("S\u00EC")),
                  Card(QStringLiteral("Arrosto"), QStringLiteral("No ")), Card(QStringLiteral("Vuoto"), QString()),
                  Card(QStringLiteral("Minestra"), QStringLiteral("no")),
                  Card(QStringLiteral("Arrosto"), QStringLiteral("No"), QStringLiteral("Verdi"))});
    // A tab stands before the path while the file lies under the plain name, so the window has to
    // cope with padding at the front.
    m_editor->OpenArchive({QStringLiteral("\t") + m_path, QStringLiteral("Ricette")});
    m_editor->show();
}

void TestIncompleteCardsWindow::cleanup()
{
    // Only the fixture is deleted; the editor pointer is left alone and is set again by the next
    // init.
    delete m_app;
    m_app = nullptr;
}

void TestIncompleteCardsWindow::Open(const std::function<void(TIncompleteCardsWindow &)> &body)
{
    RunFromButton<TIncompleteCardsWindow>(Find<TPictureButton>(m_editor, "cmdIncompleteCards"), m_editor, body);
}

void TestIncompleteCardsWindow::listsTheCardsMarkedNo()
{
    Open([&](TIncompleteCardsWindow &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral(" Riepilogo schede prompt da completare"));
        QCOMPARE(window.size(), QSize(862, 560));
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        // "No" with a trailing blank is listed; an empty mark and "no" are not.
        const QStringList expected = {FormatResultLine(Card(QStringLiteral("Arrosto"), QStringLiteral("No"))),
                                      FormatResultLine(Card(QStringLiteral("Arrosto"), QStringLiteral("No"))),
                                      FormatResultLine(Card(QStringLiteral("Zuppa"), QStringLiteral("No")))};
        // Both Arrosto lines are expected although their creators differ, so equal lines are not
        // merged into one.
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->Lines(), expected);
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->SelectedIndex(), -1);
        QCOMPARE(window.focusWidget(), Find<QLineEdit>(&window, "txtFind"));
        QCOMPARE(Find<QLineEdit>(&window, "txtFind")->text(), QString());
        QCOMPARE(Find<QLabel>(&window, "lblRecallHint")->text(),
                 QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"));
        QVERIFY(QFontInfo(Find<TResultListView>(&window, "lstRecords")->font()).fixedPitch());
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCoreApplication::processEvents(); // the view lays its items out once the event loop runs
        QVERIFY(Find<TResultListView>(&window, "lstRecords")->horizontalScrollBar()->maximum() > 0);
        // Unlike the search results, this window has no label with the number of cards.
        QVERIFY(!window.findChild<QLabel *>(QStringLiteral("lblFound")));

        QStringList texts;
        for (QLabel *label : window.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("SCHEDE PROMPT DA COMPLETARE")));
        QVERIFY(texts.contains(QStringLiteral("Immettere una o pi\u00F9 parole consecutive presenti nella scheda in "
                                              "elenco da cercare e premere il pulsante Trova.")));
        QVERIFY(texts.contains(QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di "
                                              "ricerca, fare di nuovo clic su Trova.")));
        for (QWidget *control : window.findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control) ||
                qobject_cast<QAbstractItemView *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        QCOMPARE(m_app->dialogs.shown.size(), 0);
        SaveShot(&window, QStringLiteral("incomplete-cards"));
    });
}

void TestIncompleteCardsWindow::listIsBuiltAfreshAtEachOpening()
{
    Open([&](TIncompleteCardsWindow &window) {
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->Lines().size(), 3);
    });
    // The file changes between two openings without the editor being told. Seeing only the new
    // card proves that nothing is kept from the earlier list.
    WriteArchive(m_path, {Card(QStringLiteral("Nuova"), QStringLiteral("No"))});
    Open([&](TIncompleteCardsWindow &window) {
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->Lines(),
                 QStringList{FormatResultLine(Card(QStringLiteral("Nuova"), QStringLiteral("No")))});
    });
}

void TestIncompleteCardsWindow::allCompletedGivesAnEmptyList()
{
    WriteArchive(m_path, {Card(QStringLiteral("Pane"), QStringLiteral("S\u00EC")),
                          Card(QStringLiteral("Vino"), QStringLiteral("S\u00EC"))});
    Open([&](TIncompleteCardsWindow &window) {
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->model()->rowCount(), 0);
        // "pane" is the title of a card in the archive, but finding works on the listed lines
        // alone, and there are none.
        Find<QLineEdit>(&window, "txtFind")->setText(QStringLiteral("pane"));
        Find<QPushButton>(&window, "btnFind")->click();
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
        QCOMPARE(m_app->dialogs.LastText(),
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        QVERIFY(window.isVisible());
    });
}

void TestIncompleteCardsWindow::missingArchiveWarnsUnreadableFailsSilently()
{
    // Deleted, perhaps on another computer: said once, and not made again.
    QFile::remove(m_path);
    // No click is needed here: the archive is read during opening, so the warning is already
    // recorded when Open returns.
    Open([&](TIncompleteCardsWindow &window) {
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->model()->rowCount(), 0);
    });
    QVERIFY(!QFileInfo::exists(m_path));
    const QList<QPair<QString, QString>> gone{
        {QStringLiteral("warning"),
         QStringLiteral("Attenzione: l'archivio \"Ricette\" non esiste pi\u00F9: \u00E8 stato eliminato o spostato, "
                        "forse da un altro computer.")}};
    QCOMPARE(m_app->dialogs.shown, gone);
    // Empties the record so that the count at the end covers the second half of the test alone.
    m_app->dialogs.Clear();

    QFile::remove(m_path);
    // A folder in the archive's place makes reading fail although the path exists. In this case
    // the window opens with an empty list and says nothing, while the search window reports the
    // same state with a message.
    QVERIFY(QDir().mkdir(m_path));
    Open([&](TIncompleteCardsWindow &window) {
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->model()->rowCount(), 0);
        QCOMPARE(window.focusWidget(), Find<QLineEdit>(&window, "txtFind"));
    });
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestIncompleteCardsWindow::findStepsThroughTheList()
{
    Open([&](TIncompleteCardsWindow &window) {
        QTest::keyClicks(Find<QLineEdit>(&window, "txtFind"), QStringLiteral("arrosto"));
        QTest::keyClick(Find<QLineEdit>(&window, "txtFind"), Qt::Key_Enter);
        QCOMPARE(window.focusWidget(), Find<QPushButton>(&window, "btnFind"));
        // Enter in the find field has only moved the focus to the button; no line is selected
        // until the button is pressed.
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->SelectedIndex(), -1);
        Find<QPushButton>(&window, "btnFind")->click();
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->SelectedIndex(), 0);
        Find<QPushButton>(&window, "btnFind")->click();
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->SelectedIndex(), 1);
        Find<QPushButton>(&window, "btnFind")->click();
        // After the last match the search wraps round: rows 0, 1 and then 0 again, passing over
        // Zuppa in row 2.
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->SelectedIndex(), 0);
        Find<QLineEdit>(&window, "txtFind")->setText(QStringLiteral("ZUPPA"));
        Find<QPushButton>(&window, "btnFind")->click();
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->SelectedIndex(), 2);
        Find<QLineEdit>(&window, "txtFind")->setText(QStringLiteral("assente"));
        Find<QPushButton>(&window, "btnFind")->click();
        // A text that is not found leaves the selection where it was, without a message.
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->SelectedIndex(), 2);
        QCOMPARE(m_app->dialogs.shown.size(), 0);
    });
}

void TestIncompleteCardsWindow::doubleClickRecallsTheLaterOfTwoEqualCards()
{
    Open([&](TIncompleteCardsWindow &window) {
        DoubleClickRow(Find<TResultListView>(&window, "lstRecords"), 0); // "Arrosto", cards 3 and 6 give the same line
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("6"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Arrosto"));
    // Verdi is the creator of card 6; card 3 would have shown Rossi.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtCreator")->text(), QStringLiteral("Verdi"));
    QVERIFY(!Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());

    // Enter on a selected line recalls it too, for those who use the keyboard.
    Open([&](TIncompleteCardsWindow &window) {
        Find<TResultListView>(&window, "lstRecords")->setFocus();
        // Row 2 is Zuppa, the first card of the archive, hence position 1 below.
        Find<TResultListView>(&window, "lstRecords")->SelectIndex(2);
        QTest::keyClick(Find<TResultListView>(&window, "lstRecords"), Qt::Key_Return);
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("1"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Zuppa"));
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

// The list was read, then the archive was deleted (perhaps on another
// computer): the recall says so once, the editor keeps its card, and nothing
// is made in the archive's place.
void TestIncompleteCardsWindow::recallFromADeletedArchiveWarns()
{
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("in corso"));
    Open([&](TIncompleteCardsWindow &window) {
        // Makes sure the list was filled before the file goes, so that the warning comes from the
        // recall and not from the opening.
        QVERIFY(Find<TResultListView>(&window, "lstRecords")->model()->rowCount() > 0);
        QFile::remove(m_path);
        DoubleClickRow(Find<TResultListView>(&window, "lstRecords"), 0);
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{
                 {QStringLiteral("warning"),
                  QStringLiteral("Attenzione: l'archivio \"Ricette\" non esiste pi\u00F9: \u00E8 stato eliminato o "
                                 "spostato, forse da un altro computer.")}}));
    // The marker typed at the start is still there: a failed recall must not touch the card being
    // edited.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("in corso"));
    QVERIFY(!QFileInfo::exists(m_path));
}

void TestIncompleteCardsWindow::recallWithoutASelectionOnlyCloses()
{
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("in corso"));
    Open([&](TIncompleteCardsWindow &window) {
        // The signal is sent by hand with an invalid index while no line is selected, a case that
        // a click on a line cannot produce.
        emit Find<TResultListView>(&window, "lstRecords")->doubleClicked(QModelIndex());
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("in corso"));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestIncompleteCardsWindow::doubleClickOffTheLines_data()
{
    QTest::addColumn<int>("selected"); // -1: none
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("position");
    // Row 2 holds Zuppa, which is card 1. The double-click misses the lines, but the selected one
    // is recalled all the same.
    QTest::newRow("a line selected") << 2 << "Zuppa"
                                     << "1";
    // With nothing selected there is nothing to recall, so the typed title stays and the position
    // remains empty.
    QTest::newRow("no line selected") << -1 << "in corso"
                                      << "";
}

void TestIncompleteCardsWindow::doubleClickOffTheLines()
{
    QFETCH(int, selected);
    QFETCH(QString, title);
    QFETCH(QString, position);
    auto *txtTitle = Find<QLineEdit>(m_editor, "txtTitle");
    txtTitle->setText(QStringLiteral("in corso"));
    // The typed title is dropped when a card replaces it.
    m_app->dialogs.threeWayAnswers = {TYesNoCancel::No};
    Open([&](TIncompleteCardsWindow &window) {
        auto *list = Find<TResultListView>(&window, "lstRecords");
        QCOMPARE(list->model()->rowCount(), 3);
        // Selecting through the selection model changes the selection without moving the current
        // index, so the recall has to go by the selection.
        if (selected >= 0)
            list->selectionModel()->select(list->model()->index(selected, 0), QItemSelectionModel::ClearAndSelect);
        // Below the last line, where the list is empty.
        const QPoint below(20, list->viewport()->height() - 10);
        // Guards the test itself: if the lines reached down to this point, the double-click would
        // hit one and prove nothing.
        QVERIFY(!list->indexAt(below).isValid());
        DoubleClickAt(list, below);
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(txtTitle->text(), title);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), position);
    // The one dialog is the question about the typed title, answered with No above. Without a
    // recall nothing is replaced, so it is not asked.
    QCOMPARE(m_app->dialogs.shown.size(), selected >= 0 ? 1 : 0);
}

void TestIncompleteCardsWindow::closeEmptiesTheList()
{
    // Records print requests in place of the real dialog and sends the output to a file in the
    // temporary folder, which is removed when the test ends.
    TPrintSeams printing;
    QTemporaryDir out;
    printing.pdf = out.filePath(QStringLiteral("riepilogo.pdf"));
    Open([&](TIncompleteCardsWindow &window) {
        // Escape does what Chiudi does.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->model()->rowCount(), 0);
    });
    Open([&](TIncompleteCardsWindow &window) {
        // Taken before printing, to show afterwards that the list was neither emptied nor read
        // again with another result.
        const int listed = Find<TResultListView>(&window, "lstRecords")->model()->rowCount();
        Find<QPushButton>(&window, "btnPrint")->click(); // prints the list as it stands and stays open
        QVERIFY(window.isVisible());
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->model()->rowCount(), listed);
        QCOMPARE(printing.dialogs, 1);
        QCOMPARE(printing.lastOwner, static_cast<QWidget *>(&window));
        QCOMPARE(printing.lastLayout.orientation(), QPageLayout::Landscape);
        // A file with content proves that printing went through to the end and did not stop after
        // the dialog.
        QVERIFY(QFileInfo(printing.pdf).size() > 0);
        Find<QPushButton>(&window, "btnClose")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(Find<TResultListView>(&window, "lstRecords")->model()->rowCount(), 0);
    });
}

// Creates the QApplication that the widgets need and runs the slots above; the .moc include that
// follows supplies the meta-object code for the class defined here.
QTEST_MAIN(TestIncompleteCardsWindow)
#include "tst_incompletecardswindow.moc"
