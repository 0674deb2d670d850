/*
 * Supplies the titles and the template of the summary report and fills it, deriving the box and
 * band heights from the number of list lines.
 */
#include "output/Summary.h"

namespace {
// One list line of Courier New 8 pt, and the band's space below the list.
constexpr double kLineUnits = 12.822;
constexpr double kBandExtraUnits = 10.0;
} // namespace

TSummaryHeights SummaryBlockHeights(int lineCount)
{
    TSummaryHeights heights;
    // Ten lines give a box of 128.22 units and a band of 138.22; an empty list gives 0 and 10.
    heights.box = lineCount > 0 ? lineCount * kLineUnits : 0.0;
    heights.band = heights.box + kBandExtraUnits;
    return heights;
}

QString SearchSummaryTitle()
{
    return QStringLiteral("Riepilogo prompt in archivio");
}

QString IncompleteSummaryTitle()
{
    return QStringLiteral("Riepilogo schede prompt da completare");
}

TReport SummaryTemplate()
{
    return TReport::FromResource(QStringLiteral(":/reports/riepilogo.json"));
}

// The template must hold the three objects named here, since Object throws for a missing one.
void FillSummaryReport(TReport &report, const QString &title, const QStringList &lines)
{
    report.Object(QStringLiteral("txtHeading")).SetText(title);
    TReportObject &list = report.Object(QStringLiteral("txtSummary"));
    // Emptying the list first lets the same report be filled again without keeping old lines.
    list.ClearLines();
    for (const QString &line : lines)
        list.AppendLine(line);
    TReportObject &band = report.Object(QStringLiteral("MasterData"));
    const TSummaryHeights heights = SummaryBlockHeights(list.LineCount());
    list.SetHeight(heights.box);
    band.SetHeight(list.height + kBandExtraUnits);
}
