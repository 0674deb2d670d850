// The quick search over large archives: building its index against a plain
// sequential read of the same file, each keystroke's new result list, and the
// memory the index keeps. Run by hand:
//   bench_quicksearch            100000 cards
//   bench_quicksearch 20000      an archive of that size
//   bench_quicksearch 100000 --write FILE   only writes the archive, to look at it in the program
#include "BenchArchive.h"
#include "BenchSupport.h"
#include "search/QuickIndex.h"
#include "search/QuickResultModel.h"
#include "storage/Card.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 9;

const char *const kSyllables[] = {"ra",  "ve",   "to",  "li",  "ma",  "ne",  "so", "ci", "pe",  "du",
                                  "gno", "stra", "zio", "mon", "ter", "ché", "fà", "lù", "bri", "co"};

// Words that real prompts hold besides the common phrases: names, subjects,
// technical terms. A few thousand, most of them rare.
QStringList Vocabulary()
{
    QRandomGenerator random(7);
    QStringList words;
    for (int i = 0; i < 20000; ++i) {
        QString word;
        for (int s = random.bounded(2, 5); s > 0; --s)
            word += QString::fromUtf8(kSyllables[random.bounded(int(std::size(kSyllables)))]);
        words << word;
    }
    return words;
}

// A word of the vocabulary, the first ones far more often than the last.
const QString &SomeWord(QRandomGenerator &random, const QStringList &vocabulary)
{
    const double u = random.generateDouble();
    return vocabulary.at(std::min(int(vocabulary.size()) - 1, int(u * u * u * double(vocabulary.size()))));
}

QString Prose(QRandomGenerator &random, const QStringList &vocabulary, int maxLength)
{
    QString text;
    const int target = random.bounded(20, maxLength);
    while (text.size() < target) {
        text += Pick(random, kProse);
        text += QLatin1Char(' ') + SomeWord(random, vocabulary) + QLatin1Char(' ') + SomeWord(random, vocabulary);
        text += random.bounded(4) == 0 ? QStringLiteral(".\r\n") : QStringLiteral(". ");
    }
    return text.left(maxLength);
}

// The same shape as the card search's benchmark: prompts from a few words to
// nearly the whole field, most fields filled.
TCard RealisticCard(QRandomGenerator &random, const QStringList &vocabulary)
{
    TCard card;
    std::memset(&card, 0, sizeof card);
    EncodeField(Words(random, kTitleWords, int(std::size(kTitleWords)), 1, 8) + QLatin1Char(' ') +
                    SomeWord(random, vocabulary),
                card.title);
    EncodeField(Pick(random, kCategories), card.category);
    EncodeField(Pick(random, kCreators), card.creator);
    EncodeField(QStringLiteral("%1/%2/%3")
                    .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(2019, 2027)),
                card.date);
    EncodeField(Prose(random, vocabulary, 4800) + QStringLiteral("\r\n"), card.prompt);
    EncodeField(random.bounded(10) == 0 ? QString() : Prose(random, vocabulary, 250), card.purpose);
    EncodeField(random.bounded(3) == 0 ? QString() : Prose(random, vocabulary, 120), card.notes);
    EncodeField(random.bounded(20) < 12 ? CompletedText(true) : CompletedText(false), card.completed);
    return card;
}

bool WriteArchive(const QString &path, int cards, const QStringList &vocabulary)
{
    QRandomGenerator random(20260101u + unsigned(cards));
    return WriteCards(path, cards, [&](int) { return RealisticCard(random, vocabulary); });
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// What the user types, letter by letter, as people look for a prompt they remember.
QStringList RealisticQueries(const QStringList &vocabulary)
{
    return {QStringLiteral("ricette cena"),
            QStringLiteral("email cliente arrabbiato"),
            QStringLiteral("perche"),
            QStringLiteral("traduzione tedesco"),
            QStringLiteral("Poesia d'amore"),
            QStringLiteral("python sql"),
            QStringLiteral("caffè"),
            QStringLiteral("analisi bilancio"),
            QStringLiteral("CITTA"),
            QStringLiteral("piano allenamento settimanale"),
            QStringLiteral("tabella riassuntiva"),
            QStringLiteral("Rossi marketing"),
            QStringLiteral("/2024 guida"),
            vocabulary.at(3),
            vocabulary.at(900) + QLatin1Char(' ') + vocabulary.at(12),
            vocabulary.at(19999),
            QStringLiteral("zucchine")};
}

void Measure(const QString &folder, int cards)
{
    const QStringList vocabulary = Vocabulary();
    const QString path = folder + QStringLiteral("/quick%1.gpt").arg(cards);
    if (!WriteArchive(path, cards, vocabulary)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    const qint64 fileBytes = QFile(path).size();
    std::printf("\n%d cards, %.1f MiB\n", cards, double(fileBytes) / (1 << 20));
    PlainRead(path); // warm the cache

    std::vector<double> reads;
    for (int run = 0; run < kRuns; ++run)
        reads.push_back(Elapsed([&] { PlainRead(path); }));
    const double readMs = Median(reads);
    std::printf("plain read: %.1f ms (1.00\u00D7 read)\n", readMs);

    // Each run times the plain read right before the build, so that the ratio
    // holds even when other programs load the machine unevenly.
    std::shared_ptr<const TQuickIndex> index;
    std::vector<double> builds;
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        const double read = Elapsed([&] { PlainRead(path); });
        index.reset();
        const double ms = Elapsed([&] { index = TQuickIndex::Build(path); });
        builds.push_back(ms);
        ratios.push_back(ms / std::max(read, 1e-3));
    }
    std::printf("index build: %.1f ms (%.2f\u00D7 read)\n", Median(builds), Median(ratios));
    std::printf("index memory: %.1f MiB (%.3f\u00D7 archive)\n", double(index->MemoryBytes()) / (1 << 20),
                double(index->MemoryBytes()) / double(fileBytes));

    // A keystroke: the query as typed so far searched (going on from the
    // previous result, as the window does), the list model given the result,
    // and the rows of the first screen read from the archive with their snippets.
    std::vector<double> typedOn;
    std::vector<double> fresh;
    std::size_t found = 0;
    TQuickResultModel model;
    double typingCpu = 0;
    for (const QString &query : RealisticQueries(vocabulary)) {
        TQuickResult previous;
        for (int length = 1; length <= query.size(); ++length) {
            const TQuickQuery typed = ParseQuickQuery(query.left(length));
            const std::clock_t cpu = std::clock();
            typedOn.push_back(Elapsed([&] {
                TQuickResult result = index->Search(typed, &previous);
                previous = result;
                model.SetResult(path, std::move(result));
                for (int row = 0; row < std::min(model.rowCount(), 12); ++row)
                    model.data(model.index(row, 0), TQuickResultModel::SnippetRole);
            }));
            typingCpu += 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
            fresh.push_back(Elapsed([&] { found += index->Search(typed).cards.size(); }));
        }
        std::printf("  \"%s\": %zu cards\n", qPrintable(query), previous.cards.size());
    }
    const double read = Elapsed([&] { PlainRead(path); });
    std::printf("keystroke, median of %zu: %.1f ms (%.3f\u00D7 read)\n", typedOn.size(), Median(typedOn),
                Median(typedOn) / read);
    std::printf("keystroke, 90th percentile: %.1f ms, slowest: %.1f ms\n", Percentile(typedOn, 0.9),
                Percentile(typedOn, 1.0));
    std::printf("search from scratch, median: %.1f ms, slowest: %.1f ms\n", Median(fresh), Percentile(fresh, 1.0));
    std::printf("keystroke, processor time of the whole typing: %.1f ms for %zu keystrokes\n", typingCpu,
                typedOn.size());
    if (found == 0)
        std::printf("(nothing found)\n");
    // The processor time alone, one thread, which other programs on the
    // machine do not stretch. Measured with no other index held, as the
    // timed builds above, since fresh memory costs more than memory the
    // process had before; the median of a few runs.
    index.reset();
    {
        std::vector<double> readCpus;
        std::vector<double> buildCpus;
        for (int run = 0; run < 3; ++run) {
            const std::clock_t c0 = std::clock();
            PlainRead(path);
            const std::clock_t c1 = std::clock();
            TQuickIndex::Build(path, nullptr, 1);
            const std::clock_t c2 = std::clock();
            readCpus.push_back(1000.0 * double(c1 - c0) / CLOCKS_PER_SEC);
            buildCpus.push_back(1000.0 * double(c2 - c1) / CLOCKS_PER_SEC);
        }
        const double readCpu = Median(readCpus);
        const double buildCpu = Median(buildCpus);
        std::printf("index build, processor time, one thread: %.1f ms (%.2f\u00D7 read's %.1f ms)\n", buildCpu,
                    buildCpu / std::max(readCpu, 1e-3), readCpu);
    }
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
    const int cards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    if (argc > 3 && std::strcmp(argv[2], "--write") == 0)
        return WriteArchive(QString::fromLocal8Bit(argv[3]), cards, Vocabulary()) ? 0 : 1;
    Measure(folder.path(), cards);
    return 0;
}
