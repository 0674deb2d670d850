// The program without windows: import, export, help and version from the
// command line, their one line of output, their messages and exit status.

#include "CardFixtures.h"
#include "ExportFixtures.h"
#include "output/Export.h"
#include "program/CommandLine.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>

namespace {

struct TRun {
    int status = -1;
    QString out;
    QString err;
};

const QDate kToday(2025, 6, 30);

QString Fixture(const char *name)
{
    return QStringLiteral(LUMETRA_FIXTURES "/import/") + QLatin1String(name);
}

} // namespace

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
    void exportFormats_data();
    void exportFormats();
    void exportFailures_data();
    void exportFailures();
    void unknownCommand();
    void realProgram();

private:
    TRun Run(const QStringList &arguments);

    TTestFolder *m_folder = nullptr;
    QStringList m_backups;
};

void TestCommandLine::init()
{
    m_folder = new TTestFolder;
    m_backups.clear();
}

void TestCommandLine::cleanup()
{
    delete m_folder;
}

TRun TestCommandLine::Run(const QStringList &arguments)
{
    TRun run;
    TCommandLineContext context;
    context.dataFolder = m_folder->Path();
    context.today = kToday;
    context.beforeChange = [this](const QString &archive) {
        m_backups << archive;
        return QString();
    };
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = RunCommandLine(arguments, context, out, err);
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
    QTest::newRow("toolkit option") << QStringList{"-platform", "offscreen"} << false;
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
    QTest::newRow("name with blanks") << " Prompt di lavoro "
                                      << "Prompt di lavoro.gpt"
                                      << "";
    QTest::newRow("path") << "/tmp/x/Ricette.gpt"
                          << "/tmp/x/Ricette.gpt"
                          << "";
    QTest::newRow("extension in capitals") << "/tmp/R.GPT"
                                           << "/tmp/R.GPT"
                                           << "";
    QTest::newRow("path to another file") << "/tmp/x/elenco.txt"
                                          << ""
                                          << "L'archivio deve essere un file";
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

void TestCommandLine::archiveArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, path);
    QFETCH(QString, error);
    QString message;
    const QString result = ArchiveOfArgument(argument, QStringLiteral("/dati/"), message);
    if (error.isEmpty()) {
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
    QVERIFY2(QRegularExpression(QStringLiteral("^Lumetra \\d+\\.\\d+\n$")).match(version.out).hasMatch(),
             qPrintable(version.out));
}

void TestCommandLine::importByName()
{
    const TRun run = Run({QStringLiteral("import"), QStringLiteral("Nuovo"), Fixture("english_bom.csv")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Importata 1 scheda, 0 duplicati saltati, 2 righe scartate.\n"));
    const QString archive = m_folder->Path(QStringLiteral("Nuovo.gpt"));
    QCOMPARE(ReadBytes(archive).size(), qsizetype(kCardSize));
    QCOMPARE(m_backups, QStringList{archive});
}

void TestCommandLine::importWithDuplicates()
{
    const QString archive = m_folder->Path(QStringLiteral("a.gpt"));
    QCOMPARE(Run({QStringLiteral("import"), archive, Fixture("act_prompt.csv")}).status, 0);
    const TRun again = Run({QStringLiteral("import"), archive, Fixture("act_prompt.csv")});
    QCOMPARE(again.out, QStringLiteral("Importate 0 schede, 3 duplicati saltati, 0 righe scartate.\n"));
    // Nothing to add: no copy taken.
    QCOMPARE(m_backups.size(), 1);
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
    QTest::newRow("missing file") << QStringList{"import", archive, "/nessuno/elenco.csv"}
                                  << "Impossibile leggere il file elenco.csv.";
    QTest::newRow("not csv or json") << QStringList{"import", archive, Fixture("tabs_two_columns.tsv")}
                                     << "Si possono importare solo file .csv o .json";
    QTest::newRow("swapped") << QStringList{"import", Fixture("act_prompt.csv"), archive}
                             << "L'archivio deve essere un file con estensione .gpt";
}

void TestCommandLine::importFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const TRun run = Run(arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
    QVERIFY(!run.err.contains(QLatin1Char('\r')));
    QVERIFY(m_backups.isEmpty());
}

void TestCommandLine::exportFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("csv") << "out.csv" << QByteArray("\xEF\xBB\xBFTitolo,");
    QTest::newRow("json") << "out.json" << QByteArray("[\n  {\n    \"numero\": 1,\n    \"titolo\": \"Riassunto");
    QTest::newRow("md") << "out.md" << QByteArray("# Ricette\n\n## 1. Riassunto articolo\n");
    QTest::newRow("xlsx") << "out.xlsx" << QByteArray("PK\x03\x04");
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
    QCOMPARE(run.out, QStringLiteral("Esportate 3 schede in %1.\n").arg(path));
    QVERIFY(ReadBytes(path).startsWith(start));
    QVERIFY(m_backups.isEmpty());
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
    QTest::newRow("missing folder") << QStringList{"export", "Ricette", "/nessuna/cartella/out.csv"}
                                    << "Attenzione: il sistema non permette di esportare i dati nel file out.csv.";
    QTest::newRow("extra argument") << QStringList{"export", "Ricette", "out.csv", "altro"} << "Uso: lumetra export";
}

void TestCommandLine::exportFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const TRun run = Run(arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
}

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
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    const QString program = QStringLiteral(LUMETRA_APP_DIR "/lumetra");
    const QString archive = m_folder->Path(QStringLiteral("Vero.gpt"));

    process.start(program, {QStringLiteral("import"), archive, Fixture("cards.json")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("Importate 2 schede, 0 duplicati saltati, 1 riga scartata.\n"));

    process.start(program, {QStringLiteral("export"), archive, m_folder->Path(QStringLiteral("x.doc"))});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).startsWith(QStringLiteral("Formato di esportazione")));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
