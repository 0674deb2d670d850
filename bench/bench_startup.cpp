// Start-up as the user meets it: from starting the program to the first frame
// of the password window on screen, against a bare Qt window (a password
// field and a button) started and timed the same way, on the same display.
// Both processes report their first frame and their peak memory through the
// first-frame probe. Run by hand, under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_startup [PROGRAM] [RUNS]
// PROGRAM defaults to the executable this build tree makes; it runs from a
// folder of its own, as a portable copy does.
#include "BenchSupport.h"
#include "ui/shell/FirstFrameProbe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

// The yardstick: the least a password window can be.
int RunBareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallFirstFrameProbeIfAsked(app);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Password"));
    auto *layout = new QHBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    field->setEchoMode(QLineEdit::Password);
    layout->addWidget(field);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    window.show();
    return app.exec();
}

struct TStart {
    double ms = 0;
    double peakMiB = 0;
    double processorMs = 0;
    bool ok = false;
};

// Spawns the command with the probe asked for and waits for its report.
TStart TimeStart(const std::vector<std::string> &command, const std::string &folder)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char *> args;
    for (const std::string &part : command)
        args.push_back(const_cast<char *>(part.c_str()));
    args.push_back(nullptr);

    if (!folder.empty() && chdir(folder.c_str()) != 0)
        return {};
    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return {};
    }
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);

    long long frameNs = 0;
    long peakKiB = 0;
    long long processorUs = 0;
    const size_t at = output.find("first-frame ");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "first-frame %lld %ld %lld", &frameNs, &peakKiB, &processorUs) != 3)
        return {};
    const long long startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(started).count();
    return {double(frameNs - startNs) / 1e6, double(peakKiB) / 1024.0, double(processorUs) / 1e3, true};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-window")
        return RunBareWindow(argc, argv);

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "no display: run it under xvfb-run (see the comment at the top of bench_startup.cpp)\n");
        return 2;
    }
    const std::string self = QFileInfo::exists(QStringLiteral("/proc/self/exe"))
                                 ? QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString()
                                 : std::string(argv[0]);
    QString program = QStringLiteral(LUMETRA_BUILT_PROGRAM);
    int runs = 15;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        bool number = false;
        const int value = arg.toInt(&number);
        if (number)
            runs = std::max(1, value);
        else
            program = arg;
    }
    program = QFileInfo(program).absoluteFilePath();

    // A portable copy in a folder of its own: the program beside its password
    // file and manual, so no first-start work (a data folder to create) is timed.
    QTemporaryDir folder;
    const QString from = QFileInfo(program).absolutePath();
    for (const char *name : {"lumetra", "unins000.dll", "Guida.pdf"}) {
        const QString source = from + QLatin1Char('/') + QLatin1String(name);
        if (QFile::exists(source))
            QFile::copy(source, folder.filePath(QLatin1String(name)));
    }
    if (!QFile::exists(folder.filePath(QStringLiteral("lumetra")))) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(program));
        return 2;
    }
    qputenv("LUMETRA_FIRST_FRAME_PROBE", "1");
    const std::vector<std::string> bare{self, "--bare-window"};
    const std::vector<std::string> lumetra{folder.filePath(QStringLiteral("lumetra")).toStdString()};
    const std::string where = folder.path().toStdString();

    // One start of each first, so both find the libraries and fonts cached.
    TimeStart(bare, where);
    TimeStart(lumetra, where);
    std::vector<double> bareMs, bareMiB, bareCpu, ms, mib, cpu, ratios, memoryRatios, cpuRatios;
    for (int run = 0; run < runs; ++run) {
        const TStart yardstick = TimeStart(bare, where);
        const TStart start = TimeStart(lumetra, where);
        if (!yardstick.ok || !start.ok) {
            std::fprintf(stderr, "a start did not report its first frame\n");
            return 1;
        }
        bareMs.push_back(yardstick.ms);
        bareMiB.push_back(yardstick.peakMiB);
        bareCpu.push_back(yardstick.processorMs);
        cpu.push_back(start.processorMs);
        cpuRatios.push_back(start.processorMs / yardstick.processorMs);
        ms.push_back(start.ms);
        mib.push_back(start.peakMiB);
        ratios.push_back(start.ms / yardstick.ms);
        memoryRatios.push_back(start.peakMiB / yardstick.peakMiB);
    }
    std::printf("bare window, first frame: %.1f ms, processor %.1f ms, peak %.1f MiB\n", Median(bareMs),
                Median(bareCpu), Median(bareMiB));
    std::printf("password window, first frame: %.1f ms (%.2f\u00D7 bare window)\n", Median(ms), Median(ratios));
    std::printf("password window, processor time to that frame: %.1f ms (%.2f\u00D7 bare window)\n", Median(cpu),
                Median(cpuRatios));
    std::printf("password window, peak memory: %.1f MiB (%.2f\u00D7 bare window)\n", Median(mib), Median(memoryRatios));
    return 0;
}
