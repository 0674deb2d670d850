/*
 * Prints a title and its lines by filling the summary template, then preparing and printing it.
 */
#include "ui/SummaryPrint.h"

#include "output/Summary.h"
#include "ui/ReportPrinting.h"

void PrintSummary(QWidget *owner, const QString &title, const QStringList &lines)
{
    TReport report = SummaryTemplate();
    FillSummaryReport(report, title, lines);
    PrintReport(owner, report.Prepare());
}
