#include "base/DataFolder.h"
#include "program/CommandLine.h"
#include "program/Coordinator.h"
#include "ui/FirstFrameProbe.h"
#include "ui/LumetraApplication.h"

#include <csignal>

int main(int argc, char **argv)
{
    // A file-size limit makes a write fail, which every writer reports; the
    // signal would instead end the program in the middle of replacing a file.
    std::signal(SIGXFSZ, SIG_IGN);
    // import, export, --help, --version: no window opens.
    if (const int status = RunCommandLineIfAsked(argc, argv); status >= 0)
        return status;
    // Draw in software: the program must run the same on any graphics hardware.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TLumetraApplication app(argc, argv);
    InstallFirstFrameProbeIfAsked(app);
    InstallItalianTranslation(app);
    if (!PrepareDataFolder())
        return 1;
    TCoordinator windows;
    QObject::connect(&windows, &TCoordinator::programEnded, &app, &QCoreApplication::quit);
    windows.Start();
    return app.exec();
}
