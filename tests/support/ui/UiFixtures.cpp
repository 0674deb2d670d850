#include "UiFixtures.h"

#include "app/WindowFlow.h"
#include "app/core/OpenURL.h"
#include "ui/AppWindows.h"

#include <QDir>
#include <QPixmap>

TOpenRecorder::TOpenRecorder()
{
    TMisc::SetOpener([this](const QString &command) { opened << command; });
}

TOpenRecorder::~TOpenRecorder()
{
    TMisc::SetOpener({});
}

TAppFixture::TAppFixture()
{
    CreateAppWindows();
}

TAppFixture::~TAppFixture()
{
    SetDialogRunner({});
    DestroyAppWindows();
}

void SaveShot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("LUMETRA_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
