/*
 * Checks the window that lists the earlier versions of a card and can bring one back into the
 * editor. Versions come from two sources: whole copies of the archive, and journals in which each
 * save keeps the text it replaced. The tests write an archive and its copies to disk, move the
 * editor to card 2, open the history and drive it from a callback while it is open. The order
 * matters: files first, then the card, then the window. Several tests then compare the files on
 * disk with the fields on screen, since restoring may change only the fields.
 */
#include "UiFixtures.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "backup/Journals.h"
#include "base/ProgramFolder.h"
#include "program/Coordinator.h"
#include "storage/VersionJournal.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/shell/WindowFlow.h"
#include "ui/widgets/Memo.h"

#include <QDir>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Must match the file name in Path(), because the folder and the names of the copies are built
// from it.
const QString kArchive = QStringLiteral("Prompt");
// A fixed time from which the copies count back, one hour each, so the expected rows do not depend
// on when the test runs.
const QDateTime kNewest(QDate(2026, 3, 15), QTime(18, 0, 0));
// The whole sentence shown in place of the counts when there is neither a save nor a copy.
const QString kNoVersions = QStringLiteral(
    "Non ci sono ancora versioni precedenti di questa scheda: da ora ogni salvataggio conserva qui il testo che "
    "sostituisce, e il programma crea una copia di sicurezza dell'archivio prima della prima modifica di ogni "
    "sessione di lavoro.");

// Card 2 with its prompt; the cards around it never change.
QList<TCard> Archive(const QString &prompt, int cards = 3)
{
    QList<TCard> list;
    // Cards count from 1 and the list from 0, so card 2 is at index 1. With cards = 1 the archive
    // has no card 2 at all, whatever the prompt.
    for (int n = 1; n <= cards; ++n) {
        const bool ours = n == 2;
        list << MakeCard({ours ? QStringLiteral("Articolo") : QStringLiteral("Altra %1").arg(n),
                          QStringLiteral("Scrittura"), QStringLiteral("Marta"), QStringLiteral("02/03/2026"),
                          ours ? prompt : QStringLiteral("Altro testo\r\n"), QStringLiteral("Bozze"), QString(),
                          QStringLiteral("No")});
    }
    return list;
}

// Three steps of one text. From the first to the second "breve" becomes "lungo" and "italiano"
// comes in; from the second to the third only "allegro" becomes "serio". The tests on differences
// rely on these words.
const QString kFirst = QStringLiteral("Scrivi un articolo breve sul caff\u00E8.\r\nUsa un tono allegro.\r\n");
const QString kSecond = QStringLiteral("Scrivi un articolo lungo sul caff\u00E8 italiano.\r\nUsa un tono allegro.\r\n");
const QString kThird = QStringLiteral("Scrivi un articolo lungo sul caff\u00E8 italiano.\r\nUsa un tono serio.\r\n");

// A copy's time as the rows show it, to the minute.
QString Time(int index)
{
    // Index 0 gives 15/03/2026 18:00, index 1 gives 17:00 and index 4 gives 14:00, the same steps
    // MakeArchive uses to name the copies.
    return kNewest.addSecs(-3600 * index).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QStringList Rows(const QTableWidget *table)
{
    // Reads the first column only, from top to bottom, which is the order the window shows.
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text();
    return rows;
}

// How a row names a save made at ms.
QString SavedRow(qint64 ms, bool elsewhere = false)
{
    // Journals hold milliseconds since the epoch while the rows show local time to the minute, so
    // two saves within the same minute get the same text.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    return QStringLiteral("Salvata il %1 alle %2")
               .arg(time.toString(QStringLiteral("dd/MM/yyyy")), time.toString(QStringLiteral("HH:mm"))) +
           (elsewhere ? QStringLiteral(" su un altro computer") : QString());
}

} // namespace

// Each test gets its own program and editor from init. The helpers below contain checks too, but a
// failed check leaves only the helper, and the calling test runs on after it is recorded.
class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buttonBesideTheImportButton();
    void disabledOnANewCard();
    void versionsNewestFirst_data();
    void versionsNewestFirst();
    void differencesBesideTheVersionAbove();
    void restoreFillsTheFieldsAndSavesNothing();
    void noCopiesYet();
    void everySaveOfARunIsListed();
    void savesOfOtherComputersAndConflictCopies();
    void refusedJournalWarnsOnceAndSaves();
    void escapeAndCloseButtonClose_data();
    void escapeAndCloseButtonClose();
    void everyControlHasAName();

private:
    // The archive as saved (card 2 holding saved) and its copies from the newest.
    void MakeArchive(const QString &saved, const QStringList &copies);
    void ShowCardTwo();
    // Puts prompt into the editor's field and saves the card on screen.
    void SavePrompt(const QString &prompt);
    QString JournalPath() const
    {
        // This computer's own journal, which lies in the same folder as the copies. The name is
        // appended directly, so CopyFolder has to end with a separator.
        return CopyFolder(ProgramFolder(), kArchive) + JournalFileName(VersionJournal::MachineId());
    }
    // Presses the history button and runs drive in the window while it is open.
    void RunHistory(const std::function<void(QDialog &)> &drive);
    // Needs m_app, so it can be used only between init and cleanup.
    QString Path() const { return m_app->folder.Path(QStringLiteral("Prompt.gpt")); }

    TAppFixture *m_app = nullptr;
    // Fetched anew in every init and not deleted here.
    TCardEditorWindow *m_editor = nullptr;
};

void TestHistoryWindow::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    // The archive is opened before any test has written it. The tests write the file afterwards
    // and then move to a card, which brings the new content on screen.
    m_editor->OpenArchive({Path(), kArchive});
    // A maximized window would not keep the geometry set next, and one test compares exact
    // positions.
    m_editor->setWindowState(Qt::WindowNoState);
    m_editor->setGeometry(0, 0, 1016, 713);
    m_editor->show();
    m_editor->activateWindow();
    // The Ctrl+H shortcut reaches the editor only while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
}

void TestHistoryWindow::cleanup()
{
    // Dropped before the program goes, so no runner that refers to a finished test's variables can
    // be called.
    SetDialogRunner({});
    delete m_app;
    m_app = nullptr;
}

// Writes no journal, so the window counts 0 saves until a test saves or adds entries itself. The
// folder is made even for an empty list of copies, because a test may still put journals in it.
void TestHistoryWindow::MakeArchive(const QString &saved, const QStringList &copies)
{
    WriteArchive(Path(), Archive(saved));
    const QString folder = CopyFolder(ProgramFolder(), kArchive);
    QVERIFY(QDir().mkpath(folder));
    // The first text is the newest copy and each following one is an hour older.
    for (int i = 0; i < copies.size(); ++i) {
        const QString name = CopyFileName(kArchive, kNewest.addSecs(-3600 * i));
        // An empty text stands for a copy taken when the archive had one card.
        WriteArchive(folder + name, copies.at(i).isEmpty() ? Archive(QString(), 1) : Archive(copies.at(i)));
    }
}

// Goes through the first card because the editor may be showing a new card, which has no place in
// the archive to step from.
void TestHistoryWindow::ShowCardTwo()
{
    Find<QAbstractButton>(m_editor, "cmdFirst")->click();
    Find<QAbstractButton>(m_editor, "cmdNext")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
}

// Goes through the field and the button, as a user would, so the save also leaves its copy and
// journal entry.
void TestHistoryWindow::SavePrompt(const QString &prompt)
{
    Find<TMemo>(m_editor, "txtPrompt")->SetText(prompt);
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    // Confirms the save went through: the fields and the stored card agree again.
    QVERIFY(!m_editor->CardChanged());
}

// The click returns only after the window has been driven and closed, so a test can check the
// editor straight after this call.
void TestHistoryWindow::RunHistory(const std::function<void(QDialog &)> &drive)
{
    int runs = 0;
    SetDialogRunner([&](QDialog &dialog) {
        ++runs;
        QCOMPARE(dialog.objectName(), QStringLiteral("frmHistory"));
        QCOMPARE(dialog.parentWidget(), static_cast<QWidget *>(m_editor));
        QVERIFY(dialog.isModal());
        dialog.show();
        // Waits until the window is really on screen, which the screenshots and key presses need.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        drive(dialog);
        // A callback may close the window itself, by restoring or by pressing Escape; otherwise it
        // is closed here.
        if (dialog.isVisible())
            Find<QAbstractButton>(&dialog, "btnClose")->click();
        QVERIFY(!dialog.isVisible());
    });
    Find<QAbstractButton>(m_editor, "cmdHistory")->click();
    SetDialogRunner({});
    // Exactly one window. A disabled history button ignores the click, and then the callback's
    // checks would silently not run; this count catches that.
    QCOMPARE(runs, 1);
}

void TestHistoryWindow::buttonBesideTheImportButton()
{
    auto *history = Find<QToolButton>(m_editor, "cmdHistory");
    auto *import = Find<QToolButton>(m_editor, "cmdImport");
    QCOMPARE(history->parentWidget(), import->parentWidget());
    QCOMPARE(history->geometry().center().y(), import->geometry().center().y());
    // QRect::right() is the last pixel inside, here 3 + 30 - 1 = 32, so the history button has to
    // start between 33 and 41.
    QVERIFY(history->x() > import->geometry().right() && history->x() - import->geometry().right() < 10);
    QCOMPARE(history->size(), import->size());
    // The name strip's own controls stay where they were.
    QCOMPARE(Find<QLabel>(m_editor, "lblName")->geometry(), QRect(44, 2, 878, 30));
    QCOMPARE(import->geometry(), QRect(3, 2, 30, 30));
    QCOMPARE(history->accessibleName(), QStringLiteral("Cronologia"));
    QVERIFY(history->accessibleDescription().contains(QStringLiteral("versioni precedenti")));
    QVERIFY(history->toolTip().contains(QStringLiteral("copie di sicurezza")));
    QVERIFY(history->toolTip().contains(QStringLiteral("Ctrl+H")));
    QVERIFY(!history->icon().isNull());
    QCOMPARE(history->cursor().shape(), Qt::PointingHandCursor);
    // The button can be reached with the Tab key, not just with the mouse.
    QVERIFY(history->focusPolicy() & Qt::TabFocus);
}

// A new card has no place in the archive, so it has no history. Both ways in are tried each time,
// the button and Ctrl+H, because the shortcut could still work while the button is disabled.
void TestHistoryWindow::disabledOnANewCard()
{
    MakeArchive(kSecond, {kFirst});
    auto *history = Find<QToolButton>(m_editor, "cmdHistory");
    // After init the editor shows a new card, and a file full of versions on disk must not change
    // that.
    QVERIFY(!history->isEnabled());
    QCOMPARE(DialogsRunBy([] { QTest::keyClick(Windows().Get<TCardEditorWindow>(), Qt::Key_H, Qt::ControlModifier); }),
             QStringList());
    ShowCardTwo();
    QVERIFY(history->isEnabled());
    SaveShot(m_editor, QStringLiteral("editor-history"));
    QCOMPARE(DialogsRunBy([] { QTest::keyClick(Windows().Get<TCardEditorWindow>(), Qt::Key_H, Qt::ControlModifier); }),
             QStringList{QStringLiteral("frmHistory")});
    Find<QAbstractButton>(m_editor, "cmdNew")->click();
    QVERIFY(!history->isEnabled());
    QCOMPARE(DialogsRunBy([] { QTest::keyClick(Windows().Get<TCardEditorWindow>(), Qt::Key_H, Qt::ControlModifier); }),
             QStringList());
    // Saved, the new card has a number and a history.
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("Nuova"));
    Find<QLineEdit>(m_editor, "txtCategory")->setText(QStringLiteral("Prove"));
    Find<TMemo>(m_editor, "txtPrompt")->SetText(QStringLiteral("Testo\r\n"));
    Find<QLineEdit>(m_editor, "txtPurpose")->setText(QStringLiteral("Scopo"));
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    // The archive held three cards, so the saved one becomes the fourth.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("4"));
    QVERIFY(history->isEnabled());
}

void TestHistoryWindow::versionsNewestFirst_data()
{
    QTest::addColumn<QString>("onScreen"); // empty: left as shown
    QTest::addColumn<QStringList>("expected");
    // Copies with the same text make one row, named after the oldest of them. Copies 0 and 1 both
    // hold the second text and appear as copy 1. Copies 2 and 4 hold the first text and appear as
    // copy 4, because copy 3, which lacks card 2, does not split them.
    QTest::newRow("card as shown") << QString()
                                   << QStringList{"Salvata", "Copia del " + Time(1), "Copia del " + Time(4)};
    // Changed fields add a row at the top and leave the others alone.
    QTest::newRow("card changed on screen")
        << QStringLiteral("Un altro testo.\r\n")
        << QStringList{"Sullo schermo (non salvata)", "Salvata", "Copia del " + Time(1), "Copia del " + Time(4)};
}

void TestHistoryWindow::versionsNewestFirst()
{
    QFETCH(QString, onScreen);
    QFETCH(QStringList, expected);
    // Two changes; the copy in the middle (index 3) predates card 2.
    MakeArchive(kThird, {kSecond, kSecond, kFirst, QString(), kFirst});
    ShowCardTwo();
    if (!onScreen.isEmpty())
        Find<TMemo>(m_editor, "txtPrompt")->SetText(onScreen);
    RunHistory([&](QDialog &dialog) {
        auto *list = Find<QTableWidget>(&dialog, "lstVersions");
        QCOMPARE(Rows(list), expected);
        // Counts all the copies found, including the repeated ones and the one without card 2, so
        // it can exceed the number of rows.
        QCOMPARE(Find<QLabel>(&dialog, "lblCopies")->text(), QStringLiteral("Versioni da 0 salvataggi e 5 copie"));
        QVERIFY(Find<QLabel>(&dialog, "lblCard")->text().startsWith(QStringLiteral("Scheda n. 2")));
        if (!onScreen.isEmpty())
            SaveShot(&dialog, QStringLiteral("history-not-saved"));
    });
}

// Rows here are the stored card, the newest copy and the older copy. Choosing one compares it with
// the row above, so the marks tell what changed on the way to the next version.
void TestHistoryWindow::differencesBesideTheVersionAbove()
{
    MakeArchive(kThird, {kSecond, kFirst});
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        auto *list = Find<QTableWidget>(&dialog, "lstVersions");
        auto *label = Find<QLabel>(&dialog, "lblComparison");
        auto *differences = Find<QTextBrowser>(&dialog, "txtDifferences");
        // The stored card is the newest: nothing above it.
        list->selectRow(0);
        QVERIFY(label->text().contains(QStringLiteral("pi\u00F9 recente")));
        // With nothing to compare, no word may be marked as added.
        QVERIFY(!differences->accessibleDescription().contains(QStringLiteral("aggiunto:")));
        // The newest copy beside the stored card: "allegro" became "serio".
        list->selectRow(1);
        QCOMPARE(label->text(), QStringLiteral("A sinistra la versione scelta, Copia del %1; a destra quella "
                                               "elencata sopra, Salvata.")
                                    .arg(Time(0)));
        // The accessible description carries the comparison as plain words, so its content can be
        // checked without reading the layout.
        QString spoken = differences->accessibleDescription();
        QVERIFY2(spoken.contains(QStringLiteral("Testo prompt, cambiato: Scrivi un articolo lungo sul caff\u00E8 "
                                                "italiano. Usa un tono [tolto: allegro.] [aggiunto: serio.]")),
                 qPrintable(spoken));
        // Fields that did not change are given too, without marks.
        QVERIFY(spoken.contains(QStringLiteral("Titolo: Articolo")));
        const QString html = differences->toHtml();
        // The same marks must be there for the eye: struck-out text and both colours, so colour is
        // not the only sign.
        QVERIFY(html.contains(QStringLiteral("line-through")));
        QVERIFY(html.contains(QStringLiteral("#c6efce")));
        QVERIFY(html.contains(QStringLiteral("#ffc7ce")));
        // The oldest beside the newest copy.
        list->selectRow(2);
        spoken = differences->accessibleDescription();
        // The same change can be grouped in two ways around the repeated word, and either is
        // accepted.
        QVERIFY2(spoken.contains(QStringLiteral("[tolto: breve] [aggiunto: lungo] sul caff\u00E8 [aggiunto: "
                                                "italiano.] [tolto: caff\u00E8.]")) ||
                     spoken.contains(QStringLiteral("[tolto: breve] [aggiunto: lungo] sul [tolto: caff\u00E8.] "
                                                    "[aggiunto: caff\u00E8 italiano.]")),
                 qPrintable(spoken));
        SaveShot(&dialog, QStringLiteral("history"));
    });
}

// Restoring only fills the fields; the archive changes when the user saves. The test takes the
// bytes of the file and the list of copies beforehand to prove it.
void TestHistoryWindow::restoreFillsTheFieldsAndSavesNothing()
{
    MakeArchive(kThird, {kSecond, kFirst});
    ShowCardTwo();
    const QByteArray before = ReadBytes(Path());
    const QStringList copiesBefore = QDir(CopyFolder(ProgramFolder(), kArchive)).entryList(QDir::Files);
    m_app->dialogs.Clear();
    RunHistory([&](QDialog &dialog) {
        // Row 2 is the older copy, which holds the first text.
        Find<QTableWidget>(&dialog, "lstVersions")->selectRow(2);
        auto *restore = Find<QAbstractButton>(&dialog, "btnRestore");
        QVERIFY(restore->isEnabled());
        QCOMPARE(restore->text(), QStringLiteral("Ripristina questa versione"));
        restore->click();
        // The restore button closes the window by itself.
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), kFirst);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Articolo"));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    // Nothing written, copied or said.
    QCOMPARE(ReadBytes(Path()), before);
    QCOMPARE(QDir(CopyFolder(ProgramFolder(), kArchive)).entryList(QDir::Files), copiesBefore);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    // The fields now hold the first text and the archive still the third, so the editor must treat
    // the card as edited.
    QVERIFY(m_editor->CardChanged());

    // The history now starts from the fields brought back.
    RunHistory([&](QDialog &dialog) {
        QCOMPARE(Find<QTableWidget>(&dialog, "lstVersions")->item(0, 0)->text(),
                 QStringLiteral("Sullo schermo (non salvata)"));
    });
    // Saved as any edit is.
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    TCard stored;
    // Cards are stored one after another at a fixed size, so card 2 starts kCardSize bytes in.
    std::memcpy(&stored, ReadBytes(Path()).constData() + kCardSize, sizeof stored);
    QCOMPARE(DecodeField(stored.prompt), kFirst);
    QVERIFY(!m_editor->CardChanged());
}

void TestHistoryWindow::noCopiesYet()
{
    // Writes just the archive, so there is not even a folder for copies.
    WriteArchive(Path(), Archive(kFirst));
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        QCOMPARE(Rows(Find<QTableWidget>(&dialog, "lstVersions")), QStringList{"Salvata"});
        auto *copies = Find<QLabel>(&dialog, "lblCopies");
        QCOMPARE(copies->text(), kNoVersions);
        // A screen reader gets the same sentence as the eye.
        QCOMPARE(copies->accessibleName(), kNoVersions);
        SaveShot(&dialog, QStringLiteral("history-without-copies"));
        // The stored card is what the fields show: nothing to bring back.
        QVERIFY(!Find<QAbstractButton>(&dialog, "btnRestore")->isEnabled());
    });
}

// The first save of a run also copies the archive as it was, so the first text survives twice, in
// that copy and in the journal. After the third save the versions are, from the newest: first
// text, third, second, first.
void TestHistoryWindow::everySaveOfARunIsListed()
{
    // One run: two saves, the oldest brought back and saved again.
    WriteArchive(Path(), Archive(kFirst));
    ShowCardTwo();
    SavePrompt(kSecond);
    SavePrompt(kThird);
    RunHistory([&](QDialog &dialog) {
        auto *list = Find<QTableWidget>(&dialog, "lstVersions");
        QCOMPARE(list->rowCount(), 3);
        // Only the beginning is compared, because the copy was made during the test and its time
        // is not known beforehand.
        QCOMPARE(list->item(2, 0)->text().left(9), QStringLiteral("Copia del"));
        list->selectRow(2);
        Find<QAbstractButton>(&dialog, "btnRestore")->click();
    });
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), kFirst);
    // Stores the text just brought back, which makes the oldest version the newest as well.
    SavePrompt(kFirst);

    const QList<TJournalEntry> saves = VersionJournal::Read(JournalPath());
    QCOMPARE(saves.size(), 3);
    const QList<QString> replaced = {kFirst, kSecond, kThird};
    // The journal runs from oldest to newest, and each entry holds the text its save replaced, not
    // the one it wrote.
    for (int i = 0; i < saves.size(); ++i) {
        QCOMPARE(saves.at(i).card, 2);
        QCOMPARE(DecodeField(saves.at(i).replaced.prompt), replaced.at(i));
    }
    const QString copyRow = QStringLiteral("Copia del ") +
                            CopiesOfArchive(Path()).first().time.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    RunHistory([&](QDialog &dialog) {
        auto *list = Find<QTableWidget>(&dialog, "lstVersions");
        // A version is named after the save that wrote it, which is the entry after the one that
        // keeps its text: the stored card takes entry 2, the third text entry 1, the second text
        // entry 0. The very first text was written by no recorded save, so it goes by its copy.
        QCOMPARE(Rows(list), (QStringList{SavedRow(saves.at(2).savedAtMs), SavedRow(saves.at(1).savedAtMs),
                                          SavedRow(saves.at(0).savedAtMs), copyRow}));
        QCOMPARE(Find<QLabel>(&dialog, "lblCopies")->text(), QStringLiteral("Versioni da 3 salvataggi e 1 copia"));
        QVERIFY2(list->item(0, 0)->toolTip().startsWith(QStringLiteral("Il testo che l'archivio contiene ora, "
                                                                       "salvato il ")),
                 qPrintable(list->item(0, 0)->toolTip()));
        QVERIFY(list->item(0, 0)->toolTip().endsWith(QStringLiteral(" su questo computer.")));
        // Each save's own text, the first one included: the words the chosen
        // version has and the one above it lacks.
        const QStringList own = {QString(), QStringLiteral("[tolto: serio.]"),
                                 QStringLiteral("[tolto: allegro.] [aggiunto: serio.]"),
                                 QStringLiteral("[tolto: breve] [aggiunto: lungo]")};
        // Starts at 1 because the top row has nothing above it; the empty first element just keeps
        // the list in step with the rows.
        for (int row = 1; row < own.size(); ++row) {
            list->selectRow(row);
            QVERIFY2(Find<QLabel>(&dialog, "lblComparison")->text().contains(Rows(list).at(row)),
                     qPrintable(Find<QLabel>(&dialog, "lblComparison")->text()));
            const QString spoken = Find<QTextBrowser>(&dialog, "txtDifferences")->accessibleDescription();
            QVERIFY2(spoken.contains(own.at(row)), qPrintable(spoken));
        }
        list->selectRow(2);
        SaveShot(&dialog, QStringLiteral("history-saves"));
    });
}

// Journals from other computers count as history too, including a second file that a sync tool
// left beside the first under a changed name.
void TestHistoryWindow::savesOfOtherComputersAndConflictCopies()
{
    MakeArchive(kThird, {});
    // Flipping some bits always gives an id different from this computer's.
    const quint64 other = VersionJournal::MachineId() ^ 0x5A5A;
    const QString folder = CopyFolder(ProgramFolder(), kArchive);
    TJournalEntry first;
    first.card = 2;
    first.machineId = other;
    first.savedAtMs = kNewest.toMSecsSinceEpoch();
    // The first save replaced the first text, and the second, an hour later, replaced the second
    // text; the third is what the archive holds now.
    first.replaced = Archive(kFirst).at(1);
    VersionJournal::Append(folder + JournalFileName(other), first);
    // The sync tool kept a second version of that journal beside it.
    TJournalEntry second = first;
    second.savedAtMs += 3600 * 1000;
    second.replaced = Archive(kSecond).at(1);
    // The id is written as 16 hexadecimal digits, padded with zeros.
    VersionJournal::Append(folder + QStringLiteral("cronologia %1.sync-conflict-20260315-190000-ABCDEFG.journal")
                                        .arg(other, 16, 16, QLatin1Char('0')),
                           second);
    // A compaction's leftover is no journal.
    QFile::copy(folder + JournalFileName(other),
                folder + QStringLiteral(".") + JournalFileName(other) + QStringLiteral(".1.abc.tmp"));
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        auto *list = Find<QTableWidget>(&dialog, "lstVersions");
        // The stored text was written by the 19:00 save and the second text by the 18:00 one.
        // Nothing recorded when the first text was written, only that it was replaced at 18:00, so
        // its row says "before".
        QCOMPARE(Rows(list), (QStringList{SavedRow(second.savedAtMs, true), SavedRow(first.savedAtMs, true),
                                          QStringLiteral("Salvata prima del %1 alle %2")
                                              .arg(kNewest.toString(QStringLiteral("dd/MM/yyyy")),
                                                   kNewest.toString(QStringLiteral("HH:mm")))}));
        QVERIFY(list->item(0, 0)->toolTip().endsWith(QStringLiteral(" su un altro computer.")));
        // Two entries from two files. Had the leftover file been read as well, its entry would
        // have raised the count.
        QCOMPARE(Find<QLabel>(&dialog, "lblCopies")->text(), QStringLiteral("Versioni da 2 salvataggi e 0 copie"));
        SaveShot(&dialog, QStringLiteral("history-other-computer"));
    });
}

// A journal that cannot be written must not stop the save: the user is warned and the card is
// stored anyway.
void TestHistoryWindow::refusedJournalWarnsOnceAndSaves()
{
    WriteArchive(Path(), Archive(kFirst));
    // A folder where the journal should be: no entry can go in.
    QVERIFY(QDir().mkpath(JournalPath()));
    ShowCardTwo();
    m_app->dialogs.Clear();
    SavePrompt(kSecond);
    // First the usual confirmation, then the warning.
    QCOMPARE(m_app->dialogs.shown.size(), 2);
    QCOMPARE(m_app->dialogs.shown.at(0).second,
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    // The reason in brackets depends on the system, so only the text around it is compared.
    QVERIFY2(m_app->dialogs.LastText().startsWith(QStringLiteral(
                 "Attenzione: non \u00E8 stato possibile conservare la versione precedente della scheda nella "
                 "cronologia (")),
             qPrintable(m_app->dialogs.LastText()));
    QVERIFY(m_app->dialogs.LastText().endsWith(QStringLiteral("). La scheda viene salvata comunque.")));
    // Said once in a run; the saves go on.
    m_app->dialogs.Clear();
    SavePrompt(kThird);
    // Just the confirmation this time, though the journal still cannot be written.
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    TCard stored;
    std::memcpy(&stored, ReadBytes(Path()).constData() + kCardSize, sizeof stored);
    // The save itself went through, warning or not.
    QCOMPARE(DecodeField(stored.prompt), kThird);
}

void TestHistoryWindow::escapeAndCloseButtonClose_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Chiudi") << false;
}

// Leaving the window either way must change nothing, even with an older version selected.
void TestHistoryWindow::escapeAndCloseButtonClose()
{
    QFETCH(bool, escape);
    MakeArchive(kThird, {kFirst});
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        // Selecting the older text first gives the check below its force: a close that restored
        // would leave the first text in the field.
        Find<QTableWidget>(&dialog, "lstVersions")->selectRow(1);
        // The key goes to the list, where the focus would be, so the list has to let Escape
        // through to the window.
        if (escape)
            QTest::keyClick(Find<QTableWidget>(&dialog, "lstVersions"), Qt::Key_Escape);
        else
            Find<QAbstractButton>(&dialog, "btnClose")->click();
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), kThird);
    QVERIFY(!m_editor->CardChanged());
}

void TestHistoryWindow::everyControlHasAName()
{
    MakeArchive(kThird, {kSecond, kFirst});
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Lumetra - Cronologia della scheda"));
        for (QWidget *control : dialog.findChildren<QWidget *>()) {
            // Looks only at what a keyboard user can land on: controls that take Tab and are shown
            // in this window.
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(&dialog))
                continue;
            // Among those, buttons, lists and the text view need a name of their own for a screen
            // reader; the object name in the message tells which one lacks it.
            if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QAbstractItemView *>(control) ||
                qobject_cast<QTextBrowser *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    });
}

// A main() of its own, so this file builds into a separate test program.
QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
