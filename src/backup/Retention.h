#pragma once

#include <QDateTime>
#include <QList>

// Which copies of one archive stay: the 20 newest and, beyond them, the newest
// copy of each of the last 30 days (today and the 29 days before it).
inline constexpr int kKeptNewestCopies = 20;
inline constexpr int kKeptDays = 30;

// times: the copies' times, newest first (as ListCopies gives them). Returns
// the indexes of the copies to remove, in increasing order.
QList<int> CopiesToRemove(const QList<QDateTime> &times, const QDateTime &now);
