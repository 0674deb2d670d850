/*
 * Exercises report templates from loading to the finished PDF. The first tests look up objects by
 * name, edit text boxes, turn the paper and feed broken JSON to the loader. The later ones follow
 * the whole path: take a template, fill it, call Prepare to lay it out in pages, write those with
 * WriteReportPdf, then read the file back. Page sizes are read with PdfPageSizes, fonts and text
 * with the external programs pdffonts and pdftotext. Every test takes a fresh template, because
 * filling changes it in place.
 */
#include "ReportFixtures.h"
#include "base/Formatting.h"
#include "output/CardSheet.h"
#include "output/Report.h"
#include "output/ReportRender.h"
#include "output/Summary.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace {

// The font families a PDF file embeds, subset prefixes and styles left out
// ("ABCDEF+LiberationSans-Bold" is LiberationSans).
QStringList EmbeddedFamilies(const QString &pdf)
{
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    // The message is returned as if it were a font family, so the caller's comparison fails and
    // prints the reason.
    if (pdffonts.isEmpty())
        return {QStringLiteral("pdffonts is missing: scripts/packages.sh installs poppler-utils")};
    QProcess process;
    process.start(pdffonts, {pdf});
    process.waitForFinished(60000);
    QStringList families;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first two lines of the pdffonts table are the column titles and a row of dashes; the
    // fonts start at the third.
    for (const QString &line : lines.mid(2)) {
        // The font name is the first column and ends at the first blank. The empty text after the
        // last line break gives an empty name, which is left out below.
        QString name = line.section(QLatin1Char(' '), 0, 0);
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")));
        name = name.section(QLatin1Char('-'), 0, 0);
        if (!name.isEmpty() && !families.contains(name))
            families.append(name);
    }
    // Fonts are listed in the order of the file, so sorting lets callers compare with a fixed
    // list.
    families.sort();
    return families;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsObjectsIgnoringCase_data();
    void findsObjectsIgnoringCase();
    void setTextSplitsLines_data();
    void setTextSplitsLines();
    void linesCanBeClearedAppendedAndCounted();
    void orientationSwapsThePaper();
    void malformedTemplatesAreRefused_data();
    void malformedTemplatesAreRefused();
    void bothReportsWriteToPdf();
    void unwritablePdfIsReported();
    void charactersBeyondTheCodePagePrint();
};

void TestReport::initTestCase()
{
    // Qt Test calls this slot once before all the others, so each report here is filled and
    // prepared after the process formatting is set.
    SetProcessFormatting();
}

void TestReport::findsObjectsIgnoringCase_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << "scheda"
                           << "txtTitle"
                           << "txtTitle";
    QTest::newRow("lower") << "scheda"
                           << "txttitle"
                           << "txtTitle";
    QTest::newRow("upper") << "scheda"
                           << "TXTPROMPT"
                           << "txtPrompt";
    QTest::newRow("shape") << "scheda"
                           << "shape13"
                           << "Shape13";
    QTest::newRow("band") << "riepilogo"
                          << "masterdata"
                          << "MasterData";
    QTest::newRow("object in a band") << "riepilogo"
                                      << "TxtSummary"
                                      << "txtSummary";
    // An empty last column means that no object may be found.
    QTest::newRow("missing") << "scheda"
                             << "chkCompleted"
                             << "";
    QTest::newRow("accented letters are not folded") << "scheda"
                                                     << "txtParol\u00C0"
                                                     << "";
}

void TestReport::findsObjectsIgnoringCase()
{
    QFETCH(QString, report);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    TReport templ = report == QLatin1String("scheda") ? CardSheetTemplate() : SummaryTemplate();
    TReportObject *object = templ.FindObject(asked);
    // The two lookups differ on a missing name: FindObject returns null, while Object throws.
    // Callers that use Object need no null check.
    if (found.isEmpty()) {
        QVERIFY(!object);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, templ.Object(asked));
    } else {
        QVERIFY(object);
        QCOMPARE(object->name, found);
        // Comparing addresses shows that both lookups give the very object held by the template
        // and not a copy, so changes made through either one reach the report.
        QCOMPARE(&templ.Object(asked), object);
    }
}

void TestReport::setTextSplitsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one line") << "uno" << QStringList{"uno"};
    QTest::newRow("CR LF") << "uno\r\ndue" << QStringList{"uno", "due"};
    // A break closes a line and does not open another, so this gives one line and not two.
    QTest::newRow("final break ends the line") << "uno\r\n" << QStringList{"uno"};
    // Breaks at the start and in a row do give empty lines: the first break closes an empty line,
    // and the second of the pair after \"uno\" closes another.
    QTest::newRow("blank lines kept") << "\r\nuno\r\n\r\ndue" << QStringList{"", "uno", "", "due"};
    QTest::newRow("lone LF and CR") << "uno\ndue\rtre" << QStringList{"uno", "due", "tre"};
    // Only CR followed by LF counts as one break. In the reverse order each character ends a line,
    // which leaves an empty one between.
    QTest::newRow("LF CR is two breaks") << "uno\n\rdue" << QStringList{"uno", "", "due"};
    QTest::newRow("blanks kept") << "  uno  " << QStringList{"  uno  "};
    // Text that is just a break has one empty line, while empty text has none.
    QTest::newRow("only a break") << "\r\n" << QStringList{""};
}

void TestReport::setTextSplitsLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TReportObject box;
    // A first text is set so that the second call has something to replace; if SetText appended,
    // \"prima\" would show up in the comparison.
    box.SetText(QStringLiteral("prima"));
    box.SetText(text);
    QCOMPARE(box.lines, lines);
    QCOMPARE(box.LineCount(), lines.size());
}

void TestReport::linesCanBeClearedAppendedAndCounted()
{
    TReport summary = SummaryTemplate();
    // The reference points into the template, so the calls below change the report itself.
    TReportObject &list = summary.Object(QStringLiteral("txtSummary"));
    QCOMPARE(list.LineCount(), 0);
    list.AppendLine(QStringLiteral("  riga con\tblank  "));
    list.AppendLine(QString());
    QCOMPARE(list.LineCount(), 2);
    // Text joins the lines with CR LF and adds none after the last. The single break here stands
    // between the first line and the empty second one. Passing this text to SetText would give
    // back one line, since a final break opens no new line.
    QCOMPARE(list.Text(), QStringLiteral("  riga con\tblank  \r\n"));
    list.ClearLines();
    QCOMPARE(list.LineCount(), 0);
    list.SetHeight(42.5);
    QCOMPARE(list.height, 42.5);
}

void TestReport::orientationSwapsThePaper()
{
    TReport sheet = CardSheetTemplate();
    TReportPage &page = sheet.Page(1);
    QCOMPARE(page.name, QStringLiteral("Page1"));
    // Setting portrait first gives known sides, so the landscape call must then swap 210 and 297.
    page.SetOrientation(QPageLayout::Portrait);
    QCOMPARE(page.paperWidth, 210.0);
    QCOMPARE(page.paperHeight, 297.0);
    page.SetOrientation(QPageLayout::Landscape);
    QCOMPARE(page.paperWidth, 297.0);
    QCOMPARE(page.paperHeight, 210.0);
    // Page 0 is the data page and page 1 the one that prints. The index is checked: asking for
    // page 2 throws.
    QVERIFY(sheet.Page(0).isDataPage);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, sheet.Page(2));
}

void TestReport::malformedTemplatesAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    // An unfinished page object that ends after a comma, so that each row below can add its own
    // objects and close the brackets.
    const QByteArray page = R"({"name":"P","kind":"report","paperSize":9,"paperWidth":210,"paperHeight":297,)"
                            R"("orientation":"portrait","margins":{"left":0,"top":0,"right":0,"bottom":0},)";
    // An unfinished text object as well; the rows that use it add canGrow and text.
    const QByteArray text = R"({"name":"t","kind":"text","left":0,"top":0,"width":10,"height":10,)"
                            R"("font":{"family":"Arial","size":8,"bold":false,"color":"#000000"},"fill":null,)"
                            R"("halign":"left","valign":"top","wordWrap":false,)"
                            R"("gaps":{"left":2,"top":1,"right":2,"bottom":1},"clip":true,"expressions":false,)";
    QTest::newRow("not JSON") << QByteArray("{ nope");
    QTest::newRow("no name") << QByteArray(R"({"pages":[]})");
    QTest::newRow("unknown page kind") << QByteArray(R"({"name":"r","pages":[{"name":"P","kind":"x"}]})");
    // The page fragment is cut just before its orientation key, and another value is put in its
    // place.
    QTest::newRow("bad orientation") << QByteArray(
        R"({"name":"r","pages":[)" + page.left(page.indexOf("\"orientation\"")) + R"("orientation":"sideways"}]})");
    QTest::newRow("unknown object kind") << QByteArray(
        R"({"name":"r","pages":[)" + page +
        R"("objects":[{"name":"o","kind":"circle","left":0,"top":0,"width":1,"height":1}]}]})");
    QTest::newRow("size is text") << QByteArray(
        R"({"name":"r","pages":[)" + page +
        R"("objects":[{"name":"o","kind":"shape","left":"x","top":0,"width":1,"height":1}]}]})");
    QTest::newRow("bad colour") << QByteArray(R"({"name":"r","pages":[)" + page +
                                              R"("objects":[{"name":"o","kind":"shape","left":0,"top":0,"width":1,)"
                                              R"("height":1,"fill":"#zz","frame":"#000000","frameWidth":1}]}]})");
    // Boxes that grow by themselves are refused at loading, so whoever fills a report must set the
    // heights, as FillSummaryReport does.
    QTest::newRow("growing box") << QByteArray(R"({"name":"r","pages":[)" + page + R"("objects":[)" + text +
                                               R"("canGrow":true,"text":""}]}]})");
    // The fragment is copied first because replace changes the array it is called on. Taking out
    // the halign pair shows that a missing key is refused and no default is assumed.
    QTest::newRow("text without alignment")
        << QByteArray(R"({"name":"r","pages":[)" + page + R"("objects":[)" +
                      QByteArray(text).replace(R"("halign":"left",)", "") + R"("canGrow":false,"text":""}]}]})");
}

void TestReport::malformedTemplatesAreRefused()
{
    QFETCH(QByteArray, json);
    // Broken JSON and wrong content must both end in the same exception type, so a caller needs a
    // single handler.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TReport::FromJson(json));
}

void TestReport::bothReportsWriteToPdf()
{
    QTemporaryDir dir;
    TReport sheet = CardSheetTemplate();
    FillCardSheetReport(sheet, FillCardSheet({QStringLiteral("Ricette"), QStringLiteral("3"), QStringLiteral("Titolo"),
                                              QStringLiteral("Categoria"), QStringLiteral("Autore"),
                                              QStringLiteral("01/02/2025"), QStringLiteral("Riga 1\r\nRiga 2\r\n"),
                                              QStringLiteral("Scopo"), QStringLiteral("Note")}));
    const QString sheetPdf = dir.filePath(QStringLiteral("scheda.pdf"));
    // Prepare lays the filled template out in pages, and only its result can be written, so
    // filling has to come first.
    QVERIFY(WriteReportPdf(sheet.Prepare(), sheetPdf));
    const QList<QSizeF> sheetPages = PdfPageSizes(sheetPdf);
    QCOMPARE(sheetPages.size(), 1);
    // A4 portrait: 210 × 297 mm in points.
    QVERIFY(qAbs(sheetPages[0].width() - 595.28) < 1.0);
    // 297 mm / 25.4 × 72 gives 841.89 points; the tolerance of one point allows for rounding in
    // the file.
    QVERIFY(qAbs(sheetPages[0].height() - 841.89) < 1.0);
    // Arial is printed with the font that stands in for it on screen too.
    QCOMPARE(EmbeddedFamilies(sheetPdf), QStringList{QStringLiteral("LiberationSans")});

    TReport summary = SummaryTemplate();
    QStringList lines;
    // 150 lines are more than two pages hold, so the list has to be split twice.
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("Riga %1").arg(i));
    FillSummaryReport(summary, SearchSummaryTitle(), lines);
    // The prepared report is kept to compare its page count with that of the file: each prepared
    // page must become one PDF page.
    const TPreparedReport prepared = summary.Prepare();
    const QString summaryPdf = dir.filePath(QStringLiteral("riepilogo.pdf"));
    QVERIFY(WriteReportPdf(prepared, summaryPdf));
    const QList<QSizeF> summaryPages = PdfPageSizes(summaryPdf);
    QCOMPARE(summaryPages.size(), prepared.pages.size());
    QCOMPARE(summaryPages.size(), 3);
    for (const QSizeF &size : summaryPages) {
        // The page is landscape, so the two A4 sides change places compared with the sheet above.
        QVERIFY(qAbs(size.width() - 841.89) < 1.0);
        QVERIFY(qAbs(size.height() - 595.28) < 1.0);
    }
    // Verdana for the headings, Courier New for the lines.
    QCOMPARE(EmbeddedFamilies(summaryPdf),
             QStringList({QStringLiteral("DejaVuSans"), QStringLiteral("LiberationMono")}));
}

void TestReport::unwritablePdfIsReported()
{
    QTemporaryDir dir;
    // The template is left unfilled, since only the destination matters here.
    const TPreparedReport prepared = CardSheetTemplate().Prepare();
    // A folder stands where the file should go.
    QVERIFY(!WriteReportPdf(prepared, dir.path()));
    // The parent folder does not exist, and the writer must not create it but return false.
    QVERIFY(!WriteReportPdf(prepared, dir.filePath(QStringLiteral("manca/scheda.pdf"))));
    // This path could be written, but a report without pages is a failure as well, and the caller
    // learns it from the same return value.
    QVERIFY(!WriteReportPdf(TPreparedReport(), dir.filePath(QStringLiteral("vuoto.pdf"))));
}

void TestReport::charactersBeyondTheCodePagePrint()
{
    // Emoji, Chinese and Cyrillic on the printed sheet: every character has
    // a glyph from an embedded font, none prints as a "?" or a blank.
    QTemporaryDir dir;
    TReport sheet = CardSheetTemplate();
    // Latin, emoji and Chinese share one line, so a single box needs glyphs from several fonts.
    const QString title = QStringLiteral("Lancio \U0001F680 \u4E2D\u6587");
    const QString prompt = QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u2705 \u2192 fine\r\n");
    FillCardSheetReport(
        sheet, FillCardSheet({QStringLiteral("Ricette"), QStringLiteral("3"), title, QStringLiteral("Categoria"),
                              QStringLiteral("Autore"), QStringLiteral("01/02/2025"), prompt, QStringLiteral("Scopo"),
                              QStringLiteral("Note")}));
    const QString pdf = dir.filePath(QStringLiteral("scheda.pdf"));
    QVERIFY(WriteReportPdf(sheet.Prepare(), pdf));
    // The emoji from the black-and-white emoji font (a colour one cannot go
    // into a PDF), the Chinese from a CJK font.
    const QStringList families = EmbeddedFamilies(pdf);
    QVERIFY2(families.contains(QStringLiteral("Symbola")), qPrintable(families.join(QLatin1Char(','))));
    // Exactly one CJK family may be embedded, so both Chinese characters must come from the same
    // font.
    QVERIFY2(families.filter(QStringLiteral("CJK")).size() == 1, qPrintable(families.join(QLatin1Char(','))));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The font checks above have run by now, so without pdftotext only the check of the text is
    // skipped.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is missing: scripts/packages.sh installs poppler-utils");
    QProcess process;
    // The dash makes pdftotext write to standard output instead of a file beside the PDF.
    process.start(pdftotext, {pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // The last entry holds an arrow and Latin letters, so the blank between them must survive in
    // the extracted text too.
    for (const QString &word : {QStringLiteral("\u4E2D"), QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"),
                                QStringLiteral("\u2192 fine")})
        QVERIFY2(text.contains(word), qPrintable(text));
}

// Printing needs fonts, which in Qt need a GUI application, so the guiless main would not do.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
