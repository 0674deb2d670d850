#include "UiFixtures.h"

#include "base/OpenURL.h"
#include "ui/AppWindows.h"
#include "ui/WindowFlow.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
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

QStringList LabelTexts(const QWidget *parent)
{
    QStringList texts;
    for (const QLabel *label : parent->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

QStringList DialogsRunBy(const std::function<void()> &action)
{
    QStringList names;
    SetDialogRunner([&names](QDialog &dialog) { names << dialog.objectName(); });
    action();
    SetDialogRunner({});
    return names;
}

void SaveShot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("LUMETRA_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
