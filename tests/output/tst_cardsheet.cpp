/*
 * Checks the printed card sheet in three stages: the cleaning of nine source texts, the fixed
 * template of thirty objects, and the page prepared from both. FillCardSheet turns the sources
 * into pairs of box name and text, FillCardSheetReport puts them into the report from
 * CardSheetTemplate, and Prepare lays out the page whose items are held against the template.
 * Clipping and wrapping are also checked in pixels: the page is drawn to an image, and small areas
 * given in millimetres are searched for ink. Tests that need a template build a new one, so no
 * filled text carries over.
 */
#include "ReportFixtures.h"
#include "base/Formatting.h"
#include "output/CardSheet.h"
#include "storage/Text.h"

#include <QtTest>

namespace {

// The two colours the template's shapes may have. The ink checks pass them as the ground behind
// the text, so a change of colour in the template has to be made here too.
const QColor kBeige(0xF5, 0xF5, 0xDC);
const QColor kCornflower(0x64, 0x95, 0xED);
constexpr double kDpi = 200;

// The braces fill the members by position, so the texts must stay in the order name, position,
// title, category, creator, date, prompt, purpose, notes. The prompt has a blank inner line, which
// must be kept, and a final line break, which must be dropped.
TCardSheetSources SampleSources()
{
    return {QStringLiteral("Ricette"),
            QStringLiteral("3"),
            QStringLiteral("Titolo"),
            QStringLiteral("Categoria"),
            QStringLiteral("Autore"),
            QStringLiteral("01/02/2025"),
            QStringLiteral("Riga 1\r\n\r\nRiga 3\r\n"),
            QStringLiteral("Scopo"),
            QStringLiteral("Note")};
}

// Takes raw sources through cleaning, filling and layout in one call. The page is returned by
// value because the prepared report that holds it ends with this function.
TPreparedPage PreparedSheet(const TCardSheetSources &sources)
{
    TReport sheet = CardSheetTemplate();
    FillCardSheetReport(sheet, FillCardSheet(sources));
    const TPreparedReport prepared = sheet.Prepare();
    // QVERIFY leaves a function with a plain return, which a function returning a page cannot use,
    // so a wrong page count ends the whole run through qFatal.
    if (prepared.pages.size() != 1)
        qFatal("the card sheet must be one page");
    return prepared.pages.first();
}

QRectF InMm(const QRectF &units)
{
    return QRectF(UnitsToMm(units.left()), UnitsToMm(units.top()), UnitsToMm(units.width()), UnitsToMm(units.height()));
}

// The tolerance is absolute, in the unit of the arguments. A relative comparison would be of
// little use here, because the template's lines have a width or height of 0.
bool Near(double a, double b, double tolerance = 0.001)
{
    return qAbs(a - b) <= tolerance;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first. A slot
// ending in _data fills the table for the slot of the same name, which then runs once for each
// row.
class TestCardSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fillsTheNineBoxes_data();
    void fillsTheNineBoxes();
    void fillsInTheBoxOrder();
    void templateHoldsTheThirtyObjects_data();
    void templateHoldsTheThirtyObjects();
    void templateTextLooks_data();
    void templateTextLooks();
    void preparedSheetIsOnePageWithEveryObjectInPlace();
    void preparedSheetShowsTheTexts();
    void longTitleIsClippedNotWrapped();
    void longPromptIsCutWithoutASecondPage();
    void longParagraphWrapsInsideTheBox();
    void bracketsPrintAsTheyAre();
};

void TestCardSheet::initTestCase()
{
    SetProcessFormatting();
}

// Each row gives one source field, its raw input, the box that shows it and the text expected
// there. Blanks and control characters go from both ends, while inner blanks stay, as in "Titolo
// lungo".
void TestCardSheet::fillsTheNineBoxes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name trimmed") << "name"
                                  << " \tRicette di casa\r\n"
                                  << "lblName"
                                  << "Ricette di casa";
    // The position is trimmed before the prefix is added, not after: with nothing to show, the box
    // still holds "p. " with its final space.
    QTest::newRow("position empty") << "position"
                                    << ""
                                    << "txtPage"
                                    << "p. ";
    QTest::newRow("position blank") << "position"
                                    << "   "
                                    << "txtPage"
                                    << "p. ";
    QTest::newRow("position 12") << "position"
                                 << "12"
                                 << "txtPage"
                                 << "p. 12";
    QTest::newRow("position padded") << "position"
                                     << " 12 "
                                     << "txtPage"
                                     << "p. 12";
    QTest::newRow("title") << "title"
                           << "\t Titolo  lungo \r\n"
                           << "txtTitle"
                           << "Titolo  lungo";
    // A no-break space is not a blank to this trimming. QString::trimmed would remove it, so it
    // cannot replace the rule tested here.
    QTest::newRow("title keeps no-break spaces") << "title"
                                                 << "\u00A0Titolo\u00A0"
                                                 << "txtTitle"
                                                 << "\u00A0Titolo\u00A0";
    QTest::newRow("category") << "category"
                              << "  Cucina "
                              << "txtCategory"
                              << "Cucina";
    QTest::newRow("creator") << "creator"
                             << "Mario Rossi\t"
                             << "txtCreator"
                             << "Mario Rossi";
    QTest::newRow("date") << "date"
                          << " 05/03/2025 "
                          << "txtDate"
                          << "05/03/2025";
    // The control characters 0x01 and 0x1F lie below the space character and are trimmed like
    // blanks.
    QTest::newRow("purpose") << "purpose"
                             << "\x01Scopo\x1F"
                             << "txtPurpose"
                             << "Scopo";
    QTest::newRow("notes") << "notes"
                           << "  "
                           << "txtNotes"
                           << "";
    // At the front the empty line, the line holding one space and the tab all go; at the end all
    // three line breaks go. Only the break between the two lines is left.
    QTest::newRow("prompt: leading blank lines, trailing breaks") << "prompt"
                                                                  << "\r\n \r\n\tRiga 1\r\nRiga 2\r\n\r\n\r\n"
                                                                  << "txtPrompt"
                                                                  << "Riga 1\r\nRiga 2";
    // Three breaks in a row make two blank lines, and they stay, as does the two-space indent
    // after them: the prompt is trimmed as one text, not line by line.
    QTest::newRow("prompt: inner blank lines kept") << "prompt"
                                                    << "Uno\r\n\r\n\r\n  Due rientrato\r\n"
                                                    << "txtPrompt"
                                                    << "Uno\r\n\r\n\r\n  Due rientrato";
    QTest::newRow("prompt: empty memo") << "prompt"
                                        << ""
                                        << "txtPrompt"
                                        << "";
}

void TestCardSheet::fillsTheNineBoxes()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, box);
    QFETCH(QString, expected);
    TCardSheetSources sources;
    // The pointers and the names below are parallel lists and must keep the same order. A field
    // name missing from the list would give index -1, so the table may use only these nine.
    QString *fields[] = {&sources.name, &sources.position, &sources.title,   &sources.category, &sources.creator,
                         &sources.date, &sources.prompt,   &sources.purpose, &sources.notes};
    const QStringList names = {"name", "position", "title",   "category", "creator",
                               "date", "prompt",   "purpose", "notes"};
    // The other eight fields get a known text with blanks around it, so the loop at the end can
    // tell whether the tested input reached a box that is not its own.
    for (QString *text : fields)
        *text = QStringLiteral(" altro ");
    *fields[names.indexOf(field)] = input;
    const TCardSheetTexts texts = FillCardSheet(sources);
    QCOMPARE(CardSheetText(texts, box), expected);
    // Each remaining box must show its own trimmed filler. The position box alone adds its prefix,
    // which makes "p. altro".
    for (const auto &text : texts)
        if (text.first != box)
            QCOMPARE(text.second,
                     text.first == QLatin1String("txtPage") ? QStringLiteral("p. altro") : QStringLiteral("altro"));
}

// The filled texts are a sequence of pairs, not a map, so their order is part of the result and is
// compared as a whole.
void TestCardSheet::fillsInTheBoxOrder()
{
    QStringList boxes;
    for (const auto &text : FillCardSheet(SampleSources()))
        boxes.append(text.first);
    QCOMPARE(boxes, (QStringList{"lblName", "txtPage", "txtTitle", "txtCategory", "txtCreator", "txtDate", "txtPrompt",
                                 "txtPurpose", "txtNotes"}));
}

// The rows stand in the order of the template's object list, and the running index ties each row
// to its object. An object added in the middle needs its row at the same place. Positions and
// sizes are in millimetres; a line has a zero width or height.
void TestCardSheet::templateHoldsTheThirtyObjects_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRectF>("mm");
    struct Row {
        const char *name;
        const char *kind;
        double l, t, w, h;
    };
    const Row rows[] = {
        {"Shape2", "shape", 11.0, 39.8, 188.0, 218.0},   {"Line1", "line", 10.0, 15.0, 0, 274.0},
        {"Line2", "line", 10.0, 289.2, 190.0, 0},        {"Line3", "line", 10.0, 14.8, 190.0, 0},
        {"Line4", "line", 200.0, 15.0, 0, 274.0},        {"lblName", "text", 10.0, 10.4, 169.0, 3.4},
        {"Shape6", "shape", 11.0, 16.0, 188.0, 6.0},     {"titTitle", "text", 12.0, 17.2, 15.4, 4.0},
        {"txtTitle", "text", 28.0, 17.2, 170.0, 4.0},    {"Shape7", "shape", 11.0, 281.8, 188.0, 6.0},
        {"Shape13", "shape", 11.0, 275.0, 188.0, 5.8},   {"Memo5", "text", 12.0, 276.0, 186.0, 4.0},
        {"txtPrompt", "text", 13.0, 42.0, 184.0, 213.8}, {"txtNotes", "text", 12.0, 283.0, 186.0, 3.8},
        {"Shape15", "shape", 163.0, 23.6, 36.0, 6.0},    {"Memo1", "text", 164.2, 24.8, 10.4, 4.0},
        {"Shape1", "shape", 11.0, 260.0, 188.0, 6.0},    {"Memo7", "text", 12.0, 261.2, 186.4, 3.8},
        {"Shape3", "shape", 11.0, 23.6, 76.0, 6.0},      {"titCategory", "text", 12.0, 24.8, 21.0, 4.0},
        {"txtCategory", "text", 34.0, 24.8, 52.0, 4.0},  {"Shape4", "shape", 89.0, 23.6, 72.0, 6.0},
        {"Memo6", "text", 90.2, 24.8, 19.4, 4.0},        {"txtCreator", "text", 111.0, 24.8, 49.0, 4.0},
        {"txtPage", "text", 180.0, 10.4, 20.0, 3.4},     {"Shape5", "shape", 11.0, 32.0, 188.0, 6.0},
        {"Memo2", "text", 12.0, 33.0, 63.0, 4.0},        {"txtDate", "text", 176.0, 24.8, 22.0, 3.8},
        {"Shape8", "shape", 11.0, 267.0, 188.0, 6.0},    {"txtPurpose", "text", 12.0, 268.2, 186.0, 3.8},
    };
    int index = 0;
    for (const Row &row : rows) {
        QTest::newRow(row.name) << index << row.name << row.kind << QRectF(row.l, row.t, row.w, row.h);
        ++index;
    }
}

// Runs once per table row, so the page settings and the object count are checked again each time
// before the one object the row describes.
void TestCardSheet::templateHoldsTheThirtyObjects()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRectF, mm);
    TReport sheet = CardSheetTemplate();
    QCOMPARE(sheet.name, QStringLiteral("Scheda Prompt"));
    QCOMPARE(int(sheet.pages.size()), 2);
    // The report has two pages: page 0 is the data page, and the sheet that is printed is page 1.
    QVERIFY(sheet.Page(0).isDataPage);
    const TReportPage &page = sheet.Page(1);
    QCOMPARE(page.paperSize, 9);
    QCOMPARE(page.paperWidth, 210.0);
    QCOMPARE(page.paperHeight, 297.0);
    QCOMPARE(page.orientation, QPageLayout::Portrait);
    QCOMPARE(page.margins, QMarginsF(0, 0, 0, 0));
    QCOMPARE(int(page.objects.size()), 30);

    const TReportObject &object = page.objects.at(size_t(index));
    QCOMPARE(object.name, name);
    QVERIFY(object.band.isEmpty());
    // A kind that is neither "shape" nor "line" counts as text, so a misspelt kind in the table
    // would show up as a wrong object kind.
    const TReportObjectKind expectedKind = kind == QLatin1String("shape")  ? TReportObjectKind::Shape
                                           : kind == QLatin1String("line") ? TReportObjectKind::Line
                                                                           : TReportObjectKind::Text;
    QCOMPARE(object.kind, expectedKind);
    // Report units are turned into millimetres first, and the four sides are compared with a
    // tolerance because the conversion leaves small rounding differences.
    const QRectF actual = InMm(object.Rect());
    QVERIFY2(Near(actual.left(), mm.left()) && Near(actual.top(), mm.top()) && Near(actual.width(), mm.width()) &&
                 Near(actual.height(), mm.height()),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(actual.left())
                            .arg(actual.top())
                            .arg(actual.width())
                            .arg(actual.height())));
    // A shape's frame has the colour of its fill, so its outline does not stand out from the bar.
    if (object.kind == TReportObjectKind::Shape) {
        QCOMPARE(object.frame, object.fill);
        QCOMPARE(object.frameWidth, 1.0);
        QVERIFY(object.fill == kBeige || object.fill == kCornflower);
    } else if (object.kind == TReportObjectKind::Line) {
        QCOMPARE(object.frame, QColor(Qt::black));
        QCOMPARE(object.frameWidth, 1.0);
    } else {
        QCOMPARE(object.font.family, QStringLiteral("Arial"));
        QCOMPARE(object.gapLeft, 2.0);
        QCOMPARE(object.gapRight, 2.0);
        QCOMPARE(object.gapTop, 1.0);
        QCOMPARE(object.gapBottom, 1.0);
        // Clipping without growth keeps a long text inside its box, and with expressions off a
        // bracketed word is plain text. The long-text and bracket tests further down rely on these
        // three settings.
        QVERIFY(object.clipped);
        QVERIFY(!object.canGrow);
        QVERIFY(!object.expressions);
    }
}

// One row for each of the sixteen text objects in the geometry table. The last column is the
// template's own text: a caption that stays, such as "TITOLO:", or a placeholder that filling
// replaces, such as "GG/MM/AAAA".
void TestCardSheet::templateTextLooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("text");
    // A default QColor is invalid, which here stands for a box with no fill of its own.
    const QColor black(Qt::black), white(Qt::white), yellow(0xFF, 0xFF, 0xE0), none;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    QTest::newRow("lblName") << "lblName" << 7.0 << false << black << none << left << false << "NOME DIZIONARIO";
    QTest::newRow("titTitle") << "titTitle" << 8.0 << true << yellow << none << left << false << "TITOLO:";
    QTest::newRow("txtTitle") << "txtTitle" << 8.0 << true << white << none << left << false << "Titolo prompt";
    QTest::newRow("Memo5") << "Memo5" << 8.0 << true << white << none << left << false << "NOTE:";
    // The prompt box is the exception among the texts: it wraps, starts at the top and has its own
    // beige fill. The cast is needed because the column holds an int, and Qt Test refuses a value
    // of another type.
    QTest::newRow("txtPrompt") << "txtPrompt" << 8.0 << false << black << kBeige << int(Qt::AlignLeft | Qt::AlignTop)
                               << true << "";
    QTest::newRow("txtNotes") << "txtNotes" << 8.0 << false << black << none << left << false << "Note";
    QTest::newRow("Memo1") << "Memo1" << 8.0 << true << yellow << none << left << false << "DATA:";
    QTest::newRow("Memo7") << "Memo7" << 8.0 << true << white << none << left << false << "SCOPO:";
    QTest::newRow("titCategory") << "titCategory" << 8.0 << true << yellow << none << left << false << "CATEGORIA:";
    QTest::newRow("txtCategory") << "txtCategory" << 8.0 << true << white << none << left << false << "Categoria";
    QTest::newRow("Memo6") << "Memo6" << 8.0 << true << yellow << none << left << false << "CREATORE:";
    QTest::newRow("txtCreator") << "txtCreator" << 8.0 << true << white << none << left << false << "Creatore";
    QTest::newRow("txtPage") << "txtPage" << 7.0 << false << black << none << int(Qt::AlignRight | Qt::AlignVCenter)
                             << false << "p. 00000";
    QTest::newRow("Memo2") << "Memo2" << 9.0 << true << yellow << none << left << false << "TESTO PROMPT:";
    QTest::newRow("txtDate") << "txtDate" << 8.0 << true << white << none << left << false << "GG/MM/AAAA";
    QTest::newRow("txtPurpose") << "txtPurpose" << 8.0 << false << black << none << left << false << "Scopo";
}

void TestCardSheet::templateTextLooks()
{
    QFETCH(QString, name);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(int, alignment);
    QFETCH(bool, wrap);
    QFETCH(QString, text);
    const TReport sheet = CardSheetTemplate();
    const TReportObject *box = sheet.FindObject(name);
    QVERIFY(box);
    QCOMPARE(box->font.size, size);
    QCOMPARE(box->font.bold, bold);
    QCOMPARE(box->font.color, colour);
    QCOMPARE(box->fill, background);
    // The two alignments are kept apart in the object and joined here to match the single number
    // in the table.
    QCOMPARE(int(box->horizontal | box->vertical), alignment);
    QCOMPARE(box->wordWrap, wrap);
    QCOMPARE(box->Text(), text);
}

void TestCardSheet::preparedSheetIsOnePageWithEveryObjectInPlace()
{
    // This template stays unfilled, so the comparison shows that filling and preparing neither
    // move, resize nor reorder the objects.
    const TReport sheet = CardSheetTemplate();
    const TPreparedPage page = PreparedSheet(SampleSources());
    QCOMPARE(page.paperWidth, 210.0);
    QCOMPARE(page.paperHeight, 297.0);
    QCOMPARE(page.orientation, QPageLayout::Portrait);
    QCOMPARE(page.items.size(), 30);
    for (int i = 0; i < 30; ++i) {
        const TReportObject &object = sheet.pages[1].objects.at(size_t(i));
        const TPreparedItem &item = page.items.at(i);
        QCOMPARE(item.Name(), object.name);
        QCOMPARE(item.rect, object.Rect());
    }
}

void TestCardSheet::preparedSheetShowsTheTexts()
{
    TCardSheetSources sources = SampleSources();
    // An empty position must still print its prefix, which the "p. " check below confirms on the
    // prepared page.
    sources.position.clear();
    const TPreparedPage page = PreparedSheet(sources);
    auto texts = [&page](const char *name) { return page.Find(QLatin1String(name))->Texts(); };
    QCOMPARE(texts("lblName"), QStringList{"Ricette"});
    QCOMPARE(texts("txtPage"), QStringList{"p. "});
    QCOMPARE(texts("txtTitle"), QStringList{"Titolo"});
    QCOMPARE(texts("txtDate"), QStringList{"01/02/2025"});
    // Texts gives one entry per line, so the blank line is an empty string, and the prompt's final
    // break adds no fourth entry.
    QCOMPARE(texts("txtPrompt"), (QStringList{"Riga 1", "", "Riga 3"}));
    QCOMPARE(texts("titTitle"), QStringList{"TITOLO:"});
    QCOMPARE(texts("Memo2"), QStringList{"TESTO PROMPT:"});
    // The completed mark has no place on the sheet.
    for (const TPreparedItem &item : page.items) {
        QVERIFY(!item.Name().contains(QStringLiteral("Complet"), Qt::CaseInsensitive));
        for (const QString &text : item.Texts())
            QVERIFY(text != QStringLiteral("S\u00EC") && text != QStringLiteral("No"));
    }

    // The right-aligned position ends at the sheet's frame.
    TCardSheetSources numbered = SampleSources();
    numbered.position = QStringLiteral("12");
    const TPreparedPage withPosition = PreparedSheet(numbered);
    QCOMPARE(withPosition.Find(QStringLiteral("txtPage"))->Texts(), QStringList{"p. 12"});
    const QImage image = RenderToImage(withPosition, kDpi);
    // The box runs from 180 to 200 mm, so right-aligned text must leave ink near 199 mm and none
    // between 181 and 191 mm. Both areas end at 13.6 mm, above the frame line at 14.8 mm, which
    // would otherwise count as ink.
    QVERIFY(HasInk(image, QRectF(196.5, 10.6, 2.8, 3.0), kDpi, Qt::white));
    QVERIFY(!HasInk(image, QRectF(181.0, 10.6, 10.0, 3.0), kDpi, Qt::white));
}

void TestCardSheet::longTitleIsClippedNotWrapped()
{
    TCardSheetSources sources = SampleSources();
    sources.title = QStringLiteral("Titolo ") + QStringLiteral("molto lungo ").repeated(40);
    const TPreparedPage page = PreparedSheet(sources);
    const TPreparedItem *title = page.Find(QStringLiteral("txtTitle"));
    // The prepared item keeps the whole title as a single line of 486 characters: 7 + 40 * 12,
    // less the final blank. The cut is made only when the page is drawn, so it has to be looked
    // for in the image.
    QCOMPARE(title->Texts(), QStringList{TrimLow(sources.title)});
    const QImage image = RenderToImage(page, kDpi);
    // White letters up to the box's right edge (198 mm), none past it on the blue bar.
    QVERIFY(HasInk(image, QRectF(192.0, 17.6, 5.5, 3.2), kDpi, kCornflower));
    // The blue bar reaches from 11 to 199 mm and from 16 to 22 mm, so this strip and the next one
    // lie on the bar but outside the text box, which ends at 198 mm and 21.2 mm.
    QVERIFY(!HasInk(image, QRectF(198.25, 16.3, 0.6, 5.4), kDpi, kCornflower));
    // No second line: the bar under the box stays plain.
    QVERIFY(!HasInk(image, QRectF(29.0, 21.35, 160.0, 0.5), kDpi, kCornflower));
}

void TestCardSheet::longPromptIsCutWithoutASecondPage()
{
    TCardSheetSources sources = SampleSources();
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines.append(QStringLiteral("Riga %1 del prompt").arg(i));
    sources.prompt = lines.join(QStringLiteral("\r\n"));
    // The steps are written out here instead of calling PreparedSheet, so that a second page fails
    // this test alone, and because the template is needed again for the box's place.
    TReport sheet = CardSheetTemplate();
    FillCardSheetReport(sheet, FillCardSheet(sources));
    const TPreparedReport prepared = sheet.Prepare();
    QCOMPARE(prepared.pages.size(), 1);
    const TPreparedItem *prompt = prepared.pages[0].Find(QStringLiteral("txtPrompt"));
    const QStringList shown = prompt->Texts();
    // 213.8 mm of 8 pt lines: some sixty of them.
    QVERIFY2(shown.size() > 50 && shown.size() < 80, qPrintable(QString::number(shown.size())));
    // The lines that fit are the first ones, unchanged and in order; the rest of the 300 are
    // dropped during Prepare.
    QCOMPARE(shown, lines.mid(0, shown.size()));
    // The last line kept has to start inside the box but may end below it, in which case drawing
    // clips it.
    QVERIFY(prompt->lines.last().rect.top() < prompt->rect.bottom());
    QCOMPARE(prompt->rect, sheet.FindObject(QStringLiteral("txtPrompt"))->Rect());
    // Nothing spills below the box onto the rest of the beige area.
    const QImage image = RenderToImage(prepared.pages[0], kDpi);
    // The box ends at 255.8 mm and the beige shape at 257.8 mm. The first area lies inside the
    // box, and the second in the beige strip below it.
    QVERIFY(HasInk(image, QRectF(14.0, 250.0, 40.0, 5.5), kDpi, kBeige));
    QVERIFY(!HasInk(image, QRectF(14.0, 255.9, 180.0, 1.6), kDpi, kBeige));
}

void TestCardSheet::longParagraphWrapsInsideTheBox()
{
    TCardSheetSources sources = SampleSources();
    const QString paragraph =
        QStringLiteral("Agisci come un esperto di cucina regionale e proponi ricette. ").repeated(12);
    sources.prompt = paragraph + QStringLiteral("\r\n\r\nFine");
    const TPreparedPage page = PreparedSheet(sources);
    const QStringList shown = page.Find(QStringLiteral("txtPrompt"))->Texts();
    // At least three wrapped lines, then the blank line and "Fine". The paragraph has 12 * 62 =
    // 744 characters, far more than one line holds.
    QVERIFY(shown.size() >= 5);
    QCOMPARE(shown.mid(shown.size() - 2), (QStringList{"", "Fine"}));
    // Joining the pieces with nothing between them must give back the paragraph, so wrapping may
    // not swallow the blanks at the breaks, nor the one at the paragraph's end.
    QCOMPARE(shown.mid(0, shown.size() - 2).join(QString()), paragraph);
    // Every wrapped line fits the box: nothing reaches the beige margin on the right.
    const QImage image = RenderToImage(page, kDpi);
    // The box ends at 197 mm. The area starts 0.45 mm inside that edge and runs on over the beige
    // shape, which ends at 199 mm.
    QVERIFY(!HasInk(image, QRectF(196.55, 42.2, 2.2, 30.0), kDpi, kBeige));
}

// Brackets in a card's text must not be evaluated as report expressions. The title, notes and
// prompt are filled with bracketed words that have to reach the page letter for letter.
void TestCardSheet::bracketsPrintAsTheyAre()
{
    TCardSheetSources sources = SampleSources();
    sources.title = QStringLiteral("[DATE]");
    sources.notes = QStringLiteral("[Titolo] e [DATE]");
    sources.prompt = QStringLiteral("Oggi \u00E8 [DATE]\r\n");
    const TPreparedPage page = PreparedSheet(sources);
    QCOMPARE(page.Find(QStringLiteral("txtTitle"))->Texts(), QStringList{"[DATE]"});
    QCOMPARE(page.Find(QStringLiteral("txtNotes"))->Texts(), QStringList{"[Titolo] e [DATE]"});
    QCOMPARE(page.Find(QStringLiteral("txtPrompt"))->Texts(), QStringList{"Oggi \u00E8 [DATE]"});
}

// Drawing text needs fonts, so the test runs with a GUI application object. The moc file is
// included below because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestCardSheet)
#include "tst_cardsheet.moc"
