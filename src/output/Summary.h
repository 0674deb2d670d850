#pragma once

#include "output/Report.h"

#include <QString>
#include <QStringList>

// Heights, in report units, of the summary's list box and of the band that
// holds it for a list of lineCount lines.
struct TSummaryHeights {
    double box = 0;
    double band = 0;
};
TSummaryHeights SummaryBlockHeights(int lineCount);

// The titles the two list windows print over their summaries.
QString SearchSummaryTitle();     // card search
QString IncompleteSummaryTitle(); // incomplete cards

// The summary template "Riepilogo dati" as stored.
TReport SummaryTemplate();
// Puts the title and the list lines (each unchanged) into the template and
// sizes the list box and its band to the lines.
void FillSummaryReport(TReport &report, const QString &title, const QStringList &lines);
