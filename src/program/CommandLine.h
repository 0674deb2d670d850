#pragma once

// The program without windows, for scripts and batch work:
//   lumetra import ARCHIVE FILE [--duplicati]
//   lumetra export ARCHIVE FILE
//   lumetra --help | --version
// The access password is not asked: it guards the windows, while the archive
// files are plain files that whoever can read them can read.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// Whether the arguments (the program's name left out) ask for the command
// line rather than the windows: a first argument of import, export, --help,
// -h, --version or -v, or any other word that is not an option (which is
// reported as unknown). Options of the window toolkit (-platform ...) go to
// the windows.
bool IsCommandLineRequest(const QStringList &arguments);

// Taken before an archive is changed; returns a warning to show, or "".
using TBeforeChange = std::function<QString(const QString &archivePath)>;

struct TCommandLineContext {
    QString dataFolder; // where archives named without a folder lie, ending in a separator
    QDate today;
    TBeforeChange beforeChange;
};

// Runs the request: one summary line on out, or an Italian message on err.
// Returns the exit status: 0, or 1 on any failure.
int RunCommandLine(const QStringList &arguments, const TCommandLineContext &context, QTextStream &out,
                   QTextStream &err);

// The full path of the archive an argument names: a bare name, with or
// without ".gpt", is an archive of the data folder; an argument with a folder
// separator is the path of a .gpt file. Empty, with error set, when the
// argument can name no archive.
QString ArchiveOfArgument(const QString &argument, const QString &dataFolder, QString &error);

// Why the file at archivePath cannot be taken for an archive, or "": a
// missing one (when it must exist), a folder, or a file that does not hold a
// whole number of cards. The windows keep their own ways with such files.
QString ArchiveFileProblem(const QString &archivePath, bool mustExist);

// main's way in: runs the command line when the arguments ask for it and
// returns its exit status, or -1 when the windows are to start.
int RunCommandLineIfAsked(int argc, char **argv);
