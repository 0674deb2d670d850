#include "output/Report.h"

#include "base/FontSubstitutes.h"
#include "base/Formatting.h"
#include "storage/Text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double kEpsilon = 1e-6;
// Text is measured at this many times its printed size, so that hinting and
// whole-pixel rounding at small sizes do not change where lines break.
constexpr double kMeasureScale = 64.0;

// A font's vertical measures and advances in report units.
class TFontMeasure {
public:
    explicit TFontMeasure(const TReportFont &reportFont) : m_font(ReportFontFace(reportFont))
    {
        m_font.setPixelSize(std::max(1, qRound(reportFont.size * 96.0 / 72.0 * kMeasureScale)));
        const QFontMetricsF metrics(m_font);
        ascent = metrics.ascent() / kMeasureScale;
        lineSpacing = metrics.lineSpacing() / kMeasureScale;
    }

    // The visual lines a paragraph breaks into within width (report units).
    QStringList Wrap(const QString &paragraph, double width) const
    {
        QTextLayout layout(paragraph, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList pieces;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(0.0, width) * kMeasureScale);
            pieces.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (pieces.isEmpty())
            pieces.append(QString());
        return pieces;
    }

    double ascent = 0;
    double lineSpacing = 0;

private:
    QFont m_font;
};

// What a text line shows: a tab as four blanks, since the printed page has no tab stops.
QString Printable(QString line)
{
    return line.replace(QLatin1Char('\t'), QStringLiteral("    "));
}

QString Evaluated(const QString &line, const QDate &today)
{
    QString result = line;
    result.replace(QStringLiteral("[DATE]"), FormatShortDate(today), Qt::CaseInsensitive);
    return result;
}

// The lines of a text box laid out inside rect (same coordinates). A line is
// kept while its baseline lies inside the box; the part of it past the box's
// edge is clipped when drawn, and the lines after it are not printed.
QList<TPreparedLine> LayoutText(const TReportObject &box, const QRectF &rect, const QDate &today)
{
    const TFontMeasure measure(box.font);
    const QRectF inner = rect.adjusted(box.gapLeft, box.gapTop, -box.gapRight, -box.gapBottom);
    QStringList visual;
    for (const QString &source : box.lines) {
        const QString line = Printable(box.expressions ? Evaluated(source, today) : source);
        if (box.wordWrap)
            visual += measure.Wrap(line, inner.width());
        else
            visual.append(line);
    }
    const double pitch = box.lineHeight > 0 ? box.lineHeight : measure.lineSpacing;
    const double total = pitch * double(visual.size());
    double y = inner.top();
    if (box.vertical & Qt::AlignBottom)
        y = inner.bottom() - total;
    else if (box.vertical & Qt::AlignVCenter)
        y = inner.top() + (inner.height() - total) / 2;

    QList<TPreparedLine> laid;
    for (const QString &line : visual) {
        const double baseline = y + measure.ascent;
        const bool inside = baseline >= rect.top() - kEpsilon && baseline <= rect.bottom() + kEpsilon;
        if (inside || !box.clipped)
            laid.append({line, QRectF(inner.left(), y, inner.width(), pitch)});
        else if (baseline > rect.bottom())
            break;
        y += pitch;
    }
    return laid;
}

struct TLaidObject {
    const TReportObject *object = nullptr;
    QRectF rect;
    QList<TPreparedLine> lines;
};

std::vector<TLaidObject> LayObjects(const TReportPage &page, const QString &band, const QDate &today)
{
    std::vector<TLaidObject> laid;
    for (const TReportObject &object : page.objects) {
        if (object.kind == TReportObjectKind::Band || object.band != band)
            continue;
        TLaidObject item{&object, object.Rect(), {}};
        if (object.kind == TReportObjectKind::Text)
            item.lines = LayoutText(object, item.rect, today);
        laid.push_back(std::move(item));
    }
    return laid;
}

// Lays out one report page's bands from the top of its printable area down,
// starting a new sheet whenever the next band (or the rest of a split one)
// does not fit.
class TPageFlow {
public:
    TPageFlow(const TReportPage &page, const QDate &today, QList<TPreparedPage> &out)
        : m_page(page), m_today(today), m_out(out), m_pageObjects(LayObjects(page, QString(), today)),
          m_origin(MmToUnits(page.margins.left()), MmToUnits(page.margins.top())), m_available(page.PrintableHeight())
    {
        NewPage();
    }

    void Flow(const TReportObject &band)
    {
        const std::vector<TLaidObject> objects = LayObjects(m_page, band.name, m_today);
        const double height = band.height;
        double from = 0;
        for (;;) {
            const double space = m_available - m_y;
            if (height - from <= space + kEpsilon) {
                Place(band, objects, from, height);
                return;
            }
            if (!band.allowSplit) {
                if (m_y > kEpsilon) {
                    NewPage();
                    continue;
                }
                // Taller than a whole page: it prints cut at the page's end.
                Place(band, objects, from, height);
                return;
            }
            double cut = Cut(objects, from, from + space);
            if (cut <= from + kEpsilon) {
                if (m_y > kEpsilon) {
                    NewPage();
                    continue;
                }
                cut = from + space; // not even one line fits a whole page
            }
            Place(band, objects, from, cut);
            NewPage();
            from = cut;
        }
    }

private:
    void NewPage()
    {
        TPreparedPage page;
        page.paperSize = m_page.paperSize;
        page.paperWidth = m_page.paperWidth;
        page.paperHeight = m_page.paperHeight;
        page.orientation = m_page.orientation;
        m_out.append(page);
        m_y = 0;
        // Objects standing on the page itself print on every sheet of it.
        PlaceObjects(m_pageObjects, 0, m_available, 0);
    }

    // The highest place at or above limit where no line of text is cut in two.
    static double Cut(const std::vector<TLaidObject> &objects, double from, double limit)
    {
        double cut = limit;
        bool moved = true;
        while (moved) {
            moved = false;
            for (const TLaidObject &object : objects)
                for (const TPreparedLine &line : object.lines)
                    if (line.rect.top() >= from - kEpsilon && line.rect.top() < cut - kEpsilon &&
                        line.rect.bottom() > cut + kEpsilon) {
                        cut = line.rect.top();
                        moved = true;
                    }
        }
        return cut;
    }

    // Puts the part [from, to) of a band at the current place of the sheet.
    void Place(const TReportObject &band, const std::vector<TLaidObject> &objects, double from, double to)
    {
        TPreparedItem item;
        item.object = band;
        item.rect = QRectF(m_origin.x(), m_origin.y() + m_y, band.width, to - from);
        m_out.last().items.append(item);
        PlaceObjects(objects, from, to, m_y);
        m_y += to - from;
    }

    void PlaceObjects(const std::vector<TLaidObject> &objects, double from, double to, double atY)
    {
        const QPointF shift(m_origin.x(), m_origin.y() + atY - from);
        for (const TLaidObject &laid : objects) {
            const QRectF r = laid.rect;
            const bool flat = r.height() <= kEpsilon;
            const bool inside =
                r.top() < to - kEpsilon && (r.bottom() > from + kEpsilon || (flat && r.top() >= from - kEpsilon));
            if (!inside)
                continue;
            TPreparedItem item;
            item.object = *laid.object;
            const double top = std::max(r.top(), from);
            const double bottom = flat ? top : std::min(r.bottom(), to);
            item.rect = QRectF(r.left(), top, r.width(), bottom - top).translated(shift);
            for (const TPreparedLine &line : laid.lines)
                if (line.rect.top() >= from - kEpsilon && line.rect.top() < to - kEpsilon)
                    item.lines.append({line.text, line.rect.translated(shift)});
            m_out.last().items.append(item);
        }
    }

    const TReportPage &m_page;
    const QDate m_today;
    QList<TPreparedPage> &m_out;
    const std::vector<TLaidObject> m_pageObjects;
    const QPointF m_origin;
    const double m_available;
    double m_y = 0;
};

} // namespace

QFont ReportFontFace(const TReportFont &reportFont)
{
    // The printed page draws with the same stand-ins as the windows.
    InstallFontSubstitutes();
    QFont font(reportFont.family);
    font.setBold(reportFont.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    const bool typewriter = AsciiFoldCompare(reportFont.family, QStringLiteral("Courier New")) == 0;
    font.setStyleHint(typewriter ? QFont::TypeWriter : QFont::SansSerif);
    if (typewriter) {
        font.setFixedPitch(true);
        if (!QFontInfo(font).fixedPitch()) {
            font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
            font.setFixedPitch(true);
        }
    }
    return font;
}

TPreparedReport TReport::Prepare(const QDate &today) const
{
    TPreparedReport prepared;
    prepared.name = name;
    for (const TReportPage &page : pages) {
        if (page.isDataPage)
            continue;
        TPageFlow flow(page, today, prepared.pages);
        for (const TReportObject &object : page.objects)
            if (object.kind == TReportObjectKind::Band)
                for (int row = 0; row < object.rowCount; ++row)
                    flow.Flow(object);
    }
    return prepared;
}
