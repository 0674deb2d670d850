// Spreadsheet export of a large archive, against a plain copy of the archive
// file timed right before it in each round. Run by hand in a Release build:
//   build/release/bench/bench_export [cards]
// The folder is the system's temporary folder (TMPDIR): on a disk the copy
// mostly waits for the disk; TMPDIR=/dev/shm leaves only the work itself.
// The export as the user waits for it (the grid loaded when the window
// opens, then the file written) should take at most 1.5 times the copy.

#include "BenchSupport.h"
#include "base/ProgramFolder.h"
#include "output/Export.h"
#include "output/ExportGrid.h"
#include "storage/Card.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

TCard BenchCard(int n)
{
    TCard card;
    std::memset(&card, 0, sizeof card);
    EncodeField(QStringLiteral("Prompt numero %1 per la scrittura di un articolo").arg(n), card.title);
    EncodeField(QStringLiteral("Categoria %1").arg(n % 40), card.category);
    EncodeField(QStringLiteral("Autore %1").arg(n % 7), card.creator);
    EncodeField(
        QStringLiteral("%1/%2/2025").arg(1 + n % 28, 2, 10, QLatin1Char('0')).arg(1 + n % 12, 2, 10, QLatin1Char('0')),
        card.date);
    EncodeField(QStringLiteral("Scrivi un testo chiaro e ordinato sull'argomento indicato. ").repeated(30) +
                    QStringLiteral("\r\n"),
                card.prompt);
    EncodeField(QStringLiteral("Ottenere una bozza & una scaletta <breve> per l'articolo n. %1").arg(n), card.purpose);
    EncodeField(n % 3 ? QStringLiteral("Da rivedere con calma, citt\u00E0 e date") : QString(), card.notes);
    EncodeField(CompletedText(n % 2 == 0), card.completed);
    return card;
}

struct TFigure {
    const char *name;
    std::vector<double> ms;
    std::vector<double> ratios;
};

void Print(const TFigure &figure)
{
    std::printf("%s: %.0f ms (%.2f\u00D7 copy)\n", figure.name, Median(figure.ms), Median(figure.ratios));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    constexpr int kRounds = 7;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    SetProgramFolder(dir.path());
    const QString archive = dir.filePath(QStringLiteral("Grande.gpt"));
    const QString copy = dir.filePath(QStringLiteral("Copia.gpt"));
    if (!WriteCards(archive, cards, BenchCard)) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 2;
    }
    std::printf("archive: %d cards, %.1f MB, in %s\n", cards, double(qint64(cards) * kCardSize) / 1e6,
                qPrintable(dir.path()));

    TFigure copying{"plain copy", {}, {}};
    TFigure exporting{"export (open the grid, then write the file)", {}, {}};
    TFigure opening{"open the grid", {}, {}};
    TFigure writing{"write the file from the grid", {}, {}};
    TFigure building{"build the document in memory", {}, {}};
    qint64 exportSize = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!CopyInBlocks(archive, copy))
            return 2;
        const double copyMs = MsSince(timer);
        QFile::remove(copy);

        // What the user waits for: the grid filled as the window opens, then
        // the export button.
        timer.restart();
        TExportGridModel grid;
        grid.SetRows(LoadExportRows(archive));
        const double openMs = MsSince(timer);
        timer.restart();
        if (WriteExportFile(ExportFilePath(), grid.Rows()) != TExportOutcome::Written) {
            std::fprintf(stderr, "export failed\n");
            return 2;
        }
        const double writeMs = MsSince(timer);
        exportSize = QFile(ExportFilePath()).size();

        // The document alone, in memory.
        timer.restart();
        const QByteArray document = ExportDocumentOf(grid.Rows());
        const double buildMs = MsSince(timer);
        if (document.size() != exportSize)
            return 2;

        const auto add = [copyMs](TFigure &figure, double ms) {
            figure.ms.push_back(ms);
            figure.ratios.push_back(ms / std::max(copyMs, 1e-3));
        };
        add(copying, copyMs);
        add(exporting, openMs + writeMs);
        add(opening, openMs);
        add(writing, writeMs);
        add(building, buildMs);
    }
    std::printf("export file: %.1f MB\n", double(exportSize) / 1e6);
    for (const TFigure *figure : {&copying, &exporting, &opening, &writing, &building})
        Print(*figure);
    return 0;
}
