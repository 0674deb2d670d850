// The card search window over a large archive as the user meets it: from
// pressing "Cerca" with no criterion to the sorted list on screen, against a
// plain read of the same file. Run by hand:
//   bench_review [cards] [--shots FOLDER]
// With --shots, one run only: pictures of the list scrolled to the middle and
// to the end are saved in FOLDER, and the lines on screen are checked against
// every line formatted and sorted as text.
#include "BenchArchive.h"
#include "BenchSupport.h"
#include "search/ResultLines.h"
#include "storage/ArchiveScan.h"
#include "ui/review/CardSearchWindow.h"
#include "ui/shell/LumetraApplication.h"
#include "ui/widgets/ReviewWindow.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The rows on screen agree with the lines formatted eagerly and sorted.
bool ShownLinesAgree(TResultListView *list, const QStringList &eager)
{
    const int top = list->indexAt(QPoint(2, 2)).row();
    const int bottom = list->indexAt(QPoint(2, list->viewport()->height() - 2)).row();
    if (top < 0)
        return false;
    const int last = bottom < 0 ? list->model()->rowCount() - 1 : bottom;
    for (int row = top; row <= last; ++row) {
        if (list->model()->data(list->model()->index(row, 0)).toString() != eager.at(row))
            return false;
    }
    std::printf("rows %d to %d on screen agree with the eager lines\n", top + 1, last + 1);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TLumetraApplication app(argc, argv);
    int cards = 100000;
    QString shots;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--shots" && i + 1 < argc)
            shots = QString::fromLocal8Bit(argv[++i]);
        else
            cards = std::max(1, std::atoi(argv[i]));
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Grande.gpt"));
    if (!folder.isValid() || !WriteArchive(path, cards)) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 2;
    }
    std::printf("%d cards, %.1f MiB\n", cards, double(QFile(path).size()) / (1 << 20));
    PlainRead(path);

    // Pictures need one run only, and may come from a slow checking build.
    const int kRuns = shots.isEmpty() ? 7 : 1;
    std::vector<double> times;
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        TCardSearchWindow window(nullptr);
        window.SetArchivePath(path);
        window.SetOpener(TSearchOpener::Editor);
        window.show();
        QCoreApplication::processEvents();
        auto *searchButton = window.findChild<QPushButton *>(QStringLiteral("btnSearch"));
        QElapsedTimer timer;
        timer.start();
        PlainRead(path);
        const double readMs = MsSince(timer);
        timer.restart();
        searchButton->click();
        window.repaint(); // the list drawn, as the user sees it
        const double ms = MsSince(timer);
        times.push_back(ms);
        ratios.push_back(ms / std::max(readMs, 1e-3));

        if (run == kRuns - 1 && !shots.isEmpty()) {
            QStringList eager;
            ScanArchive(path, [&](const TCard &card, int) { eager.append(FormatResultLine(card)); });
            SortResultLines(eager);
            auto *list = window.findChild<TResultListView *>(QStringLiteral("lstRecords"));
            const int count = list->model()->rowCount();
            list->scrollTo(list->model()->index(count / 2, 0), QAbstractItemView::PositionAtTop);
            QCoreApplication::processEvents();
            const bool middle =
                ShownLinesAgree(list, eager) && window.grab().save(shots + QStringLiteral("/middle.png"));
            list->scrollToBottom();
            QCoreApplication::processEvents();
            const bool end = ShownLinesAgree(list, eager) && window.grab().save(shots + QStringLiteral("/end.png"));
            std::printf("shots %s\n", middle && end ? "saved" : "FAILED");
        }
    }
    const double ms = Median(times);
    std::printf("search window, no criterion, from Cerca to the list on screen: %.1f ms (%.2f\u00D7 read)\n", ms,
                Median(ratios));
    return 0;
}
