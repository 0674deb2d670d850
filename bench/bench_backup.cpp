// The copy taken before the first change to an archive, against `cp` of the
// same file measured in the same run, and what it adds to the first save.
// Run by hand in a Release build:
//   build/release/bench/bench_backup [cards]
// The copy should take at most 1.2 times what `cp` takes.

#include "BenchSupport.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "base/ProgramFolder.h"
#include "storage/ArchiveFile.h"
#include "storage/Card.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRuns = 5;

TCard BenchCard(int n)
{
    TCard card;
    std::memset(&card, 0, sizeof card);
    EncodeField(QStringLiteral("Prompt numero %1 per la scrittura di un articolo").arg(n), card.title);
    EncodeField(QStringLiteral("Categoria %1").arg(n % 40), card.category);
    EncodeField(QStringLiteral("Autore %1").arg(n % 7), card.creator);
    EncodeField(QStringLiteral("01/02/2025"), card.date);
    EncodeField(QStringLiteral("Scrivi un testo chiaro e ordinato sull'argomento indicato. ").repeated(30) +
                    QStringLiteral("\r\n"),
                card.prompt);
    EncodeField(QStringLiteral("Una bozza per l'articolo n. %1").arg(n), card.purpose);
    EncodeField(CompletedText(n % 2 == 0), card.completed);
    return card;
}

bool Cp(const QString &from, const QString &to)
{
    return QProcess::execute(QStringLiteral("cp"), {from, to}) == 0;
}

// The editor's save over one card, as the save button does it; every save
// stores other bytes, so that a save always changes the archive.
void SaveOverCard(const QString &path, int k)
{
    static int saves = 0;
    TArchiveFile file;
    file.OpenOrCreate(path);
    file.WriteAt(k, BenchCard(-(++saves)));
    file.Close();
}

// Each run times `cp` right before the work, so that the ratio holds even
// when other programs load the machine unevenly. prepare runs untimed.
void Report(const char *name, const QString &archive, const QString &scratch, const std::function<void()> &prepare,
            const std::function<void()> &work, int copiesAfter = -1)
{
    std::vector<double> times;
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        const double cpMs = Elapsed([&] { Cp(archive, scratch); });
        QFile::remove(scratch);
        prepare();
        const double ms = Elapsed(work);
        const int copies = int(ListCopies(ProgramFolder(), QStringLiteral("Grande")).size());
        if (copiesAfter >= 0 && copies != copiesAfter)
            std::fprintf(stderr, "%s: %d copies instead of %d\n", name, copies, copiesAfter);
        times.push_back(ms);
        ratios.push_back(ms / std::max(cpMs, 1e-3));
    }
    std::printf("%s: %.1f ms (%.2f\u00D7 cp)\n", name, Median(times), Median(ratios));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    SetProgramFolder(dir.path());
    const QString archive = dir.filePath(QStringLiteral("Grande.gpt"));
    const QString scratch = dir.filePath(QStringLiteral("Copia.gpt"));
    const QString backups = BackupRoot(ProgramFolder());
    if (!WriteCards(archive, cards, BenchCard)) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 2;
    }
    std::printf("%d cards, %.1f MiB\n", cards, double(QFile(archive).size()) / (1 << 20));
    Cp(archive, scratch); // warm the cache
    QFile::remove(scratch);

    std::vector<double> cps;
    for (int run = 0; run < kRuns; ++run) {
        cps.push_back(Elapsed([&] { Cp(archive, scratch); }));
        QFile::remove(scratch);
    }
    std::printf("cp: %.1f ms (1.00\u00D7 cp)\n", Median(cps));

    QDateTime now = QDateTime::currentDateTime();
    const auto clearCopies = [&] { QDir(backups).removeRecursively(); };
    const auto nextSecond = [&] {
        now = now.addSecs(1);
        SetBackupClock([&now] { return now; });
    };

    std::vector<double> copyRatios;
    Report(
        "copy of the archive", archive, scratch,
        [&] {
            clearCopies();
            nextSecond();
        },
        [&] {
            if (TakeCopy(archive, ProgramFolder(), now).kind != TCopyOutcome::Made)
                std::fprintf(stderr, "the copy failed\n");
        },
        1);
    // The goal is checked on a run of its own, alternating cp and the copy.
    for (int run = 0; run < kRuns; ++run) {
        clearCopies();
        nextSecond();
        const double cpMs = Elapsed([&] { Cp(archive, scratch); });
        QFile::remove(scratch);
        const double copyMs = Elapsed([&] { TakeCopy(archive, ProgramFolder(), now); });
        copyRatios.push_back(copyMs / std::max(cpMs, 1e-3));
    }

    const int middle = cards / 2;
    Report(
        "first save, no copy taken", archive, scratch, [] {}, [&] { SaveOverCard(archive, middle); });
    Report(
        "first save, with the copy (no earlier copy)", archive, scratch,
        [&] {
            clearCopies();
            ResetBackupRun();
            nextSecond();
        },
        [&] {
            BackupBeforeChange(archive);
            SaveOverCard(archive, middle);
        },
        1);
    // An earlier copy of the same size: the bytes are compared up to the changed card, then copied.
    Report(
        "first save, with the copy (earlier copy differs in the middle card)", archive, scratch,
        [&] {
            clearCopies();
            nextSecond();
            TakeCopy(archive, ProgramFolder(), now);
            SaveOverCard(archive, middle);
            ResetBackupRun();
            nextSecond();
        },
        [&] {
            BackupBeforeChange(archive);
            SaveOverCard(archive, middle);
        },
        2);
    // A card appended since: the sizes differ, nothing is compared.
    Report(
        "first save, with the copy (earlier copy one card shorter)", archive, scratch,
        [&] {
            clearCopies();
            nextSecond();
            ::truncate(QFile::encodeName(archive).constData(), qint64(cards - 1) * kCardSize);
            TakeCopy(archive, ProgramFolder(), now);
            TArchiveFile file;
            file.OpenOrCreate(archive);
            file.Append(BenchCard(cards));
            file.Close();
            ResetBackupRun();
            nextSecond();
        },
        [&] {
            BackupBeforeChange(archive);
            SaveOverCard(archive, middle);
        },
        2);
    Report(
        "first save, archive unchanged since its last copy", archive, scratch,
        [&] {
            clearCopies();
            nextSecond();
            TakeCopy(archive, ProgramFolder(), now);
            ResetBackupRun();
            nextSecond();
        },
        [&] {
            BackupBeforeChange(archive);
            SaveOverCard(archive, middle);
        },
        1);
    Report(
        "later save of the same run", archive, scratch, [] {},
        [&] {
            BackupBeforeChange(archive);
            SaveOverCard(archive, middle);
        });
    clearCopies();

    const double ratio = Median(copyRatios);
    std::fflush(stderr);
    std::printf("copy / cp = %.2f (goal 1.20): %s\n", ratio, ratio <= 1.2 ? "within" : "OVER");
    return ratio <= 1.2 ? 0 : 1;
}
