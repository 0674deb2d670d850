#include "base/ProgramFolder.h"

#include <QDir>

namespace {
QString &Folder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    return Folder();
}

void SetProgramFolder(const QString &folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    Folder() = f;
}
