#pragma once

// The report layer: templates held as data (pages, bands, text, shape and
// line objects placed in report units of 96 per inch), the few operations the
// printing code needs on them, and Prepare, which lays a filled template out
// into plain pages of positioned items. Rendering those pages is ReportRender's
// job, so printer, preview and PDF all draw the same thing.

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// Report units per millimetre (96 per inch).
constexpr double kUnitsPerMm = 96.0 / 25.4;
inline double MmToUnits(double mm)
{
    return mm * kUnitsPerMm;
}
inline double UnitsToMm(double units)
{
    return units / kUnitsPerMm;
}

enum class TReportObjectKind { Band, Text, Shape, Line };
enum class TBandKind { None, ReportTitle, MasterData, DataFooter };

struct TReportFont {
    QString family;
    double size = 10; // real points
    bool bold = false;
    QColor color = Qt::black;
};

// One object of a template page: a band, or a text box, filled rectangle or
// line standing on the page or inside a band. Geometry in report units,
// relative to the band that holds it or to the page's printable area.
struct TReportObject {
    QString name;
    TReportObjectKind kind = TReportObjectKind::Text;
    QString band; // the holding band's name; empty for objects on the page
    double left = 0, top = 0, width = 0, height = 0;

    // Shapes and lines: fill and outline; text boxes: background (invalid
    // for a transparent one).
    QColor fill;
    QColor frame;
    double frameWidth = 0;

    // Text boxes.
    TReportFont font;
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignVCenter;
    bool wordWrap = false;
    bool clipped = true;
    bool canGrow = false;
    // Whether bracketed text is an expression ("[DATE]"); otherwise the text
    // prints as it is.
    bool expressions = false;
    double gapLeft = 0, gapTop = 0, gapRight = 0, gapBottom = 0;
    // Distance between lines; 0 takes it from the font.
    double lineHeight = 0;
    QStringList lines;

    // Bands.
    TBandKind bandKind = TBandKind::None;
    int rowCount = 1;
    bool allowSplit = false;

    QRectF Rect() const { return QRectF(left, top, width, height); }

    // The whole text: a line break (CR LF, or a lone LF or CR) starts a new line.
    void SetText(const QString &text);
    QString Text() const; // lines joined by CR LF
    void ClearLines() { lines.clear(); }
    void AppendLine(const QString &line) { lines.append(line); }
    int LineCount() const { return int(lines.size()); }
    void SetHeight(double units) { height = units; }
};

struct TReportPage {
    QString name;
    bool isDataPage = false;
    int paperSize = 9;                          // 9: A4
    double paperWidth = 210, paperHeight = 297; // millimetres, as oriented
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins; // millimetres
    // Bands and objects in drawing order; a band's objects follow it.
    std::vector<TReportObject> objects;

    // Turning the page swaps its paper's sides; the same orientation changes nothing.
    void SetOrientation(QPageLayout::Orientation orientation);
    double PrintableWidth() const { return MmToUnits(paperWidth - margins.left() - margins.right()); }
    double PrintableHeight() const { return MmToUnits(paperHeight - margins.top() - margins.bottom()); }
};

// The face a report font stands for on this machine, without a size. Courier
// New falls back to a monospaced face so that columns stay aligned.
QFont ReportFontFace(const TReportFont &font);

// ---------------------------------------------------------------------------
// Prepared pages: what gets drawn, and where, in report units from the
// paper's top-left corner.

struct TPreparedLine {
    QString text;
    QRectF rect; // the line's slot: full inner width, one line high
};

struct TPreparedItem {
    TReportObject object; // looks; its geometry is the template's
    QRectF rect;          // where it lies on this page (a part of it when split)
    QList<TPreparedLine> lines;

    QString Name() const { return object.name; }
    QStringList Texts() const;
};

struct TPreparedPage {
    int paperSize = 9;
    double paperWidth = 210, paperHeight = 297; // millimetres, as oriented
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<TPreparedItem> items;

    // Items of that name, ignoring case, in drawing order.
    QList<const TPreparedItem *> FindAll(const QString &name) const;
    const TPreparedItem *Find(const QString &name) const;
};

struct TPreparedReport {
    QString name;
    QList<TPreparedPage> pages;
};

// ---------------------------------------------------------------------------

class TReport {
public:
    // A template from its JSON text; throws std::runtime_error when malformed.
    static TReport FromJson(const QByteArray &json);
    // A template compiled into the program (":/reports/<file>").
    static TReport FromResource(const QString &path);

    QString name;
    std::vector<TReportPage> pages;

    // An object (band, text, shape or line) of any page, by name, ignoring
    // case; nullptr when there is none.
    TReportObject *FindObject(const QString &name);
    const TReportObject *FindObject(const QString &name) const;
    // As FindObject, but a missing object is a fault in the template: throws.
    TReportObject &Object(const QString &name);
    // The page at index (0 is the data page); throws when there is none.
    TReportPage &Page(int index);

    // Lays out the report as it is now filled, on pages of positioned items.
    // "[DATE]" in boxes that take expressions becomes today in the short date
    // format. Text is measured with the machine's fonts, so a QGuiApplication
    // must exist.
    TPreparedReport Prepare(const QDate &today = QDate::currentDate()) const;
};
