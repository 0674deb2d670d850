/*
 * Holds both folders in function-local statics, empty until set, each stored as an absolute path.
 */
#include "base/ProgramFolder.h"

#include <QDir>

namespace {
QString &Folder()
{
    static QString folder;
    return folder;
}

QString &Installation()
{
    static QString folder;
    return folder;
}

QString WithSlash(const QString &folder)
{
    // cleanPath drops a trailing slash except for the root, so the test below keeps "/" from
    // becoming "//".
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}
} // namespace

QString ProgramFolder()
{
    return Folder();
}

void SetProgramFolder(const QString &folder)
{
    Folder() = WithSlash(folder);
}

QString InstallationFolder()
{
    return Installation().isEmpty() ? ProgramFolder() : Installation();
}

void SetInstallationFolder(const QString &folder)
{
    // An empty text must bypass WithSlash, which would make it the current directory.
    Installation() = folder.isEmpty() ? QString() : WithSlash(folder);
}
