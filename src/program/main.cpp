#include "base/DataFolder.h"
#include "base/ProgramFolder.h"
#include "program/CommandLine.h"
#include "program/Coordinator.h"
#include "program/SingleInstance.h"
#include "ui/shell/FirstFrameProbe.h"
#include "ui/shell/LumetraApplication.h"

#include <csignal>

int main(int argc, char **argv)
{
    // A file-size limit makes a write fail, which every writer reports; the
    // signal would instead end the program in the middle of replacing a file.
    std::signal(SIGXFSZ, SIG_IGN);
    // import, export, --help, --version: no window opens.
    if (const int status = RunCommandLineIfAsked(argc, argv); status >= 0)
        return status;
    const TInstanceRequest request = WindowRequestOf(argc, argv);
    const QByteArray token = ActivationTokenOfThisStart();
    // A program already running over the same data folder takes the request,
    // before this one spends anything on windows.
    if (HandOverToRunningProgram(argc, argv, request, token))
        return 0;
    // Draw in software: the program must run the same on any graphics hardware.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TLumetraApplication app(argc, argv);
    InstallFirstFrameProbeIfAsked(app);
    InstallItalianTranslation(app);
    if (!PrepareDataFolder())
        return 1;
    TSingleInstance instance(InstanceAddressFor(ProgramFolder()));
    if (instance.Claim(request, token) == TSingleInstance::TClaim::HandedOver)
        return 0;
    TCoordinator windows;
    QObject::connect(&windows, &TCoordinator::programEnded, &app, &QCoreApplication::quit);
    QObject::connect(&instance, &TSingleInstance::requested, &windows, &TCoordinator::AnswerLaterStart);
    windows.Start(request);
    return app.exec();
}
