/*
 * Sets the card editor window against an archive file that the test also changes behind its back,
 * in the part of a second computer. After init, card 2 of three is on screen; a test then edits
 * the notes field, changes the file through WriteThere or a resize, and either calls CheckNow on
 * the follower or clicks a button. Results are read from the controls and the recorded messages,
 * and from the file itself through Notes. A dialog runner has to be installed before the click
 * that brings the conflict dialog up, and cleanup takes it away again.
 */
#include "UiFixtures.h"
#include "backup/BackupStore.h"
#include "backup/Journals.h"
#include "base/ProgramFolder.h"
#include "program/Coordinator.h"
#include "storage/ArchiveFile.h"
#include "storage/VersionJournal.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/shell/WindowFlow.h"
#include "ui/widgets/Memo.h"

#include <QTextBrowser>
#include <QtTest>

namespace {

// These texts are compared whole with the notice or the message, so a new wording in the window
// has to be copied here.
const QString kUpdatedHere = QStringLiteral("Scheda aggiornata: \u00E8 stata modificata su un altro computer.");
const QString kChangedThere = QStringLiteral(
    "Questa scheda \u00E8 stata modificata su un altro computer: al salvataggio potrai confrontare le due versioni.");
const QString kGoneThere =
    QStringLiteral("Questa scheda non \u00E8 pi\u00F9 nell'archivio: \u00E8 stato accorciato su un altro computer.");
const QString kSaved = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// The title and purpose carry k, while the notes stay empty unless given. Card(2) and Card(2,
// "Nota altrui") therefore differ in the notes alone, and that field tells whose version is on
// screen or in the file.
TCard Card(int k, const QString &notes = QString())
{
    return MakeCard({QStringLiteral("Titolo %1").arg(k), QStringLiteral("Categoria"), QStringLiteral("Marta"),
                     QStringLiteral("01/02/2026"), QStringLiteral("Scrivi un testo breve.\r\n"),
                     QStringLiteral("Scopo %1").arg(k), notes, QStringLiteral("No")});
}

} // namespace

// The card editor while another computer saves into the same archive: it
// follows the card on screen, and a save never overwrites what the other one
// saved without asking.
class TestCardEditorConflict : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void followsTheOtherComputer_data();
    void followsTheOtherComputer();
    void saveAsksWhichVersion_data();
    void saveAsksWhichVersion();
    void saveWithoutEditsShowsTheOtherCard();
    void shortenedArchiveKeepsMineAsANewCard();
    void leavingTheCardAsksToo_data();
    void leavingTheCardAsksToo();

private:
    // The other computer writes card k.
    void WriteThere(int k, const TCard &card);
    QString Notes(int k) const;
    QString Path() const { return m_app->folder.Path(QStringLiteral("Prompt.gpt")); }

    // Owned here: made in init and deleted in cleanup, so each data row has its own.
    TAppFixture *m_app = nullptr;
    // Fetched from Windows() after the fixture is made; this class does not delete it.
    TCardEditorWindow *m_editor = nullptr;
};

void TestCardEditorConflict::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    // The archive is written before it is opened, so the editor finds three cards there.
    WriteArchive(Path(), {Card(1), Card(2), Card(3)});
    m_editor->OpenArchive({Path(), QStringLiteral("Prompt")});
    // A maximised window would not keep the geometry set next, so the state is reset first.
    m_editor->setWindowState(Qt::WindowNoState);
    m_editor->setGeometry(0, 0, 1016, 713);
    m_editor->show();
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
    // First, then next: from whatever place the opening left, this goes to card 1 and on to card
    // 2.
    Find<QAbstractButton>(m_editor, "cmdFirst")->click();
    Find<QAbstractButton>(m_editor, "cmdNext")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    // Messages from the opening are dropped, so the counts in the tests start from zero.
    m_app->dialogs.Clear();
}

void TestCardEditorConflict::cleanup()
{
    // The runner's lambda refers to local variables of a test that has ended, so it must not stay
    // installed for the next one.
    SetDialogRunner({});
    delete m_app;
    m_app = nullptr;
}

// Writes through a TArchiveFile of its own and closes it before returning, so the change is in the
// file when the test goes on. Cards count from 1.
void TestCardEditorConflict::WriteThere(int k, const TCard &card)
{
    TArchiveFile file;
    file.OpenOrCreate(Path());
    file.WriteAt(k, card);
    file.Close();
}

QString TestCardEditorConflict::Notes(int k) const
{
    TArchiveFile file;
    file.OpenForReading(Path());
    // With two cards left in the file, asking for card 3 gives this marker, and the comparison
    // fails with a readable text instead of reading past the end.
    if (file.Count() < k)
        return QStringLiteral("(nessuna)");
    TCard card{};
    file.ReadAt(k, card);
    return DecodeField(card.notes);
}

void TestCardEditorConflict::followsTheOtherComputer_data()
{
    QTest::addColumn<QString>("there"); // what the other computer does
    QTest::addColumn<bool>("editing");  // unsaved edits here
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("notes"); // what the notes field shows afterwards
    QTest::newRow("card saved there") << "save" << false << kUpdatedHere << "Nota altrui";
    QTest::newRow("card saved there while editing here") << "save" << true << kChangedThere << "Mia nota";
    // Card 3 changes while card 2 is on screen, so neither a notice nor a new text may appear.
    QTest::newRow("another card saved there") << "other" << false << ""
                                              << "";
    // The file is cut to one card and no longer reaches card 2, whose notes were empty when it was
    // put on screen.
    QTest::newRow("archive shortened there") << "shorten" << false << kGoneThere << "";
}

void TestCardEditorConflict::followsTheOtherComputer()
{
    QFETCH(QString, there);
    QFETCH(bool, editing);
    QFETCH(QString, notice);
    QFETCH(QString, notes);
    // If the follower were not following, the row that expects silence would pass without showing
    // anything.
    QVERIFY(m_editor->Follower().IsFollowing());
    if (editing)
        Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("Mia nota"));
    if (there == QLatin1String("save"))
        WriteThere(2, Card(2, QStringLiteral("Nota altrui")));
    else if (there == QLatin1String("other"))
        WriteThere(3, Card(3, QStringLiteral("Nota altrui")));
    else
        QVERIFY(QFile::resize(Path(), kCardSize));
    // Checking at this point keeps the result independent of when the follower would look by
    // itself.
    m_editor->Follower().CheckNow();

    QCOMPARE(m_editor->Notice(), notice);
    auto *bar = Find<QLabel>(m_editor, "panInfo");
    // Where no notice is expected, the text of the bar is left open and Notice() alone has to be
    // empty.
    if (!notice.isEmpty())
        QCOMPARE(bar->text(), notice);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNotes")->text(), notes);
    // Taking over the other computer's card does not count as an edit here; text typed here still
    // does.
    QCOMPARE(m_editor->CardChanged(), editing);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    if (notice == kUpdatedHere)
        SaveShot(m_editor, QStringLiteral("editor-followed"));

    // The notice outlives the mouse over the controls, and goes with the card.
    QTest::mouseMove(Find<QWidget>(m_editor, "cmdSave"));
    QTest::mouseMove(Find<QWidget>(m_editor, "cmdNew"));
    QCOMPARE(m_editor->Notice(), notice);
    if (!notice.isEmpty())
        QCOMPARE(bar->text(), notice);
    // Card 2 was loaded with empty notes, so emptying the field undoes the edit and the step to
    // card 1 has no unsaved change to ask about.
    if (editing)
        Find<QLineEdit>(m_editor, "txtNotes")->setText(QString());
    Find<QAbstractButton>(m_editor, "cmdFirst")->click();
    QCOMPARE(m_editor->Notice(), QString());
}

void TestCardEditorConflict::saveAsksWhichVersion_data()
{
    QTest::addColumn<QString>("answer"); // a button of the window, or a key
    QTest::addColumn<QString>("stored"); // card 2's notes afterwards
    QTest::addColumn<QString>("shown");  // the notes field afterwards
    QTest::addColumn<QStringList>("messages");
    // Of the five answers, this one alone changes the file and brings the saved message.
    QTest::newRow("Salva la mia versione") << "btnSaveMine"
                                           << "Mia nota"
                                           << "Mia nota" << QStringList{kSaved};
    QTest::newRow("Usa la versione su disco") << "btnUseDisk"
                                              << "Nota altrui"
                                              << "Nota altrui" << QStringList();
    QTest::newRow("Annulla") << "btnCancel"
                             << "Nota altrui"
                             << "Mia nota" << QStringList();
    QTest::newRow("Esc") << "Escape"
                         << "Nota altrui"
                         << "Mia nota" << QStringList();
    // Return is pressed on the btnSaveMine button itself and must still end like Annulla, so a
    // stray Enter cannot overwrite the other card.
    QTest::newRow("Enter") << "Return"
                           << "Nota altrui"
                           << "Mia nota" << QStringList();
}

void TestCardEditorConflict::saveAsksWhichVersion()
{
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    // Both versions start from the same card with empty notes. CheckNow is not called, so the save
    // has to notice the change in the file.
    Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("Mia nota"));
    WriteThere(2, Card(2, QStringLiteral("Nota altrui")));

    QStringList asked;
    // A failed check in here returns from the lambda, not from the test function, but Qt Test
    // still records the failure.
    SetDialogRunner([&](QDialog &dialog) {
        asked << dialog.objectName();
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Lumetra - Scheda modificata altrove"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(Find<QLabel>(&dialog, "lblDisk")->text(), QStringLiteral("Su disco (altro computer)"));
        QCOMPARE(Find<QLabel>(&dialog, "lblScreen")->text(), QStringLiteral("Sullo schermo (le tue modifiche)"));
        // Each side marked against the card as it was put on screen.
        QVERIFY2(Find<QTextBrowser>(&dialog, "txtDisk")
                     ->accessibleDescription()
                     .contains(QStringLiteral("Note, cambiato: [aggiunto: Nota altrui]")),
                 qPrintable(Find<QTextBrowser>(&dialog, "txtDisk")->accessibleDescription()));
        QVERIFY(Find<QTextBrowser>(&dialog, "txtScreen")
                    ->accessibleDescription()
                    .contains(QStringLiteral("Note, cambiato: [aggiunto: Mia nota]")));
        QCOMPARE(Find<QAbstractButton>(&dialog, "btnSaveMine")->text(), QStringLiteral("Salva la mia versione"));
        QCOMPARE(Find<QAbstractButton>(&dialog, "btnUseDisk")->text(), QStringLiteral("Usa la versione su disco"));
        QCOMPARE(Find<QAbstractButton>(&dialog, "btnCancel")->text(), QStringLiteral("Annulla"));
        SaveShot(&dialog, QStringLiteral("card-conflict"));
        if (answer == QLatin1String("Escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (answer == QLatin1String("Return"))
            QTest::keyClick(Find<QWidget>(&dialog, "btnSaveMine"), Qt::Key_Return);
        else
            Find<QAbstractButton>(&dialog, answer.toLatin1().constData())->click();
        QVERIFY(!dialog.isVisible());
    });
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    // One entry means that the question came exactly once.
    QCOMPARE(asked, QStringList{QStringLiteral("frmCardConflict")});
    QCOMPARE(Notes(2), stored);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNotes")->text(), shown);
    QStringList said;
    for (const auto &message : m_app->dialogs.shown)
        said << message.second;
    QCOMPARE(said, messages);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    if (answer == QLatin1String("btnSaveMine")) {
        // The other computer's card is kept in the history.
        QStringList kept;
        // entry.replaced is the card a save displaced. Exactly one is expected, so the direct
        // write by WriteThere must not add an entry of its own.
        for (const QString &journal : JournalsIn(CopyFolder(ProgramFolder(), QStringLiteral("Prompt"))))
            for (const TJournalEntry &entry : VersionJournal::Read(journal))
                kept << DecodeField(entry.replaced.notes);
        QCOMPARE(kept, QStringList{QStringLiteral("Nota altrui")});
        QVERIFY(!m_editor->CardChanged());
    }
}

void TestCardEditorConflict::saveWithoutEditsShowsTheOtherCard()
{
    WriteThere(2, Card(2, QStringLiteral("Nota altrui")));
    int asked = 0;
    // This runner counts without answering; a question here would show in the count.
    SetDialogRunner([&](QDialog &) { ++asked; });
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    QCOMPARE(asked, 0);
    // With nothing typed here there is nothing to choose between: the file stays as the other
    // computer left it, and the screen takes it over.
    QCOMPARE(Notes(2), QStringLiteral("Nota altrui"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNotes")->text(), QStringLiteral("Nota altrui"));
    QCOMPARE(m_editor->Notice(), kUpdatedHere);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCardEditorConflict::shortenedArchiveKeepsMineAsANewCard()
{
    Find<QAbstractButton>(m_editor, "cmdLast")->click();
    Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("Mia nota"));
    // Card 3 is on screen when the file is cut to two cards. Saved as a new card it goes behind
    // card 2, and so gets the number 3 again.
    QVERIFY(QFile::resize(Path(), 2 * kCardSize));
    SetDialogRunner([&](QDialog &dialog) {
        QCOMPARE(Find<QTextBrowser>(&dialog, "txtDisk")->toPlainText(),
                 QStringLiteral("La scheda non \u00E8 pi\u00F9 nell'archivio"));
        // The disk holds no version to take, so that choice is disabled.
        QVERIFY(!Find<QAbstractButton>(&dialog, "btnUseDisk")->isEnabled());
        Find<QAbstractButton>(&dialog, "btnSaveMine")->click();
    });
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    QCOMPARE(Notes(3), QStringLiteral("Mia nota"));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("3"));
    QCOMPARE(m_app->dialogs.LastText(), QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."));
}

void TestCardEditorConflict::leavingTheCardAsksToo_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("position"); // after the step
    QTest::addColumn<QString>("stored");
    QTest::newRow("mine saved, the step goes on") << "btnSaveMine"
                                                  << "3"
                                                  << "Mia nota";
    QTest::newRow("the disk's taken, the step goes on") << "btnUseDisk"
                                                        << "3"
                                                        << "Nota altrui";
    QTest::newRow("cancelled, the step stops") << "btnCancel"
                                               << "2"
                                               << "Nota altrui";
}

void TestCardEditorConflict::leavingTheCardAsksToo()
{
    QFETCH(QString, answer);
    QFETCH(QString, position);
    QFETCH(QString, stored);
    Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("Mia nota"));
    WriteThere(2, Card(2, QStringLiteral("Nota altrui")));
    // Two questions follow the click on cmdNext: whether to save, answered Yes from this list, and
    // then which version, answered by the runner. Both answers have to be ready before the click.
    m_app->dialogs.threeWayAnswers = {TYesNoCancel::Yes};
    SetDialogRunner([&](QDialog &dialog) { Find<QAbstractButton>(&dialog, answer.toLatin1().constData())->click(); });
    Find<QAbstractButton>(m_editor, "cmdNext")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), position);
    QCOMPARE(Notes(2), stored);
    // The save message is for the save button and its keys only.
    for (const auto &message : m_app->dialogs.shown)
        QVERIFY2(message.first == QLatin1String("yesnocancel"), qPrintable(message.second));
}

QTEST_MAIN(TestCardEditorConflict)
#include "tst_cardeditor_conflict.moc"
