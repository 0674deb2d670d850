#pragma once

// What every bench measures with: its clock, the median of its runs, a writer
// of large archives from a card maker, and the plain copy that export-like
// work is held against.

#include "storage/Card.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

inline double MsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double Elapsed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return MsSince(timer);
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An archive of cards made by makeCard(1), makeCard(2)…, written a thousand
// cards at a time.
inline bool WriteCards(const QString &path, int cards, const std::function<TCard(int)> &makeCard)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<TCard> block(1000);
    for (int done = 0; done < cards;) {
        const int n = std::min(cards - done, int(block.size()));
        for (int i = 0; i < n; ++i)
            block[std::size_t(i)] = makeCard(done + i + 1);
        const qint64 bytes = qint64(n) * qint64(sizeof(TCard));
        if (file.write(reinterpret_cast<const char *>(block.data()), bytes) != bytes)
            return false;
        done += n;
    }
    return file.flush();
}

// A plain copy: read and write in 1 MiB blocks, as a file manager would;
// toDisk also waits for the file to reach the disk (as dd conv=fdatasync),
// which an export that replaces a file safely does too.
inline bool CopyInBlocks(const QString &from, const QString &to, bool toDisk = false)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer.data(), n) != n)
            return false;
    }
    return out.flush() && (!toDisk || ::fdatasync(out.handle()) == 0);
}

} // namespace
