/*
 * Checks the search window opened from the editor, against a six-card archive that init writes
 * anew before each test and each data row. Open goes through the editor's button and hands the
 * modal window to a lambda, where the test fills in criteria, clicks, and reads the panels, labels
 * and result list. What a recall brought over is read from the editor's fields once the window has
 * closed. Expected results are given as 1-based card positions that LinesOf turns into sorted
 * lines, so changing the order or content of Cards() affects many tests at once.
 */
#include "ReviewFixtures.h"
#include "UiFixtures.h"
#include "search/ResultLines.h"
#include "ui/AppWindows.h"
#include "ui/Dizionario.h"
#include "ui/TrovaLemma.h"
#include "ui/WindowFlow.h"

#include "PrintSeams.h"
#include <QApplication>
#include <QScrollBar>

#include <QtTest>

#include <functional>

namespace {

const QString kNotApplicable = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// The explanation is built from the title and the note from the creator, so a criterion on either
// text can be worked out from the arguments: creator "Verdi" gives the note "Note di Verdi".
TScheda Card(const QString &title, const QString &creator, const QString &date, const QString &completed,
             const QString &category = QStringLiteral("Cucina"), const QString &purpose = QStringLiteral("Cena"))
{
    CardTexts texts;
    texts.parola = title;
    texts.settore = category;
    texts.creatore = creator;
    texts.anno = date;
    texts.spiegazione = QStringLiteral("Testo di ") + title + QStringLiteral("\r\n");
    texts.definizione = purpose;
    texts.note = QStringLiteral("Note di ") + creator;
    texts.completato = completed;
    return MakeCard(texts);
}

// Six cards; the first and the last give the same result line.
QList<TScheda> Cards()
{
    // Tests name these cards by place, 1 to 6, so a new card belongs at the end. Card 2 has a date
    // that no calendar contains, card 3 a completion mark with a trailing space, and card 5 no
    // mark at all.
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
    QStringList lines;
    // Positions count from 1 like the editor's position label, hence the subtraction; 0 or 7 would
    // fall outside the list.
    for (int position : positions)
        lines << FormatResultLine(Cards().at(position - 1));
    SortResultLines(lines);
    return lines;
}

// Gives the first row whose line starts with the title, matching case, or -1 if there is none. The
// added space makes the title end at a word boundary, so "Ricette per" would not match a line
// starting "Ricette perse".
int RowOf(TfrmTrovaLemma &search, const QString &title)
{
    const QStringList &lines = search.lstRecords->Lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(title + QLatin1Char(' ')))
            return i;
    }
    return -1;
}
} // namespace

class TestTrovaLemma : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function, and around every row of a
    // data-driven one, so no test sees cards or windows changed by another.
    void init();
    void cleanup();
    void opensOnTheCriteriaPanel();
    void enterCyclesThroughTheCriteria();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row defined there.
    void searchListsSortedLinesAndTheirCount_data();
    void searchListsSortedLinesAndTheirCount();
    void waitingLabelIsOnScreenBeforeTheScan();
    void failedSearchKeepsTheCriteriaPanel();
    void missingArchiveGivesAnEmptyList();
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
    void Open(const std::function<void(TfrmTrovaLemma &)> &body);
    // Sets the title criterion only; the other fields keep what they hold, so on a newly opened
    // window this is a search by title alone.
    void Search(TfrmTrovaLemma &search, const QString &title);

    TAppFixture *m_app = nullptr;
    // Taken from AppWindows() in init and not deleted by cleanup, which deletes only m_app.
    TfrmDizionario *m_editor = nullptr;
    QString m_path;
};

void TestTrovaLemma::init()
{
    // The fixture comes first because the archive path below is taken from its folder.
    m_app = new TAppFixture;
    m_editor = AppWindows().frmDizionario;
    m_path = m_app->folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(m_path, Cards());
    // The label holds the path followed by two spaces, and searches still have to reach the file
    // at m_path.
    m_editor->lblFile->setText(m_path + QStringLiteral("  "));
    m_editor->show();
}

void TestTrovaLemma::cleanup()
{
    // Runs after a failed test too. The editor pointer and the path are left as they are because
    // the next init sets both again.
    delete m_app;
    m_app = nullptr;
}

void TestTrovaLemma::Open(const std::function<void(TfrmTrovaLemma &)> &body)
{
    // Starting from the real button means the window gets its context from the editor,
    // "dizionario" in lblMemory; recallNeedsTheEditorContext sets that label itself instead.
    RunFromButton<TfrmTrovaLemma>(m_editor->cmdTrova, m_editor, body);
}

void TestTrovaLemma::Search(TfrmTrovaLemma &search, const QString &title)
{
    search.txtParola->setText(title);
    search.btnCerca->click();
}

void TestTrovaLemma::opensOnTheCriteriaPanel()
{
    Open([&](TfrmTrovaLemma &search) {
        QCOMPARE(search.windowTitle(), QStringLiteral(" Trova prompt in archivio"));
        QCOMPARE(search.size(), QSize(862, 560));
        QVERIFY(search.isModal());
        // Without a close button in the title bar the window is left through its own buttons, or
        // by recalling a card.
        QVERIFY(!(search.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(search.lblMemory->text(), QStringLiteral("dizionario"));
        QCOMPARE(search.lblConta->text(), QStringLiteral("0"));
        QVERIFY(search.panAvvio->isVisible());
        QVERIFY(!search.panContainer->isVisible());
        // The two panels take up the same rectangle, so showing one and hiding the other swaps the
        // content without moving anything.
        QCOMPARE(search.panAvvio->geometry(), search.panContainer->geometry());
        QVERIFY(!search.lblAttendere->isVisible());
        QCOMPARE(search.lblAttendere->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));
        // This starting text has no full stop, while the text set by a search ends with one, so
        // the two can be told apart even when the count is 0.
        QCOMPARE(search.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede"));
        QCOMPARE(search.lblRigo03->text(),
                 QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"));

        // QWidget::focusWidget gives the child that holds the focus within this window. The
        // highlight beside that field is the only one showing.
        QCOMPARE(search.focusWidget(), search.txtParola);
        QVERIFY(search.effParola->isVisible());
        for (QWidget *other :
             {search.effSettore, search.effCreatore, search.effAnno, search.effDefinizione, search.effNote})
            QVERIFY(!other->isVisible());
        QCOMPARE(search.txtAnno->accessibleName(), QStringLiteral("Data creazione (gg/mm/aaaa)"));
        QCOMPARE(search.lblAnno->text(), QStringLiteral("Data creazione (gg/mm/aaaa):"));
        // 32767 is the limit a QLineEdit has by default, so no shorter one may be set on the
        // field.
        QCOMPARE(search.txtParola->maxLength(), 32767);

        // The pictures carry their wording as real text.
        QStringList texts;
        // findChildren searches the whole tree and includes hidden widgets, so the wording of the
        // results panel is checked while the criteria panel is on screen.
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
            // Line edits, buttons and item views are the kinds that must carry an accessible name;
            // the object name is printed when one lacks it.
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control) ||
                qobject_cast<QAbstractItemView *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        QCOMPARE(search.btnCerca->text(), QStringLiteral("Cerca"));
        QCOMPARE(search.btnAnnulla->text(), QStringLiteral("Chiudi"));
        search.txtSettore->setFocus();
        SaveShot(&search, QStringLiteral("trovalemma-criteria"));
    });
}

void TestTrovaLemma::enterCyclesThroughTheCriteria()
{
    Open([&](TfrmTrovaLemma &search) {
        // The title field has the focus at the start, so the ring begins with the field after it
        // and comes back to it on the sixth key press.
        const QList<QLineEdit *> ring = {search.txtSettore,     search.txtCreatore, search.txtAnno,
                                         search.txtDefinizione, search.txtNote,     search.txtParola};
        // Kept in the same order as ring: entry h is the highlight of field h, which the inner
        // loop relies on.
        const QList<QWidget *> highlights = {search.effSettore,     search.effCreatore, search.effAnno,
                                             search.effDefinizione, search.effNote,     search.effParola};
        search.txtParola->setText(QStringLiteral("ricette"));
        for (int i = 0; i < ring.size(); ++i) {
            // Even steps use the main Return key and odd steps the keypad's Enter, so both are
            // tried. The key goes to whichever widget has the focus, so each step continues from
            // the previous one.
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Enter : Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), ring.at(i));
            for (int h = 0; h < highlights.size(); ++h)
                QCOMPARE(highlights.at(h)->isVisible(), h == i);
        }
        // Enter never searches.
        QVERIFY(search.panAvvio->isVisible());
        // The count stays at 0 although the title field is filled, because it changes with a
        // search and not with typing.
        QCOMPARE(search.lblConta->text(), QStringLiteral("0"));
        QCOMPARE(search.txtParola->text(), QStringLiteral("ricette"));
    });
}

void TestTrovaLemma::searchListsSortedLinesAndTheirCount_data()
{
    QTest::addColumn<QStringList>("criteria"); // Titolo, Categoria, Creatore, Data, Scopo, Note
    QTest::addColumn<QList<int>>("cards");
    // The text expected in lblConta, which is the number of criteria that are not blank.
    QTest::addColumn<QString>("given");
    const QString none;
    QTest::newRow("no criterion") << QStringList{none, none, none, none, none, none} << QList<int>{1, 2, 3, 4, 5, 6}
                                  << "0";
    // Spaces and a tab count as blank: two fields are filled, yet the count is 0 and all six cards
    // are listed.
    QTest::newRow("blank criteria") << QStringList{QStringLiteral("  "), QStringLiteral("\t"), none, none, none, none}
                                    << QList<int>{1, 2, 3, 4, 5, 6} << "0";
    // Matches part of a word in either case: "Ricette" in cards 1, 3 and 6, "ricette" in card 5.
    QTest::newRow("ricett") << QStringList{QStringLiteral("ricett"), none, none, none, none, none}
                            << QList<int>{1, 3, 5, 6} << "1";
    // Criteria narrow each other. The title alone gives 1, 3, 5 and 6, the creator alone 1 and 5,
    // and the cards in both sets are 1 and 5.
    QTest::newRow("RICETT and Rossi")
        << QStringList{QStringLiteral("RICETT"), none, QStringLiteral("Rossi"), none, none, none} << QList<int>{1, 5}
        << "2";
    QTest::newRow("/2024") << QStringList{none, none, none, QStringLiteral("/2024"), none, none} << QList<int>{1, 3, 6}
                           << "1";
    // Dates are compared as text, so a day that does not exist is found like any other.
    QTest::newRow("31/02") << QStringList{none, none, none, QStringLiteral("31/02"), none, none} << QList<int>{2}
                           << "1";
    // Ignoring case does not extend to accented letters here: card 4 starts with the capital, so
    // the small letter finds nothing. The criterion still counts as given.
    QTest::newRow("\u00E8 does not find \u00C8")
        << QStringList{QStringLiteral("\u00E8ra"), none, none, none, none, none} << QList<int>{} << "1";
    // Card 4 meets all three: "stor" is in "Storia", "LEZ" in "Lezione", and "di verdi" in "Note
    // di Verdi".
    QTest::newRow("category, purpose and notes")
        << QStringList{none, QStringLiteral("stor"), none, none, QStringLiteral("LEZ"), QStringLiteral("di verdi")}
        << QList<int>{4} << "3";
}

void TestTrovaLemma::searchListsSortedLinesAndTheirCount()
{
    QFETCH(QStringList, criteria);
    QFETCH(QList<int>, cards);
    QFETCH(QString, given);
    Open([&](TfrmTrovaLemma &search) {
        // This order has to follow the columns listed in the data function, since criteria are
        // assigned by index.
        const QList<QLineEdit *> edits = {search.txtParola, search.txtSettore,     search.txtCreatore,
                                          search.txtAnno,   search.txtDefinizione, search.txtNote};
        for (int i = 0; i < edits.size(); ++i)
            edits.at(i)->setText(criteria.at(i));
        search.btnCerca->click();
        QCOMPARE(m_app->dialogs.shown.size(), 0);
        QCOMPARE(search.lblConta->text(), given);
        QVERIFY(search.panContainer->isVisible());
        QVERIFY(!search.panAvvio->isVisible());
        // Compares the whole list in order, so a missing, extra or misplaced line fails. Cards 1
        // and 6 give equal lines and both must appear.
        QCOMPARE(search.lstRecords->Lines(), LinesOf(cards));
        QCOMPARE(search.lstRecords->model()->rowCount(), cards.size());
        QCOMPARE(search.lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(cards.size()));
        // The find box starts empty and takes the focus, so the user can type a key straight after
        // the search.
        QCOMPARE(search.txtTrova->text(), QString());
        QCOMPARE(search.focusWidget(), search.txtTrova);
    });
}

void TestTrovaLemma::waitingLabelIsOnScreenBeforeTheScan()
{
    Open([&](TfrmTrovaLemma &search) {
        // Pressing and releasing are sent apart because the label has to appear on the press,
        // while the button's click, and with it the search, comes on the release.
        QTest::mousePress(search.btnCerca, Qt::LeftButton);
        QVERIFY(search.lblAttendere->isVisible());
        QTest::mouseRelease(search.btnCerca, Qt::LeftButton);
        QVERIFY(search.panContainer->isVisible());
        QVERIFY(!search.lblAttendere->isVisible()); // it went with its panel
    });
    // Pressed from the keyboard, the label is painted inside the click itself,
    // before the scan keeps the event loop busy.
    Open([&](TfrmTrovaLemma &search) {
        bool paintedWhileSearching = false;
        // A class local to a function cannot use Q_OBJECT; none is needed, as it only overrides a
        // virtual function.
        class PaintSpy : public QObject {
        public:
            std::function<void()> onPaint;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    onPaint();
                // Returning false lets the label handle the event, so it is still painted.
                return false;
            }
        } spy;
        // A paint counts only while the criteria panel is visible, that is, before the results
        // replace it. Using |= keeps an earlier hit when a later paint does not count.
        spy.onPaint = [&] { paintedWhileSearching |= search.panAvvio->isVisible(); };
        QCoreApplication::processEvents(); // settle the first paint
        search.lblAttendere->installEventFilter(&spy);
        search.btnCerca->setFocus();
        // A button clicks when the space bar is released, so the search has finished when this
        // call returns.
        QTest::keyClick(search.btnCerca, Qt::Key_Space);
        search.lblAttendere->removeEventFilter(&spy);
        QVERIFY(search.panContainer->isVisible());
        QVERIFY(paintedWhileSearching);
    });
}

void TestTrovaLemma::failedSearchKeepsTheCriteriaPanel()
{
    // The file has to go first, because a folder cannot be created under a name already in use.
    QFile::remove(m_path);
    QVERIFY(QDir().mkdir(m_path)); // a folder where the archive should be
    Open([&](TfrmTrovaLemma &search) {
        QTest::mousePress(search.btnCerca, Qt::LeftButton);
        QTest::mouseRelease(search.btnCerca, Qt::LeftButton);
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
        QCOMPARE(m_app->dialogs.LastText(),
                 QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                                "possedere i privilegi di scrittura nella cartella di installazione del programma."));
        // After a failure the window stays on the criteria, with the waiting label still showing.
        QVERIFY(search.panAvvio->isVisible());
        QVERIFY(!search.panContainer->isVisible());
        QVERIFY(search.lblAttendere->isVisible());
        SaveShot(&search, QStringLiteral("trovalemma-failed"));

        // The user can try again once the archive is readable.
        QVERIFY(QDir().rmdir(m_path));
        // The folder must be removed before this, or the file could not be written under the same
        // name.
        WriteArchive(m_path, Cards());
        Search(search, QStringLiteral("dolci"));
        QVERIFY(search.panContainer->isVisible());
        QCOMPARE(search.lstRecords->Lines(), LinesOf({3}));
    });
}

void TestTrovaLemma::missingArchiveGivesAnEmptyList()
{
    QFile::remove(m_path);
    Open([&](TfrmTrovaLemma &search) {
        search.btnCerca->click();
        QVERIFY(search.panContainer->isVisible());
        QCOMPARE(search.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
        // QFileInfo reports size 0 for an empty file and also for one that does not exist, so
        // either outcome passes.
        QCOMPARE(QFileInfo(m_path).size(), 0);
    });
}

void TestTrovaLemma::doubleClickRecallsTheLaterOfTwoEqualCards()
{
    Open([&](TfrmTrovaLemma &search) {
        search.btnCerca->click();
        const int row = RowOf(search, QStringLiteral("Ricette per la cena"));
        QVERIFY(row >= 0);
        // RowOf returns the first of the pair and sorting puts equal lines together, so the other
        // one is on the next row.
        QCOMPARE(search.lstRecords->Lines().at(row + 1), search.lstRecords->Lines().at(row)); // two equal lines
        DoubleClickRow(search.lstRecords, row);
        QVERIFY(!search.isVisible());
        QCOMPARE(search.lstRecords->model()->rowCount(), 0);
    });
    // The upper row was clicked, yet card 6 is expected and not card 1. The creator tells them
    // apart: Verdi for 6, Rossi for 1.
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("6"));
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("Ricette per la cena"));
    QCOMPARE(m_editor->txtCreatore->text(), QStringLiteral("Verdi"));
    QCOMPARE(m_editor->txtSpiegazione->Text(), QStringLiteral("Testo di Ricette per la cena\r\n"));
    QVERIFY(m_editor->chkCompletato->isChecked());
    QCOMPARE(m_app->dialogs.shown.size(), 0);

    // Depends on the recall above: card 6 ticked the box, so recalling card 5, which has no
    // completion mark, can show that the box is left alone.
    Open([&](TfrmTrovaLemma &search) {
        Search(search, QStringLiteral("veloci"));
        DoubleClickRow(search.lstRecords, 0);
    });
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("5"));
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("ricette veloci"));
    QVERIFY(m_editor->chkCompletato->isChecked()); // an empty mark leaves the box as it was
}

void TestTrovaLemma::recallNeedsTheEditorContext_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("dizionario") << "dizionario" << true;
    // Blanks around the context are ignored, but its case is not, as the next row shows.
    QTest::newRow("trimmed") << " dizionario\t" << true;
    QTest::newRow("capital") << "Dizionario" << false;
    QTest::newRow("another window") << "segnalati" << false;
    QTest::newRow("design text") << "lblMemory" << false;
}

void TestTrovaLemma::recallNeedsTheEditorContext()
{
    QFETCH(QString, context);
    QFETCH(bool, handedOver);
    // A marker text: if it is still there at the end, the recall did not touch the editor.
    m_editor->txtParola->setText(QStringLiteral("in corso"));
    bool closed = false;
    SetDialogRunner([&](QDialog &dialog) {
        // The cast is unchecked and holds because the dialog started below is of this type.
        auto &search = static_cast<TfrmTrovaLemma &>(dialog);
        dialog.show();
        Search(search, QStringLiteral("dolci"));
        DoubleClickRow(search.lstRecords, 0);
        closed = !dialog.isVisible();
    });
    // Sets the context directly in place of the editor's button. It must be in place before the
    // double-click, which decides by it whether the card is handed over.
    RunDialog<TfrmTrovaLemma>(m_editor, [&](TfrmTrovaLemma &search) { search.lblMemory->setText(context); });
    // The window closes in every row, including those where nothing reaches the editor.
    QVERIFY(closed);
    QCOMPARE(m_editor->txtParola->text(), handedOver ? QStringLiteral("Ricette dolci") : QStringLiteral("in corso"));
    QCOMPARE(m_editor->lblPosizione->text(), handedOver ? QStringLiteral("3") : QString());
}

void TestTrovaLemma::recallOfALineNoLongerInTheArchive()
{
    m_editor->txtParola->setText(QStringLiteral("in corso"));
    Open([&](TfrmTrovaLemma &search) {
        Search(search, QStringLiteral("dolci"));
        // Replaces the archive after the search, so the listed line no longer belongs to any card.
        // The window must then close without a message and leave the editor unchanged.
        WriteArchive(m_path, {Card(QStringLiteral("Altro"), QStringLiteral("Rossi"), QString(), QStringLiteral("No"))});
        DoubleClickRow(search.lstRecords, 0);
        QVERIFY(!search.isVisible());
    });
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("in corso"));
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestTrovaLemma::findStepsThroughTheList()
{
    Open([&](TfrmTrovaLemma &search) {
        search.btnCerca->click();
        const QStringList &lines = search.lstRecords->Lines();
        QCOMPARE(search.lstRecords->SelectedIndex(), -1);
        // The key is in capitals while the titles are not, so finding a line depends on ignoring
        // case.
        QTest::keyClicks(search.txtTrova, QStringLiteral("RICETTE "));
        QTest::keyClick(search.txtTrova, Qt::Key_Return); // to the button, without pressing it
        QCOMPARE(search.focusWidget(), search.btnTrova);
        QCOMPARE(search.lstRecords->SelectedIndex(), -1);
        QTest::keyClick(search.btnTrova, Qt::Key_Return);
        const int first = search.lstRecords->SelectedIndex();
        QVERIFY(lines.at(first).startsWith(QStringLiteral("Ricette dolci")));
        // A second click goes on from the selected line. In sorted order "Ricette dolci" comes
        // before "Ricette per la cena", so the selection moves down to the latter.
        search.btnTrova->click();
        QVERIFY(lines.at(search.lstRecords->SelectedIndex()).startsWith(QStringLiteral("Ricette per")));
        SaveShot(&search, QStringLiteral("trovalemma-results"));
    });
}

void TestTrovaLemma::findOnAnEmptyListSaysSo()
{
    Open([&](TfrmTrovaLemma &search) {
        // No title contains this text, so the results panel opens with an empty list for the find
        // button to work on.
        Search(search, QStringLiteral("nessuna scheda"));
        QCOMPARE(search.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
        search.txtTrova->setText(QStringLiteral("ricette"));
        search.btnTrova->click();
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
        QCOMPARE(m_app->dialogs.LastText(), kNotApplicable);
        QVERIFY(search.isVisible());
    });
}

void TestTrovaLemma::listLook()
{
    Open([&](TfrmTrovaLemma &search) {
        search.btnCerca->click();
        TResultListView *list = search.lstRecords;
        // QFontInfo describes the font actually in use, which may differ from the one requested,
        // so this checks what the user sees.
        QVERIFY(QFontInfo(list->font()).fixedPitch());
        QCOMPARE(list->font().pixelSize(), 12);
        QVERIFY(list->uniformItemSizes());
        QCOMPARE(list->sizeHintForIndex(list->model()->index(0, 0)).width(), TResultListView::kItemWidth);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // A maximum above 0 means the rows are wider than the visible area. The search has to run
        // first, since this needs rows in the list.
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
    });
}

void TestTrovaLemma::closingEmptiesTheList()
{
    // Declared outside both lambdas so that it is in place before the windows open and still there
    // when its counters are read.
    TPrintSeams printing;
    QTemporaryDir out;
    printing.pdf = out.filePath(QStringLiteral("riepilogo.pdf"));
    Open([&](TfrmTrovaLemma &search) {
        QTest::keyClick(&search, Qt::Key_Escape); // only the buttons close it
        QVERIFY(search.isVisible());
        // The first window is closed from the criteria panel without searching; the second is
        // closed from the results panel, with rows to clear.
        search.btnAnnulla->click();
        QVERIFY(!search.isVisible());
    });
    Open([&](TfrmTrovaLemma &search) {
        search.btnCerca->click();
        QCOMPARE(search.lstRecords->model()->rowCount(), 6);
        search.btnStampa->click(); // prints and stays open
        QVERIFY(search.isVisible());
        QCOMPARE(printing.dialogs, 1);
        QCOMPARE(printing.lastOwner, static_cast<QWidget *>(&search));
        QCOMPARE(printing.lastLayout.orientation(), QPageLayout::Landscape);
        QVERIFY(QFileInfo(printing.pdf).size() > 0);
        QCOMPARE(search.lstRecords->model()->rowCount(), 6);
        search.btnChiudi->click();
        QVERIFY(!search.isVisible());
        QCOMPARE(search.lstRecords->model()->rowCount(), 0);
        // With the window closed, isVisible would be false for any child. isVisibleTo tells
        // whether the label would show if the window were shown again.
        QVERIFY(!search.lblAttendere->isVisibleTo(&search));
    });
    // Closing with the buttons recalls nothing, so the editor still has no position.
    QCOMPARE(m_editor->lblPosizione->text(), QString());
}

// The test class is declared in a .cpp file, so the moc output included below supplies its
// meta-object code.
QTEST_MAIN(TestTrovaLemma)
#include "tst_trovalemma.moc"
