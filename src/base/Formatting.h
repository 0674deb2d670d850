#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// The process-wide short date format and decimal separator that the windows
// set when they are created.
void SetProcessFormatting();
QString ShortDateFormat(); // "dd/mm/yyyy" once set
QChar DecimalSeparator();
// A date written with the process-wide short date format.
QString FormatShortDate(const QDate &date);

// A number with its noun agreeing: "1 scheda", "0 schede", "2 schede".
QString CountOf(qint64 count, const QString &singular, const QString &plural);
