/*
 * Runs PrintSummary against a TPrintSeams object, then inspects what that object recorded or the
 * pages of the PDF it was told to produce. The seams must exist before PrintSummary is called,
 * since their fields decide whether a printer is present, where the output goes and how the
 * printer is set up. Each test gets a new application fixture and owner widget, while the
 * temporary folder serves the whole run.
 */
#include "PrintSeams.h"
#include "ReportFixtures.h"
#include "UiFixtures.h"
#include "output/Summary.h"
#include "ui/shell/SummaryPrint.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A4 on its side is 297 by 210 mm, which at 72 points an inch gives 841.89 by 595.28. One point of
// slack absorbs rounding in the PDF; a portrait page fails both halves.
bool IsLandscapeA4(const QSizeF &points)
{
    return qAbs(points.width() - 841.89) < 1.0 && qAbs(points.height() - 595.28) < 1.0;
}

} // namespace

class TestSummaryPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelledPrintsNothing();
    void confirmedPrintsLandscapePages_data();
    void confirmedPrintsLandscapePages();
    void pageRangeAndCopies();
    void noPrinterSaysSo();

private:
    TAppFixture *m_app = nullptr;
    QWidget *m_owner = nullptr;
    QTemporaryDir m_dir;
};

void TestSummaryPrint::init()
{
    m_app = new TAppFixture;
    m_owner = new QWidget;
    m_owner->show();
}

void TestSummaryPrint::cleanup()
{
    // The reverse of init: the widget goes while the application fixture is still there.
    delete m_owner;
    delete m_app;
}

void TestSummaryPrint::cancelledPrintsNothing()
{
    TPrintSeams seams;
    // With the seams left at their defaults the dialog counts as cancelled, yet the page count and
    // layout must be settled before it opens.
    PrintSummary(m_owner, SearchSummaryTitle(), NumberedLines(150));
    QCOMPARE(seams.dialogs, 1);
    QCOMPARE(seams.lastOwner, m_owner);
    QCOMPARE(seams.lastPageCount, 3);
    QCOMPARE(seams.lastDocName, QStringLiteral("Riepilogo dati"));
    QCOMPARE(seams.lastLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(seams.lastLayout.orientation(), QPageLayout::Landscape);
    QVERIFY(m_owner->isVisible());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestSummaryPrint::confirmedPrintsLandscapePages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    // Nothing to list still prints one page.
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("one line") << 1 << 1;
    QTest::newRow("150 lines") << 150 << 3;
}

void TestSummaryPrint::confirmedPrintsLandscapePages()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    TPrintSeams seams;
    // The line count in the name keeps a row from reading the PDF of an earlier one.
    seams.pdf = m_dir.filePath(QStringLiteral("riepilogo-%1.pdf").arg(lines));
    PrintSummary(m_owner, IncompleteSummaryTitle(), NumberedLines(lines));
    const QList<QSizeF> sizes = PdfPageSizes(seams.pdf);
    QCOMPARE(sizes.size(), pages);
    for (const QSizeF &size : sizes)
        QVERIFY(IsLandscapeA4(size));
    QVERIFY(m_owner->isVisible());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestSummaryPrint::pageRangeAndCopies()
{
    TPrintSeams seams;
    seams.pdf = m_dir.filePath(QStringLiteral("pagine.pdf"));
    // Set by the callback while PrintSummary runs. A printer that makes copies itself gets pages 2
    // and 3 once; otherwise 2 pages times 2 copies makes 4.
    bool printerMakesCopies = true;
    seams.configure = [&](QPrinter &printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        printerMakesCopies = printer.supportsMultipleCopies();
    };
    PrintSummary(m_owner, SearchSummaryTitle(), NumberedLines(150));
    // Pages 2 and 3, twice when the copies are ours to make.
    QCOMPARE(PdfPageSizes(seams.pdf).size(), printerMakesCopies ? 2 : 4);
}

void TestSummaryPrint::noPrinterSaysSo()
{
    TPrintSeams seams;
    seams.hasTarget = false;
    PrintSummary(m_owner, SearchSummaryTitle(), NumberedLines(3));
    // Without a printer the dialog is not even opened; one message takes its place.
    QCOMPARE(seams.dialogs, 0);
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
    QCOMPARE(m_app->dialogs.LastText(), NoPrinterText());
    QVERIFY(m_owner->isVisible());
}

QTEST_MAIN(TestSummaryPrint)
#include "tst_summaryprint.moc"
