// The import from the card editor, through the real preview window: the file
// dialog and the message boxes are answered by recorders.

#include "UiFixtures.h"
#include "WriteFailure.h"
#include "program/Coordinator.h"
#include "program/ImportFlow.h"
#include "storage/ArchiveFile.h"
#include "ui/Dizionario.h"
#include "ui/FileDialogs.h"
#include "ui/Guida.h"
#include "ui/Importa.h"
#include "ui/WindowFlow.h"

#include <QSignalSpy>

#include <QtTest>

#include <optional>

namespace {

QString Fixture(const char *name)
{
    return QStringLiteral(LUMETRA_FIXTURES "/import/") + QLatin1String(name);
}

// Answers the file dialogs with the names a test sets, and keeps what was asked.
class TFileAnswers : public IFileDialogs {
public:
    TFileAnswers() { SetFileDialogs(this); }
    ~TFileAnswers() override { SetFileDialogs(nullptr); }
    QString AskOpenFileName(QWidget *, const QString &caption, const QString &filter) override
    {
        asked << caption + QLatin1Char('|') + filter;
        return open;
    }
    QString AskSaveFileName(QWidget *, const QString &caption, const QString &suggested, const QString &) override
    {
        asked << caption + QLatin1Char('|') + suggested;
        return save;
    }
    QString open;
    QString save;
    QStringList asked;
};

int CardCount(const QString &archive)
{
    return static_cast<int>(QFileInfo(archive).size() / kCardSize);
}

TScheda ReadCard(const QString &archive, int k)
{
    TArchiveFile file;
    TScheda card;
    file.OpenOrCreate(archive);
    file.ReadAt(k, card);
    file.Close();
    return card;
}

} // namespace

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
    void fileDialogClosedAddsNothing();
    void unusableFileIsReported();
    void failurePartWayIsReported();
    void previewGuide();

private:
    TUiFixture *m_ui = nullptr;
    TRecordingDialogs *m_dialogs = nullptr;
    TTestFolder *m_folder = nullptr;
    TFileAnswers *m_files = nullptr;
    TfrmDizionario *m_editor = nullptr;
    QString m_archive;
};

void TestImportFlow::init()
{
    m_ui = new TUiFixture;
    m_folder = &m_ui->folder;
    m_dialogs = &m_ui->dialogs;
    m_files = new TFileAnswers;
    m_editor = new TfrmDizionario;
    m_archive = m_folder->Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(m_archive, {MakeCard({QStringLiteral("Travel Guide"), QStringLiteral("Viaggi"), QString(),
                                       QStringLiteral("01/01/2025"),
                                       QStringLiteral("I want you to act as a travel guide, in Milano or Roma.\r\n"),
                                       QStringLiteral("Guida"), QString(), QStringLiteral("S\u00EC")})});
    m_editor->OpenArchive({m_archive, QStringLiteral("Prompt")});
}

void TestImportFlow::cleanup()
{
    SetDialogRunner({});
    delete m_editor;
    delete m_files;
    delete m_ui;
}

void TestImportFlow::buttonAndKeys()
{
    auto *button = m_editor->findChild<TPictureButton *>(QStringLiteral("cmdImporta"));
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Importa schede"));
    QCOMPARE(button->accessibleDescription(), QStringLiteral("Importa nell'archivio le schede di un file CSV o JSON."));
    QVERIFY(button->toolTip().startsWith(button->accessibleDescription()));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);

    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    SaveShot(m_editor, QStringLiteral("import-editor-button"));
    QSignalSpy asked(m_editor, &TfrmDizionario::importRequested);
    QTest::keyClick(m_editor, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(asked.count(), 1);
    button->click();
    QCOMPARE(asked.count(), 2);
    QVERIFY(m_files->asked.isEmpty());
}

void TestImportFlow::coordinatorRunsTheFlow()
{
    // The editor says what the user chose; the coordinator runs the import on its archive.
    delete m_editor;
    m_editor = nullptr;
    TCoordinator windows;
    TfrmDizionario *editor = windows.frmDizionario();
    editor->OpenArchive({m_archive, QStringLiteral("Prompt")});
    m_files->open = Fixture("act_prompt.csv");
    const QStringList run = DialogsRunBy([editor] { Find<TPictureButton>(editor, "cmdImporta")->click(); });
    QCOMPARE(m_files->asked, QStringList{ImportDialogCaption() + QLatin1Char('|') + ImportDialogFilter()});
    QCOMPARE(run, QStringList{QStringLiteral("frmImporta")});
}

void TestImportFlow::actPromptListThroughThePreview()
{
    m_files->open = Fixture("act_prompt.csv");
    QStringList seen;
    SetDialogRunner([&seen](QDialog &dialog) {
        auto *preview = qobject_cast<TfrmImporta *>(&dialog);
        QVERIFY(preview);
        preview->show();
        SaveShot(preview, QStringLiteral("import-preview-act-prompt"));
        seen << preview->findChild<QLabel *>(QStringLiteral("lblFile"))->text()
             << preview->findChild<QLabel *>(QStringLiteral("lblRiepilogo"))->text()
             << preview->findChild<QPlainTextEdit *>(QStringLiteral("txtDettagli"))->toPlainText();
        auto *duplicates = preview->findChild<QCheckBox *>(QStringLiteral("chkDuplicati"));
        QCOMPARE(duplicates->text(), QStringLiteral("Importa anche i duplicati"));
        QVERIFY(duplicates->isEnabled());
        QVERIFY(!duplicates->isChecked());
        preview->findChild<QPushButton *>(QStringLiteral("btnImporta"))->click();
        QVERIFY(!preview->isVisible());
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 2);

    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0], QStringLiteral("act_prompt.csv: CSV, UTF-8, separatore virgola"));
    QVERIFY2(seen[1].startsWith(QStringLiteral("Schede che saranno aggiunte all'archivio: 2\n"
                                               "Duplicati di schede gi\u00E0 presenti: 1 (saranno saltati)\n")),
             qPrintable(seen[1]));
    QVERIFY2(seen[1].contains(QStringLiteral("segnate come da completare: 2")), qPrintable(seen[1]));
    QVERIFY2(seen[2].contains(QStringLiteral("Riga 5: Travel Guide (come la scheda 1 dell'archivio)")),
             qPrintable(seen[2]));

    QCOMPARE(m_dialogs->shown, (QList<QPair<QString, QString>>{
                                   {QStringLiteral("information"),
                                    QStringLiteral("Importate 2 schede, 1 duplicato saltato, 0 righe scartate.")}}));
    QCOMPARE(CardCount(m_archive), 3);
    const TScheda second = ReadCard(m_archive, 2);
    QCOMPARE(DecodeField(second.Parola), QStringLiteral("Linux Terminal"));
    QCOMPARE(DecodeField(second.Completato), QStringLiteral("No"));
    QVERIFY(DecodeField(second.Spiegazione).contains(QStringLiteral("should show.\r\nReply only")));
}

void TestImportFlow::spreadsheetWithAccents()
{
    m_files->open = Fixture("spreadsheet_cp1252.csv");
    QString summary;
    SetDialogRunner([&summary](QDialog &dialog) {
        dialog.show();
        SaveShot(&dialog, QStringLiteral("import-preview-spreadsheet"));
        summary = dialog.findChild<QLabel *>(QStringLiteral("lblRiepilogo"))->text();
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("chkDuplicati"))->isEnabled());
        dialog.findChild<QPushButton *>(QStringLiteral("btnImporta"))->click();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 3);
    QVERIFY2(summary.startsWith(QStringLiteral("Schede che saranno aggiunte all'archivio: 3\n")), qPrintable(summary));
    const TScheda first = ReadCard(m_archive, 2);
    QCOMPARE(DecodeField(first.Parola), QStringLiteral("Riassunto perch\u00E9 breve"));
    QCOMPARE(DecodeField(first.Creatore), QStringLiteral("Jos\u00E9 Nu\u00F1ez"));
    QCOMPARE(DecodeField(first.Completato), QStringLiteral("S\u00EC"));
    const TScheda third = ReadCard(m_archive, 4);
    QCOMPARE(DecodeField(third.Parola), QStringLiteral("Prezzi \u20AC e \u201Cvirgolette\u201D"));
}

void TestImportFlow::duplicatesOnlyWhenTicked()
{
    m_files->open = Fixture("act_prompt.csv");
    QStringList summaries;
    SetDialogRunner([&summaries](QDialog &dialog) {
        auto *summary = dialog.findChild<QLabel *>(QStringLiteral("lblRiepilogo"));
        summaries << summary->text();
        dialog.findChild<QCheckBox *>(QStringLiteral("chkDuplicati"))->click();
        summaries << summary->text();
        QCOMPARE(summary->accessibleName(), summary->text());
        dialog.findChild<QPushButton *>(QStringLiteral("btnImporta"))->click();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 3);
    QVERIFY(summaries[0].contains(QStringLiteral("aggiunte all'archivio: 2\n")));
    QVERIFY(summaries[1].contains(QStringLiteral("aggiunte all'archivio: 3\n")));
    QVERIFY(summaries[1].contains(QStringLiteral("presenti: 1 (saranno importati)")));
    QCOMPARE(m_dialogs->LastText(), QStringLiteral("Importate 3 schede, 0 duplicati saltati, 0 righe scartate."));
    QCOMPARE(CardCount(m_archive), 4);
}

void TestImportFlow::cancelAddsNothing()
{
    m_files->open = Fixture("act_prompt.csv");
    const QByteArray before = ReadBytes(m_archive);
    SetDialogRunner([](QDialog &dialog) {
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->text(), QStringLiteral("Annulla"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->click();
    });
    QCOMPARE(RunImportFlow(m_editor, m_archive), 0);
    QCOMPARE(ReadBytes(m_archive), before);
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestImportFlow::fileDialogClosedAddsNothing()
{
    QStringList run = DialogsRunBy([this] { QCOMPARE(RunImportFlow(m_editor, m_archive), 0); });
    QVERIFY(run.isEmpty());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestImportFlow::unusableFileIsReported()
{
    const QString file = m_folder->Path(QStringLiteral("senza_titoli.csv"));
    WriteBytes(file, "Categoria;Scopo\r\nx;y\r\n");
    m_files->open = file;
    const QStringList run = DialogsRunBy([this] { RunImportFlow(m_editor, m_archive); });
    QVERIFY(run.isEmpty());
    QCOMPARE(m_dialogs->LastKind(), QStringLiteral("warning"));
    QVERIFY(m_dialogs->LastText().startsWith(QStringLiteral("Il file non ha una colonna per il titolo")));
    QCOMPARE(CardCount(m_archive), 1);
}

void TestImportFlow::failurePartWayIsReported()
{
    m_files->open = Fixture("spreadsheet_cp1252.csv");
    std::optional<TFileSizeLimit> limit;
    SetDialogRunner([&limit](QDialog &dialog) {
        // Room for one more card and a half: the second stops the import.
        limit.emplace(rlim_t(kCardSize) * 2 + kCardSize / 2);
        dialog.findChild<QPushButton *>(QStringLiteral("btnImporta"))->click();
    });
    const int added = RunImportFlow(m_editor, m_archive);
    limit.reset();
    QCOMPARE(added, 1);
    QCOMPARE(ReadBytes(m_archive).size(), qsizetype(2) * kCardSize);
    QCOMPARE(m_dialogs->LastKind(), QStringLiteral("plain"));
    QVERIFY2(m_dialogs->LastText().startsWith(QStringLiteral("Attenzione: l'importazione si \u00E8 interrotta dopo "
                                                             "aver aggiunto all'archivio 1 scheda completa.")),
             qPrintable(m_dialogs->LastText()));
}

void TestImportFlow::previewGuide()
{
    m_files->open = Fixture("act_prompt.csv");
    QStringList titles;
    SetDialogRunner([&titles](QDialog &dialog) {
        if (auto *guide = qobject_cast<TfrmGuida *>(&dialog)) {
            titles << Find<QLabel>(guide, "lblTitolo")->text();
            return;
        }
        dialog.findChild<QToolButton *>(QStringLiteral("cmdGuida"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->click();
    });
    RunImportFlow(m_editor, m_archive);
    QCOMPARE(titles, QStringList{QStringLiteral("Importazione ed esportazione in altri formati")});
}

QTEST_MAIN(TestImportFlow)
#include "tst_importflow.moc"
