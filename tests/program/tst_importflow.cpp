// The import from the card editor, through the real preview window: the file
// dialog and the message boxes are answered by recorders.

#include "LockFileFixtures.h"
#include "UiFixtures.h"
#include "WriteFailure.h"
#include "program/Coordinator.h"
#include "program/ImportFlow.h"
#include "storage/ArchiveFile.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/exchange/ImportPreviewWindow.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/HelpWindow.h"

#include <QProcess>
#include <QSignalSpy>

#include <QtTest>

#include <optional>

namespace {

// Joins the folder and the name at compile time as far as it can, so LUMETRA_FIXTURES has to be a
// string literal. The path is not checked here: a misspelt name shows up later, in the flow that
// opens it.
QString Fixture(const char *name)
{
    return QStringLiteral(LUMETRA_FIXTURES "/import/") + QLatin1String(name);
}

// Answers the file dialogs with the names a test sets, and keeps what was asked.
class TFileAnswers : public IFileDialogs {
public:
    // Installs itself as the program-wide answerer on construction and takes itself out on
    // destruction, so a second one alive at the same time would replace the first, and the first
    // to go would leave none.
    TFileAnswers() { SetFileDialogs(this); }
    ~TFileAnswers() override { SetFileDialogs(nullptr); }
    // Returns at once, without showing anything. While a test leaves `open` empty, the answer is
    // the empty name that Qt's file dialogs give when the user closes them.
    QString AskOpenFileName(QWidget *, const QString &caption, const QString &filter) override
    {
        asked << caption + QLatin1Char('|') + filter;
        return open;
    }
    // Records the suggested name where the open dialog records its filter, so an entry of `asked`
    // reads "caption|filter" or "caption|suggestion" depending on which call made it.
    QString AskSaveFileName(QWidget *, const QString &caption, const QString &suggested, const QString &) override
    {
        asked << caption + QLatin1Char('|') + suggested;
        return save;
    }
    QString open;
    QString save;
    QStringList asked;
};

// Divides the file's size by the size of a card. The division drops a remainder, so two and a half
// cards count as 2; a test that must exclude a half-written card compares the size in bytes
// instead. A file that is not there counts as 0.
int CardCount(const QString &archive)
{
    return static_cast<int>(QFileInfo(archive).size() / kCardSize);
}

// Cards are numbered from 1: card 1 is the one init() writes, so the first imported card is read
// with k = 2. The archive is opened and closed within the call and stays free for the next step.
TCard ReadCard(const QString &archive, int k)
{
    TArchiveFile file;
    TCard card;
    file.OpenOrCreate(archive);
    file.ReadAt(k, card);
    file.Close();
    return card;
}

} // namespace

// Each test gets a fresh one-card archive open in an editor, sets the name the file dialog will
// answer, and installs a dialog runner that plays the user in the preview. RunImportFlow() then
// runs to its end synchronously, so its result, the recorded messages and the archive can be
// checked right after it.
class TestImportFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonAndKeys();
    void coordinatorRunsTheFlow();
    void actPromptListThroughThePreview();
    void spreadsheetWithAccents();
    void duplicatesOnlyWhenTicked();
    void cancelAddsNothing();
    void deletedArchiveIsNotMadeAgain_data();
    void deletedArchiveIsNotMadeAgain();
    void fileDialogClosedAddsNothing();
    void unusableFileIsReported();
    void failurePartWayIsReported();
    void anotherWriterIsReported_data();
    void anotherWriterIsReported();
    void previewGuide();
    void previewKeys_data();
    void previewKeys();
    void previewSaysWhatChanges_data();
    void previewSaysWhatChanges();

private:
    // Owns the folder and the message recorder. m_folder and m_dialogs point into it and are not
    // deleted on their own.
    TUiFixture *m_ui = nullptr;
    TRecordingDialogs *m_dialogs = nullptr;
    TTestFolder *m_folder = nullptr;
    TFileAnswers *m_files = nullptr;
    // Null while coordinatorRunsTheFlow() runs, because that test uses the editor of a coordinator
    // instead.
    TCardEditorWindow *m_editor = nullptr;
    QString m_archive;
};

void TestImportFlow::init()
{
    m_ui = new TUiFixture;
    m_folder = &m_ui->folder;
    m_dialogs = &m_ui->dialogs;
    m_files = new TFileAnswers;
    m_editor = new TCardEditorWindow;
    m_archive = m_folder->Path(QStringLiteral("Prompt.gpt"));
    // This card has a match in act_prompt.csv, row 5. That is why imports of that file count one
    // duplicate and add 2 cards, or 3 when duplicates are let in. The last field is the
    // "completed" mark.
    WriteArchive(m_archive, {MakeCard({QStringLiteral("Travel Guide"), QStringLiteral("Viaggi"), QString(),
                                       QStringLiteral("01/01/2025"),
                                       QStringLiteral("I want you to act as a travel guide, in Milano or Roma.\r\n"),
                                       QStringLiteral("Guida"), QString(), QStringLiteral("S\u00EC")})});
    m_editor->OpenArchive({m_archive, QStringLiteral("Prompt")});
}

void TestImportFlow::cleanup()
{
    // The runners capture locals of the test by reference, and those are gone by now, so the
    // runner is cleared before anything else is torn down.
    SetDialogRunner({});
    // The editor goes first, while the file answers and the folder holding its archive still
    // exist; m_ui goes last because the others depend on it.
    delete m_editor;
    delete m_files;
    delete m_ui;
}

void TestImportFlow::buttonAndKeys()
{
    auto *button = m_editor->findChild<TPictureButton *>(QStringLiteral("cmdImport"));
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Importa schede"));
    QCOMPARE(button->accessibleDescription(), QStringLiteral("Importa nell'archivio le schede di un file CSV o JSON."));
    QVERIFY(button->toolTip().startsWith(button->accessibleDescription()));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);

    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    SaveShot(m_editor, QStringLiteral("import-editor-button"));
    QSignalSpy asked(m_editor, &TCardEditorWindow::importRequested);
    QTest::keyClick(m_editor, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(asked.count(), 1);
    button->click();
    QCOMPARE(asked.count(), 2);
    // With no coordinator connected to the signal, two requests open no file dialog: the editor
    // announces the wish and does not run the import itself.
    QVERIFY(m_files->asked.isEmpty());
}

void TestImportFlow::coordinatorRunsTheFlow()
{
    // The editor says what the user chose; the coordinator runs the import on its archive.
    delete m_editor;
    // cleanup() deletes m_editor again, which is harmless on a null pointer and a double delete
    // otherwise.
    m_editor = nullptr;
    TCoordinator windows;
    TCardEditorWindow *editor = windows.Get<TCardEditorWindow>();
    editor->OpenArchive({m_archive, QStringLiteral("Prompt")});
    m_files->open = Fixture("act_prompt.csv");
    // Clicks the real button and collects the object names of the dialogs that came up. One
    // preview and one file dialog prove that the request is connected once: a second connection
    // would give two entries in both lists.
    const QStringList run = DialogsRunBy([editor] { Find<TPictureButton>(editor, "cmdImport")->click(); });
    QCOMPARE(m_files->asked, QStringList{ImportDialogCaption() + QLatin1Char('|') + ImportDialogFilter()});
    QCOMPARE(run, QStringList{QStringLiteral("frmImportPreview")});
}

void TestImportFlow::actPromptListThroughThePreview()
{
    m_files->open = Fixture("act_prompt.csv");
    QStringList seen;
    // The runner is called in place of the dialog's own event loop, from inside RunImportFlow(),
    // so `seen` is filled by the time the call returns. A failing QVERIFY in here leaves the
    // lambda, not the test.
    SetDialogRunner([&seen](QDialog &dialog) {
        auto *preview = qobject_cast<TImportPreviewWindow *>(&dialog);
        QVERIFY(preview);
        preview->show();
        SaveShot(preview, QStringLiteral("import-preview-act-prompt"));
        seen << preview->findChild<QLabel *>(QStringLiteral("lblFile"))->text()
             << preview->findChild<QLabel *>(QStringLiteral("lblSummary"))->text()
             << preview->findChild<QPlainTextEdit *>(QStringLiteral("txtDetails"))->toPlainText();
        auto *duplicates = preview->findChild<QCheckBox *>(QStringLiteral("chkDuplicates"));
        QCOMPARE(duplicates->text(), QStringLiteral("Importa anche i duplicati"));
        QVERIFY(duplicates->isEnabled());
        QVERIFY(!duplicates->isChecked());
        // The click both accepts the import and closes the preview, which the next check confirms.
        // The cards are counted after the flow has returned.
        preview->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
        QVERIFY(!preview->isVisible());
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 2);

    // Guards the indexing below: if the runner did not run, or left early at a failed check, the
    // list is short and the test stops here instead of reading past its end.
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0], QStringLiteral("act_prompt.csv: CSV, UTF-8, separatore virgola"));
    QVERIFY2(seen[1].startsWith(QStringLiteral("Schede che saranno aggiunte all'archivio: 2\n"
                                               "Duplicati di schede gi\u00E0 presenti: 1 (saranno saltati)\n")),
             qPrintable(seen[1]));
    QVERIFY2(seen[1].contains(QStringLiteral("segnate come da completare: 2")), qPrintable(seen[1]));
    QVERIFY2(seen[2].contains(QStringLiteral("Riga 5: Travel Guide (come la scheda 1 dell'archivio)")),
             qPrintable(seen[2]));

    // Compares the whole list, so a second message box would fail the test as well as a wrong
    // text. The singular "1 duplicato saltato" stands beside the plural "0 righe scartate".
    QCOMPARE(m_dialogs->shown, (QList<QPair<QString, QString>>{
                                   {QStringLiteral("information"),
                                    QStringLiteral("Importate 2 schede, 1 duplicato saltato, 0 righe scartate.")}}));
    // One card from init() plus two imported makes 3; the duplicate left no trace.
    QCOMPARE(CardCount(m_archive), 3);
    const TCard second = ReadCard(m_archive, 2);
    QCOMPARE(DecodeField(second.title), QStringLiteral("Linux Terminal"));
    QCOMPARE(DecodeField(second.completed), QStringLiteral("No"));
    // Looks at the prompt as stored: a line break inside a quoted CSV field must end up as CR LF
    // in the card.
    QVERIFY(DecodeField(second.prompt).contains(QStringLiteral("should show.\r\nReply only")));
}

void TestImportFlow::spreadsheetWithAccents()
{
    m_files->open = Fixture("spreadsheet_cp1252.csv");
    QString summary;
    SetDialogRunner([&summary](QDialog &dialog) {
        dialog.show();
        SaveShot(&dialog, QStringLiteral("import-preview-spreadsheet"));
        summary = dialog.findChild<QLabel *>(QStringLiteral("lblSummary"))->text();
        // The file repeats no card of the archive, so there is nothing for the box to let in and
        // it is disabled.
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("chkDuplicates"))->isEnabled());
        dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 3);
    QVERIFY2(summary.startsWith(QStringLiteral("Schede che saranno aggiunte all'archivio: 3\n")), qPrintable(summary));
    const TCard first = ReadCard(m_archive, 2);
    QCOMPARE(DecodeField(first.title), QStringLiteral("Riassunto perch\u00E9 breve"));
    QCOMPARE(DecodeField(first.creator), QStringLiteral("Jos\u00E9 Nu\u00F1ez"));
    QCOMPARE(DecodeField(first.completed), QStringLiteral("S\u00EC"));
    // The third imported card is number 4, after the card of init(). In Windows-1252 the euro sign
    // and the curly quotes are bytes from 0x80 to 0x9F, which are control characters in Latin-1,
    // so this title tells the two encodings apart where plain accented letters would not.
    const TCard third = ReadCard(m_archive, 4);
    QCOMPARE(DecodeField(third.title), QStringLiteral("Prezzi \u20AC e \u201Cvirgolette\u201D"));
}

// Ticks the box and compares the summary before and after: 2 cards become 3 and the duplicate
// changes from skipped to imported. The final message and the archive, 1 + 3 = 4 cards, must agree
// with the second summary.
void TestImportFlow::duplicatesOnlyWhenTicked()
{
    m_files->open = Fixture("act_prompt.csv");
    QStringList summaries;
    SetDialogRunner([&summaries](QDialog &dialog) {
        auto *summary = dialog.findChild<QLabel *>(QStringLiteral("lblSummary"));
        summaries << summary->text();
        dialog.findChild<QCheckBox *>(QStringLiteral("chkDuplicates"))->click();
        summaries << summary->text();
        // The label's accessible name has to be renewed together with its text, or a screen reader
        // would go on reading the count from before the tick.
        QCOMPARE(summary->accessibleName(), summary->text());
        dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 3);
    QVERIFY(summaries[0].contains(QStringLiteral("aggiunte all'archivio: 2\n")));
    QVERIFY(summaries[1].contains(QStringLiteral("aggiunte all'archivio: 3\n")));
    QVERIFY(summaries[1].contains(QStringLiteral("presenti: 1 (saranno importati)")));
    QCOMPARE(m_dialogs->LastText(), QStringLiteral("Importate 3 schede, 0 duplicati saltati, 0 righe scartate."));
    QCOMPARE(summaries[1].split(QLatin1Char('\n')).last(), m_dialogs->LastText());
    QCOMPARE(CardCount(m_archive), 4);
}

// Compares the archive byte for byte rather than by card count, so a rewritten card would show
// too. Cancelling also ends without a message.
void TestImportFlow::cancelAddsNothing()
{
    m_files->open = Fixture("act_prompt.csv");
    const QByteArray before = ReadBytes(m_archive);
    SetDialogRunner([](QDialog &dialog) {
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("Annulla"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 0);
    QCOMPARE(ReadBytes(m_archive), before);
    QVERIFY(m_dialogs->shown.isEmpty());
}

// The archive may vanish at two moments: before the flow starts, when no preview may open, or
// between the preview and the import, when the check made at the start is already out of date.
void TestImportFlow::deletedArchiveIsNotMadeAgain_data()
{
    QTest::addColumn<bool>("duringThePreview");
    QTest::newRow("deleted before the import") << false;
    QTest::newRow("deleted while the preview is open") << true;
}

// The import goes into the editor's archive: deleted on another computer, it
// is said to be gone, once, and not made again with the imported cards.
void TestImportFlow::deletedArchiveIsNotMadeAgain()
{
    QFETCH(bool, duringThePreview);
    m_files->open = Fixture("act_prompt.csv");
    if (!duringThePreview)
        QVERIFY(QFile::remove(m_archive));
    QStringList run;
    SetDialogRunner([&](QDialog &dialog) {
        run << dialog.objectName();
        // Deletes the archive while the preview is open, then presses Importa. In the other row
        // the preview does not open, so this runner is not called and the file is not removed
        // twice.
        QVERIFY(QFile::remove(m_archive));
        dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 0);
    QCOMPARE(run, duringThePreview ? QStringList{QStringLiteral("frmImportPreview")} : QStringList());
    // The list must hold this single warning in both rows, which shows that the loss is told once
    // even when it is found late.
    QCOMPARE(m_dialogs->shown,
             (QList<QPair<QString, QString>>{
                 {QStringLiteral("warning"),
                  QStringLiteral("Attenzione: l'archivio \"Prompt\" non esiste pi\u00F9: \u00E8 stato eliminato o "
                                 "spostato, forse da un altro computer.")}}));
    QVERIFY(!QFileInfo::exists(m_archive));
}

void TestImportFlow::fileDialogClosedAddsNothing()
{
    // Leaves m_files->open empty, as a closed file dialog does. The flow must stop there: no
    // preview, no message, result 0.
    QStringList run = DialogsRunBy([this] { QCOMPARE(RunImportFlow(m_editor, m_archive), 0); });
    QVERIFY(run.isEmpty());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestImportFlow::unusableFileIsReported()
{
    const QString file = m_folder->Path(QStringLiteral("senza_titoli.csv"));
    // The heading row names two columns, neither of them a title, so the file is refused before a
    // preview opens. The data row is there so that the missing title is the reason and not an
    // empty file.
    WriteBytes(file, "Categoria;Scopo\r\nx;y\r\n");
    m_files->open = file;
    const QStringList run = DialogsRunBy([this] { RunImportFlow(m_editor, m_archive); });
    QVERIFY(run.isEmpty());
    QCOMPARE(m_dialogs->LastKind(), QStringLiteral("warning"));
    QVERIFY(
        m_dialogs->LastText().startsWith(QStringLiteral("Il file senza_titoli.csv non ha una colonna per il titolo")));
    QCOMPARE(CardCount(m_archive), 1);
}

void TestImportFlow::failurePartWayIsReported()
{
    m_files->open = Fixture("spreadsheet_cp1252.csv");
    // Optional, so that the limit can begin inside the runner, after the preview has been built,
    // and last until the flow has returned.
    std::optional<TFileSizeLimit> limit;
    SetDialogRunner([&limit](QDialog &dialog) {
        // Room for one more card and a half: the second stops the import.
        limit.emplace(rlim_t(kCardSize) * 2 + kCardSize / 2);
        dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    });
    const int added = RunImportFlow(m_editor, m_archive);
    // Lifts the limit before the checks, because it would also hold for files written by the rest
    // of the test run.
    limit.reset();
    QCOMPARE(added, 1);
    // Exactly two cards in size: the half card that still fitted under the limit must have been
    // taken away again, so that the archive ends on a whole card.
    QCOMPARE(ReadBytes(m_archive).size(), qsizetype(2) * kCardSize);
    QCOMPARE(m_dialogs->LastKind(), QStringLiteral("plain"));
    QVERIFY2(m_dialogs->LastText().startsWith(QStringLiteral("Attenzione: l'importazione si \u00E8 interrotta dopo "
                                                             "aver aggiunto all'archivio 1 scheda completa.")),
             qPrintable(m_dialogs->LastText()));
}

void TestImportFlow::anotherWriterIsReported_data()
{
    QTest::addColumn<bool>("replaces"); // else it keeps its lock throughout
    QTest::addColumn<QString>("text");
    // The lock stays with a live process, so the import gives up and nothing is written: 0 cards,
    // with the busy file as the reason.
    QTest::newRow("it keeps the lock") << false
                                       << "Attenzione: l'importazione si \u00E8 interrotta dopo aver aggiunto "
                                          "all'archivio 0 schede complete.\r\n\r\nMotivo: Impossibile accedere al "
                                          "file. Il file \u00E8 utilizzato da un altro processo.";
    // Here the lock does come free, but the file under the archive's name is a different one. The
    // three cards of the fixture are reported as lost and none is counted as added.
    QTest::newRow("it replaces the archive, then lets go")
        << true
        << "Attenzione: l'importazione si \u00E8 interrotta dopo aver aggiunto all'archivio 0 schede complete.\r\n\r\n"
           "Motivo: Il file \u00E8 stato eliminato o sostituito da un altro programma o da un altro computer.\r\n\r\n"
           "3 schede importate non si trovano pi\u00F9 nell'archivio: sono state sovrascritte o cancellate da un "
           "altro programma o da un altro computer durante l'importazione.";
}

void TestImportFlow::anotherWriterIsReported()
{
    // Another writer of this computer holds the archive's lock file when the
    // import begins; while the import waits for it, it either keeps it past
    // the import's bound, or puts another archive in place and lets go.
    QFETCH(bool, replaces);
    QFETCH(QString, text);
    m_files->open = Fixture("spreadsheet_cp1252.csv");
    QProcess holder;
    // A real process, because the lock file names its owner by process number and the owner has to
    // be alive for the lock to count. Its 60 seconds are meant to outlast the import; the test
    // kills it afterwards.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    const QString lockPath = m_folder->Path(QStringLiteral(".Prompt.gpt.lock"));
    WriteBytes(lockPath, LockFileText(TLockFileWorld().HostName(), holder.processId()));
    const QByteArray before = ReadBytes(m_archive);
    TTestLockWorld world;
    // Runs when the import pauses to wait for the lock, which makes the other writer act at
    // exactly that moment without a second thread.
    world.onSleep = [&] {
        if (!replaces)
            return;
        // The replacement has the same bytes but is another file, so it can be told from the first
        // by its identity and not by its contents. QFile::rename() does not overwrite, hence the
        // removal before it. The lock goes last: the import must find the new file in place once
        // it gets in.
        WriteBytes(m_folder->Path(QStringLiteral("copia.gpt")), before);
        QFile::remove(m_archive);
        QVERIFY(QFile::rename(m_folder->Path(QStringLiteral("copia.gpt")), m_archive));
        QFile::remove(lockPath);
    };
    // Declared after `world`, so it is destroyed first and the installed pointer does not outlive
    // the object it points to.
    const TLockWorldInstalled installed(&world);
    SetDialogRunner([](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click(); });
    const int added = RunImportFlow(m_editor, m_archive);
    holder.kill();
    holder.waitForFinished();

    QCOMPARE(added, 0);
    // Holds in both rows, since the replacement is a copy of `before`: neither the first archive
    // nor the new one may have taken a card.
    QCOMPARE(ReadBytes(m_archive), before);
    QCOMPARE(m_dialogs->LastKind(), QStringLiteral("plain"));
    QCOMPARE(m_dialogs->LastText(), text);
    // A lock held by the other writer must be left alone; once that writer has let go, the import
    // may not leave a lock file of its own behind.
    QCOMPARE(QFile::exists(lockPath), !replaces);
}

void TestImportFlow::previewGuide()
{
    m_files->open = Fixture("act_prompt.csv");
    QStringList titles;
    // This runner is entered twice, one call inside the other: the click on cmdHelp opens the
    // guide, which comes back here as a second dialog. The guide is recognised first and returns,
    // since it has no cmdHelp or btnCancel; then the outer call cancels the preview.
    SetDialogRunner([&titles](QDialog &dialog) {
        if (auto *guide = qobject_cast<THelpWindow *>(&dialog)) {
            titles << Find<QLabel>(guide, "lblHeading")->text();
            return;
        }
        dialog.findChild<QToolButton *>(QStringLiteral("cmdHelp"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    RunImportFlow(m_editor, m_archive);
    QCOMPARE(titles, QStringList{QStringLiteral("Importazione ed esportazione in altri formati")});
}

// The last column tells the outcomes apart: 2 is an import without the duplicate, 3 one with it, 0
// a cancel. Enter on the checkbox must give 2, so it may not tick the box on the way.
void TestImportFlow::previewKeys_data()
{
    QTest::addColumn<QString>("focus"); // the control the key goes to, "" for where the window opens
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("added");
    QTest::newRow("Enter as it opens imports") << "" << int(Qt::Key_Return) << 2;
    QTest::newRow("Enter of the keypad") << "" << int(Qt::Key_Enter) << 2;
    QTest::newRow("Enter on the checkbox imports, unticked") << "chkDuplicates" << int(Qt::Key_Return) << 2;
    QTest::newRow("Space on the checkbox ticks it") << "chkDuplicates" << int(Qt::Key_Space) << 3;
    QTest::newRow("Enter in the details imports") << "txtDetails" << int(Qt::Key_Return) << 2;
    QTest::newRow("Enter on Annulla cancels") << "btnCancel" << int(Qt::Key_Return) << 0;
    QTest::newRow("Esc cancels") << "" << int(Qt::Key_Escape) << 0;
    QTest::newRow("Esc in the details cancels") << "txtDetails" << int(Qt::Key_Escape) << 0;
}

void TestImportFlow::previewKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, added);
    m_files->open = Fixture("act_prompt.csv");
    QString opened;
    SetDialogRunner([&](QDialog &dialog) {
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus belongs to the active window, so without this wait focusWidget() might
        // not yet be what the user would find.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Taken before the focus is moved, so the check after the flow is about where the window
        // opens. No focus at all gives an empty name and fails that check.
        opened = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        if (!focus.isEmpty())
            dialog.findChild<QWidget *>(focus)->setFocus();
        QTest::keyClick(dialog.focusWidget(), Qt::Key(key));
        // Space ticks the box and leaves the preview open, so a second key is needed to import;
        // the result is then 3.
        if (key == Qt::Key_Space) // the box ticked, Enter then imports
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        // Closes a preview that the key did not end, so that a wrong key handling shows as a wrong
        // count below.
        if (dialog.isVisible())
            dialog.close();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), added);
    QCOMPARE(opened, QStringLiteral("btnImport"));
    QCOMPARE(CardCount(m_archive), 1 + added);
}

void TestImportFlow::previewSaysWhatChanges_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("summary"); // lines the summary holds
    // Expected lines are matched whole, not as parts of a line. They need not be all the lines
    // shown, nor in this order.
    QTest::addColumn<QStringList>("details"); // lines the details hold
    // Chinese, Spanish and Turkish letters are all kept: nothing to report.
    QTest::newRow("letters beyond the code page, all kept")
        << "non_latin.json"
        << QStringList{"Importate 3 schede, 0 duplicati saltati, 0 righe scartate; colonne non usate: favorite, tags."}
        << QStringList{"Chiavi non usate, che nessun campo della scheda accoglie: favorite, tags"};
    // A prompt of 6000 characters against a limit of 5000 is cut, not refused: both cards are
    // still imported, and the loss is announced in the summary and by row in the details.
    QTest::newRow("a prompt longer than its field")
        << "long_prompt.csv"
        << QStringList{"Campi che saranno tagliati ai limiti della scheda: 1",
                       "Importate 2 schede, 0 duplicati saltati, 0 righe scartate; 1 scheda con campi tagliati."}
        << QStringList{"Campi che saranno tagliati:", "  Riga 2: Testo prompt, 6000 caratteri (al massimo 5000)"};
    QTest::newRow("columns no field takes")
        << "unknown_column.csv"
        << QStringList{"Importate 2 schede, 0 duplicati saltati, 0 righe scartate; colonne non usate: tags, for_devs."}
        << QStringList{"Colonne non usate, che nessun campo della scheda accoglie: tags, for_devs"};
}

void TestImportFlow::previewSaysWhatChanges()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, summary);
    QFETCH(QStringList, details);
    // The temporary behind qPrintable() lives until the end of this statement, and Fixture()
    // copies the name into its result, so no pointer is left over.
    m_files->open = Fixture(qPrintable(fixture));
    QStringList summaryLines, detailLines;
    SetDialogRunner([&](QDialog &dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SaveShot(&dialog, QStringLiteral("import-preview-") + QFileInfo(fixture).baseName());
        // Read before Importa is pressed, so these are the preview's promises, which the last
        // check compares with what the flow then reports.
        summaryLines = dialog.findChild<QLabel *>(QStringLiteral("lblSummary"))->text().split(QLatin1Char('\n'));
        detailLines =
            dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtDetails"))->toPlainText().split(QLatin1Char('\n'));
        dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    });
    RunImportFlow(m_editor, m_archive);
    for (const QString &line : summary)
        QVERIFY2(summaryLines.contains(line), qPrintable(summaryLines.join(QLatin1Char('\n'))));
    for (const QString &line : details)
        QVERIFY2(detailLines.contains(line), qPrintable(detailLines.join(QLatin1Char('\n'))));
    // The message at the end is the preview's last line.
    QCOMPARE(m_dialogs->LastText(), summaryLines.last());
}

// Supplies main() with the QApplication the windows need. The include after it brings in the
// meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestImportFlow)
#include "tst_importflow.moc"
