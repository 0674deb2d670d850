// Card search and incomplete-cards list over large archives, each figure set
// against a plain sequential read of the same file. Run by hand:
//   bench_search            10000 and 100000 cards
//   bench_search 50000      one archive of that size
// Each list figure runs from the scan to the sorted list ready in the model,
// as pressing "Cerca" does; the "formatted eagerly" figures build and sort a
// text line for every result, as the lists did before they kept bytes.
#include "search/ArchiveScan.h"
#include "search/CardSearch.h"
#include "search/IncompleteCards.h"
#include "search/ResultLines.h"
#include "search/ResultListModel.h"
#include "storage/Scheda.h"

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

const char *const kTitleWords[] = {
    "Ricette",     "per",     "la",         "cena",          "veloce",     "Riassunto",   "articolo",
    "scientifico", "Lettera", "di",         "presentazione", "Piano",      "allenamento", "settimanale",
    "città",       "perché",  "È",          "ora",           "Traduzione", "tecnica",     "dal",
    "tedesco",     "Analisi", "bilancio",   "Idee",          "regalo",     "più",         "originali",
    "Poesia",      "d'amore", "Caffè",      "Viaggio",       "Guida",      "Python",      "SQL",
    "Email",       "cliente", "arrabbiato", "Storia",        "Medioevo"};
const char *const kCategories[] = {"Cucina",
                                   "Scuola",
                                   "Lavoro",
                                   "Sport",
                                   "Programmazione",
                                   "Scrittura",
                                   "Viaggi",
                                   "Finanza",
                                   "Marketing",
                                   "Salute",
                                   "Università",
                                   "Tempo libero",
                                   "Attività commerciale e vendite al dettaglio"};
const char *const kCreators[] = {"Rossi", "Bianchi", "Verdi", "Esposito", "Ricci", "Màrino", "De Luca"};
const char *const kProse[] = {"Agisci come un esperto del settore e rispondi in modo chiaro.",
                              "Scrivi un testo di circa trecento parole, con un tono cordiale e professionale.",
                              "Elenca i passaggi principali, spiegando perché ognuno è importante.",
                              "Usa esempi concreti tratti dalla vita quotidiana di una città italiana.",
                              "Non inventare dati: se un'informazione manca, chiedila prima di procedere.",
                              "Alla fine proponi tre varianti più brevi e una più lunga.",
                              "Tieni conto delle abitudini alimentari e dei gusti della famiglia.",
                              "Formatta la risposta con titoli, elenchi puntati e una tabella riassuntiva."};

QString Words(QRandomGenerator &random, const char *const *words, int count, int minWords, int maxWords)
{
    const int n = random.bounded(minWords, maxWords + 1);
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::fromUtf8(words[random.bounded(count)]);
    return parts.join(QLatin1Char(' '));
}

template <std::size_t N> QString Pick(QRandomGenerator &random, const char *const (&words)[N])
{
    return QString::fromUtf8(words[random.bounded(int(N))]);
}

QString Prose(QRandomGenerator &random, int maxLength)
{
    QString text;
    const int target = random.bounded(20, maxLength);
    while (text.size() < target) {
        text += Pick(random, kProse);
        text += random.bounded(4) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    return text.left(maxLength);
}

TScheda RealisticCard(QRandomGenerator &random)
{
    TScheda card;
    std::memset(&card, 0, sizeof card);
    EncodeField(Words(random, kTitleWords, int(std::size(kTitleWords)), 1, 9), card.Parola);
    EncodeField(Pick(random, kCategories), card.Settore);
    EncodeField(Pick(random, kCreators), card.Creatore);
    EncodeField(QStringLiteral("%1/%2/%3")
                    .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(2019, 2027)),
                card.Anno);
    EncodeField(Prose(random, 4800) + QStringLiteral("\r\n"), card.Spiegazione);
    EncodeField(random.bounded(10) == 0 ? QString() : Prose(random, 250), card.Definizione);
    EncodeField(random.bounded(3) == 0 ? QString() : Prose(random, 120), card.Note);
    const int mark = random.bounded(20);
    EncodeField(mark < 12    ? CompletedText(true)
                : mark < 18  ? CompletedText(false)
                : mark == 18 ? QStringLiteral("No ")
                             : QString(),
                card.Completato);
    return card;
}

bool WriteArchive(const QString &path, int cards)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QRandomGenerator random(20260101u + unsigned(cards));
    for (int i = 0; i < cards; ++i) {
        const TScheda card = RealisticCard(random);
        if (file.write(reinterpret_cast<const char *>(&card), sizeof card) != qint64(sizeof card))
            return false;
    }
    return true;
}

// What any scan of the file costs at least: read it once in 1 MiB blocks.
qint64 PlainRead(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    constexpr std::size_t kBlock = 1 << 20;
    std::unique_ptr<char[]> block(new char[kBlock]);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.get(), kBlock);
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

double Elapsed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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
        model.SetList(SearchCards(path, criteria));
    };
    // The same result with every line formatted and sorted as text.
    const auto eager = [&path](const SearchCriteria &criteria) {
        const TCriteriaMatcher matcher(criteria);
        QStringList lines;
        ScanArchive(path, [&](const TScheda &card, int) {
            if (matcher.Matches(card))
                lines.append(FormatResultLine(card));
        });
        SortResultLines(lines);
        return lines;
    };

    SearchCriteria one;
    one.parola = QStringLiteral("ricett");
    SearchCriteria three;
    three.parola = QStringLiteral("per");
    three.settore = QStringLiteral("u");
    three.anno = QStringLiteral("/2024");
    TResultListModel oneModel, threeModel, allModel, incompleteModel;
    Report("search, one criterion", path, [&] { toModel(oneModel, one); });
    Report("search, three criteria", path, [&] { toModel(threeModel, three); });
    Report("search, no criterion", path, [&] { toModel(allModel, SearchCriteria{}); });
    Report("incomplete cards", path, [&] { incompleteModel.SetList(ListIncompleteCards(path)); });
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
