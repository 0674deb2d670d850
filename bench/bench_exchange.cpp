// CSV export and import of a large archive, against a plain copy of the
// archive file measured in the same run. Run by hand in a Release build:
//   build/release/bench/bench_exchange [cards]
// The CSV export should take at most 1.5 times the copy, and importing that
// export into an empty archive (reading, the preview's plan, the appending)
// at most 3 times the export. Each round times the copy, the export and the
// import one after the other, each writing a new file; the figures are the
// medians of the rounds and of their ratios, so a round in which the disk
// happened to be quick (or slow) weighs on both sides of its own ratio only.
// The export has its file flushed to the disk before it takes its name
// (QSaveFile does), and so has the copy (as dd conv=fdatasync). An export over an existing CSV, JSON,
// Markdown and .xlsx are timed once, for information.

#include "BenchSupport.h"
#include "base/ProgramFolder.h"
#include "exchange/Exporters.h"
#include "exchange/ImportPlan.h"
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
    EncodeField(
        QStringLiteral("Scrivi un testo chiaro, ordinato e \"preciso\" sull'argomento indicato.\r\n").repeated(25) +
            QStringLiteral("Numero %1, citt\u00E0 e perch\u00E9.\r\n").arg(n),
        card.prompt);
    EncodeField(QStringLiteral("Ottenere una bozza & una scaletta <breve> per l'articolo n. %1").arg(n), card.purpose);
    EncodeField(n % 3 ? QStringLiteral("Da rivedere con calma, citt\u00E0 e date") : QString(), card.notes);
    EncodeField(CompletedText(n % 2 == 0), card.completed);
    return card;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = 5;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    SetProgramFolder(dir.path());
    const QString archive = dir.filePath(QStringLiteral("Grande.gpt"));
    const QString copy = dir.filePath(QStringLiteral("Copia.gpt"));
    const QString csv = dir.filePath(QStringLiteral("Grande.csv"));
    const QString imported = dir.filePath(QStringLiteral("Importato.gpt"));
    if (!WriteCards(archive, cards, BenchCard)) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 2;
    }
    std::printf("archive: %d cards, %.1f MB\n", cards, double(qint64(cards) * kCardSize) / 1e6);

    std::vector<double> copies, exports, imports, plans, exportRatios, importRatios;
    const QDate today(2025, 6, 30);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!CopyInBlocks(archive, copy, true))
            return 2;
        const double copyMs = MsSince(timer);
        QFile::remove(copy);

        // A new file, as the copy writes one: taking the place of the last
        // round's export would add the freeing of that file, which the copy
        // never pays (its file is removed outside the timing). Timed apart below.
        QFile::remove(csv);
        timer.restart();
        const TExportResult exported = ExportArchive(archive, csv, TExchangeFormat::Csv, QString());
        const double exportMs = MsSince(timer);
        if (!exported.failure.isEmpty() || exported.cards != cards) {
            std::fprintf(stderr, "export failed\n");
            return 2;
        }

        QFile::remove(imported);
        timer.restart();
        const TImportSource source = TImportSource::FromFile(csv);
        const TImportPlan plan = PlanImport(source, imported, today);
        const double planMs = MsSince(timer);
        const TImportOutcome outcome = RunImport(source, plan, imported, false, today);
        const double importMs = MsSince(timer);
        if (!outcome.failure.isEmpty() || outcome.added != cards) {
            std::fprintf(stderr, "import failed: %d added\n", outcome.added);
            return 2;
        }
        if (round == 0) {
            QFile a(archive), b(imported);
            if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
                return 2;
            while (!a.atEnd()) {
                if (a.read(1 << 20) != b.read(1 << 20)) {
                    std::fprintf(stderr, "the imported archive differs from the exported one\n");
                    return 2;
                }
            }
        }
        std::printf("round %d: copy %.0f ms, CSV export %.0f ms, CSV import %.0f ms (read and plan %.0f ms)\n",
                    round + 1, copyMs, exportMs, importMs, planMs);
        copies.push_back(copyMs);
        exports.push_back(exportMs);
        imports.push_back(importMs);
        plans.push_back(planMs);
        exportRatios.push_back(exportMs / copyMs);
        importRatios.push_back(importMs / exportMs);
    }
    std::printf("CSV file: %.1f MB\n", double(QFile(csv).size()) / 1e6);
    {
        QElapsedTimer timer;
        timer.start();
        const TExportResult result = ExportArchive(archive, csv, TExchangeFormat::Csv, QString());
        std::printf("CSV export over the last one: %.0f ms%s\n", MsSince(timer),
                    result.failure.isEmpty() ? "" : " FAILED");
    }

    for (const auto &[format, name] :
         {std::pair{TExchangeFormat::Json, "JSON"}, std::pair{TExchangeFormat::Markdown, "Markdown"},
          std::pair{TExchangeFormat::Xlsx, ".xlsx"}}) {
        const QString path = dir.filePath(QStringLiteral("Grande.") + FormatExtension(format));
        QElapsedTimer timer;
        timer.start();
        const TExportResult result = ExportArchive(archive, path, format, QStringLiteral("Grande"));
        std::printf("%s export: %.0f ms, %.1f MB%s\n", name, MsSince(timer), double(QFile(path).size()) / 1e6,
                    result.failure.isEmpty() ? "" : " FAILED");
        QFile::remove(path);
    }

    const double exportRatio = Median(exportRatios);
    const double importRatio = Median(importRatios);
    std::printf("plain copy, flushed to disk: %.0f ms (1.00\u00D7 copy)\n", Median(copies));
    std::printf("CSV export: %.0f ms (%.2f\u00D7 copy; budget 1.50: %s)\n", Median(exports), exportRatio,
                exportRatio <= 1.5 ? "within" : "OVER");
    std::printf("CSV import: %.0f ms (%.2f\u00D7 export; budget 3.00: %s), read and plan %.0f ms\n", Median(imports),
                importRatio, importRatio <= 3.0 ? "within" : "OVER", Median(plans));
    return exportRatio <= 1.5 && importRatio <= 3.0 ? 0 : 1;
}
