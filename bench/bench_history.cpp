// A card's history: the stored card, the texts its saves replaced in the
// journals of two computers, and its version in each of the archive's copies,
// as the history window lists them. Run by hand in a Release build:
//   build/release/bench/bench_history [cards] [copies] [other saves]
// Goal: 50 copies of a 100 000-card archive and journals holding 10 000
// versions of other cards and 50 of this one, listed in at most 100 ms. Each
// copy is read for one record only, so the copies here are sparse files of
// full size with real cards around the one read (the rest reads as zeros and
// is never touched); the cache is warm after the first run.

#include "BenchSupport.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "backup/CardHistory.h"
#include "backup/Journals.h"
#include "base/ProgramFolder.h"
#include "storage/VersionJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRuns = 7;
constexpr int kAround = 2; // real cards on each side of the one read

TCard BenchCard(int n, int version)
{
    TCard card;
    std::memset(&card, 0, sizeof card);
    EncodeField(QStringLiteral("Prompt numero %1").arg(n), card.title);
    EncodeField(QStringLiteral("Categoria %1").arg(n % 40), card.category);
    EncodeField(QStringLiteral("Autore %1").arg(n % 7), card.creator);
    EncodeField(QStringLiteral("01/02/2025"), card.date);
    EncodeField(QStringLiteral("Versione %1. ").arg(version) +
                    QStringLiteral("Scrivi un testo chiaro e ordinato sull'argomento indicato. ").repeated(60) +
                    QStringLiteral("\r\n"),
                card.prompt);
    EncodeField(QStringLiteral("Una bozza per l'articolo n. %1").arg(n), card.purpose);
    EncodeField(CompletedText(n % 2 == 0), card.completed);
    return card;
}

// A file of cards records whose only written records are those around card k.
bool WriteSparse(const QString &path, int cards, int k, int version)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, qint64(cards) * kCardSize) == 0;
    for (int n = std::max(1, k - kAround); ok && n <= std::min(cards, k + kAround); ++n) {
        const TCard card = BenchCard(n, n == k ? version : 0);
        ok = ::pwrite(fd, &card, sizeof card, qint64(n - 1) * kCardSize) == qint64(sizeof card);
    }
    return ::close(fd) == 0 && ok;
}

// A journal of entries written in one go, as years of saves would leave it:
// every tenth entry for card k when forK is set, the others for cards around.
bool WriteJournal(const QString &path, quint64 machine, int others, int ofK, int k, qint64 newestMs)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes = VersionJournal::Header();
    const int total = others + ofK;
    for (int i = 0; i < total; ++i) {
        TJournalEntry entry;
        const bool mine = ofK > 0 && i % (total / ofK) == 0 && i / (total / ofK) < ofK;
        entry.card = mine ? k : 1 + i % 1000;
        entry.savedAtMs = newestMs - qint64(total - i) * 60000;
        entry.machineId = machine;
        entry.replaced = BenchCard(entry.card, mine ? i : 0);
        bytes += VersionJournal::EncodeEntry(entry);
    }
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int copies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const int otherSaves = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10000;
    constexpr int kSavesOfK = 50;
    const int k = cards / 2 + 1;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    SetProgramFolder(dir.path());
    const QString archive = dir.filePath(QStringLiteral("Grande.gpt"));
    const QString folder = CopyFolder(ProgramFolder(), QStringLiteral("Grande"));
    QDir().mkpath(folder);
    // The card changes every fifth copy, so the list folds runs and keeps several versions.
    const QDateTime newest = QDateTime::currentDateTime();
    bool ok = WriteSparse(archive, cards, k, copies);
    for (int i = 0; ok && i < copies; ++i)
        ok = WriteSparse(folder + CopyFileName(QStringLiteral("Grande"), newest.addSecs(-3600 * i)), cards, k,
                         (copies - i) / 5);
    // Two computers' journals, each with half of the saves.
    const qint64 newestMs = newest.toMSecsSinceEpoch();
    ok = ok && WriteJournal(folder + JournalFileName(1), 1, otherSaves / 2, kSavesOfK / 2, k, newestMs) &&
         WriteJournal(folder + JournalFileName(2), 2, otherSaves - otherSaves / 2, kSavesOfK - kSavesOfK / 2, k,
                      newestMs);
    if (!ok) {
        std::fprintf(stderr, "cannot write the copies\n");
        return 2;
    }
    std::printf("%d cards, %d copies of %.1f MiB each (sparse), card %d; journals of %d saves of other cards "
                "and %d of this one (%.1f MiB)\n",
                cards, copies, double(qint64(cards) * kCardSize) / (1 << 20), k, otherSaves, kSavesOfK,
                double(qint64(otherSaves + kSavesOfK) * VersionJournal::kEntrySize) / (1 << 20));

    std::vector<double> times;
    int versions = 0;
    for (int run = 0; run < kRuns; ++run) {
        times.push_back(Elapsed([&] {
            const TCardRead saved = ReadOneCard(archive, k);
            const TCardSaves saves = CardSavesOfArchive(archive, k);
            const QList<TCardVersion> history =
                CardHistory(saved.fields, false, saved, CopiesOfArchive(archive), saves.entries, k, 1);
            versions = int(history.size());
        }));
    }
    const double median = Median(times);
    std::printf("history of one card: %.2f ms (median of %d, %d versions listed; goal 100 ms)%s\n", median, kRuns,
                versions, median <= 100 ? "" : " OVER");
    return 0;
}
