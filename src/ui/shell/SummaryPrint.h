#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Prints the lines of a result list as a landscape summary under a title,
// through the print dialog. The owner stays open and unchanged.
void PrintSummary(QWidget *owner, const QString &title, const QStringList &lines);
