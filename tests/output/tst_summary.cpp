/*
 * Checks the printed summary: a title, a list of text lines that may run over several pages, and a
 * dated footer. SummaryBlockHeights gives the sizes, FillSummaryReport puts title, lines and
 * heights into the template, and Prepare lays the result out in pages. Most tests go through
 * Prepared, which does the last two steps with a fixed date, and then compare the rectangles and
 * texts of the prepared items. One test also renders a page to an image, to see where ink really
 * falls.
 */
#include "ReportFixtures.h"
#include "base/Formatting.h"
#include "output/Summary.h"

#include <QtTest>

namespace {

// Tolerance for comparing lengths in report units, which are sums of fractions and seldom exactly
// equal.
constexpr double kEps = 1e-6;
constexpr double kDpi = 200;
// A fixed day, so the date printed in the footer can be compared with a constant text.
const QDate kToday(2026, 3, 5);
// The printable area of the landscape page, in report units.
const double kPrintTop = MmToUnits(10.0);
// The page is 210 mm high with 10 mm margins, so printing must end at 200 mm.
const double kPrintBottom = MmToUnits(200.0);

TPreparedReport Prepared(const QStringList &lines, const QString &title = SearchSummaryTitle())
{
    // A fresh template for each call, so neither lines nor heights remain from an earlier fill.
    TReport summary = SummaryTemplate();
    FillSummaryReport(summary, title, lines);
    return summary.Prepare(kToday);
}

// The list lines printed on a page, in order.
QStringList LinesOn(const TPreparedPage &page)
{
    QStringList lines;
    // A page may hold several pieces with this name, so all of them are collected and not just the
    // first.
    for (const TPreparedItem *item : page.FindAll(QStringLiteral("txtSummary")))
        lines += item->Texts();
    return lines;
}

} // namespace

class TestSummary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void blockHeights_data();
    void blockHeights();
    void templateHoldsTheBands();
    void fillSetsTitleLinesAndHeights();
    void emptyListIsOnePage();
    void oneLine();
    void pageFlow_data();
    void pageFlow();
    void longLinesAreCutAndBlanksKept();
    void bracketsInLinesPrintAsTheyAre();
};

void TestSummary::initTestCase()
{
    SetProcessFormatting();
}

void TestSummary::blockHeights_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("box");
    QTest::addColumn<double>("band");
    // Each line adds 12.822 units to the box, and the band is always 10 units taller than its box.
    // Without lines the box vanishes and the band keeps those 10: two lines give 25.644 and
    // 35.644.
    QTest::newRow("empty") << 0 << 0.0 << 10.0;
    QTest::newRow("one") << 1 << 12.822 << 22.822;
    QTest::newRow("two") << 2 << 25.644 << 35.644;
    QTest::newRow("150") << 150 << 1923.3 << 1933.3;
}

void TestSummary::blockHeights()
{
    QFETCH(int, lines);
    QFETCH(double, box);
    QFETCH(double, band);
    const TSummaryHeights heights = SummaryBlockHeights(lines);
    QVERIFY(qAbs(heights.box - box) < kEps);
    QVERIFY(qAbs(heights.band - band) < kEps);
}

void TestSummary::templateHoldsTheBands()
{
    const TReport summary = SummaryTemplate();
    QCOMPARE(summary.name, QStringLiteral("Riepilogo dati"));
    QCOMPARE(int(summary.pages.size()), 2);
    QVERIFY(summary.pages[0].isDataPage);
    const TReportPage &page = summary.pages[1];
    QCOMPARE(page.name, QStringLiteral("Page"));
    QCOMPARE(page.paperSize, 9);
    QCOMPARE(page.paperWidth, 297.0);
    QCOMPARE(page.paperHeight, 210.0);
    QCOMPARE(page.orientation, QPageLayout::Landscape);
    QCOMPARE(page.margins, QMarginsF(10, 10, 10, 10));

    struct Row {
        const char *name;
        TReportObjectKind kind;
        const char *band;
        // Positions are relative: a text counts from its band, a band from the printable area.
        // Hence the bands start at 0 and are 277 mm wide, the 297 mm page less two margins of 10.
        double l, t, w, h; // millimetres
    };
    const Row rows[] = {
        {"ReportTitle", TReportObjectKind::Band, "", 0, 0, 277.0, 8.0},
        {"txtHeading", TReportObjectKind::Text, "ReportTitle", 2.0, 1.0, 273.0, 5.0},
        {"MasterData", TReportObjectKind::Band, "", 0, 0, 277.0, 28.0},
        {"txtSummary", TReportObjectKind::Text, "MasterData", 3.0, 0, 273.0, 27.0},
        {"Footer", TReportObjectKind::Band, "", 0, 0, 277.0, 8.0},
        {"txtPage", TReportObjectKind::Text, "Footer", 3.0, 2.0, 272.0, 5.0},
    };
    QCOMPARE(page.objects.size(), std::size(rows));
    // The order of the objects is part of the check: each band comes right before its text, and
    // the indexes used further down depend on it.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TReportObject &object = page.objects[i];
        QCOMPARE(object.name, QLatin1String(rows[i].name));
        QCOMPARE(object.kind, rows[i].kind);
        QCOMPARE(object.band, QLatin1String(rows[i].band));
        QVERIFY(qAbs(UnitsToMm(object.left) - rows[i].l) < 0.001);
        QVERIFY(qAbs(UnitsToMm(object.top) - rows[i].t) < 0.001);
        QVERIFY(qAbs(UnitsToMm(object.width) - rows[i].w) < 0.001);
        QVERIFY(qAbs(UnitsToMm(object.height) - rows[i].h) < 0.001);
        if (object.kind == TReportObjectKind::Text) {
            // Gaps are in report units, not millimetres, so they are compared without conversion.
            QCOMPARE(object.gapLeft, 2.0);
            QCOMPARE(object.gapRight, 2.0);
            QCOMPARE(object.gapTop, 1.0);
            QCOMPARE(object.gapBottom, 1.0);
            QVERIFY(object.clipped);
            // The box does not grow to fit its text, so its height must be set from the number of
            // lines whenever it is filled.
            QVERIFY(!object.canGrow);
            QVERIFY(!object.wordWrap);
        }
    }
    QCOMPARE(page.objects[0].bandKind, TBandKind::ReportTitle);
    QCOMPARE(page.objects[2].bandKind, TBandKind::MasterData);
    // The whole list is one row of the band, held in a single text box. It can only run over
    // several pages because the band may be split.
    QCOMPARE(page.objects[2].rowCount, 1);
    QVERIFY(page.objects[2].allowSplit);
    QCOMPARE(page.objects[4].bandKind, TBandKind::DataFooter);

    const QColor slate(0x70, 0x80, 0x90);
    const TReportObject &title = page.objects[1];
    QCOMPARE(title.font.family, QStringLiteral("Verdana"));
    QCOMPARE(title.font.size, 9.0);
    QVERIFY(title.font.bold);
    QCOMPARE(title.font.color, QColor(Qt::white));
    QCOMPARE(title.fill, slate);
    QCOMPARE(title.horizontal, Qt::AlignHCenter);
    QCOMPARE(title.Text(), QStringLiteral("Riepilogo"));
    const TReportObject &list = page.objects[3];
    QCOMPARE(list.font.family, QStringLiteral("Courier New"));
    QCOMPARE(list.font.size, 8.0);
    QVERIFY(!list.font.bold);
    QCOMPARE(list.font.color, QColor(Qt::black));
    QVERIFY(!list.fill.isValid());
    QCOMPARE(list.horizontal | list.vertical, Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(!list.expressions); // card data never holds expressions
    const TReportObject &footer = page.objects[5];
    QCOMPARE(footer.font.family, QStringLiteral("Verdana"));
    QCOMPARE(footer.font.size, 8.0);
    QVERIFY(footer.font.bold);
    QCOMPARE(footer.fill, slate);
    QCOMPARE(footer.horizontal, Qt::AlignHCenter);
    // Only the footer has expressions switched on, and this is what turns [DATE] into the day
    // given to Prepare.
    QVERIFY(footer.expressions);
    QCOMPARE(footer.Text(), QStringLiteral("Stampa eseguita in data [DATE]"));
}

void TestSummary::fillSetsTitleLinesAndHeights()
{
    TReport summary = SummaryTemplate();
    // Outer blanks, a tab and an empty line must all come through the fill unchanged, and the
    // empty line counts for the height.
    const QStringList lines = {QStringLiteral("  uno   "), QString(), QStringLiteral("tre\t")};
    FillSummaryReport(summary, IncompleteSummaryTitle(), lines);
    QCOMPARE(summary.Object(QStringLiteral("txtHeading")).Text(),
             QStringLiteral("Riepilogo schede prompt da completare"));
    // The reference stays bound to the object in the template, so after the second fill it shows
    // the new content.
    const TReportObject &list = summary.Object(QStringLiteral("txtSummary"));
    QCOMPARE(list.lines, lines);
    // Three lines make a box of 38.466 units and a band of 48.466.
    QVERIFY(qAbs(list.height - 3 * 12.822) < kEps);
    QVERIFY(qAbs(summary.Object(QStringLiteral("MasterData")).height - (3 * 12.822 + 10)) < kEps);
    // Filling again replaces the lines rather than adding to them.
    FillSummaryReport(summary, SearchSummaryTitle(), {QStringLiteral("solo")});
    QCOMPARE(summary.Object(QStringLiteral("txtHeading")).Text(), QStringLiteral("Riepilogo prompt in archivio"));
    QCOMPARE(list.lines, QStringList{"solo"});
    QVERIFY(qAbs(list.height - 12.822) < kEps);
}

void TestSummary::emptyListIsOnePage()
{
    const TPreparedReport prepared = Prepared({});
    QCOMPARE(prepared.pages.size(), 1);
    const TPreparedPage &page = prepared.pages[0];
    QCOMPARE(page.paperWidth, 297.0);
    QCOMPARE(page.paperHeight, 210.0);
    QCOMPARE(page.orientation, QPageLayout::Landscape);
    const TPreparedItem *titleBand = page.Find(QStringLiteral("ReportTitle"));
    const TPreparedItem *band = page.Find(QStringLiteral("MasterData"));
    const TPreparedItem *footer = page.Find(QStringLiteral("Footer"));
    QVERIFY(titleBand && band && footer);
    // Prepared rectangles are measured from the corner of the paper, so the first band starts at
    // both margins.
    QCOMPARE(titleBand->rect.topLeft(), QPointF(MmToUnits(10), kPrintTop));
    QVERIFY(qAbs(band->rect.top() - titleBand->rect.bottom()) < kEps);
    QVERIFY(qAbs(band->rect.height() - 10.0) < kEps);
    // Ten units are 2.6458 mm, since a unit is 1/96 inch: 10 / 96 × 25.4.
    QVERIFY(qAbs(UnitsToMm(band->rect.height()) - 2.6458) < 0.0001);
    // The footer follows the list directly and is not pushed to the bottom of the page.
    QVERIFY(qAbs(footer->rect.top() - band->rect.bottom()) < kEps);
    // The text box is still among the printed items when the list is empty, only without lines.
    QCOMPARE(page.Find(QStringLiteral("txtSummary"))->lines.size(), 0);
    QCOMPARE(page.Find(QStringLiteral("txtHeading"))->Texts(), QStringList{"Riepilogo prompt in archivio"});
    QCOMPARE(page.Find(QStringLiteral("txtPage"))->Texts(), QStringList{"Stampa eseguita in data 05/03/2026"});
}

void TestSummary::oneLine()
{
    const TPreparedReport prepared = Prepared({QStringLiteral("Una riga")});
    QCOMPARE(prepared.pages.size(), 1);
    const TPreparedPage &page = prepared.pages[0];
    const TPreparedItem *list = page.Find(QStringLiteral("txtSummary"));
    const TPreparedItem *band = page.Find(QStringLiteral("MasterData"));
    QVERIFY(qAbs(list->rect.height() - 12.822) < kEps);
    QVERIFY(qAbs(band->rect.height() - 22.822) < kEps);
    QCOMPARE(list->Texts(), QStringList{"Una riga"});
    QVERIFY(qAbs(page.Find(QStringLiteral("Footer"))->rect.top() - band->rect.bottom()) < kEps);
}

// The counts sit around the page limits. The printable height is 190 mm or 718.11 units, and title
// and footer take 8 mm or 30.24 each, so the first page leaves 687.87 for the list and the footer.
void TestSummary::pageFlow_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::newRow("1") << 1 << 1;
    // The band takes 50 × 12.822 + 10 = 651.1 units, and with the footer 681.34, still under
    // 687.87.
    QTest::newRow("footer still fits") << 50 << 1;
    // One line more makes 694.16 with the footer, which therefore moves to a second page alone.
    QTest::newRow("footer to a new page") << 51 << 2;
    // The band alone is 676.74 units high and still fits in 687.87, so it is not split.
    QTest::newRow("band just fits") << 52 << 2;
    // The band would need 702.39 units. The first page has room for 53 lines, so the last one goes
    // over.
    QTest::newRow("first split") << 54 << 2;
    // The first page takes 53 lines and a following page 56, as 56 × 12.822 = 718.03 just fits in
    // 718.11. That is 109 in all, so the footer needs a third page.
    QTest::newRow("two full pages") << 109 << 3;
    QTest::newRow("three pages") << 129 << 3;
    QTest::newRow("150") << 150 << 3;
    // After the first 53 lines, 347 remain: six pages of 56 and one with the last 11, eight pages
    // in all.
    QTest::newRow("many") << 400 << 8;
}

void TestSummary::pageFlow()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    const QStringList lines = NumberedLines(count);
    const TPreparedReport prepared = Prepared(lines);
    QCOMPARE(prepared.pages.size(), pages);

    QStringList printed;
    int titles = 0;
    int footers = 0;
    for (int p = 0; p < prepared.pages.size(); ++p) {
        const TPreparedPage &page = prepared.pages[p];
        printed += LinesOn(page);
        titles += page.FindAll(QStringLiteral("txtHeading")).size();
        footers += page.FindAll(QStringLiteral("txtPage")).size();
        // The title belongs to the start of the report and is not repeated on later pages. A band
        // is listed before its text, so the band is the first item.
        if (p == 0)
            QCOMPARE(page.items.first().Name(), QStringLiteral("ReportTitle"));
        else
            QCOMPARE(page.FindAll(QStringLiteral("txtHeading")).size(), 0);
        // Everything stays inside the printable area.
        for (const TPreparedItem &item : page.items) {
            QVERIFY(item.rect.top() >= kPrintTop - kEps);
            QVERIFY(item.rect.bottom() <= kPrintBottom + kEps);
            for (const TPreparedLine &line : item.lines)
                QVERIFY(line.rect.bottom() <= kPrintBottom + kEps);
        }
        // A continued list starts at the top of the next page's printable area.
        if (p > 0) {
            // The last page may hold the footer without any list line, as with 51 lines, so both
            // cases are allowed for.
            const TPreparedItem *list = page.Find(QStringLiteral("txtSummary"));
            if (list && !list->lines.isEmpty())
                QVERIFY(qAbs(list->lines.first().rect.top() - kPrintTop) < kEps);
        }
        // Lines follow each other at one line's distance.
        for (const TPreparedItem *item : page.FindAll(QStringLiteral("txtSummary")))
            for (int i = 0; i < item->lines.size(); ++i) {
                // A line may not be squeezed or cut at a page break; each piece keeps the full
                // line height.
                QVERIFY(qAbs(item->lines[i].rect.height() - 12.822) < kEps);
                if (i > 0)
                    QVERIFY(qAbs(item->lines[i].rect.top() - item->lines[i - 1].rect.bottom()) < kEps);
            }
    }
    // The lines are numbered, so comparing the joined pages with the input shows a loss, a repeat
    // or a swap at a split.
    QCOMPARE(printed, lines); // none lost, none repeated, in order
    QCOMPARE(titles, 1);
    QCOMPARE(footers, 1);

    // The footer comes once, last, right after the list's band; on a page of
    // its own only when it did not fit after it.
    const TPreparedPage &last = prepared.pages.last();
    // Within the footer the text comes after its band, which makes it the last item of the report.
    QCOMPARE(last.items.last().Name(), QStringLiteral("txtPage"));
    const TPreparedItem *footer = last.Find(QStringLiteral("Footer"));
    const QList<const TPreparedItem *> bands = last.FindAll(QStringLiteral("MasterData"));
    if (!bands.isEmpty()) {
        QVERIFY(qAbs(footer->rect.top() - bands.last()->rect.bottom()) < kEps);
    } else {
        // This must hold before the page before the last is taken by its index below.
        QVERIFY(prepared.pages.size() > 1);
        QVERIFY(qAbs(footer->rect.top() - kPrintTop) < kEps);
        const TPreparedPage &before = prepared.pages[prepared.pages.size() - 2];
        const TPreparedItem *lastBand = before.FindAll(QStringLiteral("MasterData")).last();
        // The break must have been needed: with 51 lines the title, band and footer would end
        // 724.39 units below the top margin, past the 718.11 available.
        QVERIFY(lastBand->rect.bottom() + footer->rect.height() > kPrintBottom);
    }
}

void TestSummary::longLinesAreCutAndBlanksKept()
{
    // One letter, 49 blanks, then the B at index 50. If runs of blanks were collapsed, the B would
    // print close to the A. The C's make the line far wider than the box.
    const QString line =
        QStringLiteral("A") + QString(49, QLatin1Char(' ')) + QStringLiteral("B") + QString(273, QLatin1Char('C'));
    QCOMPARE(line.size(), 324);
    const TPreparedReport prepared = Prepared({line, QStringLiteral("   rientrata   ")});
    const TPreparedPage &page = prepared.pages[0];
    const TPreparedItem *list = page.Find(QStringLiteral("txtSummary"));
    QCOMPARE(list->Texts(), (QStringList{line, QStringLiteral("   rientrata   ")}));

    // Where the 51st character must fall when the padding blanks print.
    QFont face = ReportFontFace(list->object.font);
    // Measuring at 1000 pixels keeps rounding small; dividing by 1000 then gives the width as a
    // fraction of the font size.
    face.setPixelSize(1000);
    // The fraction times 8 points, turned into millimetres. With 0.6 of the size, the usual width
    // in Courier faces, a character takes about 1.69 mm. Any letter serves for measuring, as the
    // font has a fixed pitch.
    const double advanceMm = QFontMetricsF(face).horizontalAdvance(QLatin1Char('M')) / 1000.0 * 8.0 * 25.4 / 72.0;
    // Page margin, offset of the box in its band, and the left gap of 2 units.
    const double textLeft = 10.0 + 3.0 + UnitsToMm(2.0);
    const double bLeft = textLeft + 50 * advanceMm;
    const QRectF firstLine = list->lines[0].rect;
    // The strip is drawn in by 0.3 mm at the top and 0.5 mm at the bottom, so that ink of a
    // neighbouring line does not count.
    const double top = UnitsToMm(firstLine.top()) + 0.3;
    const double height = UnitsToMm(firstLine.height()) - 0.8;

    const QImage image = RenderToImage(page, kDpi);
    QVERIFY(HasInk(image, QRectF(textLeft, top, advanceMm, height), kDpi, Qt::white)); // A
    // The strip runs from 1.2 to 48.7 characters, clear of the A at 0 and the B at 50 even if a
    // glyph reaches slightly beyond its cell.
    QVERIFY(!HasInk(image, QRectF(textLeft + 1.2 * advanceMm, top, 47.5 * advanceMm, height), kDpi, Qt::white));
    QVERIFY(HasInk(image, QRectF(bLeft, top, advanceMm, height), kDpi, Qt::white)); // B
    // The C's reach the box's right edge (286 mm) and stop there.
    QVERIFY(HasInk(image, QRectF(283.0, top, 2.8, height), kDpi, Qt::white));
    // The box ends at 10 + 3 + 273 = 286 mm. The strip starts 0.2 mm further, so smoothing at the
    // edge is not taken for overflow.
    QVERIFY(!HasInk(image, QRectF(286.2, top, 10.0, height), kDpi, Qt::white));
    // The second line keeps its leading blanks.
    const double secondTop = UnitsToMm(list->lines[1].rect.top()) + 0.3;
    // Three leading blanks shift the text by three characters. The empty strip stops at 2.8 to
    // leave room for the edge of the first letter.
    QVERIFY(!HasInk(image, QRectF(textLeft, secondTop, 2.8 * advanceMm, height), kDpi, Qt::white));
    QVERIFY(HasInk(image, QRectF(textLeft + 3 * advanceMm, secondTop, 2 * advanceMm, height), kDpi, Qt::white));
}

// Lines come from card data and may contain brackets, even the footer's own placeholder. They must
// print literally while the footer on the same page still gets its date.
void TestSummary::bracketsInLinesPrintAsTheyAre()
{
    const TPreparedReport prepared =
        Prepared({QStringLiteral("[DATE] e [Titolo]"), QStringLiteral("[date]")}, QStringLiteral("Riepilogo"));
    const TPreparedPage &page = prepared.pages[0];
    QCOMPARE(LinesOn(page), (QStringList{"[DATE] e [Titolo]", "[date]"}));
    QCOMPARE(page.Find(QStringLiteral("txtPage"))->Texts(), QStringList{"Stampa eseguita in data 05/03/2026"});
}

// Fonts and rendering need a GUI application, hence the full main.
QTEST_MAIN(TestSummary)
#include "tst_summary.moc"
