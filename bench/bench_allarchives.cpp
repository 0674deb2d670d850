// The quick search over every archive: 20 archives holding 100 000 cards
// together. Three figures, each against its yardstick timed in the same run:
//   - the window's first frame after the request, with no index read yet and
//     with the indexes kept from before, against a bare dialog of the same
//     size with a search line (goal: 150 ms);
//   - a keystroke once the indexes are built: the search over every archive
//     and the new list with its first screen of rows (goal: 50 ms median),
//     against a plain read of one archive;
//   - a second start handing its request to an idle running program, against
//     `lumetra --version` (goal: 1.2×).
// Run by hand, in a Release build:
//   QT_QPA_PLATFORM=offscreen bench_allarchives [ARCHIVES [CARDS_EACH]]
#include "BenchArchive.h"
#include "BenchSupport.h"
#include "base/ProgramFolder.h"
#include "search/AllArchivesIndex.h"
#include "search/QuickResultModel.h"
#include "storage/ArchiveCatalog.h"
#include "ui/review/QuickSearchWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 9;

// Counts the paint events a window receives.
class TPaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// From nothing to the first frame of what make() builds and shows.
template <class Make> double FirstFrame(Make make)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *window = make();
    TPaintWatch watch;
    window->installEventFilter(&watch);
    window->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = MsSince(timer);
    window->removeEventFilter(&watch);
    return ms;
}

void WaitForIndexes(const QStringList &paths)
{
    for (;;) {
        bool all = true;
        for (const QString &path : paths)
            all &= bool(TQuickIndexCache::Shared().Current(path));
        if (all)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void FirstFrames(const QStringList &paths)
{
    std::vector<double> bare;
    std::vector<double> cold;
    std::vector<double> warm;
    for (int run = 0; run < kRuns; ++run) {
        bare.push_back(FirstFrame([] {
            auto *dialog = new QDialog;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setFixedSize(900, 620);
            (new QLineEdit(dialog))->setGeometry(12, 68, 500, 36);
            return dialog;
        }));
        QApplication::topLevelWidgets().first()->close();
        QCoreApplication::processEvents();

        TQuickIndexCache::Shared().Clear();
        std::unique_ptr<TQuickSearchWindow> window;
        cold.push_back(FirstFrame([&window] {
            window = std::make_unique<TQuickSearchWindow>(nullptr);
            window->SetOpenedFromOutside();
            return window.get();
        }));
        WaitForIndexes(paths);
        window.reset();
        warm.push_back(FirstFrame([&window] {
            window = std::make_unique<TQuickSearchWindow>(nullptr);
            window->SetOpenedFromOutside();
            return window.get();
        }));
        window.reset();
        QCoreApplication::processEvents();
    }
    const double yardstick = Median(bare);
    std::printf("bare dialog, first frame: %.1f ms\n", yardstick);
    std::printf("quick search from outside, first frame, no index read yet: %.1f ms (%.2f\u00D7 bare)\n", Median(cold),
                Median(cold) / yardstick);
    std::printf("quick search from outside, first frame, indexes kept: %.1f ms (%.2f\u00D7 bare)\n", Median(warm),
                Median(warm) / yardstick);
}

// What the user types, letter by letter.
const char *const kQueries[] = {
    "ricette cena", "email cliente arrabbiato", "perche", "traduzione tedesco", "Poesia d'amore", "python sql",
    "caffè",        "analisi bilancio",         "CITTA",  "piano allenamento",  "zucchine"};

void Keystrokes(const QStringList &paths, const QStringList &names)
{
    std::vector<std::shared_ptr<const TQuickIndex>> indexes;
    for (const QString &path : paths)
        indexes.push_back(TQuickIndexCache::Shared().Current(path));
    TCopyRecency recency(std::size_t(paths.size()));
    // A few cards copied lately, as after some use.
    for (int i = 0; i < 200; ++i)
        recency[std::size_t(i % paths.size())].insert((i * 37) % 5000, i);
    TQuickResultModel model;
    std::vector<double> typed;
    for (const char *query : kQueries) {
        const QString text = QString::fromUtf8(query);
        TArchivesResult previous;
        for (int length = 1; length <= text.size(); ++length) {
            const TQuickQuery words = ParseQuickQuery(text.left(length));
            typed.push_back(Elapsed([&] {
                TArchivesResult result = SearchArchives(indexes, words, &previous, recency);
                previous = result;
                model.SetResult(paths, names, std::move(result));
                for (int row = 0; row < std::min(model.rowCount(), 12); ++row)
                    model.data(model.index(row, 0), TQuickResultModel::SnippetRole);
            }));
        }
        std::printf("  \"%s\": %d cards\n", query, model.rowCount());
    }
    const double read = Elapsed([&] { PlainRead(paths.first()); });
    std::sort(typed.begin(), typed.end());
    std::printf("keystroke over every archive, median of %zu: %.1f ms (%.2f\u00D7 read of one archive), 90th "
                "percentile %.1f ms, slowest %.1f ms\n",
                typed.size(), Median(typed), Median(typed) / std::max(read, 1e-3), typed[typed.size() * 9 / 10],
                typed.back());
}

double RunToEnd(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(60000);
    const double ms = MsSince(timer);
    if (process.exitCode() != 0)
        std::printf("(%s %s ended with %d)\n", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                    process.exitCode());
    return ms;
}

void HandOver(const QString &built)
{
    // A portable copy of its own, so that no other running Lumetra answers.
    QTemporaryDir copy;
    QTemporaryDir runtime;
    const QString program = copy.filePath(QStringLiteral("lumetra"));
    if (!QFile::copy(built, program) || !QFile::copy(QFileInfo(built).dir().filePath(QStringLiteral("unins000.dll")),
                                                     copy.filePath(QStringLiteral("unins000.dll")))) {
        std::printf("no built program to hand over to: %s\n", qPrintable(built));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess running;
    running.setProcessEnvironment(environment);
    running.start(program, {});
    // It listens once its password window is up.
    const QDir sockets(runtime.path());
    while (sockets.entryList({QStringLiteral("lumetra-*")}, QDir::System | QDir::Files).size() < 2 &&
           running.state() == QProcess::Running)
        QThread::msleep(20);
    QThread::msleep(500);
    std::vector<double> versions;
    std::vector<double> handOvers;
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        const double version = RunToEnd(program, {QStringLiteral("--version")}, environment);
        const double handOver = RunToEnd(program, {}, environment);
        versions.push_back(version);
        handOvers.push_back(handOver);
        ratios.push_back(handOver / std::max(version, 1e-3));
    }
    running.kill();
    running.waitForFinished();
    std::printf("lumetra --version: %.1f ms\n", Median(versions));
    std::printf("second start handing over to the running one: %.1f ms (%.2f\u00D7 --version)\n", Median(handOvers),
                Median(ratios));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int archives = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int each = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000 / archives;
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    QStringList paths;
    QStringList names;
    for (int a = 0; a < archives; ++a) {
        const QString name = QStringLiteral("Archivio %1.gpt").arg(a + 1, 2, 10, QLatin1Char('0'));
        QRandomGenerator random(1000u + unsigned(a));
        if (!WriteCards(folder.filePath(name), each, [&random](int) { return RealisticCard(random); })) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    for (const QString &name : ListArchives(ProgramFolder())) {
        paths << ProgramFolder() + name;
        names << ArchiveDisplayName(name);
    }
    std::printf("%d archives of %d cards\n", archives, each);
    FirstFrames(paths);
    Keystrokes(paths, names);
    HandOver(QStringLiteral(LUMETRA_BUILT_PROGRAM));
    return 0;
}
