#include "backup/Retention.h"

#include <QSet>

QList<int> CopiesToRemove(const QList<QDateTime> &times, const QDateTime &now)
{
    const QDate today = now.date();
    const QDate firstKeptDay = today.addDays(-(kKeptDays - 1));
    QSet<QDate> daysKept;
    QList<int> removed;
    for (int i = 0; i < times.size(); ++i) {
        const QDate day = times.at(i).date();
        const bool newestOfItsDay = !daysKept.contains(day);
        daysKept.insert(day);
        if (i < kKeptNewestCopies)
            continue;
        // A copy dated after today (the clock was put back) is one of the
        // newest anyway; among the older ones only the first of a recent day stays.
        if (newestOfItsDay && day >= firstKeptDay && day <= today)
            continue;
        removed << i;
    }
    return removed;
}
