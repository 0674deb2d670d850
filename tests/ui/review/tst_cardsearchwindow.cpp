/*
 * Drives the card search window the way a user does, with clicks, keys and typed text, and checks
 * what it shows, which card it hands back and which messages appear. Before each test a new
 * archive is written to the fixture's folder and opened in the editor. A test body then normally
 * runs inside Open while the search is modal, and effects on the editor are checked after Open
 * returns. Messages are not clicked away by hand: the fixture records them in dialogs.shown, so a
 * test can also prove that none appeared. The expected numbers throughout are 1-based positions in
 * the list that Cards returns.
 */
#include "ReviewFixtures.h"
#include "UiFixtures.h"
#include "program/Coordinator.h"
#include "search/ResultLines.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/review/CardSearchWindow.h"

#include "PrintSeams.h"
#include <QApplication>
#include <QScrollBar>

#include <QtTest>

#include <functional>

namespace {

const QString kNotApplicable = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// Derives the prompt from the title and the notes from the creator, so one call fills every text
// the tests look for. With creator "Verdi" the notes read "Note di Verdi", which is what the
// criterion "di verdi" later hits.
TCard Card(const QString &title, const QString &creator, const QString &date, const QString &completed,
           const QString &category = QStringLiteral("Cucina"), const QString &purpose = QStringLiteral("Cena"))
{
    CardTexts texts;
    texts.title = title;
    texts.category = category;
    texts.creator = creator;
    texts.date = date;
    texts.prompt = QStringLiteral("Testo di ") + title + QStringLiteral("\r\n");
    texts.purpose = purpose;
    texts.notes = QStringLiteral("Note di ") + creator;
    texts.completed = completed;
    return MakeCard(texts);
}

// Six cards; the first and the last give the same result line.
QList<TCard> Cards()
{
    // The order is part of the contract: data rows and recall checks name cards by position, so
    // new cards belong at the end and even there change the totals. Cards 1 and 6 differ in
    // creator and completed mark, which is how a test tells which of the two was recalled. Card 5
    // has an empty mark, and card 2 a date that no calendar has.
    return {Card(QStringLiteral("Ricette per la cena"), QStringLiteral("Rossi"), QStringLiteral("05/03/2024"),
                 QStringLiteral("No")),
            Card(QStringLiteral("zuppa di verdure"), QStringLiteral("Bianchi"), QStringLiteral("31/02/2023"),
                 QStringLiteral("S\u00EC")),
            Card(QStringLiteral("Ricette dolci"), QStringLiteral("Bianchi"), QStringLiteral("10/11/2024"),
                 QStringLiteral("No ")),
            Card(QStringLiteral("\u00C8ra glaciale"), QStringLiteral("Verdi"), QStringLiteral("01/01/2022"),
                 QStringLiteral("S\u00EC"), QStringLiteral("Storia"), QStringLiteral("Lezione")),
            Card(QStringLiteral("ricette veloci"), QStringLiteral("Rossi"), QStringLiteral("12/12/2023"), QString()),
            Card(QStringLiteral("Ricette per la cena"), QStringLiteral("Verdi"), QStringLiteral("05/03/2024"),
                 QStringLiteral("S\u00EC"))};
}

// The sorted lines of the cards with the given 1-based positions.
QStringList LinesOf(const QList<int> &positions)
{
    // Expected lines come from the same FormatResultLine and SortResultLines that are included
    // from the search code, so a comparison pins which cards were found, not the layout of a line.
    // Since the result is sorted, the order of the given positions does not matter; a position
    // outside 1 to 6 would break at().
    QStringList lines;
    for (int position : positions)
        lines << FormatResultLine(Cards().at(position - 1));
    SortResultLines(lines);
    return lines;
}

// Gives the first row whose line starts with the title followed by a blank, or -1. The blank keeps
// a title from matching a longer word that merely begins with it, and the comparison respects
// case. For two equal lines, which sorting puts next to each other, this is the upper one.
int RowOf(TCardSearchWindow &search, const QString &title)
{
    const QStringList &lines = Find<TResultListView>(&search, "lstRecords")->Lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(title + QLatin1Char(' ')))
            return i;
    }
    return -1;
}
} // namespace

// QtTest runs each private slot as a test, with init and cleanup around every test and every data
// row, so no test sees an archive that another one changed. A slot ending in _data is not a test
// itself but supplies the rows for the slot it is named after.
class TestCardSearchWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnTheCriteriaPanel();
    void enterCyclesThroughTheCriteria();
    void searchListsSortedLinesAndTheirCount_data();
    void searchListsSortedLinesAndTheirCount();
    void waitingLabelIsOnScreenBeforeTheScan();
    void failedSearchKeepsTheCriteriaPanel();
    void missingArchiveIsSaidToBeGone();
    void doubleClickRecallsTheLaterOfTwoEqualCards();
    void recallNeedsTheEditorContext_data();
    void recallNeedsTheEditorContext();
    void recallOfALineNoLongerInTheArchive();
    void findStepsThroughTheList();
    void findOnAnEmptyListSaysSo();
    void listLook();
    void closingEmptiesTheList();

private:
    // Opens the search from the editor's button and runs body while it is modal.
    void Open(const std::function<void(TCardSearchWindow &)> &body);
    // Fills in the title criterion alone; text already in the other criteria stays and still
    // narrows the search.
    void Search(TCardSearchWindow &search, const QString &title);

    // Created in init and deleted in cleanup. It supplies the temporary folder and the recorded
    // dialogs.
    TAppFixture *m_app = nullptr;
    // Fetched from Windows() for each test and not deleted by this class.
    TCardEditorWindow *m_editor = nullptr;
    // The plain path of the archive on disk, without the blanks that init adds when it opens it.
    QString m_path;
};

void TestCardSearchWindow::init()
{
    // The fixture has to exist first, because its folder gives the archive its path.
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    m_path = m_app->folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(m_path, Cards());
    // The path is handed over with two trailing blanks while the file lies under the plain name,
    // so each test that finds cards also shows that the padding is tolerated.
    m_editor->OpenArchive({m_path + QStringLiteral("  "), QStringLiteral("Ricette")});
    m_editor->show();
}

void TestCardSearchWindow::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

void TestCardSearchWindow::Open(const std::function<void(TCardSearchWindow &)> &body)
{
    RunFromButton<TCardSearchWindow>(Find<TPictureButton>(m_editor, "cmdSearch"), m_editor, body);
}

void TestCardSearchWindow::Search(TCardSearchWindow &search, const QString &title)
{
    Find<QLineEdit>(&search, "txtTitle")->setText(title);
    Find<QPushButton>(&search, "btnSearch")->click();
}

void TestCardSearchWindow::opensOnTheCriteriaPanel()
{
    // Looks at the window before any search has run, including the parts that are still hidden.
    Open([&](TCardSearchWindow &search) {
        QCOMPARE(search.windowTitle(), QStringLiteral(" Trova prompt in archivio"));
        QCOMPARE(search.size(), QSize(862, 560));
        QVERIFY(search.isModal());
        // Without the title bar's close button, the window is left through its own buttons, Escape
        // or a recall.
        QVERIFY(!(search.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(search.Opener(), TSearchOpener::Editor);
        QCOMPARE(search.CriteriaCount(), 0);
        QVERIFY(Find<QWidget>(&search, "panCriteria")->isVisible());
        QVERIFY(!Find<QWidget>(&search, "panContainer")->isVisible());
        // Both panels cover the same rectangle, so showing one and hiding the other swaps the view
        // in place.
        QCOMPARE(Find<QWidget>(&search, "panCriteria")->geometry(), Find<QWidget>(&search, "panContainer")->geometry());
        QVERIFY(!Find<QLabel>(&search, "lblWait")->isVisible());
        QCOMPARE(Find<QLabel>(&search, "lblWait")->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));
        // The text before any search has no full stop, whereas a search that finds nothing gives
        // "0 schede." with one. The two states can thus be told apart.
        QCOMPARE(Find<QLabel>(&search, "lblFound")->text(), QStringLiteral("Il presente riepilogo contiene 0 schede"));
        QCOMPARE(Find<QLabel>(&search, "lblRecallHint")->text(),
                 QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"));

        // Asking the window for its focus widget, rather than the application, works even when the
        // window is not the active one.
        QCOMPARE(search.focusWidget(), Find<QLineEdit>(&search, "txtTitle"));
        // The highlight behind a criterion follows the focus, so just the title's may be visible
        // at this point.
        QVERIFY(Find<TGradientPanel>(&search, "effTitle")->isVisible());
        for (QWidget *other : {Find<TGradientPanel>(&search, "effCategory"),
                               Find<TGradientPanel>(&search, "effCreator"), Find<TGradientPanel>(&search, "effDate"),
                               Find<TGradientPanel>(&search, "effPurpose"), Find<TGradientPanel>(&search, "effNotes")})
            QVERIFY(!other->isVisible());
        QCOMPARE(Find<QLineEdit>(&search, "txtDate")->accessibleName(), QStringLiteral("Data creazione (gg/mm/aaaa)"));
        QCOMPARE(Find<QLabel>(&search, "lblDate")->text(), QStringLiteral("Data creazione (gg/mm/aaaa):"));
        // 32767 is QLineEdit's own default, meaning that no tighter limit is set on the criterion.
        QCOMPARE(Find<QLineEdit>(&search, "txtTitle")->maxLength(), 32767);

        // The pictures carry their wording as real text.
        QStringList texts;
        // findChildren also returns children that are hidden, which is why the wording of the
        // results panel can be checked before a search has shown it.
        for (QLabel *label : search.findChildren<QLabel *>())
            texts << label->text();
        for (const QString &line :
             {QStringLiteral("Immettere nei campi prescelti una o pi\u00F9 parole consecutive presenti nelle schede "
                             "da trovare e premere il pulsante Cerca."),
              QStringLiteral("Lasciare in bianco tutti gli altri campi."),
              QStringLiteral("Per ogni ricerca \u00E8 possibile utilizzare uno o pi\u00F9 campi contemporaneamente."),
              QStringLiteral("RISULTATI DI RICERCA"),
              QStringLiteral("Immettere una o pi\u00F9 parole consecutive presenti nella scheda in elenco da cercare "
                             "e premere il pulsante Trova."),
              QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, fare di "
                             "nuovo clic su Trova.")})
            QVERIFY2(texts.contains(line), qPrintable(line));

        // Everything a user can act on has a name a screen reader can say.
        for (QWidget *control : search.findChildren<QWidget *>()) {
            // Only line edits, buttons and item views need a name here; labels and plain panels
            // are passed over. On failure the object name is printed, to tell which control lacks
            // one.
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control) ||
                qobject_cast<QAbstractItemView *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        QCOMPARE(Find<QPushButton>(&search, "btnSearch")->text(), QStringLiteral("Cerca"));
        QCOMPARE(Find<QAbstractButton>(&search, "btnCancel")->text(), QStringLiteral("Chiudi"));
        Find<QLineEdit>(&search, "txtCategory")->setFocus();
        SaveShot(&search, QStringLiteral("card-search-criteria"));
    });
}

void TestCardSearchWindow::enterCyclesThroughTheCriteria()
{
    // Enter moves from one criterion to the next and from the last back to the first. The ring
    // starts with the category because the title already has the focus when the window opens, so
    // the sixth key press lands on the title again.
    Open([&](TCardSearchWindow &search) {
        const QList<QLineEdit *> ring = {
            Find<QLineEdit>(&search, "txtCategory"), Find<QLineEdit>(&search, "txtCreator"),
            Find<QLineEdit>(&search, "txtDate"),     Find<QLineEdit>(&search, "txtPurpose"),
            Find<QLineEdit>(&search, "txtNotes"),    Find<QLineEdit>(&search, "txtTitle")};
        // Must stay in the same order as the ring above, since the loop pairs the two lists by
        // index.
        const QList<QWidget *> highlights = {
            Find<TGradientPanel>(&search, "effCategory"), Find<TGradientPanel>(&search, "effCreator"),
            Find<TGradientPanel>(&search, "effDate"),     Find<TGradientPanel>(&search, "effPurpose"),
            Find<TGradientPanel>(&search, "effNotes"),    Find<TGradientPanel>(&search, "effTitle")};
        Find<QLineEdit>(&search, "txtTitle")->setText(QStringLiteral("ricette"));
        for (int i = 0; i < ring.size(); ++i) {
            // Odd steps use the keypad's Enter and even ones the main Return key, so both are
            // covered. The first Return goes from title to category, the next Enter from category
            // to creator. The key is sent to whatever really has the focus, so a wrong step is
            // noticed at once.
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Enter : Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), ring.at(i));
            for (int h = 0; h < highlights.size(); ++h)
                QCOMPARE(highlights.at(h)->isVisible(), h == i);
        }
        // Enter never searches.
        QVERIFY(Find<QWidget>(&search, "panCriteria")->isVisible());
        // The title holds text by now, yet the count is still 0: it changes with a search, not
        // with typing.
        QCOMPARE(search.CriteriaCount(), 0);
        QCOMPARE(Find<QLineEdit>(&search, "txtTitle")->text(), QStringLiteral("ricette"));
    });
}

void TestCardSearchWindow::searchListsSortedLinesAndTheirCount_data()
{
    // The six texts must keep the order of the edits list in the test, which fills the fields by
    // index.
    QTest::addColumn<QStringList>("criteria"); // title, category, creator, date, purpose, notes
    // Positions in Cards, counted from 1.
    QTest::addColumn<QList<int>>("cards");
    // How many criteria the window should count, as text, because the test turns the number into a
    // string before comparing.
    QTest::addColumn<QString>("given");
    const QString none;
    // With nothing to narrow the search, every card is listed.
    QTest::newRow("no criterion") << QStringList{none, none, none, none, none, none} << QList<int>{1, 2, 3, 4, 5, 6}
                                  << "0";
    // Two blanks or a tab count as an empty criterion: neither filters anything nor raises the
    // count.
    QTest::newRow("blank criteria") << QStringList{QStringLiteral("  "), QStringLiteral("\t"), none, none, none, none}
                                    << QList<int>{1, 2, 3, 4, 5, 6} << "0";
    // A part of a word is enough and case is ignored: cards 1, 3 and 6 have "Ricette" and card 5
    // has "ricette".
    QTest::newRow("ricett") << QStringList{QStringLiteral("ricett"), none, none, none, none, none}
                            << QList<int>{1, 3, 5, 6} << "1";
    // Criteria are combined with "and". The title alone would give 1, 3, 5 and 6; the creator
    // Rossi leaves 1 and 5.
    QTest::newRow("RICETT and Rossi")
        << QStringList{QStringLiteral("RICETT"), none, QStringLiteral("Rossi"), none, none, none} << QList<int>{1, 5}
        << "2";
    // Dates are matched as text too, so a fragment finds 05/03/2024 twice and 10/11/2024 once.
    QTest::newRow("/2024") << QStringList{none, none, none, QStringLiteral("/2024"), none, none} << QList<int>{1, 3, 6}
                           << "1";
    // A day that does not exist is still found, which would fail if the criterion were read as a
    // real date.
    QTest::newRow("31/02") << QStringList{none, none, none, QStringLiteral("31/02"), none, none} << QList<int>{2}
                           << "1";
    // Ignoring case does not extend to accented letters, so "Èra glaciale" is missed. The
    // criterion still counts, hence 1 with an empty list.
    QTest::newRow("\u00E8 does not find \u00C8")
        << QStringList{QStringLiteral("\u00E8ra"), none, none, none, none, none} << QList<int>{} << "1";
    // Three partial texts hit "Storia", "Lezione" and "Note di Verdi". Card 6 has the same notes
    // but the category Cucina, so only card 4 is left.
    QTest::newRow("category, purpose and notes")
        << QStringList{none, QStringLiteral("stor"), none, none, QStringLiteral("LEZ"), QStringLiteral("di verdi")}
        << QList<int>{4} << "3";
}

void TestCardSearchWindow::searchListsSortedLinesAndTheirCount()
{
    QFETCH(QStringList, criteria);
    QFETCH(QList<int>, cards);
    QFETCH(QString, given);
    Open([&](TCardSearchWindow &search) {
        // Same order as the criteria column; swapping two entries would put a text into the wrong
        // field without any error.
        const QList<QLineEdit *> edits = {
            Find<QLineEdit>(&search, "txtTitle"),   Find<QLineEdit>(&search, "txtCategory"),
            Find<QLineEdit>(&search, "txtCreator"), Find<QLineEdit>(&search, "txtDate"),
            Find<QLineEdit>(&search, "txtPurpose"), Find<QLineEdit>(&search, "txtNotes")};
        for (int i = 0; i < edits.size(); ++i)
            edits.at(i)->setText(criteria.at(i));
        Find<QPushButton>(&search, "btnSearch")->click();
        QCOMPARE(m_app->dialogs.shown.size(), 0);
        QCOMPARE(QString::number(search.CriteriaCount()), given);
        QVERIFY(Find<QWidget>(&search, "panContainer")->isVisible());
        QVERIFY(!Find<QWidget>(&search, "panCriteria")->isVisible());
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->Lines(), LinesOf(cards));
        // Checked apart from Lines(), so that the rows the view displays agree with the stored
        // lines.
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->model()->rowCount(), cards.size());
        QCOMPARE(Find<QLabel>(&search, "lblFound")->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(cards.size()));
        // After a search the find field is empty and has the focus, ready for typing.
        QCOMPARE(Find<QLineEdit>(&search, "txtFind")->text(), QString());
        QCOMPARE(search.focusWidget(), Find<QLineEdit>(&search, "txtFind"));
    });
}

void TestCardSearchWindow::waitingLabelIsOnScreenBeforeTheScan()
{
    Open([&](TCardSearchWindow &search) {
        // Press and release are sent apart to get a look in between: the press shows the label,
        // and the search itself runs with the release.
        QTest::mousePress(Find<QPushButton>(&search, "btnSearch"), Qt::LeftButton);
        QVERIFY(Find<QLabel>(&search, "lblWait")->isVisible());
        QTest::mouseRelease(Find<QPushButton>(&search, "btnSearch"), Qt::LeftButton);
        QVERIFY(Find<QWidget>(&search, "panContainer")->isVisible());
        QVERIFY(!Find<QLabel>(&search, "lblWait")->isVisible()); // it went with its panel
    });
    // Pressed from the keyboard, the label is painted inside the click itself,
    // before the scan keeps the event loop busy.
    Open([&](TCardSearchWindow &search) {
        // Gathered with "or" over several paints, so one paint at the right moment is enough and
        // later ones cannot undo it.
        bool paintedWhileSearching = false;
        // A local class cannot carry Q_OBJECT, but overriding eventFilter does not need it.
        // Returning false lets each event go on to the label, which is painted as usual.
        class PaintSpy : public QObject {
        public:
            std::function<void()> onPaint;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    onPaint();
                return false;
            }
        } spy;
        // A paint counts only while the criteria panel is still visible, that is, before the
        // results take its place.
        spy.onPaint = [&] { paintedWhileSearching |= Find<QWidget>(&search, "panCriteria")->isVisible(); };
        QCoreApplication::processEvents(); // settle the first paint
        Find<QLabel>(&search, "lblWait")->installEventFilter(&spy);
        Find<QPushButton>(&search, "btnSearch")->setFocus();
        // keyClick sends press and release in one call and leaves no gap to look into, which is
        // why the paints are watched through the filter.
        QTest::keyClick(Find<QPushButton>(&search, "btnSearch"), Qt::Key_Space);
        Find<QLabel>(&search, "lblWait")->removeEventFilter(&spy);
        QVERIFY(Find<QWidget>(&search, "panContainer")->isVisible());
        QVERIFY(paintedWhileSearching);
    });
}

void TestCardSearchWindow::failedSearchKeepsTheCriteriaPanel()
{
    QFile::remove(m_path);
    // A folder under the archive's name exists but cannot be read as a file. That leads to the
    // access message, while a path with nothing there gives the warning tested in
    // missingArchiveIsSaidToBeGone.
    QVERIFY(QDir().mkdir(m_path)); // a folder where the archive should be
    Open([&](TCardSearchWindow &search) {
        QTest::mousePress(Find<QPushButton>(&search, "btnSearch"), Qt::LeftButton);
        QTest::mouseRelease(Find<QPushButton>(&search, "btnSearch"), Qt::LeftButton);
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
        QCOMPARE(m_app->dialogs.LastText(),
                 QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                                "possedere i privilegi di scrittura nella cartella di installazione del programma."));
        QVERIFY(Find<QWidget>(&search, "panCriteria")->isVisible());
        QVERIFY(!Find<QWidget>(&search, "panContainer")->isVisible());
        // The label usually disappears together with its panel; as the panel stays after a
        // failure, so does the label.
        QVERIFY(Find<QLabel>(&search, "lblWait")->isVisible());
        SaveShot(&search, QStringLiteral("card-search-failed"));

        // The user can try again once the archive is readable.
        QVERIFY(QDir().rmdir(m_path));
        // Possible only after rmdir, as no file can be created where a folder of that name stands.
        // The search is then repeated in the same open window.
        WriteArchive(m_path, Cards());
        Search(search, QStringLiteral("dolci"));
        QVERIFY(Find<QWidget>(&search, "panContainer")->isVisible());
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->Lines(), LinesOf({3}));
    });
}

// Deleted, perhaps on another computer, while the search window was open: one
// warning, the criteria stay, and the archive is not made again.
void TestCardSearchWindow::missingArchiveIsSaidToBeGone()
{
    Open([&](TCardSearchWindow &search) {
        // Deleted inside the body, so the window has opened with the archive still in place and
        // first notices the loss when searching.
        QFile::remove(m_path);
        Find<QPushButton>(&search, "btnSearch")->click();
        // Comparing the whole record checks number, kind and text together: a second message would
        // fail here as well.
        QCOMPARE(m_app->dialogs.shown,
                 (QList<QPair<QString, QString>>{
                     {QStringLiteral("warning"),
                      QStringLiteral("Attenzione: l'archivio \"Ricette\" non esiste pi\u00F9: \u00E8 stato eliminato o "
                                     "spostato, forse da un altro computer.")}}));
        QVERIFY(Find<QWidget>(&search, "panCriteria")->isVisible());
        QVERIFY(!Find<QWidget>(&search, "panContainer")->isVisible());
    });
    QVERIFY(!QFileInfo::exists(m_path));
}

void TestCardSearchWindow::doubleClickRecallsTheLaterOfTwoEqualCards()
{
    Open([&](TCardSearchWindow &search) {
        Find<QPushButton>(&search, "btnSearch")->click();
        // The upper of the two equal lines is the one double-clicked, yet card 6 is expected
        // below. The recall therefore goes by the line's text and not by its row, and the later
        // card wins.
        const int row = RowOf(search, QStringLiteral("Ricette per la cena"));
        QVERIFY(row >= 0);
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->Lines().at(row + 1),
                 Find<TResultListView>(&search, "lstRecords")->Lines().at(row)); // two equal lines
        DoubleClickRow(Find<TResultListView>(&search, "lstRecords"), row);
        QVERIFY(!search.isVisible());
        // A recall empties the list just as closing does.
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->model()->rowCount(), 0);
    });
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("6"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Ricette per la cena"));
    // The creator gives the proof: card 1, with the same line, has Rossi.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtCreator")->text(), QStringLiteral("Verdi"));
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QStringLiteral("Testo di Ricette per la cena\r\n"));
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompleted")->isChecked());
    QCOMPARE(m_app->dialogs.shown.size(), 0);

    // Recalls card 5, whose completed mark is empty, right after card 6 has ticked the editor's
    // box.
    Open([&](TCardSearchWindow &search) {
        Search(search, QStringLiteral("veloci"));
        DoubleClickRow(Find<TResultListView>(&search, "lstRecords"), 0);
    });
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("5"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("ricette veloci"));
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompleted")->isChecked()); // an empty mark leaves the box as it was
}

void TestCardSearchWindow::recallNeedsTheEditorContext_data()
{
    QTest::addColumn<bool>("fromEditor");
    QTest::newRow("opened by the editor") << true;
    QTest::newRow("opened by another window") << false;
}

// The search window alone: it announces the recalled card only when the editor opened it.
void TestCardSearchWindow::recallNeedsTheEditorContext()
{
    QFETCH(bool, fromEditor);
    QWidget owner;
    TCardSearchWindow search(&owner);
    // Here no editor provides the path and the opener, so both are set by hand before the search.
    search.SetArchivePath(m_path);
    search.SetOpener(fromEditor ? TSearchOpener::Editor : TSearchOpener::Nobody);
    // The signal belongs to the base class TReviewWindow, so its address is taken from there.
    QSignalSpy recalled(&search, &TReviewWindow::cardRecalled);
    search.show();
    Search(search, QStringLiteral("dolci"));
    DoubleClickRow(Find<TResultListView>(&search, "lstRecords"), 0);
    QVERIFY(!search.isVisible());
    // The window closes in both cases; the opener decides only whether the card is announced.
    QCOMPARE(recalled.count(), fromEditor ? 1 : 0);
    if (fromEditor) {
        // The second argument is the 1-based position, the first the card itself. Its title is
        // stored encoded and must go through DecodeField before it can be compared.
        QCOMPARE(recalled.at(0).at(1).toInt(), 3);
        QCOMPARE(DecodeField(recalled.at(0).at(0).value<TCard>().title), QStringLiteral("Ricette dolci"));
    }
}

void TestCardSearchWindow::recallOfALineNoLongerInTheArchive()
{
    // Typed text serves as a marker: if it is still there at the end, no card was loaded over it.
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("in corso"));
    Open([&](TCardSearchWindow &search) {
        Search(search, QStringLiteral("dolci"));
        // The archive is replaced behind the open window, whose list still shows "Ricette dolci".
        // The recall finds no card for that line and closes without a message.
        WriteArchive(m_path, {Card(QStringLiteral("Altro"), QStringLiteral("Rossi"), QString(), QStringLiteral("No"))});
        DoubleClickRow(Find<TResultListView>(&search, "lstRecords"), 0);
        QVERIFY(!search.isVisible());
    });
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("in corso"));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCardSearchWindow::findStepsThroughTheList()
{
    Open([&](TCardSearchWindow &search) {
        Find<QPushButton>(&search, "btnSearch")->click();
        const QStringList &lines = Find<TResultListView>(&search, "lstRecords")->Lines();
        // -1 means that no line is selected, so the first find starts at the top.
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->SelectedIndex(), -1);
        // Capitals and a trailing blank: the case is ignored, and the blank matches the one after
        // the word in the titles.
        QTest::keyClicks(Find<QLineEdit>(&search, "txtFind"), QStringLiteral("RICETTE "));
        QTest::keyClick(Find<QLineEdit>(&search, "txtFind"), Qt::Key_Return); // to the button, without pressing it
        QCOMPARE(search.focusWidget(), Find<QPushButton>(&search, "btnFind"));
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->SelectedIndex(), -1);
        QTest::keyClick(Find<QPushButton>(&search, "btnFind"), Qt::Key_Return);
        const int first = Find<TResultListView>(&search, "lstRecords")->SelectedIndex();
        QVERIFY(lines.at(first).startsWith(QStringLiteral("Ricette dolci")));
        // The second click goes on from the selected line, so it reaches "Ricette per la cena",
        // which is sorted after "Ricette dolci".
        Find<QPushButton>(&search, "btnFind")->click();
        QVERIFY(lines.at(Find<TResultListView>(&search, "lstRecords")->SelectedIndex())
                    .startsWith(QStringLiteral("Ricette per")));
        SaveShot(&search, QStringLiteral("card-search-results"));
    });
}

void TestCardSearchWindow::findOnAnEmptyListSaysSo()
{
    Open([&](TCardSearchWindow &search) {
        Search(search, QStringLiteral("nessuna scheda"));
        QCOMPARE(Find<QLabel>(&search, "lblFound")->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
        // The find text is filled in, so the message can come only from the list being empty.
        Find<QLineEdit>(&search, "txtFind")->setText(QStringLiteral("ricette"));
        Find<QPushButton>(&search, "btnFind")->click();
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
        QCOMPARE(m_app->dialogs.LastText(), kNotApplicable);
        QVERIFY(search.isVisible());
    });
}

void TestCardSearchWindow::listLook()
{
    Open([&](TCardSearchWindow &search) {
        Find<QPushButton>(&search, "btnSearch")->click();
        TResultListView *list = Find<TResultListView>(&search, "lstRecords");
        // QFontInfo describes the font really in use, whereas the widget's font only tells what
        // was asked for.
        QVERIFY(QFontInfo(list->font()).fixedPitch());
        QCOMPARE(list->font().pixelSize(), 12);
        QVERIFY(list->uniformItemSizes());
        QCOMPARE(list->sizeHintForIndex(list->model()->index(0, 0)).width(), TResultListView::kItemWidth);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // A maximum above 0 means that the lines are wider than the view, so the scroll bar has
        // something to scroll.
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
    });
}

void TestCardSearchWindow::closingEmptiesTheList()
{
    // Takes the place of the real print dialog: it counts the requests, keeps the owner and page
    // layout, and has the output written to the given file. It must outlive the Open calls below.
    TPrintSeams printing;
    QTemporaryDir out;
    printing.pdf = out.filePath(QStringLiteral("riepilogo.pdf"));
    Open([&](TCardSearchWindow &search) {
        // Escape does what the criteria's Annulla does.
        QTest::keyClick(&search, Qt::Key_Escape);
        QVERIFY(!search.isVisible());
    });
    Open([&](TCardSearchWindow &search) {
        Find<QPushButton>(&search, "btnSearch")->click();
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->model()->rowCount(), 6);
        // On the results, Escape does what Chiudi does: the list is emptied.
        QTest::keyClick(&search, Qt::Key_Escape);
        QVERIFY(!search.isVisible());
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->model()->rowCount(), 0);
    });
    Open([&](TCardSearchWindow &search) {
        Find<QPushButton>(&search, "btnSearch")->click();
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->model()->rowCount(), 6);
        Find<QPushButton>(&search, "btnPrint")->click(); // prints and stays open
        QVERIFY(search.isVisible());
        QCOMPARE(printing.dialogs, 1);
        // The cast gives both sides the same type, which QCOMPARE demands.
        QCOMPARE(printing.lastOwner, static_cast<QWidget *>(&search));
        QCOMPARE(printing.lastLayout.orientation(), QPageLayout::Landscape);
        QVERIFY(QFileInfo(printing.pdf).size() > 0);
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->model()->rowCount(), 6);
        Find<QPushButton>(&search, "btnClose")->click();
        QVERIFY(!search.isVisible());
        QCOMPARE(Find<TResultListView>(&search, "lstRecords")->model()->rowCount(), 0);
        // In a closed window isVisible() is false for every child. isVisibleTo asks instead
        // whether the label would show if the window did, so a leftover label would be caught.
        QVERIFY(!Find<QLabel>(&search, "lblWait")->isVisibleTo(&search));
    });
    // None of the three ways of closing recalled a card into the editor.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
}

// Provides main with a QApplication. The .moc file has to follow because a class with Q_OBJECT is
// defined in this .cpp file.
QTEST_MAIN(TestCardSearchWindow)
#include "tst_cardsearchwindow.moc"
