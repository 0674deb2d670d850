/*
 * Opens the export window from the editor's Excel button on an archive in the fixture's folder and
 * checks the grid, the written file and the messages. RunExport() hands each test's body to the
 * dialog runner, so the body runs inside the click, while the window is up; what must hold
 * afterwards is checked once it returns. The archive file and the queued answers therefore have to
 * be in place before RunExport() is called. init() starts each test with an archive of three
 * cards, which some tests replace.
 */
#include "ExportFixtures.h"
#include "UiFixtures.h"
#include "output/Export.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/exchange/ExportWindow.h"
#include "ui/shell/WindowFlow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

QString Cell(const TExportWindow &window, int row, int column)
{
    const QAbstractItemModel *model = Find<TExportGrid>(&window, "grdRecords")->model();
    return model->index(row, column).data().toString();
}

// Types text into a grid cell through the view's own editor; the edit is left
// open unless commit is set, when Enter closes it.
void TypeIntoCell(TExportWindow &window, int row, int column, const QString &text, bool commit)
{
    TExportGrid *grid = Find<TExportGrid>(&window, "grdRecords");
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    // indexWidget() also gives back the editor the view has open on a cell; null means the cell
    // did not go into editing.
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(index));
    QVERIFY(editor);
    editor->selectAll();
    // Key by key, accented letters included, as a keyboard delivers them.
    for (const QChar c : text) {
        // The letter travels as the event's text, which is what a line edit inserts, so a
        // character such as ù needs no key code of its own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &press);
    }
    if (commit)
        QTest::keyClick(editor, Qt::Key_Return);
}

// Hands the widget a move event directly at its point (2, 2), whatever the real cursor does.
// sendEvent() returns after the event is handled, so the hint can be read on the next line.
void MoveMouseOver(QWidget *widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

} // namespace

class TestExportWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsTheGridFromTheArchive();
    void archiveWithoutCards_data();
    void archiveWithoutCards();
    void onlyTitleCategoryAndNotesAreEditable();
    void noAtTheFirstQuestionWritesNothing();
    void exportWritesTheGridAsEdited_data();
    void exportWritesTheGridAsEdited();
    void failingWriteShowsTheMessage();
    void hints_data();
    void hints();
    void guideAndExit();
    void largeExportReportsProgress();
    void cancelledExportKeepsTheEarlierFile();

private:
    // Opens the window from the editor's Excel button and runs body while it is shown.
    void RunExport(const std::function<void(TExportWindow &)> &body);

    TAppFixture *m_app = nullptr;
    QString m_archive;
    // Names of the dialogs other than the export window that ran during RunExport(), such as the
    // guide.
    QStringList m_otherDialogs;
};

void TestExportWindow::init()
{
    m_app = new TAppFixture;
    m_archive = m_app->folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(m_archive, ExportFixtureCards());
    // The path goes in with two spaces before and one after it, while the tests look for the
    // archive under the plain m_archive; the surrounding spaces must not get in the way of loading
    // it.
    Windows().Get<TCardEditorWindow>()->OpenArchive(
        {QStringLiteral("  ") + m_archive + QStringLiteral(" "), QStringLiteral("Ricette")});
    Windows().Get<TCardEditorWindow>()->show();
    m_otherDialogs.clear();
}

void TestExportWindow::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// The click returns when the runner is done, so body and its checks run before the last line here.
// A dialog opened from within body, such as the guide, comes to the same runner: its name is noted
// and it returns at once, which keeps it from being taken for the export window.
void TestExportWindow::RunExport(const std::function<void(TExportWindow &)> &body)
{
    bool ran = false;
    SetDialogRunner([&](QDialog &dialog) {
        auto *window = qobject_cast<TExportWindow *>(&dialog);
        if (!window) {
            m_otherDialogs << dialog.objectName();
            return;
        }
        QCOMPARE(window->parentWidget(), Windows().Get<TCardEditorWindow>());
        window->show();
        // Without the check on this flag at the end, a test whose body was skipped would pass with
        // nothing tested.
        ran = true;
        body(*window);
    });
    Find<TPictureButton>(Windows().Get<TCardEditorWindow>(), "cmdExcel")->click();
    SetDialogRunner({});
    QVERIFY(ran);
}

void TestExportWindow::fillsTheGridFromTheArchive()
{
    RunExport([&](TExportWindow &w) {
        QCOMPARE(w.windowTitle(), QStringLiteral(" Esporta archivio prompt in Excel"));
        QCOMPARE(w.size(), QSize(862, 560));
        QCOMPARE(Find<QWidget>(&w, "panContainer")->geometry(), QRect(12, 13, 837, 533));
        QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->geometry(), QRect(8, 80, 821, 409));
        QCOMPARE(Find<QLabel>(&w, "panInfo")->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
        QCOMPARE(Find<QLabel>(&w, "panInfo")->pos(), QPoint(14, 499));

        QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->model()->rowCount(), 3);
        // Column 0 is the number of the row counted from 1, so row 2 shows 3.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(Cell(w, r, 0), QString::number(r + 1));
        const QStringList third = {QStringLiteral("3"),          QStringLiteral("Traduzione tecnica"),
                                   QStringLiteral("Lingue"),     QStringLiteral("Anna Neri"),
                                   QStringLiteral("15/04/2025"), QStringLiteral("Manuali d'uso"),
                                   QStringLiteral("note"),       QStringLiteral("No")};
        for (int c = 0; c < 8; ++c)
            QCOMPARE(Cell(w, 2, c), third.at(c));
        QCOMPARE(Cell(w, 0, 7), QStringLiteral("S\u00EC"));

        // Eight columns, the first being the row number. The prompt text of a card has no column:
        // MakeCard() in largeExportReportsProgress() gets a text between date and purpose, and the
        // grid goes straight from one to the other.
        const QStringList headers = {
            QStringLiteral("N."),       QStringLiteral("Titolo"),           QStringLiteral("Categoria"),
            QStringLiteral("Creatore"), QStringLiteral("Data creazione"),   QStringLiteral("Scopo"),
            QStringLiteral("Note"),     QStringLiteral("Scheda completata")};
        // They add up to 1690, about twice the 821 of the grid, so the columns run on past its
        // right edge.
        const QList<int> widths = {60, 250, 200, 200, 140, 350, 350, 140};
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->model()->headerData(c, Qt::Horizontal).toString(),
                     headers.at(c));
            QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->columnWidth(c), widths.at(c));
        }
        QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->rowHeight(0), 21);
        QVERIFY(Find<TExportGrid>(&w, "grdRecords")->alternatingRowColors());
        QCOMPARE(Find<TPictureButton>(&w, "cmdExport")->accessibleName(),
                 QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
        QCOMPARE(Find<TPictureButton>(&w, "cmdHelp")->accessibleName(),
                 QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
        QCOMPARE(Find<QAbstractButton>(&w, "cmdExit")->accessibleName(),
                 QStringLiteral("Esci da questo ambiente di lavoro."));
        QVERIFY(!Find<TExportGrid>(&w, "grdRecords")->accessibleName().isEmpty());
        QCOMPARE(m_app->dialogs.shown.size(), 0);
        SaveShot(&w, QStringLiteral("export-grid"));
    });
}

void TestExportWindow::archiveWithoutCards_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty archive") << false;
    QTest::newRow("missing archive is said to be gone") << true;
}

void TestExportWindow::archiveWithoutCards()
{
    QFETCH(bool, missing);
    // The editor has already opened the archive in init(), so it disappears while in use, as it
    // would if deleted elsewhere.
    if (missing)
        QFile::remove(m_archive);
    else
        WriteBytes(m_archive, QByteArray());
    RunExport([&](TExportWindow &w) {
        // Without cards the grid shows ten blank rows, yet the export below must match the file
        // for an empty archive.
        QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->model()->rowCount(), 10);
        QCOMPARE(Cell(w, 0, 0), QString());
        // Deleted, perhaps on another computer: said once as the window opens.
        using TShown = QList<QPair<QString, QString>>;
        const TShown gone{
            {QStringLiteral("warning"),
             QStringLiteral("Attenzione: l'archivio \"Prompt\" non esiste pi\u00F9: \u00E8 stato eliminato o "
                            "spostato, forse da un altro computer.")}};
        QCOMPARE(m_app->dialogs.shown, missing ? gone : TShown());
        SaveShot(&w, QStringLiteral("export-empty"));
        // No answer is queued, so the test counts on the question being answered with Yes;
        // otherwise no file would be written.
        Find<TPictureButton>(&w, "cmdExport")->click();
        QCOMPARE(ReadBytes(ExportFilePath()), FixtureBytes("export_empty_archive.xls"));
    });
    // Exporting reads the archive and never makes it again.
    QCOMPARE(QFileInfo(m_archive).isFile(), !missing);
    // size() is 0 for an empty file and for one that does not exist, so this line holds in both
    // rows.
    QCOMPARE(QFileInfo(m_archive).size(), 0);
}

void TestExportWindow::onlyTitleCategoryAndNotesAreEditable()
{
    RunExport([&](TExportWindow &w) {
        for (int c = 0; c < 8; ++c) {
            const QModelIndex index = Find<TExportGrid>(&w, "grdRecords")->model()->index(0, c);
            Find<TExportGrid>(&w, "grdRecords")->setCurrentIndex(index);
            // F2 opens an editor if the cell allows it, and indexWidget() tells whether one is
            // there. Columns 1, 2 and 6 are Titolo, Categoria and Note.
            QTest::keyClick(Find<TExportGrid>(&w, "grdRecords"), Qt::Key_F2);
            const bool editable = c == 1 || c == 2 || c == 6;
            QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->indexWidget(index) != nullptr, editable);
            if (editable)
                QTest::keyClick(Find<TExportGrid>(&w, "grdRecords")->indexWidget(index), Qt::Key_Escape);
        }
        // Typing over a read-only cell changes nothing.
        const QModelIndex date = Find<TExportGrid>(&w, "grdRecords")->model()->index(1, 4);
        Find<TExportGrid>(&w, "grdRecords")->setCurrentIndex(date);
        QTest::keyClicks(Find<TExportGrid>(&w, "grdRecords"), QStringLiteral("99"));
        QCOMPARE(Cell(w, 1, 4), QStringLiteral("10/03/2025"));
        // The Escape keys above were meant for the cell editors; had one reached the dialog, it
        // would have closed the window.
        QVERIFY(w.isVisible());
    });
}

void TestExportWindow::noAtTheFirstQuestionWritesNothing()
{
    const QByteArray earlier = "<html>esportazione precedente</html>";
    WriteBytes(ExportFilePath(), earlier);
    m_app->dialogs.answers = {false};
    RunExport([&](TExportWindow &w) {
        Find<TPictureButton>(&w, "cmdExport")->click();
        QVERIFY(w.isVisible());
    });
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("confirmation"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del "
                            "numero di schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?"));
    QCOMPARE(ReadBytes(ExportFilePath()), earlier);
    QVERIFY(m_app->shell.opened.isEmpty());
}

void TestExportWindow::exportWritesTheGridAsEdited_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("No at the second question") << false;
    QTest::newRow("Yes at the second question opens the file") << true;
}

// Two edits must reach the file but not the archive. In the check at the end LoadExportRows()
// counts columns without the row number, so its cell (1, 0) is the title that the grid has at (1,
// 1).
void TestExportWindow::exportWritesTheGridAsEdited()
{
    QFETCH(bool, open);
    // Were the new text written over this without cutting the file, some of the v's could be left
    // at its end and the byte comparison would fail.
    WriteBytes(ExportFilePath(), QByteArray(50000, 'v'));
    m_app->dialogs.answers = {true, open};
    RunExport([&](TExportWindow &w) {
        TypeIntoCell(w, 1, 1, QStringLiteral("  Piano lezioni rivisto "), true);
        // Left open in the cell editor when the export starts.
        TypeIntoCell(w, 2, 6, QStringLiteral(" pi\u00F9 chiaro "), false);
        Find<TPictureButton>(&w, "cmdExport")->click();
        QVERIFY(w.isVisible());
        // Starting the export has put the open editor's text into the grid, spaces included, so
        // the last edit is not lost.
        QCOMPARE(Cell(w, 2, 6), QStringLiteral(" pi\u00F9 chiaro "));
    });
    QCOMPARE(ReadBytes(ExportFilePath()), FixtureBytes("export_three_cards.xls"));
    QCOMPARE(m_app->dialogs.shown.size(), 2);
    QCOMPARE(m_app->dialogs.shown.at(1),
             qMakePair(QStringLiteral("confirmation"),
                       QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                                      "Si vuole aprire il file di Excel?")));
    // Yes to the first question writes over the earlier file, so No is its default;
    // opening the file changes nothing and keeps Yes.
    QCOMPARE(m_app->dialogs.askedWithNoDefault, QStringList{m_app->dialogs.shown.at(0).second});
    if (open)
        QCOMPARE(m_app->shell.opened, QStringList{QLatin1Char('"') + m_app->folder.Path("Lumetra.xls") + '"'});
    else
        QVERIFY(m_app->shell.opened.isEmpty());
    // The archive keeps its own texts.
    QCOMPARE(LoadExportRows(m_archive).Cell(1, 0), QStringLiteral("Piano lezioni"));
}

void TestExportWindow::failingWriteShowsTheMessage()
{
    // A folder in the place of the file makes the write fail without a second program holding the
    // file open.
    QVERIFY(QDir().mkdir(ExportFilePath()));
    RunExport([&](TExportWindow &w) {
        Find<TPictureButton>(&w, "cmdExport")->click();
        QVERIFY(w.isVisible());
        QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->model()->rowCount(), 3);
    });
    QCOMPARE(m_app->dialogs.shown.size(), 2);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file "
                            "di Excel non sia gi\u00E0 aperto."));
    QVERIFY(QFileInfo(ExportFilePath()).isDir());
    QVERIFY(m_app->shell.opened.isEmpty());
}

void TestExportWindow::hints_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    // clang-format off
    QTest::newRow("cmdExport") << "cmdExport" << "Esporta l'archivio in formato Microsoft Excel.";
    QTest::newRow("cmdHelp") << "cmdHelp" << "Visualizza la pagina della guida sensibile al contesto.";
    QTest::newRow("cmdExit") << "cmdExit" << "Esci da questo ambiente di lavoro.";
    QTest::newRow("window") << "frmExport" << "";
    QTest::newRow("panContainer") << "panContainer" << "";
    QTest::newRow("grdRecords") << "grdRecords" << "";
    // The cells are drawn on the grid's viewport, a widget of its own that gets the mouse events
    // over them, so it has its own row.
    QTest::newRow("grid cells") << "viewport" << "";
    QTest::newRow("shpInfo") << "shpInfo" << "";
    QTest::newRow("shpBackground") << "shpBackground" << "";
    // clang-format on
}

void TestExportWindow::hints()
{
    QFETCH(QString, control);
    QFETCH(QString, hint);
    RunExport([&](TExportWindow &w) {
        // findChild() looks only below the window, so the window itself needs its own case;
        // viewport is the name used in the table for the grid's inner widget.
        QWidget *target = control == QLatin1String("frmExport")  ? &w
                          : control == QLatin1String("viewport") ? Find<TExportGrid>(&w, "grdRecords")->viewport()
                                                                 : w.findChild<QWidget *>(control);
        QVERIFY(target);
        // Another hint first, so that an empty text is really put there.
        MoveMouseOver(control == QLatin1String("cmdHelp") ? Find<QAbstractButton>(&w, "cmdExit")
                                                          : Find<TPictureButton>(&w, "cmdHelp"));
        // An empty text here would make the comparison with an empty hint below prove nothing.
        QVERIFY(!Find<QLabel>(&w, "panInfo")->text().isEmpty());
        MoveMouseOver(target);
        QCOMPARE(Find<QLabel>(&w, "panInfo")->text(), hint);
        SaveShot(&w, QStringLiteral("export-hint-") + control);
        QCOMPARE(Find<QLabel>(&w, "panInfo")->pos(), QPoint(14, 499));
        QVERIFY(Find<QLabel>(&w, "panInfo")->width() >= Find<QLabel>(&w, "panInfo")->sizeHint().width());
    });
}

void TestExportWindow::guideAndExit()
{
    RunExport([&](TExportWindow &w) {
        Find<TPictureButton>(&w, "cmdHelp")->click();
        QCOMPARE(m_otherDialogs, QStringList{QStringLiteral("frmHelp")});
        QVERIFY(w.isVisible());
        Find<QAbstractButton>(&w, "cmdExit")->click();
        QVERIFY(!w.isVisible());
    });
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestExportWindow::largeExportReportsProgress()
{
    // Two full chunks and a part of one: the expected reports show chunks of 1000, so 2500 cards
    // give reports at 1000, 2000 and 2500.
    const int cards = 2 * kExportChunkRows + 500;
    QList<TCard> many;
    for (int i = 0; i < cards; ++i)
        many << MakeCard({QStringLiteral("Titolo %1").arg(i + 1), QStringLiteral("Cat"), QStringLiteral("Io"),
                          QStringLiteral("01/01/2025"), QStringLiteral("Testo\r\n"), QStringLiteral("Scopo"), QString(),
                          QStringLiteral("No")});
    WriteArchive(m_archive, many);
    m_app->dialogs.answers = {true, false};
    QList<QPair<int, int>> reports;
    RunExport([&](TExportWindow &w) {
        QCOMPARE(Find<TExportGrid>(&w, "grdRecords")->model()->rowCount(), cards);
        QCOMPARE(Cell(w, cards - 1, 0), QString::number(cards));
        connect(&w, &TExportWindow::exportProgress, &w, [&](int done, int total) {
            reports << qMakePair(done, total);
            // The signal is sent while the export is still running, so the progress dialog must
            // exist as a child of the window at each report, and its range counts cards and not
            // percent.
            auto *progress = w.findChild<QProgressDialog *>();
            QVERIFY(progress);
            QCOMPARE(progress->maximum(), cards);
        });
        Find<TPictureButton>(&w, "cmdExport")->click();
    });
    QCOMPARE(reports, (QList<QPair<int, int>>{{1000, cards}, {2000, cards}, {cards, cards}}));
    const QByteArray written = ReadBytes(ExportFilePath());
    QVERIFY(written.contains("<td style=\"text-align: left;\">Titolo 2500</td>"));
    // One row for each card and one for the headers: 2501.
    QCOMPARE(written.count("<tr>"), cards + 1);
    QCOMPARE(m_app->dialogs.LastText(), ExportDoneAskText());
}

void TestExportWindow::cancelledExportKeepsTheEarlierFile()
{
    QList<TCard> many;
    for (int i = 0; i < 3 * kExportChunkRows; ++i)
        many << ExportFixtureCards().at(i % 3);
    WriteArchive(m_archive, many);
    const QByteArray earlier = "<html>esportazione precedente</html>";
    WriteBytes(ExportFilePath(), earlier);
    RunExport([&](TExportWindow &w) {
        // Cancels at the first report, when 1000 of the 3000 cards are done, so the export has to
        // notice it between chunks. Later on there may be no progress dialog, hence the test for
        // null.
        connect(&w, &TExportWindow::exportProgress, &w, [&w] {
            if (auto *progress = w.findChild<QProgressDialog *>())
                progress->cancel();
        });
        Find<TPictureButton>(&w, "cmdExport")->click();
        QVERIFY(w.isVisible());
    });
    QCOMPARE(m_app->dialogs.shown.size(), 1); // only the first question
    QCOMPARE(ReadBytes(ExportFilePath()), earlier);
    // Hidden files are listed too, so a temporary file left beside the export would show up.
    // entryList() sorts by name, which gives the order expected here.
    QCOMPARE(QDir(m_app->folder.Path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("Lumetra.xls"), QStringLiteral("Prompt.gpt")}));
}

QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
