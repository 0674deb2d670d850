// The editor's step to the last card in the largest archive the format allows
// (374126 cards, a sparse file of 2 GiB) against the same step in an archive
// of 10 cards. Run by hand:
//   bench_navigation
// Each step is what the editor's "last card" button does with the archive:
// open it, count the cards, decide, read the one card at its place, decode its
// fields for the controls, close it.
#include "BenchArchive.h"
#include "BenchSupport.h"
#include "editor/EditorOps.h"
#include "storage/ArchiveFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStepsPerBatch = 500;
constexpr int kBatches = 15;

// The last card is the same realistic card in both archives.
bool WriteLastCard(const QString &path, int cards, const TCard &last)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Every card before the last is a hole: no block of the disk holds it.
    if (!file.resize(qint64(cards - 1) * kCardSize) || !file.seek(qint64(cards - 1) * kCardSize))
        return false;
    return file.write(reinterpret_cast<const char *>(&last), kCardSize) == kCardSize;
}

std::size_t StepToLast(const QString &path, TCard &buffer)
{
    TArchiveFile file;
    file.OpenOrCreate(path);
    const NavDecision decision = NavigationTarget(NavCommand::Last, 1, file.Count());
    file.ReadAt(decision.card, buffer);
    std::size_t shown = 0;
    for (const QString &text :
         {DecodeField(buffer.title), DecodeField(buffer.category), DecodeField(buffer.creator),
          DecodeField(buffer.date), DecodeField(buffer.prompt), DecodeField(buffer.purpose), DecodeField(buffer.notes)})
        shown += std::size_t(text.size());
    shown += std::size_t(file.Position());
    file.Close();
    return shown;
}

double BatchMs(const QString &path, TCard &buffer, std::size_t &sink)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kStepsPerBatch; ++i)
        sink += StepToLast(path, buffer);
    return double(timer.nsecsElapsed()) / 1e6 / kStepsPerBatch;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QRandomGenerator random(19);
    const TCard last = RealisticCard(random);
    const QString small = folder.filePath(QStringLiteral("Dieci.gpt"));
    const QString large = folder.filePath(QStringLiteral("Massimo.gpt"));
    if (!folder.isValid() || !WriteLastCard(small, 10, last) || !WriteLastCard(large, kMaxCards, last)) {
        std::fprintf(stderr, "cannot write the archives\n");
        return 2;
    }
    std::printf("archives: 10 cards, and %d cards (%.0f MiB, sparse)\n", kMaxCards,
                double(QFile(large).size()) / (1 << 20));

    TCard buffer;
    std::size_t sink = 0;
    std::vector<double> smallMs, largeMs, ratios;
    for (int batch = 0; batch < kBatches; ++batch) {
        // Alternating, so that a busy moment of the machine weighs on both.
        const double a = BatchMs(small, buffer, sink);
        const double b = BatchMs(large, buffer, sink);
        smallMs.push_back(a);
        largeMs.push_back(b);
        ratios.push_back(b / std::max(a, 1e-6));
    }
    std::printf("last card of 10: %.4f ms (1.00\u00D7 10 cards)\n", Median(smallMs));
    std::printf("last card of %d: %.4f ms (%.2f\u00D7 10 cards)\n", kMaxCards, Median(largeMs), Median(ratios));
    if (sink == 0)
        std::printf("(nothing read)\n");
    return 0;
}
