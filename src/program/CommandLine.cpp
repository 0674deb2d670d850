/*
 * Runs the program's import and export from the command line, without windows.
 * RunCommandLineIfAsked decides whether the arguments ask for this, settles the data folder, and
 * passes a context and two text streams to RunCommandLine, which picks the command. Import and
 * Export both resolve the archive name with ArchiveOfArgument and check the file with
 * ArchiveFileProblem before any card is read or written. Errors go through Fail to the error
 * stream with status 1; success returns 0.
 */
#include "program/CommandLine.h"

#include "backup/Backups.h"
#include "base/DataFolder.h"

#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"
#include "exchange/Exporters.h"
#include "exchange/ImportPlan.h"
#include "storage/ArchiveCatalog.h"
#include "storage/Card.h"
#include "storage/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#ifndef LUMETRA_VERSION
// Used when the build defines no version. It must stay a string literal, because the version
// output joins it to the program name at compile time.
#define LUMETRA_VERSION "1.0"
#endif

namespace {

QString UsageText()
{
    return QStringLiteral(
        "Uso:\n"
        "  lumetra                                      apre il programma con le sue finestre\n"
        "  lumetra --ricerca-rapida                     apre la ricerca rapida su tutti gli archivi (dopo la\n"
        "                                               password, se non \u00E8 gi\u00E0 stata data)\n"
        "  lumetra import ARCHIVIO FILE [--duplicati]   aggiunge all'archivio le schede di un file .csv o .json\n"
        "  lumetra export ARCHIVIO FILE                 scrive le schede dell'archivio in un file .csv, .json,\n"
        "                                               .md, .xlsx o .xls (il formato segue l'estensione)\n"
        "  lumetra --help                               mostra questo aiuto\n"
        "  lumetra --version                            mostra la versione\n"
        "\n"
        "ARCHIVIO \u00E8 il nome di un archivio nella cartella dei dati (con o senza .gpt) oppure il\n"
        "percorso di un file .gpt (con una barra, ad esempio ./Prova.gpt). import crea vuoto un\n"
        "archivio che non esiste; export non crea mai un archivio e segnala quello che non trova.\n"
        "Senza --duplicati le righe con lo stesso titolo e lo stesso testo del prompt di una scheda\n"
        "gi\u00E0 presente non vengono importate.\n"
        "La password di accesso protegge le finestre: gli archivi sono file che chiunque possa\n"
        "leggerli pu\u00F2 leggere anche senza password.\n");
}

// Returns the exit status 1, so a caller can report and leave in a single return statement.
int Fail(QTextStream &err, const QString &text)
{
    err << DisplayText(text) << '\n';
    err.flush();
    return 1;
}

QString UsageHint()
{
    return QStringLiteral("Per l'elenco dei comandi: lumetra --help");
}

int Import(const QStringList &arguments, const TCommandLineContext &context, QTextStream &out, QTextStream &err)
{
    QStringList positional;
    bool withDuplicates = false;
    // The option may stand before, between or after the two names. Anything else starting with two
    // dashes is refused, so a file with such a name has to be given with a path, as in ./--x.csv.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--duplicati"))
            withDuplicates = true;
        else if (argument.startsWith(QLatin1String("--")))
            return Fail(err, QStringLiteral("Opzione sconosciuta: %1\n%2").arg(argument, UsageHint()));
        else
            positional += argument;
    }
    if (positional.size() != 2)
        return Fail(err, QStringLiteral("Uso: lumetra import ARCHIVIO FILE [--duplicati]"));
    QString error;
    const QString archive = ArchiveOfArgument(positional.at(0), context.dataFolder, error);
    if (archive.isEmpty())
        return Fail(err, error);
    // With false, an archive that does not exist yet passes, since import may create it; an
    // existing one must still be a file of whole cards.
    error = ArchiveFileProblem(archive, false);
    if (!error.isEmpty())
        return Fail(err, error);
    const QString file = positional.at(1);
    if (FormatOfPath(file) != TExchangeFormat::Csv && FormatOfPath(file) != TExchangeFormat::Json)
        return Fail(err, QStringLiteral("Si possono importare solo file .csv o .json: %1").arg(file));

    const TImportSource source = TImportSource::FromFile(file);
    // Planning comes before the beforeChange call, so an import that fails here ends without that
    // call.
    const TImportPlan plan = PlanImport(source, archive, context.today);
    if (!plan.error.isEmpty())
        return Fail(err, plan.error);
    // The hook runs only when there are cards to add, and may be unset. Its text is a warning: it
    // is printed and the import goes on.
    if (plan.ToAdd(withDuplicates) > 0 && context.beforeChange) {
        const QString warning = context.beforeChange(archive);
        if (!warning.isEmpty())
            err << DisplayText(warning) << '\n';
    }
    const TImportOutcome outcome = RunImport(source, plan, archive, withDuplicates, context.today);
    if (!outcome.failure.isEmpty())
        return Fail(err, ImportFailureText(outcome));
    // Lost cards give status 1 even when the run reported no failure, so a script does not take
    // the import for complete.
    if (outcome.lost > 0)
        return Fail(err, ImportLostText(outcome));
    out << ImportSummaryText(outcome) << '\n';
    return 0;
}

int Export(const QStringList &arguments, const TCommandLineContext &context, QTextStream &out, QTextStream &err)
{
    if (arguments.size() != 2)
        return Fail(err, QStringLiteral("Uso: lumetra export ARCHIVIO FILE"));
    QString error;
    const QString archive = ArchiveOfArgument(arguments.at(0), context.dataFolder, error);
    if (archive.isEmpty())
        return Fail(err, error);
    const QString file = arguments.at(1);
    const TExchangeFormat format = FormatOfPath(file);
    if (format == TExchangeFormat::Unknown)
        return Fail(err, QStringLiteral("Formato di esportazione non riconosciuto: usare un file .csv, .json, .md, "
                                        ".xlsx o .xls."));
    // With true, a missing archive is an error here, so export never goes on to ExportArchive with
    // it.
    error = ArchiveFileProblem(archive, true);
    if (!error.isEmpty())
        return Fail(err, error);
    const QString title = ArchiveDisplayName(QFileInfo(archive).fileName());
    const TExportResult result = ExportArchive(archive, file, format, title);
    if (!result.failure.isEmpty())
        return Fail(err, result.failure);
    out << ExportSummaryText(result.cards, file) << '\n';
    return 0;
}

} // namespace

// True when the arguments are to be handled without windows. No arguments, or a first one that is
// another option such as --ricerca-rapida, gives false. Any first word without a dash gives true,
// even an unknown one, so that RunCommandLine can report it.
bool IsCommandLineRequest(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return false;
    const QString &first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("--version") ||
        first == QLatin1String("-v"))
        return true;
    return !first.startsWith(QLatin1Char('-'));
}

// Turns the archive argument into a file path, or returns an empty string with the reason in
// error. With the data folder "/d/", both "Prova" and "Prova.GPT" give "/d/Prova.gpt", while
// "./Prova.gpt" is taken from the current directory.
QString ArchiveOfArgument(const QString &argument, const QString &dataFolder, QString &error)
{
    const QString text = TrimLow(argument);
    // Both separators are tested because Qt accepts a forward slash on every platform, while the
    // native one on Windows is a backslash.
    const bool isPath = text.contains(QLatin1Char('/')) || text.contains(QDir::separator());
    const bool hasExtension = text.size() >= kArchiveExtensionLength &&
                              AsciiLower(text.right(kArchiveExtensionLength)) == QLatin1String(".gpt");
    if (isPath) {
        if (hasExtension)
            return QFileInfo(text).absoluteFilePath();
        error = QStringLiteral("L'archivio deve essere un file con estensione .gpt: %1").arg(argument);
        return QString();
    }
    // A bare name, with or without its extension, is an archive of the data folder.
    const QString name = hasExtension ? text.left(text.size() - kArchiveExtensionLength) : text;
    // The empty case also covers an argument of just ".gpt", which has nothing left once the
    // extension is removed.
    if (name.isEmpty() || std::any_of(name.begin(), name.end(), IsForbiddenInArchiveName)) {
        error = QStringLiteral("Il nome dell'archivio non \u00E8 valido: %1").arg(argument);
        return QString();
    }
    // Only a name without .gpt is tested: "carte.csv" is refused, but "carte.csv.gpt" is accepted
    // as an archive called "carte.csv".
    if (!hasExtension && FormatOfPath(name) != TExchangeFormat::Unknown) {
        // Most likely the two arguments were given the other way round.
        error = QStringLiteral("Indicare prima l'archivio e poi il file: %1 non \u00E8 il nome di un archivio.")
                    .arg(argument);
        return QString();
    }
    // The folder is joined as it stands, so dataFolder must end with a separator.
    return dataFolder + name + QStringLiteral(".gpt");
}

// Returns the message to show, or an empty string when the archive can be used.
QString ArchiveFileProblem(const QString &archivePath, bool mustExist)
{
    const QFileInfo info(archivePath);
    const QString shown = QDir::toNativeSeparators(archivePath);
    if (!info.exists()) {
        return mustExist ? ExportMissingArchive(archivePath) : QString();
    }
    if (!info.isFile()) {
        return info.isDir() ? QStringLiteral("%1 non \u00E8 un archivio ma una cartella.").arg(shown)
                            : QStringLiteral("%1 non \u00E8 un archivio: non \u00E8 un file.").arg(shown);
    }
    // A file of whole cards is all this program ever writes; anything else
    // (a text renamed .gpt, a damaged archive) would be appended to from the
    // middle of a card, or lose its tail.
    if (info.size() % kCardSize != 0) {
        return QStringLiteral("Il file %1 non \u00E8 un archivio di Lumetra: la sua dimensione (%2 byte) non \u00E8 "
                              "un multiplo di %3 byte, la dimensione di una scheda. Non \u00E8 stato scritto nulla.")
            .arg(shown)
            .arg(info.size())
            .arg(kCardSize);
    }
    return QString();
}

// Returns the exit status, 0 or 1. Normal output may still be in the stream's buffer on return, so
// the caller flushes it.
int RunCommandLine(const QStringList &arguments, const TCommandLineContext &context, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty())
        return Fail(err, UsageHint());
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << UsageText();
        return 0;
    }
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        out << QStringLiteral("Lumetra " LUMETRA_VERSION) << '\n';
        return 0;
    }
    if (command == QLatin1String("import"))
        return Import(rest, context, out, err);
    if (command == QLatin1String("export"))
        return Export(rest, context, out, err);
    return Fail(err, QStringLiteral("Comando sconosciuto: %1\n%2").arg(command, UsageHint()));
}

// Returns -1 when the arguments ask for no command, leaving the caller to carry on; otherwise the
// exit status of the finished command.
int RunCommandLineIfAsked(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    // This test comes before the application object is created, because Qt allows only one per
    // process and the windows need their own.
    if (!IsCommandLineRequest(arguments))
        return -1;
    QCoreApplication app(argc, argv);
    // The same name as the windows' application object, so both find the same data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
    // applicationDirPath needs the application object, and the AppDataLocation path contains the
    // application name, so both must be set up before this call.
    const TDataFolderChoice folder = DecideDataFolder(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (folder.kind == TDataFolderKind::Failed) {
        QTextStream(stderr) << folder.message << '\n';
        return 1;
    }
    // The folders must be set before ProgramFolder is read for the context below.
    SetProgramFolder(folder.dataFolder);
    SetInstallationFolder(folder.installationFolder);
    TCommandLineContext context;
    context.dataFolder = ProgramFolder();
    context.today = QDate::currentDate();
    context.beforeChange = [](const QString &archivePath) { return BackupBeforeChange(archivePath); };
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = RunCommandLine(arguments, context, out, err);
    out.flush();
    err.flush();
    return status;
}
