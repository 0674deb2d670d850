// The program without windows: import, export, help and version from the
// command line, their one line of output, their messages and exit status.

#include "CardFixtures.h"
#include "ExportFixtures.h"
#include "LockFileFixtures.h"
#include "backup/BackupStore.h"
#include "exchange/Exporters.h"
#include "exchange/WorkbookCheck.h"
#include "output/Export.h"
#include "program/CommandLine.h"
#include "storage/ArchiveFile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

namespace {

// What one run of the command line left behind. The status starts at -1, so a value that was never
// stored cannot pass for the 0 or 1 the tests expect.
struct TRun {
    int status = -1;
    QString out;
    QString err;
};

// A fixed day handed to the program as today, so that nothing a test compares depends on the day
// it is run.
const QDate kToday(2025, 6, 30);

// The folder is a string literal given by the build and joined to "/import/" at compile time, so
// the macro must expand to a quoted literal. The name is read as Latin-1.
QString Fixture(const char *name)
{
    return QStringLiteral(LUMETRA_FIXTURES "/import/") + QLatin1String(name);
}

// Grows an existing archive by one card, or makes the archive if there is none. The card goes
// after the others, so the first card stays as it was and can still tell whose bytes a copy holds.
void AppendCardTo(const QString &archive)
{
    TArchiveFile file;
    file.OpenOrCreate(archive);
    file.Append(MakeCard({QStringLiteral("In pi\u00F9"), {}, {}, {}, QStringLiteral("x\r\n"), {}, {}, {}}));
    file.Close();
}

// The built program, its leak check left to the tests of the code itself.
void PrepareProgram(QProcess &process)
{
    // Starts from the caller's environment and replaces one entry in it; an environment built from
    // nothing would lose what the program needs to start, such as library paths. It must be set
    // before the process is started.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
}

} // namespace

// Most tests call RunCommandLine inside this process through Run and compare the text, the status
// and the files left in a fresh folder. Those that need a process of its own, for its environment
// or its limits, start the built program instead. A slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once for each row.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void request_data();
    void request();
    void archiveArgument_data();
    void archiveArgument();
    void helpAndVersion();
    void importByName();
    void importWithDuplicates();
    void importFailures_data();
    void importFailures();
    void importMeetsABusyArchive();
    void exportFormats_data();
    void exportFormats();
    void exportFailures_data();
    void exportFailures();
    void importReports_data();
    void importReports();
    void notAnArchive_data();
    void notAnArchive();
    void readOnlyArchiveExports();
    void copiesOfNamesakesStayApart();
    void workbookUnderFileSizeLimit_data();
    void workbookUnderFileSizeLimit();
    void workbookWithoutTemporaryFolder();
    void unknownCommand();
    void realProgram();

private:
    // Runs a command in this process, with the test's folder as data folder and a fixed day.
    TRun Run(const QStringList &arguments);

    // Owned by the test object: made in init and deleted in cleanup, so it is valid only between
    // the two.
    TTestFolder *m_folder = nullptr;
    // The archives for which the program announced a change, in order. An empty list means that
    // the run never got as far as changing one.
    QStringList m_backups;
};

// Qt Test calls this before each test function and before each row of its table, so no row sees
// archives or recorded changes of the one before.
void TestCommandLine::init()
{
    m_folder = new TTestFolder;
    m_backups.clear();
}

// The folder is deleted here and not at the end of the tests because a failed QCOMPARE or QVERIFY
// returns from the test at once, while cleanup is still called.
void TestCommandLine::cleanup()
{
    delete m_folder;
}

// Calls the same entry point as the program but writes to strings. The context supplies what would
// otherwise come from the machine: the data folder, the day and the step taken before an archive
// is changed.
TRun TestCommandLine::Run(const QStringList &arguments)
{
    TRun run;
    TCommandLineContext context;
    context.dataFolder = m_folder->Path();
    context.today = kToday;
    // Stands in for taking a backup copy: it only notes the archive's path. The empty string it
    // returns lets the imports of these tests go on.
    context.beforeChange = [this](const QString &archive) {
        m_backups << archive;
        return QString();
    };
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = RunCommandLine(arguments, context, out, err);
    // The streams write into run, so they are flushed before it is returned; the result must not
    // rest on what a stream may still hold.
    out.flush();
    err.flush();
    return run;
}

void TestCommandLine::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("nothing: the windows") << QStringList() << false;
    QTest::newRow("import") << QStringList{"import", "a", "b.csv"} << true;
    QTest::newRow("export") << QStringList{"export"} << true;
    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("-h") << QStringList{"-h"} << true;
    QTest::newRow("--version") << QStringList{"--version"} << true;
    // A leading dash does not decide the matter: -h belongs to the command line, while -platform
    // is left to the toolkit and the windows open as usual.
    QTest::newRow("toolkit option") << QStringList{"-platform", "offscreen"} << false;
    // An unknown word still counts as a command line, so the user reads an error instead of seeing
    // a window open. The error itself is checked in unknownCommand.
    QTest::newRow("a typo is reported") << QStringList{"importa"} << true;
}

void TestCommandLine::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, commandLine);
    QCOMPARE(IsCommandLineRequest(arguments), commandLine);
}

void TestCommandLine::archiveArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("path");  // relative to the data folder, or absolute
    QTest::addColumn<QString>("error"); // how the error begins
    QTest::newRow("name") << "Ricette"
                          << "Ricette.gpt"
                          << "";
    // Blanks are dropped at the two ends only; those inside the name are part of it.
    QTest::newRow("name with blanks") << " Prompt di lavoro "
                                      << "Prompt di lavoro.gpt"
                                      << "";
    QTest::newRow("path") << "/tmp/x/Ricette.gpt"
                          << "/tmp/x/Ricette.gpt"
                          << "";
    // A path keeps its extension as written. A bare name in the same case, "Ricette.GPT" below,
    // gets the small-letter ".gpt" instead.
    QTest::newRow("extension in capitals") << "/tmp/R.GPT"
                                           << "/tmp/R.GPT"
                                           << "";
    // A bare name is the data folder's archive, with its extension or without.
    QTest::newRow("name with extension") << "Prompt Famosi.gpt"
                                         << "Prompt Famosi.gpt"
                                         << "";
    QTest::newRow("name with extension in capitals") << "Ricette.GPT"
                                                     << "Ricette.gpt"
                                                     << "";
    // Without its extension nothing is left of the name, so it is refused like the empty one.
    QTest::newRow("only the extension") << ".gpt"
                                        << ""
                                        << "Il nome dell'archivio non";
    QTest::newRow("path to another file") << "/tmp/x/elenco.txt"
                                          << ""
                                          << "L'archivio deve essere un file";
    // A bare name ending in .csv gets a hint about the order of the arguments. With folders in
    // front, as in the "swapped" row of importFailures_data, the message is the one about the .gpt
    // extension.
    QTest::newRow("arguments swapped") << "elenco.csv"
                                       << ""
                                       << "Indicare prima l'archivio";
    QTest::newRow("forbidden character") << "a*b"
                                         << ""
                                         << "Il nome dell'archivio non";
    QTest::newRow("empty") << "  "
                           << ""
                           << "Il nome dell'archivio non";
}

// An empty error column marks a row that must succeed. Success means a path and no message,
// failure a message and an empty path; the two are never mixed.
void TestCommandLine::archiveArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, path);
    QFETCH(QString, error);
    QString message;
    const QString result = ArchiveOfArgument(argument, QStringLiteral("/dati/"), message);
    if (error.isEmpty()) {
        // Bare names are expected below the made-up data folder: "Ricette" gives
        // "/dati/Ricette.gpt". A path that starts with a slash must come back unchanged.
        QCOMPARE(result, path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("/dati/") + path);
        QCOMPARE(message, QString());
    } else {
        QCOMPARE(result, QString());
        QVERIFY2(message.startsWith(error), qPrintable(message));
    }
}

void TestCommandLine::helpAndVersion()
{
    const TRun help = Run({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains(QStringLiteral("lumetra import ARCHIVIO FILE [--duplicati]")));
    QVERIFY(help.out.contains(QStringLiteral("lumetra export ARCHIVIO FILE")));
    QCOMPARE(help.err, QString());
    const TRun version = Run({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    // Exactly two numbers and a line end: "Lumetra 2.10" passes, "Lumetra 2.1.3" does not. The
    // output is shown when the match fails.
    QVERIFY2(QRegularExpression(QStringLiteral("^Lumetra \\d+\\.\\d+\n$")).match(version.out).hasMatch(),
             qPrintable(version.out));
}

// The archive does not exist yet, so this also covers its creation: the bare name must lead to a
// file in the data folder that holds exactly one card.
void TestCommandLine::importByName()
{
    const TRun run = Run({QStringLiteral("import"), QStringLiteral("Nuovo"), Fixture("english_bom.csv")});
    // The error text is compared before the status, here and in other tests, so that a failure
    // shows the program's own reason and not just a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The list's "rating" column is said; its three arrows are kept, so
    // there is nothing to say about them.
    QCOMPARE(run.out, QStringLiteral("Importata 1 scheda, 0 duplicati saltati, 2 righe scartate; colonna non usata: "
                                     "rating.\n"));
    const QString archive = m_folder->Path(QStringLiteral("Nuovo.gpt"));
    QCOMPARE(ReadBytes(archive).size(), qsizetype(kCardSize));
    // The step before a change is called even for an archive that the import is about to create,
    // and with the full path, not the name typed by the user.
    QCOMPARE(m_backups, QStringList{archive});
}

// The same list of three cards is imported three times: 3 cards are added, then 0, then 3 again
// with --duplicati, which makes the 6 cards of the final size.
void TestCommandLine::importWithDuplicates()
{
    const QString archive = m_folder->Path(QStringLiteral("a.gpt"));
    QCOMPARE(Run({QStringLiteral("import"), archive, Fixture("act_prompt.csv")}).status, 0);
    const TRun again = Run({QStringLiteral("import"), archive, Fixture("act_prompt.csv")});
    QCOMPARE(again.out, QStringLiteral("Importate 0 schede, 3 duplicati saltati, 0 righe scartate.\n"));
    // Nothing to add: no copy taken.
    QCOMPARE(m_backups.size(), 1);
    // The option stands before the archive here, while the help shows it last: its place among the
    // arguments must not matter.
    const TRun forced =
        Run({QStringLiteral("import"), QStringLiteral("--duplicati"), archive, Fixture("act_prompt.csv")});
    QCOMPARE(forced.out, QStringLiteral("Importate 3 schede, 0 duplicati saltati, 0 righe scartate.\n"));
    QCOMPARE(ReadBytes(archive).size(), qsizetype(6) * kCardSize);
}

void TestCommandLine::importFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString archive = QStringLiteral("Ricette");
    QTest::newRow("too few") << QStringList{"import", archive} << "Uso: lumetra import";
    QTest::newRow("unknown option") << QStringList{"import", archive, Fixture("act_prompt.csv"), "--tutti"}
                                    << "Opzione sconosciuta: --tutti";
    // The message names the file without its folders.
    QTest::newRow("missing file") << QStringList{"import", archive, "/nessuno/elenco.csv"}
                                  << "Impossibile leggere il file elenco.csv.";
    QTest::newRow("not csv or json") << QStringList{"import", archive, Fixture("tabs_two_columns.tsv")}
                                     << "Si possono importare solo file .csv o .json";
    QTest::newRow("swapped") << QStringList{"import", Fixture("act_prompt.csv"), archive}
                             << "L'archivio deve essere un file con estensione .gpt";
}

// Each row must fail before anything is changed: nothing on the standard output, status 1 and no
// archive announced for a change.
void TestCommandLine::importFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const TRun run = Run(arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
    // Messages for a terminal end their lines with a line feed alone.
    QVERIFY(!run.err.contains(QLatin1Char('\r')));
    QVERIFY(m_backups.isEmpty());
}

void TestCommandLine::importMeetsABusyArchive()
{
    // Another writer of this computer keeps the archive's lock file past the
    // import's wait: nothing is added, and the reason is said.
    const QString archive = m_folder->Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, ExportFixtureCards());
    const QByteArray before = ReadBytes(archive);
    QProcess holder;
    // A real process is started so that the process number in the lock file belongs to something
    // alive. A made-up number could look like a lock left by a program that has ended.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    const QString lockPath = m_folder->Path(QStringLiteral(".Ricette.gpt.lock"));
    // The lock names this computer's real host and the sleeping process, so it reads as held by
    // another program on the same machine.
    const QByteArray held = LockFileText(TLockFileWorld().HostName(), holder.processId());
    WriteBytes(lockPath, held);
    TTestLockWorld world;
    TRun run;
    {
        // The test's lock world is in place only inside these braces, for the one run that must
        // wait, and counts in slept the time spent waiting.
        const TLockWorldInstalled installed(&world);
        run = Run({QStringLiteral("import"), QStringLiteral("Ricette"), Fixture("act_prompt.csv")});
    }
    // The holder is stopped before the checks, since the first one that fails leaves the function.
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err,
             QStringLiteral("Attenzione: l'importazione si \u00E8 interrotta dopo aver aggiunto all'archivio 0 "
                            "schede complete.\n\nMotivo: Impossibile accedere al file. Il file \u00E8 "
                            "utilizzato da un altro processo.\n"));
    // The import must have used up its whole wait before giving up, not failed at the first look
    // at the lock.
    QVERIFY(world.slept >= TArchiveLockFile::kImportWaitMs);
    QCOMPARE(ReadBytes(archive), before);
    // The lock belongs to the other process, so the import must leave it there, byte for byte.
    QCOMPARE(ReadBytes(lockPath), held);
}

void TestCommandLine::exportFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    // The CSV opens with the UTF-8 byte order mark, followed by the header row.
    QTest::newRow("csv") << "out.csv" << QByteArray("\xEF\xBB\xBFTitolo,");
    QTest::newRow("json") << "out.json" << QByteArray("[\n  {\n    \"numero\": 1,\n    \"titolo\": \"Riassunto");
    QTest::newRow("md") << "out.md" << QByteArray("# Ricette\n\n## 1. Riassunto articolo\n");
    // The signature of a ZIP entry, since an .xlsx workbook is a ZIP package.
    QTest::newRow("xlsx") << "out.xlsx" << QByteArray("PK\x03\x04");
    // Capitals in the extension must choose the same format as small letters. What is written for
    // it is an HTML document.
    QTest::newRow("xls") << "out.XLS" << QByteArray("<html xmlns:o=");
}

void TestCommandLine::exportFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    WriteArchive(m_folder->Path(QStringLiteral("Ricette.gpt")), ExportFixtureCards());
    const QString path = m_folder->Path(name);
    const TRun run = Run({QStringLiteral("export"), QStringLiteral("Ricette"), path});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Esportate 3 schede in %1.\n").arg(QDir::toNativeSeparators(path)));
    QVERIFY(ReadBytes(path).startsWith(start));
    // An export only reads the archive, so no change may be announced.
    QVERIFY(m_backups.isEmpty());
    // The comparison minds capitals, so only the "out.XLS" row enters here. Its rows are loaded
    // and built again by the code under the export, and the two documents must agree in every
    // byte.
    if (name.endsWith(QLatin1String("XLS"))) {
        // The worksheet the export window writes for the untouched grid.
        const TExportRows loaded = LoadExportRows(m_folder->Path(QStringLiteral("Ricette.gpt")));
        std::vector<TExportCells> rows;
        for (int r = 0; r < loaded.Count(); ++r)
            rows.push_back(loaded.Cells(r));
        QCOMPARE(ReadBytes(path), BuildExportDocument(rows));
    }
}

void TestCommandLine::exportFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown format") << QStringList{"export", "Ricette", "out.pdf"}
                                    << "Formato di esportazione non riconosciuto";
    // The message splits the path into the file's name and its folder.
    QTest::newRow("missing folder")
        << QStringList{"export", "Ricette", "/nessuna/cartella/out.csv"}
        << "Attenzione: il sistema non permette di esportare i dati nel file out.csv della cartella /nessuna/cartella.";
    QTest::newRow("extra argument") << QStringList{"export", "Ricette", "out.csv", "altro"} << "Uso: lumetra export";
}

void TestCommandLine::exportFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // The archive is there and readable for every row, so the error can only come from the other
    // arguments.
    WriteArchive(m_folder->Path(QStringLiteral("Ricette.gpt")), ExportFixtureCards());
    const TRun run = Run(arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
}

void TestCommandLine::importReports_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("summary");
    QTest::newRow("letters beyond the code page, all kept")
        << "non_latin.json"
        << "Importate 3 schede, 0 duplicati saltati, 0 righe scartate; colonne non usate: favorite, tags.";
    // A card whose text was cut still counts as imported; the cut is told apart, after the
    // semicolon.
    QTest::newRow("a prompt longer than its field")
        << "long_prompt.csv"
        << "Importate 2 schede, 0 duplicati saltati, 0 righe scartate; 1 scheda con campi tagliati.";
    QTest::newRow("columns no field takes")
        << "unknown_column.csv"
        << "Importate 2 schede, 0 duplicati saltati, 0 righe scartate; colonne non usate: tags, for_devs.";
}

void TestCommandLine::importReports()
{
    // The summary is compared whole, so the rows also hold the wording for one and for several: "1
    // scheda con campi tagliati" against "colonne non usate".
    QFETCH(QString, fixture);
    QFETCH(QString, summary);
    const TRun run = Run({QStringLiteral("import"), QStringLiteral("Nuovo"), Fixture(qPrintable(fixture))});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, summary + QLatin1Char('\n'));
}

void TestCommandLine::notAnArchive_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("archive");  // a name or a path, from the data folder
    QTest::addColumn<QByteArray>("bytes"); // the archive's, or empty for none
    QTest::addColumn<QString>("error");
    const QByteArray text = "Questo \u00E8 un testo, non un archivio.\n";
    // Two whole cards and 100 bytes more: with cards of 5740 bytes that makes the 11580 bytes
    // quoted in the error below, which is no multiple of 5740.
    const QByteArray damaged = QByteArray(2 * kCardSize + 100, 'x');
    QTest::newRow("export, a typo in the name") << "export"
                                                << "Prvoa" << QByteArray() << "L'archivio %1/Prvoa.gpt non esiste";
    QTest::newRow("export, a typo in the path")
        << "export"
        << "./Prvoa.gpt" << QByteArray() << "L'archivio %1/Prvoa.gpt non esiste";
    QTest::newRow("export, a text named .gpt")
        << "export"
        << "./testo.gpt" << text << "Il file %1/testo.gpt non \u00E8 un archivio di Lumetra: la sua dimensione (";
    QTest::newRow("import, a text named .gpt")
        << "import"
        << "testo.gpt" << text << "Il file %1/testo.gpt non \u00E8 un archivio di Lumetra";
    QTest::newRow("import, a damaged tail")
        << "import"
        << "./rotto.gpt" << damaged
        << "Il file %1/rotto.gpt non \u00E8 un archivio di Lumetra: la sua dimensione (11580 "
           "byte) non \u00E8 un multiplo di 5740 byte";
    QTest::newRow("export, a damaged tail") << "export"
                                            << "rotto" << damaged << "Il file %1/rotto.gpt non \u00E8 un archivio";
}

void TestCommandLine::notAnArchive()
{
    QFETCH(QString, verb);
    QFETCH(QString, archive);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // Paths are taken from the working folder, names from the data folder: here both are one.
    const QString earlierDir = QDir::currentPath();
    QDir::setCurrent(m_folder->Path());
    const QString path = QFileInfo(m_folder->Path(archive)).absoluteFilePath();
    // Rows with no bytes make no file, which is the case of the mistyped name. "rotto" is given
    // without its extension, so the extension is added to write the file the program will look
    // for.
    if (!bytes.isEmpty())
        WriteBytes(path.endsWith(QLatin1String(".gpt")) ? path : path + QStringLiteral(".gpt"), bytes);
    const QString other =
        m_folder->Path(verb == QLatin1String("export") ? QStringLiteral("good.csv") : QStringLiteral("good.json"));
    // The other file is good in both directions: an earlier export that must survive, or a list
    // that could be imported. The archive is then the only thing wrong.
    const QByteArray earlier = verb == QLatin1String("export") ? QByteArray("Titolo,Categoria\r\nun export buono\r\n")
                                                               : QByteArray("[{\"title\": \"T\", \"prompt\": \"P\"}]");
    WriteBytes(other, earlier);
    // Listed after the test's own files are written and before the run, so any file the program
    // adds or removes shows up as a difference.
    const QStringList before = QDir(m_folder->Path()).entryList(QDir::Files, QDir::Name);

    const TRun run = Run({verb, archive, other});
    // The working folder belongs to the whole process. It is put back before the first check,
    // because a failed check would leave the later tests in a deleted folder.
    QDir::setCurrent(earlierDir);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    const QString folder = QFileInfo(m_folder->Path()).canonicalFilePath();
    // The folder may be spelled in two ways: with symbolic links resolved, as the system reports
    // the working folder, or as the test folder gives it. Either is accepted in the message.
    QVERIFY2(run.err.startsWith(error.arg(folder)) || run.err.startsWith(error.arg(QDir::cleanPath(m_folder->Path()))),
             qPrintable(run.err));
    // Nothing written: no archive made, the earlier file and the damaged one as they were.
    QCOMPARE(QDir(m_folder->Path()).entryList(QDir::Files, QDir::Name), before);
    QCOMPARE(ReadBytes(other), earlier);
    if (!bytes.isEmpty())
        QCOMPARE(ReadBytes(path.endsWith(QLatin1String(".gpt")) ? path : path + QStringLiteral(".gpt")), bytes);
    QVERIFY(m_backups.isEmpty());
}

void TestCommandLine::readOnlyArchiveExports()
{
    // Root may write any file, so the archive is one that no one may open for
    // writing: the running test program itself (ETXTBSY). Its bytes read as cards.
    const QString self = QCoreApplication::applicationFilePath();
    QFile probe(self);
    // Opening for reading and writing does not empty the file, so the probe is harmless where it
    // succeeds; the test then has nothing to prove and is skipped.
    if (probe.open(QIODevice::ReadWrite))
        QSKIP("This system lets a running program be opened for writing.");
    const QString path = m_folder->Path(QStringLiteral("out.csv"));
    TArchiveFile file;
    file.OpenForReading(self);
    // The expected count is read from the file itself, since the size of the test program changes
    // from build to build.
    const int cards = file.Count();
    file.Close();
    const TExportResult result = ExportArchive(self, path, TExchangeFormat::Csv, QString());
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.cards, cards);
}

void TestCommandLine::copiesOfNamesakesStayApart()
{
    // Two archives of one name in two folders, each changed several times on
    // several days: each keeps copies of its own bytes, and the retention of
    // one never removes the other's.
    QTemporaryDir elsewhere;
    const QString own = m_folder->Path(QStringLiteral("Ricette.gpt"));
    const QString other = elsewhere.filePath(QStringLiteral("Ricette.gpt"));
    WriteArchive(own, {MakeCard({QStringLiteral("Nostra"), {}, {}, {}, QStringLiteral("n\r\n"), {}, {}, {}})});
    WriteArchive(other, {MakeCard({QStringLiteral("Altra"), {}, {}, {}, QStringLiteral("a\r\n"), {}, {}, {}})});
    QDateTime now(QDate(2025, 3, 1), QTime(10, 0));
    // Even days change the archive elsewhere and odd days the one in the data folder, 20 times
    // each. The copy is taken before the card is added, so each holds the state before that
    // change.
    for (int day = 0; day < 40; ++day) {
        QVERIFY(TakeCopy(day % 2 ? own : other, m_folder->Path(), now.addDays(day)).Succeeded());
        AppendCardTo(day % 2 ? own : other);
    }
    const QList<TBackupCopy> ownCopies = ListCopies(m_folder->Path(), QStringLiteral("Ricette"));
    QVERIFY(!ownCopies.isEmpty());
    for (const TBackupCopy &copy : ownCopies)
        QVERIFY(ReadBytes(copy.path).startsWith(ReadBytes(own).left(kCardSize)));
    const QString otherFolder = CopyFolderOf(m_folder->Path(), other);
    // The folder for the archive elsewhere begins with the plain name's folder and has something
    // more after it. The plain one is kept for the archive in the data folder.
    QVERIFY(otherFolder.startsWith(CopyFolder(m_folder->Path(), QStringLiteral("Ricette"))));
    QVERIFY(otherFolder != CopyFolder(m_folder->Path(), QStringLiteral("Ricette")));
    const QStringList otherCopies = QDir(otherFolder).entryList(QDir::Files);
    QVERIFY(!otherCopies.isEmpty());
    for (const QString &name : otherCopies)
        QVERIFY(ReadBytes(QDir(otherFolder).filePath(name)).startsWith(ReadBytes(other).left(kCardSize)));
    // The archive elsewhere is not offered by the restore window.
    QCOMPARE(ListBackedUpArchives(m_folder->Path()), QStringList{QStringLiteral("Ricette")});
    // The same file however its path is written keeps one folder.
    QCOMPARE(CopyFolderOf(m_folder->Path(), elsewhere.path() + QStringLiteral("/./Ricette.gpt")), otherFolder);
    QCOMPARE(CopyFolderOf(m_folder->Path(), own), CopyFolder(m_folder->Path(), QStringLiteral("Ricette")));
}

// The word that request_data counts as a command line is refused here, with a pointer to the help.
void TestCommandLine::unknownCommand()
{
    const TRun run = Run({QStringLiteral("importa"), QStringLiteral("x")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Comando sconosciuto: importa\nPer l'elenco dei comandi: lumetra --help\n"));
}

void TestCommandLine::realProgram()
{
    // The built program, with no display at all: nothing may try to open a window.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With neither a display nor a platform chosen in the environment, a program that set up its
    // windows would fail here instead of passing unnoticed.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    const QString program = QStringLiteral(LUMETRA_APP_DIR "/lumetra");
    const QString archive = m_folder->Path(QStringLiteral("Vero.gpt"));

    process.start(program, {QStringLiteral("import"), archive, Fixture("cards.json")});
    // False if the program could not be started or is still running after a minute, so the exit
    // code below is that of a finished run.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("Importate 2 schede, 0 duplicati saltati, 1 riga scartata; colonna non usata: tags.\n"));

    // The same process object may be started again, because the first run has been waited for.
    process.start(program, {QStringLiteral("export"), archive, m_folder->Path(QStringLiteral("x.doc"))});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).startsWith(QStringLiteral("Formato di esportazione")));
}

void TestCommandLine::workbookUnderFileSizeLimit_data()
{
    // Limits as parts of the whole workbook's size: from the library's first
    // temporary file to the workbook itself. Those above 1 stop only the
    // library's own temporary files, larger than the packed workbook, whose
    // failures the library never notices.
    QTest::addColumn<double>("part");
    for (double part : {0.005, 0.1, 0.4, 0.8, 0.99, 1.3, 1.8})
        QTest::newRow(qPrintable(QStringLiteral("%1 of the workbook").arg(part))) << part;
}

void TestCommandLine::workbookUnderFileSizeLimit()
{
    QFETCH(double, part);
    const QString archive = m_folder->Path(QStringLiteral("Grande.gpt"));
    // Words drawn from a small vocabulary: text that packs about as real prompts do.
    static const char *const kWords[] = {"scrivi",   "un",     "testo",       "chiaro", "sul",  "tema",
                                         "indicato", "in",     "tre",         "parti",  "con",  "esempi",
                                         "e",        "una",    "conclusione", "breve",  "per",  "studenti",
                                         "della",    "scuola", "media",       "usa",    "tono", "cordiale"};
    // A fixed seed gives the same words, and so the same workbook content, on every run.
    quint32 seed = 12345;
    const auto word = [&seed] {
        // The product wraps at 32 bits, which is well defined for an unsigned number. The low bits
        // of such a generator repeat quickly, so the word is chosen by the high ones: the first
        // step gives 3554416254, shifted 54236, and 54236 modulo 24 is 20, "media".
        seed = seed * 1103515245u + 12345u;
        return QLatin1String(kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)]);
    };
    QList<TCard> cards;
    for (int i = 0; i < 200; ++i) {
        QString text;
        // As i stays below 200, the texts run from 60 to 259 words, so the cards differ in length.
        for (int w = 0; w < 60 + i % 300; ++w)
            text += word() + QLatin1Char(' ');
        cards.append(MakeCard({QStringLiteral("Titolo %1").arg(i),
                               QStringLiteral("Categoria %1").arg(i % 9),
                               {},
                               QStringLiteral("01/02/2025"),
                               text,
                               text.left(200),
                               {},
                               {}}));
    }
    WriteArchive(archive, cards);
    const QString workbook = m_folder->Path(QStringLiteral("prev.xlsx"));
    QProcess good;
    PrepareProgram(good);
    // The run without limits comes first: it gives the size from which the limit is worked out,
    // and the earlier workbook that the failing export must not harm.
    good.start(QStringLiteral(LUMETRA_APP_DIR "/lumetra"), {QStringLiteral("export"), archive, workbook});
    QVERIFY(good.waitForFinished(60000));
    QCOMPARE(good.exitCode(), 0);
    const QByteArray earlier = ReadBytes(workbook);
    QVERIFY(WorkbookBytesAreComplete(earlier));
    // For a workbook of 100000 bytes, 0.005 gives a limit of 500 bytes and 1.3 one of 130000. The
    // second would let the finished workbook through, yet the export must still be reported as
    // failed.
    const int limit = int(part * double(earlier.size()));

    // The limit holds for the program alone, which must not die of SIGXFSZ.
    QProcess limited;
    PrepareProgram(limited);
    // Runs in the child between fork and exec, so the test program itself is not limited. Only
    // plain system calls belong here; the limit is captured by value for the same reason.
    limited.setChildProcessModifier([limit] {
        // The soft and the hard limit are equal, so an ordinary process cannot raise its own
        // again.
        rlimit size{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &size);
        // An ignored signal stays ignored across exec. With the default restored, going past the
        // limit would kill the program unless it deals with the signal itself, which is what the
        // next checks look for.
        std::signal(SIGXFSZ, SIG_DFL);
    });
    limited.start(QStringLiteral(LUMETRA_APP_DIR "/lumetra"), {QStringLiteral("export"), archive, workbook});
    QVERIFY(limited.waitForFinished(60000));
    // A death by signal would be reported as a crash, and the exit code would then mean nothing.
    QCOMPARE(limited.exitStatus(), QProcess::NormalExit);
    QCOMPARE(limited.exitCode(), 1);
    QCOMPARE(limited.readAllStandardOutput(), QByteArray());
    const QString err = QString::fromUtf8(limited.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("Attenzione: il sistema non permette di esportare i dati nel file "
                                           "prev.xlsx della cartella ")),
             qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("[ERROR]")), qPrintable(err));
    // The failed export wrote to the path of the good one, whose bytes must all still be there.
    QCOMPARE(ReadBytes(workbook), earlier);
    // Hidden files are listed too, so a temporary or lock file left behind under a dotted name
    // would be noticed.
    QCOMPARE(QDir(m_folder->Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("Grande.gpt"), QStringLiteral("prev.xlsx")}));
}

void TestCommandLine::workbookWithoutTemporaryFolder()
{
    // A temporary folder that cannot be used (full, or missing) is no longer
    // in the way: the library's files lie beside the workbook.
    const QString archive = m_folder->Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, ExportFixtureCards());
    const QString workbook = m_folder->Path(QStringLiteral("out.xlsx"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // None of these folders exists, so any temporary file the program tried to make there would
    // fail.
    environment.insert(QStringLiteral("TMPDIR"), m_folder->Path(QStringLiteral("manca/del/tutto")));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LUMETRA_APP_DIR "/lumetra"), {QStringLiteral("export"), archive, workbook});
    QVERIFY(process.waitForFinished(60000));
    // Not even a warning may be printed: the export must not meet the missing folder at all.
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(WorkbookBytesAreComplete(ReadBytes(workbook)));
}

// Makes a core application without a graphical one, so the tests run with no display. The moc file
// is included because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
