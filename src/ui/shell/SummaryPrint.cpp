/*
 * Fills the summary template with the title and lines, then hands the prepared pages to
 * PrintReport.
 */
#include "ui/shell/SummaryPrint.h"

#include "output/Summary.h"
#include "ui/shell/ReportPrinting.h"

void PrintSummary(QWidget *owner, const QString &title, const QStringList &lines)
{
    TReport report = SummaryTemplate();
    FillSummaryReport(report, title, lines);
    PrintReport(owner, report.Prepare());
}
