#include "ui/SummaryPrint.h"

void PrintSummary(QWidget *owner, const QString &title, const QStringList &lines)
{
    (void)owner;
    (void)title;
    (void)lines;
}
