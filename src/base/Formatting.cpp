/*
 * Holds one short date format and one decimal separator for the whole process; until
 * SetProcessFormatting runs, the getters return "d/m/yyyy" and a point.
 */
#include "base/Formatting.h"

#include <QLocale>

namespace {
struct ProcessFormatting {
    QString shortDateFormat = QStringLiteral("d/m/yyyy");
    QChar decimalSeparator = QLatin1Char('.');
};

ProcessFormatting &Current()
{
    static ProcessFormatting formatting;
    return formatting;
}
} // namespace

void SetProcessFormatting()
{
    Current().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    Current().decimalSeparator = QLatin1Char(',');
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

QString ShortDateFormat()
{
    return Current().shortDateFormat;
}

QChar DecimalSeparator()
{
    return Current().decimalSeparator;
}

QString FormatShortDate(const QDate &date)
{
    // The format's letters: d day, m month, y year; anything else is literal.
    QString qtFormat = Current().shortDateFormat;
    // Qt reads a lowercase m as minutes, so "dd/mm/yyyy" must become "dd/MM/yyyy"; otherwise the
    // month's place would not show the month.
    qtFormat.replace(QLatin1Char('m'), QLatin1Char('M'));
    return date.toString(qtFormat);
}

QString CountOf(qint64 count, const QString &singular, const QString &plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}
