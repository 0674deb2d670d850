/*
 * Picks the folder for the user's data at start-up and makes it ready for use. PrepareDataFolder
 * passes the executable's folder and the user's application-data folder to DecideDataFolder, which
 * tries the first and falls back to the second. On the fallback path the checks come first, then
 * the folders are created, then the password file is copied, and a failed step takes back the new
 * folders. A failure travels as a TDataFolderChoice with its message already worded; only
 * PrepareDataFolder shows it or sets the program-wide folders.
 */
#include "base/DataFolder.h"

#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace {

// Makes the path absolute, so a later change of working directory cannot move it. cleanPath drops
// a trailing slash except on the root, and the test keeps "/" from becoming "//". Callers append
// file names directly to the result.
QString WithSlash(const QString &folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

TDataFolderChoice Failure(const QString &folder, const QString &cause)
{
    TDataFolderChoice choice;
    choice.message = QStringLiteral("Lumetra non pu\u00F2 usare la cartella dei dati:\r\n") + Shown(folder) +
                     QStringLiteral("\r\n\r\n") + cause + QStringLiteral("\r\n\r\nIl programma verr\u00E0 chiuso.");
    return choice;
}

// The file may stand in place of a parent: if /home/a/data is a file and /home/a/data/x is wanted,
// the second wording names /home/a/data.
TDataFolderChoice FileInTheWay(const QString &folder, const QString &file)
{
    const QString where = QDir::cleanPath(file) == QDir::cleanPath(folder)
                              ? QStringLiteral("Al posto della cartella c'\u00E8 un file con lo stesso nome.")
                              : QStringLiteral("Al posto della cartella ") + Shown(file) +
                                    QStringLiteral(" c'\u00E8 un file con lo stesso nome.");
    return Failure(folder, where + QStringLiteral(" Spostare o rinominare il file e avviare di nuovo Lumetra."));
}

const QString kNoWriting = QStringLiteral("mancano i permessi di scrittura oppure il disco \u00E8 di sola lettura.");

// The nearest folder of path, itself included, that exists; empty when none does.
QString NearestExisting(const QString &path)
{
    QString current = QDir::cleanPath(path);
    // exists() is also true for a plain file, so the result can be one; DecideDataFolder tests it
    // with isDir().
    while (!QFileInfo::exists(current)) {
        const QString parent = QFileInfo(current).path();
        // The root is its own parent; without this test the loop would not end.
        if (parent == current)
            return QString();
        current = parent;
    }
    return current;
}

} // namespace

QString InstalledFilesFolder(const QString &executableFolder)
{
    // The ".." is folded away as text: /usr/bin gives /usr/share/lumetra/.
    return WithSlash(QDir(executableFolder).filePath(QStringLiteral("../share/lumetra")));
}

bool FolderIsWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The X's become a unique name, so no existing file is touched, and the probe is deleted when
    // it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".lumetra-prova-XXXXXX")));
    return probe.open();
}

TDataFolderChoice DecideDataFolder(const QString &executableFolder, const QString &userDataFolder)
{
    const QString passwordName = QLatin1String(PasswordFileName);
    const QString portable = WithSlash(executableFolder);
    // Both conditions must hold: a read-only folder with a password file falls through to the
    // user's folder.
    if (QFileInfo(portable + passwordName).isFile() && FolderIsWritable(portable))
        return {TDataFolderKind::Portable, portable, portable, QString()};

    // This must precede WithSlash, which would turn an empty path into the current directory.
    if (userDataFolder.trimmed().isEmpty()) {
        TDataFolderChoice choice;
        choice.message = QStringLiteral("Lumetra non pu\u00F2 stabilire dove conservare i dati dell'utente: il "
                                        "sistema non indica una cartella personale.\r\n\r\nIl programma verr\u00E0 "
                                        "chiuso.");
        return choice;
    }
    const QString folder = WithSlash(userDataFolder);
    const QString installation = InstalledFilesFolder(executableFolder);
    const QString passwordFile = folder + passwordName;
    const QString passwordTemplate = installation + passwordName;

    // Every check comes before the first change, so a refusal leaves the disk as it was.
    const QString existing = NearestExisting(folder);
    if (existing.isEmpty())
        return Failure(folder, QStringLiteral("La cartella non pu\u00F2 essere creata."));
    if (!QFileInfo(existing).isDir())
        return FileInTheWay(folder, existing);
    const bool folderExists = QDir::cleanPath(existing) == QDir::cleanPath(folder);
    const bool needsPassword = !QFileInfo::exists(passwordFile);
    if (needsPassword && !QFileInfo(passwordTemplate).isFile()) {
        return Failure(folder, QStringLiteral("Manca il file della password fornito dall'installazione:\r\n") +
                                   Shown(passwordTemplate) +
                                   QStringLiteral("\r\nSi consiglia di reinstallare il software."));
    }
    // When the folder is missing, this tests the parent in which the first new folder would be
    // made.
    if (!FolderIsWritable(existing)) {
        if (folderExists)
            return Failure(folder, QStringLiteral("Nella cartella non si pu\u00F2 scrivere: ") + kNoWriting);
        return Failure(folder, QStringLiteral("La cartella non pu\u00F2 essere creata in ") + Shown(existing) +
                                   QStringLiteral(": ") + kNoWriting);
    }

    // The folders made here, outermost first, so a failed copy can take them back.
    QStringList created;
    // With /home/a existing and /home/a/b/c wanted, created becomes /home/a/b, /home/a/b/c.
    for (QString f = QDir::cleanPath(folder); QDir::cleanPath(f) != QDir::cleanPath(existing); f = QFileInfo(f).path())
        created.prepend(f);
    if (!created.isEmpty() && !QDir().mkpath(folder)) {
        // Innermost first, because rmdir removes only empty folders.
        for (auto it = created.crbegin(); it != created.crend(); ++it)
            QDir().rmdir(*it);
        return Failure(folder, QStringLiteral("La cartella non pu\u00F2 essere creata."));
    }
    if (needsPassword) {
        // QFile::copy never replaces an existing file: a password the user chose stays.
        if (!QFile::copy(passwordTemplate, passwordFile)) {
            // If the folder already existed, created is empty and nothing is removed.
            for (auto it = created.crbegin(); it != created.crend(); ++it)
                QDir().rmdir(*it);
            return Failure(folder,
                           QStringLiteral("Il file della password non pu\u00F2 essere copiato nella cartella da ") +
                               Shown(passwordTemplate) + QStringLiteral("."));
        }
        // The user's own copy, whatever the installed template's mode: readable
        // and writable by the user alone, so a password change can replace it.
        QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                QFileDevice::WriteUser);
    }
    return {TDataFolderKind::Installed, folder, installation, QString()};
}

bool PrepareDataFolder()
{
    // applicationDirPath needs the application object, so it must be constructed before this call.
    const TDataFolderChoice choice = DecideDataFolder(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (choice.kind == TDataFolderKind::Failed) {
        ShowError(choice.message);
        return false;
    }
    SetProgramFolder(choice.dataFolder);
    SetInstallationFolder(choice.installationFolder);
    return true;
}
