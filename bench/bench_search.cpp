// Card search and incomplete-cards list over large archives, each figure set
// against a plain sequential read of the same file. Run by hand:
//   bench_search            10000 and 100000 cards
//   bench_search 50000      one archive of that size
// Each list figure runs from the scan to the sorted list ready in the model,
// as pressing "Cerca" does; the "formatted eagerly" figures build and sort a
// text line for every result, as the lists did before they kept bytes.
#include "BenchArchive.h"
#include "BenchSupport.h"
#include "search/CardSearch.h"
#include "search/IncompleteCards.h"
#include "search/ResultLines.h"
#include "search/ResultListModel.h"
#include "storage/ArchiveScan.h"
#include "storage/Card.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRuns = 9;

// Each run times the plain read right before the work, so that the ratio
// holds even when other programs load the machine unevenly.
void Report(const char *name, const QString &path, const std::function<void()> &work)
{
    std::vector<double> times;
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        const double readMs = Elapsed([&] { PlainRead(path); });
        const double ms = Elapsed(work);
        times.push_back(ms);
        ratios.push_back(ms / std::max(readMs, 1e-3));
    }
    const double ms = Median(times);
    std::printf(ms < 10 ? "%s: %.3f ms (%.3f\u00D7 read)\n" : "%s: %.1f ms (%.2f\u00D7 read)\n", name, ms,
                Median(ratios));
    std::fflush(stdout);
}

void Measure(const QString &folder, int cards)
{
    const QString path = folder + QStringLiteral("/bench%1.gpt").arg(cards);
    if (!WriteArchive(path, cards)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    std::printf("\n%d cards, %.1f MiB\n", cards, double(QFile(path).size()) / (1 << 20));
    PlainRead(path); // warm the cache

    std::size_t sink = 0;
    std::vector<double> reads;
    for (int run = 0; run < kRuns; ++run)
        reads.push_back(Elapsed([&] { sink += std::size_t(PlainRead(path)); }));
    std::printf("plain read: %.1f ms (1.00\u00D7 read)\n", Median(reads));

    // From the scan to the sorted list in the model, as the windows do it.
    const auto toModel = [&path](TResultListModel &model, const SearchCriteria &criteria) {
        model.SetList(SearchCardsInOrder(path, criteria));
    };
    // The same result with every line formatted and sorted as text.
    const auto eager = [&path](const SearchCriteria &criteria) {
        const TCriteriaMatcher matcher(criteria);
        QStringList lines;
        ScanArchive(path, [&](const TCard &card, int) {
            if (matcher.Matches(card))
                lines.append(FormatResultLine(card));
        });
        SortResultLines(lines);
        return lines;
    };

    SearchCriteria one;
    one.title = QStringLiteral("ricett");
    SearchCriteria three;
    three.title = QStringLiteral("per");
    three.category = QStringLiteral("u");
    three.date = QStringLiteral("/2024");
    TResultListModel oneModel, threeModel, allModel, incompleteModel;
    Report("search, one criterion", path, [&] { toModel(oneModel, one); });
    Report("search, three criteria", path, [&] { toModel(threeModel, three); });
    Report("search, no criterion", path, [&] { toModel(allModel, SearchCriteria{}); });
    Report("incomplete cards", path, [&] { incompleteModel.SetList(ListIncompleteCardsInOrder(path)); });
    Report("search, no criterion, the scan alone", path, [&] { sink += std::size_t(SearchCards(path, {}).Count()); });
    std::vector<TResultList> unsorted;
    for (int run = 0; run < kRuns; ++run)
        unsorted.push_back(SearchCards(path, SearchCriteria{}));
    int copy = 0;
    Report("sort of all lines", path, [&] { unsorted[std::size_t(copy++)].Sort(); });
    QStringList eagerLines;
    Report("search, one criterion, formatted eagerly", path, [&] { eagerLines = eager(one); });
    Report("search, no criterion, formatted eagerly", path, [&] { eagerLines = eager(SearchCriteria{}); });

    // What the view asks for: one screenful of lines anywhere in the list,
    // a "Trova" that goes through every line, and all lines for printing.
    const TResultList &all = allModel.List();
    Report("a screenful of lines (30) from the middle", path, [&] {
        for (int row = all.Count() / 2; row < all.Count() / 2 + 30 && row < all.Count(); ++row)
            sink += std::size_t(allModel.data(allModel.index(row)).toString().size());
    });
    Report("find in list through every line", path, [&] {
        sink += std::size_t(FindNextInList(all, -1, QStringLiteral("nessuna parola"), QString()).index + 1);
    });
    Report("every line as text, for printing", path, [&] { sink += std::size_t(all.Lines().size()); });
    if (all.Lines() != eagerLines)
        std::printf("THE LINES DIFFER FROM THE EAGER LINES\n");

    const double perLine = double(all.MemoryBytes()) / std::max(1, all.Count());
    const double keysPerLine = double(all.KeyBytes()) / std::max(1, all.Count());
    std::printf("memory of the no-criterion list: %.1f bytes per line, of which sort keys %.1f, beyond them %.1f\n",
                perLine, keysPerLine, perLine - keysPerLine);
    std::printf("(lines: one %d, three %d, all %d, incomplete %d)\n", oneModel.List().Count(),
                threeModel.List().Count(), all.Count(), incompleteModel.List().Count());
    if (sink == 0)
        std::printf("(empty file)\n");
    QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::vector<int> sizes = {10000, 100000};
    if (argc > 1)
        sizes = {std::max(1, std::atoi(argv[1]))};
    for (int cards : sizes)
        Measure(folder.path(), cards);
    return 0;
}
