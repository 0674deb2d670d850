// Lays the user manual out on A4 and writes it as Guida.pdf: a title page, the
// table of contents and the chapters of a Markdown text kept in the
// repository, with running heads and page numbers. Runs at build time and
// needs no display.
//
//   lumetra_manual_tool --source Guida.md --icons resources/icons --version 1.0 --output Guida.pdf
//
// The source opens with "% " lines for the title page; the rest is Markdown.
// {{PASSWORD}}, {{SITO}}, {{EMAIL}} and {{VERSIONE}} are replaced with the
// values the program itself is built with; ![icona](icona:NAME) shows a program
// icon (the words in brackets must not be empty).

#include "base/Settings.h"

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Two unit systems meet here. The title page and running heads are painted in device pixels,
// through Mm and Pt, while formats inside a QTextDocument use DocMm and DocPt. This value must be
// the resolution main gives the PDF writer, or the painted parts would no longer line up with the
// laid-out text.
constexpr int kDpi = 300;
// For painter coordinates only: the 22 mm side margin becomes about 260 pixels at 300 per inch.
qreal Mm(qreal mm)
{
    return mm * kDpi / 25.4;
}
// Used for pen widths: a 0.6 point rule is 2.5 pixels wide.
qreal Pt(qreal pt)
{
    return pt * kDpi / 72.0;
}
// Lengths inside the documents' formats: the text layout takes them at 96 per
// inch and scales them to the PDF's resolution itself.
qreal DocMm(qreal mm)
{
    return mm * 96 / 25.4;
}
// For document formats only: DocPt(15) gives 20, where Pt(15) would give 62.5 and be scaled up a
// second time.
qreal DocPt(qreal pt)
{
    return pt * 96 / 72.0;
}

const QString kFamily = QStringLiteral("Liberation Sans");
const QColor kNavy(0x1F, 0x4E, 0x79);
const QColor kSteelBlue(0x42, 0x7A, 0xA8);
const QColor kCrimson(0xB0, 0x1E, 0x3C);
const QColor kGrey(0x55, 0x5F, 0x6A);
const QColor kRule(0xB0, 0xC4, 0xDE);
const QColor kHeaderFill(0xDC, 0xE8, 0xF3);
const QColor kNoteFill(0xFF, 0xF6, 0xDC);

// Page margins in millimetres.
constexpr qreal kMarginSide = 22;
// The running head and the page number are painted inside these margins at fixed heights. The
// head's rule lies 17.5 mm from the top edge and the number's box ends 9 mm from the bottom, so a
// smaller margin here could bring the text into them.
constexpr qreal kMarginTop = 24;
constexpr qreal kMarginBottom = 22;

// Because this never returns, callers use it as a guard and carry on without an else. The output
// is a QSaveFile that has not been committed at that point, so an earlier PDF stays in place.
[[noreturn]] void Fail(const QString &message)
{
    std::fprintf(stderr, "lumetra_manual_tool: %s\n", qPrintable(message));
    std::exit(1);
}

// The title lines are used by position: 0 and 1 also form the PDF's title and the running head,
// and 2 to 4 appear only on the title page. The markdown no longer contains them.
struct TSource {
    QStringList titleLines;
    QString markdown;
};

// Placeholders are replaced before the title lines are split off, so they work on the title page
// too. Whatever upper-case placeholder is left stops the build: {{VERSION}} fails, {{nome}}
// passes. The pattern knows only the letters A to Z, so a name with a digit or an underscore would
// go unnoticed.
TSource ReadSource(const QString &path, const QString &version)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(path));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{{PASSWORD}}"), QLatin1String(Settings::InitialPassword));
    text.replace(QStringLiteral("{{SITO}}"), QLatin1String(PublisherWebShortForm()));
    text.replace(QStringLiteral("{{EMAIL}}"), QLatin1String(Settings::PublisherEmailAddress));
    text.replace(QStringLiteral("{{VERSIONE}}"), version);
    // The template's own placeholders are upper-case words; the manual also
    // shows the {{nome}} of prompts, which stay as written.
    const QRegularExpressionMatch left = QRegularExpression(QStringLiteral("\\{\\{[A-Z]+\\}\\}")).match(text);
    if (left.hasMatch())
        Fail(QStringLiteral("unknown placeholder %1 in %2").arg(left.captured(), path));

    TSource source;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only the unbroken run at the very start counts. The first line without "% " ends it, and a
    // later "% " line stays in the Markdown.
    while (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("% ")))
        source.titleLines << lines.takeFirst().mid(2).trimmed();
    source.markdown = lines.join(QLatin1Char('\n'));
    if (source.titleLines.isEmpty())
        Fail(QStringLiteral("%1 has no title lines (\"% ...\")").arg(path));
    return source;
}

QFont Font(qreal points, bool bold = false)
{
    QFont font(kFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The program's icons, for ![](icona:NAME) in the text.
void AddIcons(QTextDocument &doc, const QString &folder)
{
    // Each picture is registered as "icona:" plus the file name up to its first dot, the same
    // address the Markdown uses. SizeIcons looks the names up, so this has to run before it.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files);
    if (names.isEmpty())
        Fail(QStringLiteral("no icons in %1").arg(folder));
    for (const QString &name : names) {
        QSvgRenderer renderer(QDir(folder).filePath(name));
        // Drawn far larger than needed: the biggest icon, 15 points, covers about 63 pixels at 300
        // per inch, so pictures are only ever scaled down.
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
        p.end();
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("icona:") + QFileInfo(name).baseName()),
                        image);
    }
}

// Works in two passes, because changing formats while walking the fragments would disturb the
// iteration. The positions collected first stay valid, since a new format neither adds nor removes
// characters.
void SizeIcons(QTextDocument &doc, int expected)
{
    struct TIcon {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<TIcon> icons;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                icons.push_back(
                    {it.fragment().position(), it.fragment().length(), it.fragment().charFormat().toImageFormat()});
    // The Markdown reader drops an image whose words in brackets are empty.
    if (int(icons.size()) != expected)
        Fail(QStringLiteral("%1 icons in the text, %2 laid out: give each ![words](icona:NAME) its words")
                 .arg(expected)
                 .arg(icons.size()));
    for (TIcon &icon : icons) {
        if (!doc.resource(QTextDocument::ImageResource, QUrl(icon.format.name())).isValid())
            Fail(QStringLiteral("unknown icon %1").arg(icon.format.name()));
        QTextCursor cursor(&doc);
        cursor.setPosition(icon.position);
        // Larger in the tables of buttons; within a line of text, no taller than the line.
        const qreal side = cursor.currentTable() ? DocPt(15) : DocPt(11);
        icon.format.setWidth(side);
        icon.format.setHeight(side);
        icon.format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        // Selects exactly the image's own characters, so the text around it keeps its format.
        cursor.setPosition(icon.position + icon.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(icon.format);
    }
}

// The block must already hold its text, because the character format is applied to what is there.
// On return the cursor has the whole heading selected, so a caller that goes on inserting has to
// move it first.
void StyleHeading(QTextCursor &cursor, int level)
{
    // Indexed by heading level, with slot 0 unused. qBound gives levels below 3 in the outline,
    // such as 4, the 12 points of level 3.
    static const qreal sizes[] = {0, 21, 14.5, 12};
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(Qt::AlignLeft);
    block.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    if (level == 1) {
        // Every chapter opens a new page. StyleDocument and Contents take this break back for the
        // heading that already stands at the top of its document.
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        block.setTopMargin(DocPt(6));
        block.setBottomMargin(DocPt(16));
    } else {
        block.setTopMargin(DocPt(level == 2 ? 16 : 10));
        block.setBottomMargin(DocPt(level == 2 ? 6 : 3));
    }
    cursor.setBlockFormat(block);
    QTextCharFormat text;
    text.setFont(Font(sizes[qBound(1, level, 3)], true));
    text.setForeground(level == 3 ? kCrimson : kNavy);
    // Sets the format of the block itself; the selection made next carries the same format to the
    // characters already in it.
    cursor.setBlockCharFormat(text);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.setCharFormat(text);
}

// Expects the icons to be sized already. It merges into the cells' character formats instead of
// replacing them, which keeps image sizes, links and emphasis from the Markdown.
void StyleTable(QTextTable *table)
{
    QTextTableFormat format = table->format();
    format.setBorder(DocPt(0.6));
    format.setBorderBrush(kRule);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(DocPt(4));
    format.setCellSpacing(0);
    format.setTopMargin(DocPt(4));
    format.setBottomMargin(DocPt(10));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // A header row is repeated at the top of each page the table runs onto.
    format.setHeaderRowCount(1);
    // A table whose first heading is empty lists icons in its first column.
    if (table->columns() == 3 && table->cellAt(0, 0).firstCursorPosition().block().text().trimmed().isEmpty())
        format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 7),
                                          QTextLength(QTextLength::PercentageLength, 33),
                                          QTextLength(QTextLength::PercentageLength, 60)});
    table->setFormat(format);
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            if (r == 0)
                cellFormat.setBackground(kHeaderFill);
            cell.setFormat(cellFormat);
            QTextCursor cursor = cell.firstCursorPosition();
            // Spans from the first to the last position of the cell, so a cell with several blocks
            // is styled throughout.
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QTextCharFormat text;
            text.setFontPointSize(10);
            if (r == 0) {
                text.setFontWeight(QFont::Bold);
                text.setForeground(kNavy);
            }
            cursor.mergeCharFormat(text);
            QTextBlockFormat block;
            block.setAlignment(Qt::AlignLeft);
            block.setBottomMargin(0);
            block.setTopMargin(0);
            cursor.mergeBlockFormat(block);
        }
    }
}

// Goes over the blocks outside tables first, then hands each table directly under the root frame
// to StyleTable. It changes line heights and margins, and with them the page breaks, so it must
// run before KeepTogether and Headings.
void StyleDocument(QTextDocument &doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        // Text in cells gets its spacing from StyleTable; the paragraph margins below would
        // stretch the rows.
        if (cursor.currentTable())
            continue;
        // Level 0 means ordinary text.
        const int level = block.blockFormat().headingLevel();
        if (level > 0) {
            StyleHeading(cursor, level);
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(122, QTextBlockFormat::ProportionalHeight);
        format.setTopMargin(0);
        if (block.textList()) {
            // The last item of a list keeps a paragraph's distance from what follows.
            const bool last = !block.next().isValid() || block.next().textList() != block.textList();
            format.setBottomMargin(DocPt(last ? 7 : 3));
            format.setAlignment(Qt::AlignLeft);
        } else {
            format.setBottomMargin(DocPt(7));
            format.setAlignment(Qt::AlignJustify);
        }
        // Comes after the list and paragraph cases so that its margins and alignment win: a list
        // item inside a quotation is boxed like the rest of the note.
        if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0) {
            format.setBackground(kNoteFill);
            format.setLeftMargin(DocPt(10));
            format.setRightMargin(DocPt(10));
            format.setTopMargin(DocPt(4));
            format.setBottomMargin(DocPt(10));
            format.setAlignment(Qt::AlignLeft);
        }
        cursor.setBlockFormat(format);
    }
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            StyleTable(table);
    // The first chapter starts its page already.
    QTextCursor first(doc.begin());
    // This has to follow the loop, where StyleHeading sets the break; left in place, it could put
    // an empty page before the first chapter.
    QTextBlockFormat format = first.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    first.setBlockFormat(format);
}

// The page size is in pixels of the device, and the layout measures its fonts for that same
// device, so positions in the document can be divided by the page height to find a page. The
// device must outlive the document.
std::unique_ptr<QTextDocument> NewDocument(QPaintDevice *device, QSizeF page)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(Font(10.5));
    doc->setPageSize(page);
    return doc;
}

// The page margins, once the content is in (loading Markdown resets the root frame).
void SetPageMargins(QTextDocument &doc)
{
    // Starts from the frame's present format so that only the margins change. On A4 they leave a
    // text area of 166 by 251 mm.
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setLeftMargin(DocMm(kMarginSide));
    root.setRightMargin(DocMm(kMarginSide));
    root.setTopMargin(DocMm(kMarginTop));
    root.setBottomMargin(DocMm(kMarginBottom));
    doc.rootFrame()->setFrameFormat(root);
}

// The pages of a block's first and last lines (the block itself may begin in
// the space left at the foot of the page before).
int PageOf(const QTextDocument &doc, const QTextBlock &block)
{
    // Line positions are relative to their block. With a page height of 3508, a block starting at
    // 3400 whose first line was pushed 400 further down gives 3800 / 3508, page 1 counted from 0,
    // though the block itself begins on page 0. A block without lines is placed by its top edge.
    const QTextLayout *layout = block.layout();
    const qreal top = doc.documentLayout()->blockBoundingRect(block).top();
    const qreal line = layout->lineCount() > 0 ? layout->lineAt(0).y() : 0;
    return int((top + line) / doc.pageSize().height());
}

int LastPageOf(const QTextDocument &doc, const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return PageOf(doc, block);
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const qreal top = doc.documentLayout()->blockBoundingRect(block).top();
    // One pixel is taken off so that a line ending exactly on the page edge still belongs to that
    // page: 3507 / 3508 gives 0, while 3508 / 3508 would give 1.
    return int((top + last.y() + last.height() - 1) / doc.pageSize().height());
}

// Whether a block must move to the next page: a heading never stays alone at
// the foot of a page, and a boxed note is never cut in two.
bool MustMove(const QTextDocument &doc, const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    // Covers chapter headings and blocks KeepTogether has already moved. Without it, a note taller
    // than a page would be found split again on every pass.
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        return false;
    if (format.headingLevel() >= 2) {
        const QTextBlock next = block.next();
        return next.isValid() && PageOf(doc, next) != PageOf(doc, block);
    }
    if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0)
        return LastPageOf(doc, block) != PageOf(doc, block);
    return false;
}

// Moves one block per pass and then starts over, because a new break shifts everything behind it
// and makes the page numbers seen so far stale. The limit allows 50 moves at most. Headings must
// be called afterwards, or the table of contents would show the old pages.
void KeepTogether(QTextDocument &doc)
{
    for (int pass = 0; pass < 50; ++pass) {
        bool moved = false;
        for (QTextBlock block = doc.begin(); block.isValid() && !moved; block = block.next()) {
            if (MustMove(doc, block)) {
                QTextBlockFormat broken = block.blockFormat();
                broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(block).setBlockFormat(broken);
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

struct THeading {
    int level;
    QString text;
    int page; // 0-based page of the chapters' document
};

// The list keeps document order, so its pages never decrease; main relies on that when it steps
// through the chapters. Levels 3 and deeper are left out of the table of contents.
std::vector<THeading> Headings(const QTextDocument &doc)
{
    std::vector<THeading> headings;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1 || level == 2)
            headings.push_back({level, block.text().trimmed(), PageOf(doc, block)});
    }
    return headings;
}

// The table of contents: chapters and their sections, with the printed page
// number of each (firstPage is the printed number of the chapters' first page).
std::unique_ptr<QTextDocument> Contents(QPaintDevice *device, QSizeF page, const std::vector<THeading> &headings,
                                        int firstPage)
{
    auto doc = NewDocument(device, page);
    SetPageMargins(*doc);
    QTextCursor cursor(doc.get());
    QTextBlockFormat title;
    title.setHeadingLevel(1);
    cursor.setBlockFormat(title);
    cursor.insertText(QStringLiteral("Indice"));
    StyleHeading(cursor, 1);
    QTextBlockFormat first = cursor.blockFormat();
    // Takes back the page break StyleHeading has just set, as the title opens this document.
    first.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    cursor.setBlockFormat(first);
    // Drops the selection StyleHeading left and puts the table behind the title.
    cursor.movePosition(QTextCursor::End);

    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(DocPt(1.3));
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable *table = cursor.insertTable(int(headings.size()), 2, format);
    for (int r = 0; r < int(headings.size()); ++r) {
        const THeading &h = headings[size_t(r)];
        QTextCharFormat text;
        text.setFont(Font(h.level == 1 ? 11 : 10, h.level == 1));
        text.setForeground(h.level == 1 ? kNavy : QColor(Qt::black));
        QTextBlockFormat block;
        block.setLeftMargin(h.level == 1 ? 0 : DocMm(7));
        // Sets chapters apart from the sections above them; the first row needs no gap.
        block.setTopMargin(h.level == 1 && r > 0 ? DocPt(6) : 0);
        QTextCursor name = table->cellAt(r, 0).firstCursorPosition();
        name.setBlockFormat(block);
        name.insertText(h.text, text);
        QTextCursor number = table->cellAt(r, 1).firstCursorPosition();
        // The number's cell reuses the name's block format, so both have the same top margin and
        // stay level; only the indent is dropped.
        block.setLeftMargin(0);
        block.setAlignment(Qt::AlignRight);
        number.setBlockFormat(block);
        // With firstPage 4, a heading on page 0 of the chapters is listed as page 4.
        number.insertText(QString::number(firstPage + h.page), text);
    }
    return doc;
}

// Slides the document up by index pages, so that page 2 of a 3508-pixel layout begins at 7016 and
// lands at the top of the sheet. The clip is given in document coordinates and therefore set after
// the shift; it keeps neighbouring pages out. Restoring the painter matters, because the running
// head is drawn next in sheet coordinates.
void DrawDocumentPage(QPainter &p, QTextDocument &doc, int index)
{
    const QSizeF page = doc.pageSize();
    p.save();
    p.translate(0, -index * page.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, index * page.height(), page.width(), page.height());
    p.setClipRect(context.clip);
    doc.documentLayout()->draw(&p, context);
    p.restore();
}

void DrawRunningHead(QPainter &p, QSizeF page, const QString &product, const QString &chapter, int number)
{
    p.save();
    p.setPen(kGrey);
    p.setFont(Font(8.5));
    // Uses the same side margin as the text, so the head and its rule end flush with the columns
    // below.
    const QRectF head(Mm(kMarginSide), Mm(11), page.width() - 2 * Mm(kMarginSide), Mm(5));
    p.drawText(head, Qt::AlignLeft | Qt::AlignBottom, product);
    p.drawText(head, Qt::AlignRight | Qt::AlignBottom, chapter);
    p.setPen(QPen(kRule, Pt(0.6)));
    p.drawLine(QPointF(head.left(), head.bottom() + Mm(1.5)), QPointF(head.right(), head.bottom() + Mm(1.5)));
    p.setPen(kGrey);
    p.setFont(Font(9));
    p.drawText(QRectF(0, page.height() - Mm(15), page.width(), Mm(6)), Qt::AlignCenter, QString::number(number));
    p.restore();
}

void DrawTitlePage(QPainter &p, QSizeF page, const QStringList &lines, const QString &logo)
{
    const qreal w = page.width();
    // Missing title lines become empty strings, so a source with fewer than five still gives a
    // page.
    auto line = [&lines](int i) { return i < lines.size() ? lines.at(i) : QString(); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, w, Mm(14)), kSteelBlue);

    QSvgRenderer(logo).render(&p, QRectF((w - Mm(52)) / 2, Mm(46), Mm(52), Mm(52)));

    p.setPen(kNavy);
    p.setFont(Font(46, true));
    p.drawText(QRectF(0, Mm(110), w, Mm(22)), Qt::AlignCenter, line(0));
    p.setPen(kCrimson);
    p.setFont(Font(21, true));
    p.drawText(QRectF(0, Mm(134), w, Mm(12)), Qt::AlignCenter, line(1));
    p.setPen(QPen(kRule, Pt(1.2)));
    p.drawLine(QPointF(w / 2 - Mm(40), Mm(152)), QPointF(w / 2 + Mm(40), Mm(152)));
    p.setPen(kGrey);
    p.setFont(Font(13));
    p.drawText(QRectF(Mm(20), Mm(158), w - Mm(40), Mm(20)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               line(2));

    // A gradient's coordinates are those of the page, not of the filled rectangle, so they repeat
    // the band's top and bottom.
    QLinearGradient band(0, page.height() - Mm(40), 0, page.height());
    band.setColorAt(0, kSteelBlue);
    band.setColorAt(1, kNavy);
    p.fillRect(QRectF(0, page.height() - Mm(40), w, Mm(40)), band);
    p.setPen(Qt::white);
    p.setFont(Font(12, true));
    p.drawText(QRectF(0, page.height() - Mm(31), w, Mm(8)), Qt::AlignCenter, line(3));
    p.setFont(Font(11));
    p.drawText(QRectF(0, page.height() - Mm(21), w, Mm(8)), Qt::AlignCenter, line(4));
    p.restore();
}

} // namespace

// Prepares the text, lays out the chapters, builds the table of contents from their final pages,
// and only then paints title page, contents and chapters in that order. Page numbers are worked
// out before painting and counted again during it, so both must follow the same sequence.
int main(int argc, char **argv)
{
    // A build step: never look for a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("source"), QStringLiteral("The manual's text."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("icons"), QStringLiteral("The program's SVG icons."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("version"), QStringLiteral("The version shown."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("output"), QStringLiteral("The PDF to write."), QStringLiteral("file")});
    parser.process(app);
    for (const char *name : {"source", "icons", "version", "output"})
        if (parser.value(QLatin1String(name)).isEmpty())
            Fail(QStringLiteral("--%1 is required").arg(QLatin1String(name)));

    const TSource source = ReadSource(parser.value(QStringLiteral("source")), parser.value(QStringLiteral("version")));
    const QString icons = parser.value(QStringLiteral("icons"));

    // Written whole or not at all: a failed run leaves no half manual behind.
    QSaveFile output(parser.value(QStringLiteral("output")));
    if (!output.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write %1").arg(output.fileName()));
    // Writes through the QSaveFile, which therefore has to be declared first and outlive it.
    QPdfWriter writer(&output);
    // Must precede the layout, which takes its measurements from the writer. With page margins of
    // zero, width and height below are those of the full sheet; the documents bring their own
    // margins.
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(source.titleLines.value(0) + QStringLiteral(" - ") + source.titleLines.value(1));
    writer.setCreator(source.titleLines.value(0));
    const QSizeF page(writer.width(), writer.height());

    auto chapters = NewDocument(&writer, page);
    chapters->setMarkdown(source.markdown);
    SetPageMargins(*chapters);
    AddIcons(*chapters, icons);
    // Counts in the raw text, so an icon reference shown inside a code sample is counted too,
    // although it yields no picture, and stops the build.
    SizeIcons(*chapters, int(source.markdown.count(QStringLiteral("](icona:"))));
    StyleDocument(*chapters);
    KeepTogether(*chapters);
    const std::vector<THeading> headings = Headings(*chapters);
    if (headings.empty() || headings.front().level != 1)
        Fail(QStringLiteral("the text must open with a chapter heading (\"# ...\")"));

    // Laid out once to learn its length, then again with the real numbers.
    const int contentsPages = Contents(&writer, page, headings, 0)->pageCount();
    // The title page is page 1 and the contents start on 2; two pages of contents put the first
    // chapter on 4.
    const int firstPage = 2 + contentsPages;
    auto contents = Contents(&writer, page, headings, firstPage);

    const QString product = source.titleLines.value(0) + QStringLiteral(" \u00B7 ") + source.titleLines.value(1);
    QPainter painter;
    if (!painter.begin(&writer))
        Fail(QStringLiteral("cannot start the PDF"));
    DrawTitlePage(painter, page, source.titleLines, QDir(icons).filePath(QStringLiteral("lumetra.svg")));
    // Stands for the title page, which shows no number. It is raised before each use, so the first
    // page of contents prints 2 and the first chapter page prints firstPage.
    int number = 1;
    for (int i = 0; i < contents->pageCount(); ++i) {
        // The painter starts on the first sheet, already used by the title page, so each further
        // page is opened before it is drawn.
        writer.newPage();
        DrawDocumentPage(painter, *contents, i);
        DrawRunningHead(painter, page, product, QStringLiteral("Indice"), ++number);
    }
    QString chapter;
    size_t next = 0;
    for (int i = 0; i < chapters->pageCount(); ++i) {
        // Takes in all headings up to this page and keeps the last chapter among them. A page
        // without a new chapter repeats the name from the page before.
        for (; next < headings.size() && headings[next].page <= i; ++next)
            if (headings[next].level == 1)
                chapter = headings[next].text;
        writer.newPage();
        DrawDocumentPage(painter, *chapters, i);
        DrawRunningHead(painter, page, product, chapter, ++number);
    }
    // Ending the painter completes the PDF, so it must come before the commit that puts the file
    // in place.
    painter.end();
    if (!output.commit())
        Fail(QStringLiteral("cannot write %1").arg(output.fileName()));
    return 0;
}
