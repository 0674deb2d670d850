/*
 * Finds LibreOffice and runs it as a child process that turns files into CSV. The path
 * LibreOfficeProgram returns serves as the office argument of ConvertToCsv, which blocks until the
 * process ends.
 */
#include "LibreOffice.h"

#include "CardFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString LibreOfficeProgram()
{
    for (const char *name : {"libreoffice", "soffice"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString ConvertToCsv(const QString &office, const TTestFolder &folder, const QString &outFolder,
                     const QStringList &files, const QStringList &extra)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With HOME and the profile inside the test's folder, the run leaves the user's settings alone
    // and doesn't join an office already open.
    environment.insert(QStringLiteral("HOME"), folder.Path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(office, QStringList{QStringLiteral("-env:UserInstallation=") +
                                          QUrl::fromLocalFile(folder.Path(QStringLiteral("profilo"))).toString(),
                                      QStringLiteral("--headless"), QStringLiteral("--norestore")} +
                              extra +
                              QStringList{QStringLiteral("--convert-to"),
                                          QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                                          QStringLiteral("--outdir"), outFolder} +
                              files);
    // False after five minutes (300000 ms), and also when the program could not be started.
    if (!process.waitForFinished(300000))
        return QStringLiteral("LibreOffice did not finish");
    const QString output = QString::fromLocal8Bit(process.readAll());
    // A failure that printed nothing still needs a text, because an empty result means success.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("LibreOffice failed") : output;
    return QString();
}
