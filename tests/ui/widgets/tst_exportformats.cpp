// The export window's other formats: the button beside the worksheet's, its
// menu, the save dialog behind its seam, and the messages that follow.

#include "ExportFixtures.h"
#include "UiFixtures.h"
#include "base/Guides.h"
#include "ui/exchange/ExportWindow.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/WindowFlow.h"

#include <QMenu>
#include <QTableView>
#include <QtTest>

namespace {

// Stands in for the system file dialogs. It registers itself when built and clears the
// registration when destroyed, so it has to outlive every export a test triggers.
class TSaveAnswers : public IFileDialogs {
public:
    TSaveAnswers() { SetFileDialogs(this); }
    ~TSaveAnswers() override { SetFileDialogs(nullptr); }
    QString AskOpenFileName(QWidget *, const QString &, const QString &) override { return QString(); }
    QString AskSaveFileName(QWidget *, const QString &caption, const QString &suggested, const QString &filter) override
    {
        // Adds three entries per question: caption at index 0, file name at 1, filter at 2. The
        // folder is dropped from the suggestion so that tests can compare the bare name.
        asked << caption << QFileInfo(suggested).fileName() << filter;
        return save;
    }
    // The path given back as the user's choice. Left empty, it acts as a dialog closed without
    // choosing.
    QString save;
    QStringList asked;
};

} // namespace

// Each test sets the path to choose and the answers to give, triggers a menu action by object
// name, then reads what the file dialogs, the message dialogs and the shell recorded.
class TestExportFormats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonBesideTheWorksheet();
    void exports_data();
    void exports();
    void nameWithoutExtension();
    void saveDialogClosed();
    void failureMessage();
    void guide();

private:
    QAction *Action(const char *name) const;

    TUiFixture *m_ui = nullptr;
    // This pointer and the next two refer to members of m_ui, so they become invalid with it and
    // must not be deleted on their own.
    TTestFolder *m_folder = nullptr;
    TRecordingDialogs *m_dialogs = nullptr;
    TOpenRecorder *m_shell = nullptr;
    TSaveAnswers *m_files = nullptr;
    TExportWindow *m_window = nullptr;
    QString m_archive;
};

void TestExportFormats::init()
{
    m_ui = new TUiFixture;
    m_folder = &m_ui->folder;
    m_dialogs = &m_ui->dialogs;
    m_shell = &m_ui->shell;
    // Installed before the window is created, so no action can reach a real save dialog.
    m_files = new TSaveAnswers;
    m_archive = m_folder->Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(m_archive, ExportFixtureCards());
    m_window = new TExportWindow(nullptr);
    m_window->SetArchivePath(m_archive);
    m_window->show();
}

void TestExportFormats::cleanup()
{
    SetDialogRunner({});
    // The window goes first, while the dialogs and the folder it works with still exist; the
    // fixture that holds them goes last.
    delete m_window;
    delete m_files;
    delete m_ui;
}

// Gives null if the button or the action is missing. Tests use the result directly, so names
// passed here must match the object names in the menu.
QAction *TestExportFormats::Action(const char *name) const
{
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("cmdOtherFormats"));
    return button ? button->menu()->findChild<QAction *>(QLatin1String(name)) : nullptr;
}

void TestExportFormats::buttonBesideTheWorksheet()
{
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("cmdOtherFormats"));
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Altri formati"));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    const QRect worksheet = Find<QToolButton>(m_window, "cmdExport")->geometry();
    const QRect guide = Find<QToolButton>(m_window, "cmdHelp")->geometry();
    QCOMPARE(worksheet, QRect(566, 15, 49, 50));
    QCOMPARE(guide, QRect(670, 13, 50, 55));
    // QRect::right is left + width - 1, so the worksheet button ends at 566 + 49 - 1 = 614. The
    // new button must lie between 615 and 669, as the guide button starts at 670.
    QVERIFY(button->geometry().left() > worksheet.right());
    QVERIFY(button->geometry().right() < guide.left());
    QStringList texts;
    for (QAction *action : button->menu()->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // The extra parentheses keep the commas of the list from being read as separate macro
    // arguments.
    QCOMPARE(texts,
             (QStringList{QStringLiteral("Testo CSV (.csv)"), QStringLiteral("JSON (.json)"),
                          QStringLiteral("Documento Markdown (.md)"),
                          QStringLiteral("Cartella di lavoro di Excel (.xlsx)"), QStringLiteral("Guida ai formati")}));
    // The grid is the archive's, as before.
    QCOMPARE(Find<QTableView>(m_window, "grdRecords")->model()->rowCount(), 3);
    SaveShot(m_window, QStringLiteral("export-formats-button"));
}

void TestExportFormats::exports_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    // The file has to start with the UTF-8 byte order mark. The escape ends at the T of "Titolo",
    // which is not a hexadecimal digit.
    QTest::newRow("csv") << "actCsv"
                         << "Ricette.csv" << QByteArray("\xEF\xBB\xBFTitolo,Categoria");
    QTest::newRow("json") << "actJson"
                          << "Ricette.json" << QByteArray("[\n  {\n    \"numero\": 1,");
    QTest::newRow("md") << "actMarkdown"
                        << "Ricette.md" << QByteArray("# Ricette\n\n## 1. Riassunto articolo\n");
    // An .xlsx file is a ZIP package, and these four bytes open a ZIP entry.
    QTest::newRow("xlsx") << "actXlsx"
                          << "Ricette.xlsx" << QByteArray("PK\x03\x04");
}

void TestExportFormats::exports()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    const QString path = m_folder->Path(QStringLiteral("uscita/") + name);
    // The target folder has to exist, because exporting into a missing one fails, as
    // failureMessage shows.
    QDir().mkpath(QFileInfo(path).path());
    m_files->save = path;
    // Answers yes to the question whether to open the file, which is why one path is expected in
    // the shell's record.
    m_dialogs->answers = {true};
    Action(action.toLatin1().constData())->trigger();
    // Index 1 is the suggested name: that of the archive, "Ricette", with the extension of the
    // chosen format.
    QCOMPARE(m_files->asked.at(1), name);
    QVERIFY(ReadBytes(path).startsWith(start));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->LastKind(), QStringLiteral("confirmation"));
    // The message names the file and the folder it lies in.
    QCOMPARE(m_dialogs->LastText(), QStringLiteral("Le schede in archivio sono state esportate con successo nel file "
                                                   "%1 della cartella %2.\r\n\r\nSi vuole aprire il file?")
                                        .arg(name, QFileInfo(path).absolutePath()));
    // The path is passed in double quotes, so a folder name with spaces stays in one piece.
    QCOMPARE(m_shell->opened, QStringList{QLatin1Char('"') + path + QLatin1Char('"')});
}

void TestExportFormats::nameWithoutExtension()
{
    // The chosen name has no extension, so the export must add the one of its format: "elenco"
    // becomes "elenco.json".
    m_files->save = m_folder->Path(QStringLiteral("elenco"));
    m_dialogs->answers = {false};
    Action("actJson")->trigger();
    QVERIFY(QFile::exists(m_folder->Path(QStringLiteral("elenco.json"))));
    QVERIFY(m_shell->opened.isEmpty());
}

void TestExportFormats::saveDialogClosed()
{
    // The save path is left empty here, so the listing taken before must match the one after: no
    // file is written and no message shown.
    const QStringList before = QDir(m_folder->Path()).entryList(QDir::Files);
    Action("actCsv")->trigger();
    QCOMPARE(m_files->asked.size(), 3);
    QCOMPARE(QDir(m_folder->Path()).entryList(QDir::Files), before);
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestExportFormats::failureMessage()
{
    // The folder "manca" is never created, which makes the write fail.
    m_files->save = m_folder->Path(QStringLiteral("manca/elenco.xlsx"));
    Action("actXlsx")->trigger();
    QCOMPARE(m_dialogs->LastKind(), QStringLiteral("plain"));
    // Only the start is compared, so more text may follow; the whole message is printed on a
    // mismatch.
    QVERIFY2(m_dialogs->LastText().startsWith(
                 QStringLiteral("Attenzione: il sistema non permette di esportare i dati nel file elenco.xlsx della "
                                "cartella %1.")
                     .arg(QFileInfo(m_files->save).absolutePath())),
             qPrintable(m_dialogs->LastText()));
}

void TestExportFormats::guide()
{
    QStringList titles;
    // Sender and receiver share a thread, so the lambda runs inside each emission and titles is
    // filled when the call that triggered it returns.
    connect(m_window, &TExportWindow::guideRequested, this, [&titles](const TGuide &guide) { titles << guide.title; });
    Action("actFormatsHelp")->trigger();
    // The menu entry and the guide button send the same signal, each with its own guide, so the
    // order of the titles follows the order of these two calls.
    Find<QToolButton>(m_window, "cmdHelp")->click();
    QCOMPARE(titles, (QStringList{QStringLiteral("Importazione ed esportazione in altri formati"),
                                  QStringLiteral("Esportazione archivio prompt in Excel")}));
}

QTEST_MAIN(TestExportFormats)
#include "tst_exportformats.moc"
