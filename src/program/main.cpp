#include "base/ProgramFolder.h"
#include "ui/AppWindows.h"
#include "ui/LumetraApplication.h"
#include "ui/Password.h"

int main(int argc, char **argv)
{
    // Draw in software: the program must run the same on any graphics hardware.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TLumetraApplication app(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath());
    InstallItalianTranslation(app);
    CreateAppWindows();
    AppWindows().frmPassword->show();
    const int result = app.exec();
    DestroyAppWindows();
    return result;
}
