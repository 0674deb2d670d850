// The editor's save over a card: the plain write of the record against the
// write that first keeps the replaced record in the version journal, on a
// 100 000-card archive. Run by hand in a Release build, on a memory file
// system so that only the work is timed:
//   TMPDIR=/dev/shm build/release/bench/bench_save [cards] [saves]
// Goal: the journal entry adds at most 1 ms to a save (median). The journal's
// fdatasync on a real disk is timed beside it (JOURNAL_DIR=/some/disk/folder),
// reported and not budgeted: it is the price of the entry surviving a crash.

#include "BenchSupport.h"
#include "storage/ArchiveFile.h"
#include "storage/VersionJournal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

TCard SavedCard(int n, int version)
{
    TCard card;
    std::memset(&card, 0, sizeof card);
    EncodeField(QStringLiteral("Prompt numero %1").arg(n), card.title);
    EncodeField(QStringLiteral("Categoria %1").arg(n % 40), card.category);
    EncodeField(QStringLiteral("Versione %1. ").arg(version) +
                    QStringLiteral("Scrivi un testo chiaro e ordinato sull'argomento indicato. ").repeated(40),
                card.prompt);
    EncodeField(QStringLiteral("Una bozza per l'articolo n. %1").arg(n), card.purpose);
    EncodeField(CompletedText(false), card.completed);
    return card;
}

// The median time of saves over cards spread through the archive, each save
// opening the archive as the editor does; journal empty: the plain write.
double MedianSave(const QString &archive, int cards, int saves, const QString &journal, int version)
{
    std::vector<double> times;
    for (int i = 0; i < saves; ++i) {
        const int k = 1 + int((qint64(i) * 7919) % cards);
        const TCard card = SavedCard(k, version + i);
        times.push_back(Elapsed([&] {
            TArchiveFile file;
            file.OpenOrCreate(archive);
            if (journal.isEmpty())
                file.WriteAt(k, card);
            else
                file.ReplaceAt(k, card, journal, QDateTime::currentMSecsSinceEpoch(), 1);
            file.Close();
        }));
    }
    return Median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int saves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 201;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QString archive = dir.filePath(QStringLiteral("Grande.gpt"));
    if (!WriteCards(archive, cards, [](int n) { return SavedCard(n, 0); })) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 2;
    }
    std::printf("%d cards (%.1f MiB) in %s, %d saves each way\n", cards, double(qint64(cards) * kCardSize) / (1 << 20),
                qPrintable(dir.path()), saves);

    // Alternated, so that neither side runs on a cache the other warmed.
    const QString journal = dir.filePath(QStringLiteral("cronologia.journal"));
    std::vector<double> plain, kept;
    for (int round = 0; round < 3; ++round) {
        plain.push_back(MedianSave(archive, cards, saves, QString(), 1000000 * (2 * round + 1)));
        kept.push_back(MedianSave(archive, cards, saves, journal, 1000000 * (2 * round + 2)));
    }
    const double added = Median(kept) - Median(plain);
    std::printf("save: %.3f ms plain, %.3f ms with the journal entry: +%.3f ms (goal at most 1 ms)%s\n", Median(plain),
                Median(kept), added, added <= 1.0 ? "" : " OVER");

    const QString diskFolder = qEnvironmentVariable("JOURNAL_DIR");
    if (!diskFolder.isEmpty()) {
        QTemporaryDir disk(diskFolder + QStringLiteral("/bench_save-XXXXXX"));
        if (disk.isValid()) {
            const double onDisk =
                MedianSave(archive, cards, saves, disk.filePath(QStringLiteral("cronologia.journal")), 9000000);
            std::printf("save with the journal in %s (its fdatasync included): %.3f ms, not budgeted\n",
                        qPrintable(diskFolder), onDisk);
        }
    }
    return 0;
}
