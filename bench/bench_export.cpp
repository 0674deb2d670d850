// Spreadsheet export of a large archive, against a plain copy of the archive
// file measured in the same run. Run by hand in a Release build:
//   build/release/bench/bench_export [cards]
// The export (load rows + build document + write) should take at most twice
// the copy.

#include "base/ProgramFolder.h"
#include "output/Export.h"
#include "output/ExportGrid.h"
#include "storage/Scheda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

TScheda BenchCard(int n)
{
    TScheda card;
    std::memset(&card, 0, sizeof card);
    EncodeField(QStringLiteral("Prompt numero %1 per la scrittura di un articolo").arg(n), card.Parola);
    EncodeField(QStringLiteral("Categoria %1").arg(n % 40), card.Settore);
    EncodeField(QStringLiteral("Autore %1").arg(n % 7), card.Creatore);
    EncodeField(
        QStringLiteral("%1/%2/2025").arg(1 + n % 28, 2, 10, QLatin1Char('0')).arg(1 + n % 12, 2, 10, QLatin1Char('0')),
        card.Anno);
    EncodeField(QStringLiteral("Scrivi un testo chiaro e ordinato sull'argomento indicato. ").repeated(30) +
                    QStringLiteral("\r\n"),
                card.Spiegazione);
    EncodeField(QStringLiteral("Ottenere una bozza & una scaletta <breve> per l'articolo n. %1").arg(n),
                card.Definizione);
    EncodeField(n % 3 ? QStringLiteral("Da rivedere con calma, citt\u00E0 e date") : QString(), card.Note);
    EncodeField(CompletedText(n % 2 == 0), card.Completato);
    return card;
}

bool WriteArchive(const QString &path, int cards)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<TScheda> block(1000);
    for (int done = 0; done < cards;) {
        const int n = std::min(cards - done, int(block.size()));
        for (int i = 0; i < n; ++i)
            block[std::size_t(i)] = BenchCard(done + i + 1);
        const qint64 bytes = qint64(n) * kCardSize;
        if (file.write(reinterpret_cast<const char *>(block.data()), bytes) != bytes)
            return false;
        done += n;
    }
    return file.flush();
}

// A plain copy: read and write in blocks, as a file manager would.
bool CopyFile(const QString &from, const QString &to)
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
    return out.flush();
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = 3;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    SetProgramFolder(dir.path());
    const QString archive = dir.filePath(QStringLiteral("Grande.gpt"));
    const QString copy = dir.filePath(QStringLiteral("Copia.gpt"));
    if (!WriteArchive(archive, cards)) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 2;
    }
    std::printf("archive: %d cards, %.1f MB\n", cards, double(qint64(cards) * kCardSize) / 1e6);

    double bestCopy = 1e300, bestExport = 1e300, bestOpen = 1e300, bestLoad = 1e300, bestBuild = 1e300;
    qint64 exportSize = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!CopyFile(archive, copy))
            return 2;
        const double copyMs = Ms(timer);
        QFile::remove(copy);

        // What the export button costs from an archive on disk: load, build, write.
        timer.restart();
        const std::vector<TExportRow> rows = LoadExportRows(archive);
        const double loadMs = Ms(timer);
        if (WriteExportFile(ExportFilePath(), rows) != TExportOutcome::Written) {
            std::fprintf(stderr, "export failed\n");
            return 2;
        }
        const double exportMs = Ms(timer);
        exportSize = QFile(ExportFilePath()).size();

        // Opening the window: the rows into the grid's content.
        timer.restart();
        TExportGridModel grid;
        grid.SetRows(LoadExportRows(archive));
        const double openMs = Ms(timer);

        // The document alone, in memory.
        std::vector<TExportCells> cells;
        cells.reserve(rows.size());
        for (const TExportRow &row : rows)
            cells.push_back(row.cells);
        timer.restart();
        const QByteArray document = BuildExportDocument(cells);
        const double buildMs = Ms(timer);
        if (document.size() != exportSize)
            return 2;

        std::printf("round %d: copy %.0f ms, export %.0f ms (load %.0f ms), open grid %.0f ms, build %.0f ms\n",
                    round + 1, copyMs, exportMs, loadMs, openMs, buildMs);
        bestCopy = std::min(bestCopy, copyMs);
        bestExport = std::min(bestExport, exportMs);
        bestOpen = std::min(bestOpen, openMs);
        bestLoad = std::min(bestLoad, loadMs);
        bestBuild = std::min(bestBuild, buildMs);
    }
    const double ratio = bestExport / bestCopy;
    std::printf("export file: %.1f MB\n", double(exportSize) / 1e6);
    std::printf("best: copy %.0f ms, export %.0f ms (load %.0f ms, build %.0f ms), open grid %.0f ms\n", bestCopy,
                bestExport, bestLoad, bestBuild, bestOpen);
    std::printf("export / copy = %.2f (budget 2.00): %s\n", ratio, ratio <= 2.0 ? "within" : "OVER");
    return ratio <= 2.0 ? 0 : 1;
}
