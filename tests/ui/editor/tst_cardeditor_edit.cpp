/*
 * Works the card editor window with clicks, keys and mouse moves, and checks the controls, the
 * recorded messages, the clipboard and the bytes of the archive file. After init the archive holds
 * three cards and the editor shows none of them, so a save appends; PutEditorOn or the navigation
 * buttons first bring up a stored card where a test needs one. Cards are fixed-size records, so
 * card k starts at byte (k - 1) * kCardSize and file checks can compare raw slices. Archive,
 * clock, lock and queued answers have to be set up before the click that meets them.
 */
#include "LockFileFixtures.h"
#include "UiFixtures.h"
#include "WriteFailure.h"
#include "backup/Backups.h"
#include "base/Settings.h"
#include "editor/EditorOps.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/review/CardSearchWindow.h"
#include "ui/shell/WindowFlow.h"

#include <QClipboard>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <optional>

namespace {

// Compared character for character with the recorded message, including the order of the \n and \r
// line ends.
const QString kAccessFailure =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di possedere i "
                   "privilegi di scrittura nella cartella di installazione del programma.");
const QString kInserted = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString kUpdated = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
// What the hint bar says in a fresh editor, before the mouse has crossed any background.
const QString kDesignText = QStringLiteral("Pronto per archiviare una nuova scheda...");
const QString kSaveHint = QStringLiteral("Salva la scheda corrente in archivio.");

// kYellow fills the line edit that has the focus and kAliceBlue the others; kSkyBlue is the border
// in both states.
const QColor kAliceBlue(0xF0, 0xF8, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kSkyBlue(0x87, 0xCE, 0xEB);

// The number goes into most fields, so a card that lands in the wrong place shows. The date puts a
// fixed 0 before n and is meant for one digit: Card(7) is dated 07/01/2025.
TCard Card(int n)
{
    return MakeCard({QStringLiteral("Titolo %1").arg(n), QStringLiteral("Categoria %1").arg(n),
                     QStringLiteral("Autore"), QStringLiteral("0%1/01/2025").arg(n),
                     QStringLiteral("Riga uno %1\r\nRiga due\r\n").arg(n), QStringLiteral("Scopo %1").arg(n),
                     QStringLiteral("Note %1").arg(n), QStringLiteral("No")});
}

// Lays the cards end to end as they lie in the archive file, giving the expected contents of a
// whole file.
QByteArray Bytes(const QList<TCard> &cards)
{
    QByteArray bytes;
    for (const TCard &card : cards)
        bytes += QByteArray(reinterpret_cast<const char *>(&card), kCardSize);
    return bytes;
}

// k counts from 1: CardAt(archive, 4) starts at 3 * kCardSize. If the file ends earlier, mid
// returns fewer bytes or none, so a comparison with a whole card fails.
QByteArray CardAt(const QByteArray &archive, int k)
{
    return archive.mid(qsizetype(k - 1) * kCardSize, kCardSize);
}

// The copy takes sizeof card bytes without looking at the length, so the caller has to pass a
// whole card.
TCard CardFromBytes(const QByteArray &bytes)
{
    TCard card;
    std::memcpy(&card, bytes.constData(), sizeof card);
    return card;
}

// The fill of an edit away from its text, and its border.
QColor FillOf(QWidget *edit)
{
    // Six pixels in from the right edge, at half height. The texts in these tests start at the
    // left and are short, so this pixel shows the fill and not a letter.
    return edit->grab().toImage().pixelColor(edit->width() - 6, edit->height() / 2);
}
QColor BorderOf(QWidget *edit)
{
    // The leftmost column, at half height, belongs to the border.
    return edit->grab().toImage().pixelColor(0, edit->height() / 2);
}

// A point of the window where the mouse is over piece itself, not over
// anything drawn above it.
std::optional<QPoint> BarePoint(QWidget *piece)
{
    QWidget *window = piece->window();
    // Points are tried row by row at 1, 4, 7 and so on in both directions, and the first bare one
    // is returned.
    for (int y = 1; y < piece->height(); y += 3) {
        for (int x = 1; x < piece->width(); x += 3) {
            const QPoint at = piece == window ? QPoint(x, y) : piece->mapTo(window, QPoint(x, y));
            QWidget *under = window->childAt(at);
            // childAt returns null where no child lies, and that point belongs to the window
            // itself. Without this case a search for the window's own bare ground would find
            // nothing.
            if ((under ? under : window) == piece)
                return at;
        }
    }
    // No tried point was bare, as happens for a piece that its children cover. Callers that
    // dereference the result without a check must name a piece with open ground.
    return std::nullopt;
}

void MoveMouseTo(QWidget *window, const QPoint &at)
{
    // The move goes through the window handle, so Qt itself finds the widget under the point and
    // produces the enter and leave events that the hints depend on.
    QTest::mouseMove(window->windowHandle(), at);
}

// Two steps, as a move to where the mouse already is reaches no widget.
void MoveMouseOnto(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    // For a centre at (50, 10) the moves go to (49, 10) and then to (50, 10), so the second one is
    // a real change of place even if the mouse was at the centre before.
    MoveMouseTo(window, centre - QPoint(1, 0));
    MoveMouseTo(window, centre);
}

} // namespace

// Qt Test runs init and cleanup around each data row, so a row may delete, replace or resize the
// archive without harm to the next one. Private slots ending in _data fill the table for the slot
// of the same name.
class TestCardEditorEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void requiredFields_data();
    void requiredFields();
    void newCardIsAppendedThenOverwritten();
    void everyCharacterIsSavedWithinTheWidths();
    void firstCardOfAnArchive_data();
    void firstCardOfAnArchive();
    void saveOverADeletedArchive_data();
    void saveOverADeletedArchive();
    void newCardOnCardFourLeavesItAlone();
    void unchangedCardSavesByteForByte();
    void bytesBehindTerminatorsAreCleared();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void saveMeetsAnotherWriter_data();
    void saveMeetsAnotherWriter();
    void btnFocusTrimsTheTitle();

    void copiesThePromptWithCrLf();
    void blankPromptIsNotCopied_data();
    void blankPromptIsNotCopied();
    void chatbotsOpenTheirStartPages_data();
    void chatbotsOpenTheirStartPages();

    void hints_data();
    void hints();
    void backgroundEmptiesTheHintBar_data();
    void backgroundEmptiesTheHintBar();
    void hintStaysOverFieldsLabelsAndIcons();
    void designTextUntilTheBackgroundIsCrossed();

    void focusedFieldIsYellow();
    void enterOrder_data();
    void enterOrder();
    void tabWalksTheFieldsFirst();
    void enterInTheMemoStartsALine();

    void navigationShortcuts_data();
    void navigationShortcuts();
    void editingShortcuts();
    void searchShortcutOpensTheSearch();

    void screenshot();

private:
    void ShowEditor();
    void Fill(const QString &title, const QString &category, const QString &prompt, const QString &purpose);
    QWidget *Named(const QString &name) const;

    // Owned by this class. One test deletes it and makes another in mid-run; cleanup then deletes
    // the second.
    TAppFixture *m_app = nullptr;
    // Belongs to Windows() and has to be fetched again whenever m_app is replaced.
    TCardEditorWindow *m_editor = nullptr;
    // The archive the editor has open. Tests also write, delete or replace this file directly,
    // without the editor's knowledge.
    QString m_path;
};

void TestCardEditorEdit::init()
{
    m_app = new TAppFixture;
    // Fetched after the fixture is made, since the window is looked up anew for each fixture.
    m_editor = Windows().Get<TCardEditorWindow>();
    m_path = m_app->folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(m_path, {Card(1), Card(2), Card(3)});
    // The archive is opened under the name Ricette although the file is Prompt.gpt. The message
    // about a deleted archive has to quote the name given here, so a mix-up of the two would show.
    m_editor->OpenArchive({m_path, QStringLiteral("Ricette")});
    Find<QLabel>(m_editor, "lblName")->setText(QStringLiteral("Prompt"));
    ShowEditor();
}

void TestCardEditorEdit::ShowEditor()
{
    // The virtual screen is smaller than the editor's design size: give the
    // window its design client area so that every control can be reached.
    m_editor->setWindowState(Qt::WindowNoState);
    m_editor->setGeometry(0, 0, 1016, 713);
    m_editor->show();
    m_editor->activateWindow();
    // Focus and key tests need the active window. A failure here in init makes Qt Test skip the
    // test function, so the cause is reported once.
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
}

void TestCardEditorEdit::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// Sets the four required fields directly, with no key events. Creator, date, notes and the tick
// box keep what they had, so a test that needs them sets them itself.
void TestCardEditorEdit::Fill(const QString &title, const QString &category, const QString &prompt,
                              const QString &purpose)
{
    Find<QLineEdit>(m_editor, "txtTitle")->setText(title);
    Find<QLineEdit>(m_editor, "txtCategory")->setText(category);
    Find<TMemo>(m_editor, "txtPrompt")->SetText(prompt);
    Find<QLineEdit>(m_editor, "txtPurpose")->setText(purpose);
}

// findChild looks below the window and does not return the window itself, so the window's own name
// is handled apart. An unknown name gives null, which callers check where the name comes from a
// data row.
QWidget *TestCardEditorEdit::Named(const QString &name) const
{
    return name == m_editor->objectName() ? m_editor : m_editor->findChild<QWidget *>(name);
}

// ---------------------------------------------------------------------------
// Saving

void TestCardEditorEdit::requiredFields_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    // One warning per required field. Where several are missing, the first in the order title,
    // category, prompt, purpose is named, and the focus goes to that same field.
    const QString title = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il titolo del "
                                         "prompt.");
    const QString category = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la "
                                            "categoria di appartenenza del prompt.");
    const QString prompt = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il testo del "
                                          "prompt.");
    const QString purpose = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare lo scopo del "
                                           "prompt.");
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "" << title << "txtTitle";
    // Spaces and tabs count as nothing entered, though the field itself is left as typed.
    QTest::newRow("title only blanks") << "   \t "
                                       << "C"
                                       << "P"
                                       << "S" << title << "txtTitle";
    // Category, prompt and purpose are all missing; the warning names the category because it
    // comes first.
    QTest::newRow("category empty") << "T"
                                    << ""
                                    << ""
                                    << "" << category << "txtCategory";
    QTest::newRow("category only blanks") << "T"
                                          << "  "
                                          << "P"
                                          << "S" << category << "txtCategory";
    QTest::newRow("prompt and purpose empty: the prompt") << "T"
                                                          << "C"
                                                          << ""
                                                          << "" << prompt << "txtPrompt";
    // A prompt made of line ends and blanks has characters in it but no text, so it is refused
    // like an empty one.
    QTest::newRow("prompt only empty lines") << "T"
                                             << "C"
                                             << "\r\n  \r\n\t\r\n"
                                             << "S" << prompt << "txtPrompt";
    QTest::newRow("purpose empty") << "T"
                                   << "C"
                                   << "P"
                                   << "" << purpose << "txtPurpose";
    QTest::newRow("purpose only blanks") << "T"
                                         << "C"
                                         << "P"
                                         << "  " << purpose << "txtPurpose";
}

void TestCardEditorEdit::requiredFields()
{
    QFETCH(QString, title);
    QFETCH(QString, category);
    QFETCH(QString, prompt);
    QFETCH(QString, purpose);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    const QByteArray before = ReadBytes(m_path);
    Fill(title, category, prompt, purpose);
    // No row expects the focus in txtNotes, so finding it in the named field proves that the
    // refused save moved it there.
    Find<QLineEdit>(m_editor, "txtNotes")->setFocus();
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    QCOMPARE(m_app->dialogs.LastText(), warning);
    QCOMPARE(QApplication::focusWidget(), Named(focus));
    // The label stays empty because no card was stored, and the next lines check that the typed
    // title and the file are as they were.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), title);
    QCOMPARE(ReadBytes(m_path), before);
}

void TestCardEditorEdit::newCardIsAppendedThenOverwritten()
{
    const QByteArray before = ReadBytes(m_path);
    // The leading and trailing blanks are there to show that a save stores the fields untrimmed.
    Fill(QStringLiteral("  Titolo con spazi"), QStringLiteral("Categoria "), QStringLiteral("Uno\r\nDue\r\n"),
         QStringLiteral("Scopo"));
    Find<QLineEdit>(m_editor, "txtCreator")->setText(QStringLiteral("Io"));
    Find<QLineEdit>(m_editor, "txtDate")->setText(QStringLiteral("ieri"));
    Find<QCheckBox>(m_editor, "chkCompleted")->setChecked(true);
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    // Three cards were in the file, so the appended one is number 4.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("4"));
    // The controls keep what was stored, blanks and all.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("  Titolo con spazi"));

    QByteArray after = ReadBytes(m_path);
    QCOMPARE(after.size(), 4 * kCardSize);
    // Appending must leave the first three cards identical to the last byte.
    QCOMPARE(after.left(3 * kCardSize), before);
    const TCard stored = CardFromBytes(CardAt(after, 4));
    QCOMPARE(DecodeField(stored.title), QStringLiteral("  Titolo con spazi"));
    QCOMPARE(DecodeField(stored.category), QStringLiteral("Categoria "));
    QCOMPARE(DecodeField(stored.creator), QStringLiteral("Io"));
    QCOMPARE(DecodeField(stored.date), QStringLiteral("ieri"));
    QCOMPARE(DecodeField(stored.prompt), QStringLiteral("Uno\r\nDue\r\n"));
    QCOMPARE(DecodeField(stored.purpose), QStringLiteral("Scopo"));
    // The tick is stored as text: S, then the single byte EC for the accented i, then the
    // terminator. Comparing three bytes includes the terminator, which a text comparison would
    // pass over.
    QCOMPARE(QByteArray(stored.completed, 3), QByteArray("S\xEC\0", 3));

    // The second save of the same card overwrites it.
    Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("Aggiunta"));
    Find<QCheckBox>(m_editor, "chkCompleted")->setChecked(false);
    // The first save left the editor on card 4, so this one has a place to write to. The file
    // stays at four cards where a second append would make five.
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 2);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
    QCOMPARE(m_app->dialogs.LastText(), kUpdated);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("4"));
    after = ReadBytes(m_path);
    QCOMPARE(after.size(), 4 * kCardSize);
    QCOMPARE(after.left(3 * kCardSize), before);
    const TCard updated = CardFromBytes(CardAt(after, 4));
    QCOMPARE(DecodeField(updated.notes), QStringLiteral("Aggiunta"));
    // Clearing the tick writes No over the earlier text, again checked with its terminator.
    QCOMPARE(QByteArray(updated.completed, 3), QByteArray("No\0", 3));
}

void TestCardEditorEdit::everyCharacterIsSavedWithinTheWidths()
{
    // Pasted as a user does: each field stops at the bytes its card field
    // stores, an emoji taking nine, and what is saved reads back the same.
    auto *title = Find<QLineEdit>(m_editor, "txtTitle");
    auto *memo = Find<TMemo>(m_editor, "txtPrompt");
    Fill(QString(), QStringLiteral("Prove"), QString(), QStringLiteral("Scopo"));
    title->setFocus();
    // 110 bytes are filled so that the next few show the limit: the emoji's nine make 119, one z
    // makes 120, and a further z is refused.
    title->setText(QString(110, QLatin1Char('t')));
    // Puts the cursor at the end without selecting, so the paste adds to the text and does not
    // replace it.
    title->end(false);
    QApplication::clipboard()->setText(QStringLiteral("\U0001F680\U0001F680"));
    QTest::keySequence(title, QKeySequence::Paste); // 110 + 9 fits, 110 + 18 does not
    // The paste is cut, not refused as a whole: the first emoji goes in and the second, which no
    // longer fits, is dropped.
    QCOMPARE(title->text(), QString(110, QLatin1Char('t')) + QStringLiteral("\U0001F680"));
    QTest::keyClicks(title, QStringLiteral("z"));
    QCOMPARE(title->text(), QString(110, QLatin1Char('t')) + QStringLiteral("\U0001F680z"));
    QTest::keyClicks(title, QStringLiteral("z"));
    // QString counts UTF-16 units: 110 letters, two for the emoji and one z make 113. A second z
    // would have made 114.
    QCOMPARE(title->text().size(), 113);

    const QString prompt = QStringLiteral("Scrivi \u4E2D\u6587 e \u041F\u0440\u0438\u0432\u0435\u0442 \u2705");
    memo->setFocus();
    // Leaves so little room that the paste has to be cut in the middle of its text.
    memo->SetText(QString(4970, QLatin1Char('p')));
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(prompt);
    QTest::keySequence(memo, QKeySequence::Paste);
    // After 4970 bytes: "Scrivi " and two Chinese letters of seven bytes
    // each, " e ", and no room for a Cyrillic letter's seven.
    QCOMPARE(memo->Text(), QString(4970, QLatin1Char('p')) + QStringLiteral("Scrivi \u4E2D\u6587 e \r\n"));

    // The same prompt replaces the long text and now fits whole, so the save can be checked with
    // characters from several scripts.
    memo->SetText(prompt);
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    const TCard stored = CardFromBytes(CardAt(ReadBytes(m_path), 4));
    // Looks at the raw bytes: the emoji, code point 128640, is stored as the nine characters
    // &#128640; and the plain letters as one byte each. DecodeField then has to turn this back
    // into the text on screen.
    QCOMPARE(QByteArray(stored.title), QByteArray(110, 't') + "&#128640;z");
    QCOMPARE(DecodeField(stored.title), title->text());
    // The text was set without a line end, but the memo closes its last line with one, and the
    // stored prompt has it too.
    QCOMPARE(DecodeField(stored.prompt), prompt + QStringLiteral("\r\n"));
}

void TestCardEditorEdit::firstCardOfAnArchive_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("0-byte archive") << true;
}

void TestCardEditorEdit::firstCardOfAnArchive()
{
    QFETCH(bool, fileThere);
    // The editor opened this archive with three cards, and now the file is emptied beneath it. The
    // save has to go by the file as it is: the card becomes number 1 and the file is one card
    // long.
    if (fileThere)
        WriteBytes(m_path, QByteArray());
    else
        QFile::remove(m_path);
    Fill(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("1"));
    QCOMPARE(ReadBytes(m_path).size(), kCardSize);
}

void TestCardEditorEdit::saveOverADeletedArchive_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("newest"); // where the newest copy lies: "none", "Backup", "set aside"
    QTest::addColumn<bool>("yes");
    // An empty label stands for a new card. Three labels with three states of the copies give nine
    // rows answered with yes; the two rows below answer no.
    for (const QString &label : {QString(), QStringLiteral("1"), QStringLiteral("2")}) {
        const QString card = label.isEmpty() ? QStringLiteral("new card") : QStringLiteral("card ") + label;
        QTest::addRow("%s, no copy", qPrintable(card)) << label << QStringLiteral("none") << true;
        QTest::addRow("%s, newest copy in Backup, yes", qPrintable(card)) << label << QStringLiteral("Backup") << true;
        QTest::addRow("%s, newest copy set aside, yes", qPrintable(card))
            << label << QStringLiteral("set aside") << true;
    }
    QTest::newRow("card 2, newest copy in Backup, no") << QStringLiteral("2") << QStringLiteral("Backup") << false;
    QTest::newRow("new card, newest copy set aside, no") << QString() << QStringLiteral("set aside") << false;
}

// Another computer deleted the archive (its copies set aside, as the opening
// window does) while this one shows a card. The save never makes the archive
// again by itself: it offers the newest copy, wherever it lies, and only on
// Yes restores it and saves the card into it.
void TestCardEditorEdit::saveOverADeletedArchive()
{
    QFETCH(QString, label);
    QFETCH(QString, newest);
    QFETCH(bool, yes);
    // Fixed times, because the question shows the date of the copy and is compared in full.
    const QDateTime older(QDate(2026, 3, 14), QTime(9, 30, 0));
    const QDateTime newer(QDate(2026, 3, 15), QTime(18, 5, 7));
    const QList<TCard> threeCards{Card(1), Card(2), Card(3)};
    // The older copy differs in both number and contents of its cards, so restoring the wrong one
    // cannot pass.
    const QList<TCard> twoCards{Card(7), Card(8)};
    // Makes the given cards the current archive and takes a backup of it dated with time. The
    // clock is set before the copy is made, and an empty result from BackupBeforeChange counts as
    // success.
    const auto copyAt = [this](const QDateTime &time, const QList<TCard> &cards) {
        WriteArchive(m_path, cards);
        SetBackupClock([time] { return time; });
        ResetBackupRun();
        QVERIFY(BackupBeforeChange(m_path).isEmpty());
    };
    // Deletes the file first and then sets its copies aside, as the archive they belonged to is
    // gone by then.
    const auto deleteAsTheOpeningWindowDoes = [this] {
        QVERIFY(QFile::remove(m_path));
        QVERIFY(SetAsideDeletedHistory(m_path).isEmpty());
    };
    QList<TCard> restored;
    // The older copy is set aside and the newer one lies in Backup. The next branch turns this
    // round, also in the order in which the copies are made. Both must offer the copy dated newer,
    // so neither the place nor the order may decide.
    if (newest == QLatin1String("Backup")) {
        copyAt(older, twoCards);
        deleteAsTheOpeningWindowDoes();
        copyAt(newer, threeCards); // an archive of the same name, made and copied again
        restored = threeCards;
    } else if (newest == QLatin1String("set aside")) {
        copyAt(newer, threeCards);
        deleteAsTheOpeningWindowDoes();
        copyAt(older, twoCards); // a copy of an earlier state put back into Backup/
        restored = threeCards;
    }
    // One minute after the newest copy, 18:06:07, so nothing made during the save can share its
    // time.
    SetBackupClock([newer] { return newer.addSecs(60); });
    // This computer showed the card of the archive whose newest copy is the
    // one offered; then the archive went.
    if (!restored.isEmpty())
        WriteArchive(m_path, restored);
    // The card has to be put on screen while the file still exists; the file is removed just
    // after, before the save.
    PutEditorOn(m_editor, label);
    QFile::remove(m_path);
    Fill(QStringLiteral("Titolo nuovo"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    m_app->dialogs.answers = {yes};
    // Drops what the preparation showed, so the list holds the messages of this save.
    m_app->dialogs.Clear();
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    // The clock is put back before the checks, because a failed check leaves the function at once.
    SetBackupClock(nullptr);

    const QString gone = QStringLiteral("Attenzione: l'archivio \"Ricette\" non esiste pi\u00F9: \u00E8 stato "
                                        "eliminato o spostato, forse da un altro computer.");
    // With no copy to offer there is no question, just a warning. The file must not come back, and
    // the typed card stays on screen to be saved elsewhere.
    if (newest == QLatin1String("none")) {
        QCOMPARE(m_app->dialogs.shown,
                 (QList<QPair<QString, QString>>{
                     {QStringLiteral("warning"), gone + QStringLiteral(" La scheda non \u00E8 stata salvata.")}}));
        QVERIFY(!QFile::exists(m_path));
        QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), label);
        QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo nuovo"));
        return;
    }
    // The date as the restore window shows the copy.
    const QString question = gone + QStringLiteral(" Ripristinarlo dall'ultima copia (15/03/2026 18:05:07) e "
                                                   "salvare la scheda?");
    QCOMPARE(m_app->dialogs.askedWithNoDefault, QStringList{question});
    QCOMPARE(m_app->dialogs.shown.first(), qMakePair(QStringLiteral("confirmation"), question));
    // After No nothing is made or stored: the file stays away, and the card still counts as
    // changed, so the typed text is not taken for saved.
    if (!yes) {
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QVERIFY(!QFile::exists(m_path));
        QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), label);
        QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo nuovo"));
        QVERIFY(m_editor->CardChanged());
        return;
    }
    // The question comes first and the ordinary message of the save second.
    QCOMPARE(m_app->dialogs.shown.size(), 2);
    QCOMPARE(m_app->dialogs.LastText(), label.isEmpty() ? kInserted : kUpdated);
    // The newest copy's cards, with the card on screen saved over its own or behind the last.
    const QByteArray after = ReadBytes(m_path);
    // With three cards restored, a new card is saved as number 4 and the file grows to four cards.
    // With label 2 it goes over card 2 and the file stays at three.
    const int saved = label.isEmpty() ? int(restored.size()) + 1 : label.toInt();
    QCOMPARE(after.size(), qsizetype(label.isEmpty() ? restored.size() + 1 : restored.size()) * kCardSize);
    // The cards that were not saved over must equal the copy byte for byte. For a new card the
    // loop ends before its number, so it compares all the restored ones.
    for (int k = 1; k <= restored.size(); ++k) {
        if (k != saved)
            QCOMPARE(CardAt(after, k),
                     QByteArray(reinterpret_cast<const char *>(&restored.at(k - 1)), qsizetype(kCardSize)));
    }
    QCOMPARE(DecodeField(CardFromBytes(CardAt(after, saved)).title), QStringLiteral("Titolo nuovo"));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString::number(saved));
    QVERIFY(!m_editor->CardChanged());
}

void TestCardEditorEdit::newCardOnCardFourLeavesItAlone()
{
    // Five cards replace the three that were opened. Going to the last and back one must reach
    // card 4, so the navigation has to go by the file as it is now.
    WriteArchive(m_path, {Card(1), Card(2), Card(3), Card(4), Card(5)});
    const QByteArray before = ReadBytes(m_path);
    Find<TPictureButton>(m_editor, "cmdLast")->click();
    Find<TPictureButton>(m_editor, "cmdPrevious")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("4"));
    Find<TPictureButton>(m_editor, "cmdNew")->click();
    // The empty label is what makes the next save append. Had the 4 stayed there, the save would
    // go over card 4, which the byte comparison below would show.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtDate")->text(), TodayText());
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QString());
    Fill(QStringLiteral("Nuovo"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("6"));
    const QByteArray after = ReadBytes(m_path);
    QCOMPARE(after.size(), 6 * kCardSize);
    QCOMPARE(after.left(5 * kCardSize), before);
    QCOMPARE(DecodeField(CardFromBytes(CardAt(after, 6)).title), QStringLiteral("Nuovo"));
}

void TestCardEditorEdit::unchangedCardSavesByteForByte()
{
    // Blanks at both ends, an empty line, a tab, a no-break space, accents, quotation marks and a
    // euro sign: trimming or converting any of them on the way to the screen and back would change
    // the stored bytes.
    const TCard card =
        MakeCard({QStringLiteral("  Caff\u00E8 al ginseng  "), QStringLiteral("Bevande "), QStringLiteral("Zo\u00EB"),
                  QStringLiteral("1/1/25"),
                  QStringLiteral("Prima riga  \r\n\r\nTerza riga con \u00ABvirgolette\u00BB e \u20AC \r\n"
                                 "\tRientro\u00A0fine  \r\n"),
                  QStringLiteral("Scopo: perch\u00E9 s\u00EC "), QStringLiteral("n\u00E8 l'uno n\u00E8 l'altro   "),
                  QStringLiteral("S\u00EC")});
    WriteArchive(m_path, {Card(1), card, Card(3)});
    const QByteArray before = ReadBytes(m_path);
    Find<TPictureButton>(m_editor, "cmdFirst")->click();
    Find<TPictureButton>(m_editor, "cmdNext")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    // Saved without touching a field. The save still reports an update, and the whole file must
    // equal the one written by the test.
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.LastText(), kUpdated);
    QCOMPARE(ReadBytes(m_path), before);
}

void TestCardEditorEdit::bytesBehindTerminatorsAreCleared()
{
    // A card written by another program, with leftovers behind its texts.
    TCard card;
    // Fills the record with AA before the texts go in, so whatever the texts do not cover plays
    // the part of leftovers.
    std::memset(&card, 0xAA, sizeof card);
    EncodeField(QStringLiteral("Titolo"), card.title);
    EncodeField(QStringLiteral("Cat"), card.category);
    EncodeField(QString(), card.creator);
    EncodeField(QStringLiteral("01/01/2025"), card.date);
    EncodeField(QStringLiteral("Testo\r\n"), card.prompt);
    EncodeField(QStringLiteral("Scopo"), card.purpose);
    EncodeField(QStringLiteral("Note"), card.notes);
    EncodeField(QStringLiteral("No"), card.completed);
    WriteArchive(m_path, {card});
    Find<TPictureButton>(m_editor, "cmdFirst")->click();
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.LastText(), kUpdated);
    const QByteArray expected(reinterpret_cast<const char *>(&card), sizeof card);
    QByteArray cleared = expected;
    // The texts are plain ASCII without the byte AA, so the replacement reaches leftovers alone.
    // The result is the same card with zeros behind its texts.
    cleared.replace('\xAA', '\0');
    QCOMPARE(ReadBytes(m_path), cleared);
}

void TestCardEditorEdit::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("label");
    // A card the archive does not reach asks which version to keep first:
    // the answer given, empty where no question comes.
    QTest::addColumn<QString>("answer");
    QTest::newRow("disk full, new card") << "full"
                                         << ""
                                         << "";
    QTest::newRow("disk full, card 1 kept as a new card") << "full"
                                                          << "1"
                                                          << "btnSaveMine";
    QTest::newRow("archive is a folder") << "folder"
                                         << ""
                                         << "";
    // The archive has three cards and the label says 9, so there is no such card to save over.
    // Cancelling must leave both file and label alone.
    QTest::newRow("label past the card behind the last, cancelled") << "file"
                                                                    << "9"
                                                                    << "btnCancel";
    QTest::newRow("write stops part-way over card 2") << "short"
                                                      << "2"
                                                      << "";
}

void TestCardEditorEdit::failedSaveKeepsEverything()
{
    QFETCH(QString, archive);
    QFETCH(QString, label);
    QFETCH(QString, answer);
    QStringList asked;
    SetDialogRunner([&](QDialog &dialog) {
        asked << dialog.objectName();
        // Presses the button named in the row. Rows with an empty answer expect no dialog, which
        // the check of asked confirms.
        Find<QAbstractButton>(&dialog, answer.toLatin1().constData())->click();
    });
    if (archive == QLatin1String("full")) {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        QFile::remove(m_path);
        // On Linux, writes to /dev/full fail with the error for a full disk. A link at the
        // archive's path lets the editor meet that error without filling a real disk.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_path));
    } else if (archive == QLatin1String("folder")) {
        QFile::remove(m_path);
        QVERIFY(QDir().mkdir(m_path));
    }
    // The contents are kept for the rows where the archive is still an ordinary file. For the
    // others the array stays empty, and the last comparison is skipped.
    const QByteArray before =
        archive == QLatin1String("file") || archive == QLatin1String("short") ? ReadBytes(m_path) : QByteArray();
    PutEditorOn(m_editor, label);
    Fill(QStringLiteral("Titolo nuovo"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));

    if (archive == QLatin1String("short")) {
        // The disk fills up after the first 3000 bytes of card 2.
        const TFileSizeLimit limit(kCardSize + 3000);
        Find<TPictureButton>(m_editor, "cmdSave")->click();
    } else {
        Find<TPictureButton>(m_editor, "cmdSave")->click();
    }

    // The runner refers to local variables of this function, so it is taken out as soon as the
    // click is over.
    SetDialogRunner({});
    QCOMPARE(asked, answer.isEmpty() ? QStringList() : QStringList{QStringLiteral("frmCardConflict")});
    // The copy of the archive taken first meets the same full disk: its warning
    // comes after the save's own message. A cancelled question says nothing.
    const bool cancelled = answer == QLatin1String("btnCancel");
    // Two messages for the write that stops part-way, none after a cancelled question, and one in
    // the remaining rows.
    QCOMPARE(m_app->dialogs.shown.size(), archive == QLatin1String("short") ? 2 : cancelled ? 0 : 1);
    if (!cancelled) {
        QCOMPARE(m_app->dialogs.shown.first().first, QStringLiteral("plain"));
        QCOMPARE(m_app->dialogs.shown.first().second, kAccessFailure);
    }
    if (archive == QLatin1String("short")) {
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
        QVERIFY(m_app->dialogs.LastText().startsWith(
            QStringLiteral("Attenzione: non \u00E8 stato possibile creare la copia di sicurezza dell'archivio")));
    }
    // The editor must stay as it was before the save: same label, same typed text, ready for
    // another try.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), label);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo nuovo"));
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QStringLiteral("P\r\n"));
    // For the write that stopped part-way, this means that no piece of the new card may remain in
    // card 2.
    if (!before.isEmpty())
        QCOMPARE(ReadBytes(m_path), before);
}

void TestCardEditorEdit::saveMeetsAnotherWriter_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("message");
    // Two different messages: in one case the archive is still there and trying again makes sense,
    // in the other it has to be opened again first.
    const QString busy = QStringLiteral(
        "Attenzione: un altro programma o un altro computer sta scrivendo nell'archivio e la scheda non \u00E8 stata "
        "salvata.\n\r\n\rRiprovare a salvare tra qualche istante.");
    const QString gone = QStringLiteral(
        "Attenzione: l'archivio \u00E8 stato eliminato o sostituito da un altro programma o da un altro computer "
        "mentre si salvava e la scheda non \u00E8 stata salvata.\n\r\n\rRiaprire l'archivio e salvare di nuovo la "
        "scheda.");
    // Overwriting a card and appending a new one are both tried against a lock that is not
    // released.
    QTest::newRow("it keeps the lock, card 2") << "holds"
                                               << "2" << busy;
    QTest::newRow("it keeps the lock, new card") << "holds"
                                                 << "" << busy;
    QTest::newRow("it replaces the archive, card 2") << "replaces"
                                                     << "2" << gone;
    QTest::newRow("it deletes the archive, new card") << "deletes"
                                                      << "" << gone;
}

void TestCardEditorEdit::saveMeetsAnotherWriter()
{
    // Another writer of this computer holds the lock file when the save
    // begins; while the save waits it either keeps it, or takes the archive
    // away and lets go. Neither is a save, and the message says which.
    QFETCH(QString, meanwhile);
    QFETCH(QString, label);
    QFETCH(QString, message);
    QProcess holder;
    // The lock file names a host and a process. A process that really runs is started for it, so
    // the lock has a living holder while the save waits.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    // The lock lies beside the archive, named with a leading dot and the ending .lock.
    const QString lockPath = m_app->folder.Path(QStringLiteral(".Prompt.gpt.lock"));
    const QByteArray held = LockFileText(TLockFileWorld().HostName(), holder.processId());
    WriteBytes(lockPath, held);
    const QByteArray before = ReadBytes(m_path);
    const QByteArray other = Bytes({Card(7)});
    TTestLockWorld world;
    // The waiting of the save comes through here, so the other writer can act in the middle of the
    // save without a second thread.
    world.onSleep = [&] {
        if (meanwhile == QLatin1String("holds"))
            return;
        // The archive is removed before the lock, so by the time the save can get the lock, the
        // file it knew is gone. For replaces, a new file is written in between at the same path.
        QFile::remove(m_path);
        if (meanwhile == QLatin1String("replaces"))
            WriteBytes(m_path, other);
        QFile::remove(lockPath);
    };
    // Declared after world and so destroyed before it; the installed pointer cannot outlast the
    // object.
    const TLockWorldInstalled installed(&world);
    PutEditorOn(m_editor, label);
    Fill(QStringLiteral("Titolo nuovo"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    Find<TPictureButton>(m_editor, "cmdSave")->click();
    // The helper process is ended before the checks, since a failed check would return and leave
    // it running.
    holder.kill();
    holder.waitForFinished();

    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.shown.first().first, QStringLiteral("plain"));
    QCOMPARE(m_app->dialogs.shown.first().second, message);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), label);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo nuovo"));
    // A save that never got the lock must change neither the archive nor the lock file of its
    // holder.
    if (meanwhile == QLatin1String("holds")) {
        QCOMPARE(ReadBytes(m_path), before);
        QCOMPARE(ReadBytes(lockPath), held);
    } else {
        // A deleted archive must not be made again by the save, and a file that took its place
        // must keep its own contents.
        QCOMPARE(QFile::exists(m_path), meanwhile == QLatin1String("replaces"));
        if (meanwhile == QLatin1String("replaces"))
            QCOMPARE(ReadBytes(m_path), other);
        // The other writer removed its lock, so a lock file found here would be one the save had
        // left behind.
        QVERIFY(!QFile::exists(lockPath));
    }
}

void TestCardEditorEdit::btnFocusTrimsTheTitle()
{
    // Blanks, a tab and a line end surround the title, and after the click the word alone must
    // remain.
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral(" \t Titolo \r\n"));
    Find<QPushButton>(m_editor, "btnFocus")->click();
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo"));
    // The button is hidden from the user. click() calls it from code and needs no visible button.
    QVERIFY(Find<QPushButton>(m_editor, "btnFocus")->isHidden());
}

// ---------------------------------------------------------------------------
// Prompt hand-off

void TestCardEditorEdit::copiesThePromptWithCrLf()
{
    // An old text goes in first, so the comparison below proves that the copy replaced it.
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    Find<TMemo>(m_editor, "txtPrompt")->setFocus();
    // The prompt is typed with keys, so its line breaks come from the Return key as they would for
    // a user, not from a text that already holds \r\n.
    QTest::keyClicks(Find<TMemo>(m_editor, "txtPrompt"), QStringLiteral("uno "));
    QTest::keyClick(Find<TMemo>(m_editor, "txtPrompt"), Qt::Key_Return);
    QTest::keyClicks(Find<TMemo>(m_editor, "txtPrompt"), QStringLiteral("due "));
    // The accented letter is sent as a key event with its text given, since keyClicks is used here
    // for the plain characters.
    QTest::sendKeyEvent(QTest::Click, Find<TMemo>(m_editor, "txtPrompt"), Qt::Key_Egrave, QStringLiteral("\u00E8"),
                        Qt::NoModifier);
    QTest::keyClick(Find<TMemo>(m_editor, "txtPrompt"), Qt::Key_Return);
    QTest::keyClicks(Find<TMemo>(m_editor, "txtPrompt"), QStringLiteral("tre"));
    Find<TPictureButton>(m_editor, "btnCopy")->click();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, QStringLiteral("uno \r\ndue \u00E8\r\ntre\r\n"));
    // Return was pressed twice, and the third line end closes the last line. The blanks at the
    // ends of the first line and inside the second stay.
    QCOMPARE(copied.count(QStringLiteral("\r\n")), 3);
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Il prompt corrente \u00E8 stato copiato in memoria.\n\r\n\rE' ora possibile incollarlo "
                            "nel campo di input di qualsiasi chatbot di intelligenza artificiale."));
}

void TestCardEditorEdit::blankPromptIsNotCopied_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::newRow("empty, after a new card") << "";
    QTest::newRow("blanks and line breaks") << " \r\n\t\r\n  \r\n";
}

void TestCardEditorEdit::blankPromptIsNotCopied()
{
    QFETCH(QString, prompt);
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    Find<TMemo>(m_editor, "txtPrompt")->SetText(prompt);
    // The focus starts in the title, so finding it in the prompt afterwards shows that the warning
    // moved it.
    Find<QLineEdit>(m_editor, "txtTitle")->setFocus();
    Find<TPictureButton>(m_editor, "btnCopy")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Attenzione: il campo di testo non contiene nessun prompt da copiare in memoria."));
    QCOMPARE(QApplication::focusWidget(), Find<TMemo>(m_editor, "txtPrompt"));
    // The refused copy must leave the user's clipboard as it was.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vecchio"));
}

void TestCardEditorEdit::chatbotsOpenTheirStartPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("clipboard");
    const QString prompt = QStringLiteral("Riassumi il testo.\r\n");
    // Three buttons with three prompts each make nine rows. The addresses come from Settings, so a
    // changed start page needs no change here.
    const struct {
        const char *button;
        const char *address;
    } chatbots[] = {{"btnChatGPT", Settings::ChatGPTStartPage},
                    {"btnGemini", Settings::GeminiStartPage},
                    {"btnCopilot", Settings::CopilotStartPage}};
    for (const auto &chatbot : chatbots) {
        // The prompt is left ready to paste; an empty one leaves the clipboard alone.
        QTest::addRow("%s, prompt", chatbot.button)
            << chatbot.button << QString::fromLatin1(chatbot.address) << prompt << prompt;
        QTest::addRow("%s, empty", chatbot.button)
            << chatbot.button << QString::fromLatin1(chatbot.address) << QString() << QStringLiteral("vecchio");
        // A prompt of blanks is treated like an empty one: the page opens, and the old text stays
        // on the clipboard.
        QTest::addRow("%s, blanks", chatbot.button) << chatbot.button << QString::fromLatin1(chatbot.address)
                                                    << QStringLiteral(" \r\n\t") << QStringLiteral("vecchio");
    }
}

void TestCardEditorEdit::chatbotsOpenTheirStartPages()
{
    QFETCH(QString, button);
    QFETCH(QString, address);
    QFETCH(QString, prompt);
    QFETCH(QString, clipboard);
    // Checks the row's address before the click, so a wrong setting is told apart from a button
    // that opens the wrong page.
    QVERIFY(address.startsWith(QLatin1String("https://")));
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    Find<TPictureButton>(m_editor, "cmdNew")->click();
    Find<TMemo>(m_editor, "txtPrompt")->SetText(prompt);
    m_editor->findChild<QAbstractButton *>(button)->click();
    // The fixture's shell records what would be opened. The list must hold exactly this one
    // address.
    QCOMPARE(m_app->shell.opened, QStringList{address});
    // Neither the copy nor the opening says anything.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

// ---------------------------------------------------------------------------
// Hints

void TestCardEditorEdit::hints_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QKeySequence>("keys");
    // An empty sequence marks the controls without a shortcut; their tool tip is then the bare
    // hint.
    const QKeySequence none;
    QTest::newRow("cmdNew") << "cmdNew"
                            << "Prepara la schermata per l'inserimento di una nuova scheda."
                            << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("cmdSave") << "cmdSave"
                             << "Salva la scheda corrente in archivio." << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("cmdSearch") << "cmdSearch"
                               << "Trova una scheda in archivio." << QKeySequence(Qt::CTRL | Qt::Key_F);
    QTest::newRow("cmdPreview") << "cmdPreview"
                                << "Visualizza l'anteprima di stampa della scheda corrente." << none;
    QTest::newRow("cmdPrint") << "cmdPrint"
                              << "Stampa la scheda corrente." << none;
    QTest::newRow("cmdFirst") << "cmdFirst"
                              << "Visualizza la prima scheda in archivio." << QKeySequence(Qt::ALT | Qt::Key_Home);
    QTest::newRow("cmdPrevious") << "cmdPrevious"
                                 << "Visualizza la scheda precedente in archivio."
                                 << QKeySequence(Qt::ALT | Qt::Key_Left);
    QTest::newRow("cmdNext") << "cmdNext"
                             << "Visualizza la scheda successiva in archivio." << QKeySequence(Qt::ALT | Qt::Key_Right);
    QTest::newRow("cmdLast") << "cmdLast"
                             << "Visualizza l'ultima scheda in archivio." << QKeySequence(Qt::ALT | Qt::Key_End);
    QTest::newRow("cmdExcel") << "cmdExcel"
                              << "Esporta le schede in archivio in un file di Excel." << none;
    QTest::newRow("cmdIncompleteCards") << "cmdIncompleteCards"
                                        << "Visualizza il riepilogo delle schede da completare." << none;
    QTest::newRow("cmdHelp") << "cmdHelp"
                             << "Visualizza la pagina della guida in linea sensibile al contesto." << none;
    QTest::newRow("cmdExit") << "cmdExit"
                             << "Esci da questa schermata di lavoro." << none;
    QTest::newRow("btnCopy") << "btnCopy"
                             << "Copia il testo del prompt negli Appunti di Windows."
                             << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    QTest::newRow("btnChatGPT")
        << "btnChatGPT"
        << "Copia il prompt in memoria e apre ChatGPT utilizzando il browser di navigazione predefinito." << none;
    QTest::newRow("btnGemini")
        << "btnGemini"
        << "Copia il prompt in memoria e apre Gemini utilizzando il browser di navigazione predefinito." << none;
    QTest::newRow("btnCopilot")
        << "btnCopilot"
        << "Copia il prompt in memoria e apre Copilot utilizzando il browser di navigazione predefinito." << none;
    QTest::newRow("chkCompleted") << "chkCompleted"
                                  << "Spunta questa casella per annotare di aver completato la scheda." << none;
}

void TestCardEditorEdit::hints()
{
    QFETCH(QString, control);
    QFETCH(QString, hint);
    QFETCH(QKeySequence, keys);
    QWidget *widget = Named(control);
    QVERIFY(widget);
    // Starts from open background so that the bar is empty, and the hint that follows can come
    // from this control alone.
    MoveMouseTo(m_editor, *BarePoint(Find<TGradientPanel>(m_editor, "shpContainer")));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
    MoveMouseOnto(widget);
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), hint);

    // The same hint for a plain Enter event, as the framework sends it too.
    Find<QLabel>(m_editor, "panInfo")->clear();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), hint);

    // The tool tip adds the keys in brackets, so with Ctrl+S the one for cmdSave ends in
    // "(Ctrl+S)". The keys are written in the form of the platform, which is why the text is built
    // here and not spelled out in the row.
    const QString tip =
        keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText));
    QCOMPARE(widget->toolTip(), tip);
    // The description for screen readers holds the hint without the keys, and a name must be there
    // as well.
    QCOMPARE(widget->accessibleDescription(), hint);
    QVERIFY(!widget->accessibleName().isEmpty());
}

void TestCardEditorEdit::backgroundEmptiesTheHintBar_data()
{
    QTest::addColumn<QString>("piece");
    // These are the window, its panels, its shapes and a few labels and icons. The mouse over one
    // of them clears the bar, unlike the widgets in hintStaysOverFieldsLabelsAndIcons.
    for (const char *name :
         {"frmCardEditor",   "panContainer",    "shpContainer", "shpButtons01", "shpButtons02",    "shpButtons03",
          "shpButtons04",    "shpButtons05",    "shpButtons06", "shpButtons07", "shpBackground01", "shpBackground02",
          "shpBackground03", "shpBackground04", "shpInfo",      "bkgName",      "lblName",         "panPrompt",
          "bkgPrompt",       "sfoCopy",         "sfoChatbot",   "icoCompleted"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCardEditorEdit::backgroundEmptiesTheHintBar()
{
    QFETCH(QString, piece);
    QWidget *widget = Named(piece);
    QVERIFY(widget);
    // The bar is filled first; otherwise an empty bar at the end would prove nothing.
    MoveMouseOnto(Find<TPictureButton>(m_editor, "cmdSave"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kSaveHint);
    // The mouse goes to a point where the piece itself is on top. The centre would not do, as a
    // child lying there would get the event instead.
    if (const std::optional<QPoint> at = BarePoint(widget)) {
        MoveMouseTo(m_editor, *at);
    } else {
        // Covered all over by its children (panContainer): only an Enter reaches it.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(widget, &enter);
    }
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
}

void TestCardEditorEdit::hintStaysOverFieldsLabelsAndIcons()
{
    MoveMouseOnto(Find<TPictureButton>(m_editor, "cmdSave"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kSaveHint);
    // The mouse goes from the centre of one widget to beside the centre of the next, with no stop
    // on the background between them, so the hint from cmdSave has to last through the whole list.
    for (QWidget *widget : QList<QWidget *>{Find<QLineEdit>(m_editor, "txtTitle"), Find<QLabel>(m_editor, "lblTitle"),
                                            Find<QLabel>(m_editor, "icoTitle"), Find<TMemo>(m_editor, "txtPrompt"),
                                            Find<QWidget>(m_editor, "icoPrompt"), Find<QLabel>(m_editor, "icoCopy"),
                                            Find<QLabel>(m_editor, "icoHand"), Find<QLineEdit>(m_editor, "txtNotes"),
                                            Find<QLabel>(m_editor, "lblNotes"), Find<QLabel>(m_editor, "icoPurpose"),
                                            Find<QLabel>(m_editor, "lblPosition"), Find<QLabel>(m_editor, "panInfo")}) {
        MoveMouseOnto(widget);
        // The name of the widget is passed on, because within the loop a bare failure would not
        // tell which one cleared the bar.
        QVERIFY2(Find<QLabel>(m_editor, "panInfo")->text() == kSaveHint, qPrintable(widget->objectName()));
    }
}

void TestCardEditorEdit::designTextUntilTheBackgroundIsCrossed()
{
    // A fresh editor, opened with the mouse over a label.
    QCursor::setPos(
        Find<QLabel>(m_editor, "lblPosition")->mapToGlobal(Find<QLabel>(m_editor, "lblPosition")->rect().center()));
    MoveMouseOnto(Find<QLabel>(m_editor, "lblPosition"));
    // The fixture from init has already had the mouse over its background, so a new one is made.
    // m_editor has to be fetched again after it, and the text is checked before the window is
    // shown.
    delete m_app;
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kDesignText);
    // The window now appears under a mouse that already rests where lblPosition will be, and this
    // must not clear the text.
    ShowEditor();
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kDesignText);
    MoveMouseOnto(Find<QLineEdit>(m_editor, "txtTitle"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kDesignText);
    MoveMouseTo(m_editor, *BarePoint(Find<TGradientPanel>(m_editor, "shpBackground01")));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
    // Leaving and opening the editor again does not bring it back.
    m_editor->close();
    // The same window object is shown again, so the bar stays empty and the opening text belongs
    // to a fresh editor alone.
    m_editor->show();
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
}

// ---------------------------------------------------------------------------
// Field look and the Enter key

void TestCardEditorEdit::focusedFieldIsYellow()
{
    // After init the title has the focus, so in the loop it is the one yellow field and the other
    // five are pale.
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_editor, "txtTitle"));
    const QList<QLineEdit *> fields{Find<QLineEdit>(m_editor, "txtTitle"),   Find<QLineEdit>(m_editor, "txtCategory"),
                                    Find<QLineEdit>(m_editor, "txtCreator"), Find<QLineEdit>(m_editor, "txtDate"),
                                    Find<QLineEdit>(m_editor, "txtPurpose"), Find<QLineEdit>(m_editor, "txtNotes")};
    for (QLineEdit *field : fields) {
        QCOMPARE(FillOf(field), field == Find<QLineEdit>(m_editor, "txtTitle") ? kYellow : kAliceBlue);
        QCOMPARE(BorderOf(field), kSkyBlue);
    }
    // Return moves the focus, and the colours must follow it: the title turns pale as the category
    // turns yellow.
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtTitle"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_editor, "txtCategory"));
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtTitle")), kAliceBlue);
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtCategory")), kYellow);
    QCOMPARE(BorderOf(Find<QLineEdit>(m_editor, "txtCategory")), kSkyBlue);
    // The memo keeps its own look when it has the focus.
    Find<TMemo>(m_editor, "txtPrompt")->setFocus();
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtCategory")), kAliceBlue);
    QVERIFY(FillOf(Find<TMemo>(m_editor, "txtPrompt")) != kYellow);
}

void TestCardEditorEdit::enterOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("title") << "txtTitle"
                           << "txtCategory";
    QTest::newRow("category") << "txtCategory"
                              << "txtCreator";
    QTest::newRow("creator") << "txtCreator"
                             << "txtDate";
    // Enter leads from the date into the prompt but not out of it, since there it starts a new
    // line. The chain goes on with the purpose, and the prompt has no row of its own.
    QTest::newRow("date") << "txtDate"
                          << "txtPrompt";
    QTest::newRow("purpose") << "txtPurpose"
                             << "txtNotes";
    QTest::newRow("notes back to the title") << "txtNotes"
                                             << "txtTitle";
}

void TestCardEditorEdit::tabWalksTheFieldsFirst()
{
    Find<QLineEdit>(m_editor, "txtTitle")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Eight steps from the title give nine names with the starting one. The key goes to whatever
    // has the focus at that moment, so each step starts where the last one ended.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"txtTitle", "txtCategory", "txtCreator", "txtDate", "txtPrompt", "txtPurpose",
                                   "txtNotes", "chkCompleted", "btnCopy"}));
    // Tab in the memo leaves it, it never types a tab into the prompt.
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QString());
}

void TestCardEditorEdit::enterOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    auto *edit = m_editor->findChild<QLineEdit *>(from);
    edit->setText(QStringLiteral("abc"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Named(to));
    // Return must move on without altering the text it leaves.
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(FillOf(edit), kAliceBlue);
    // Where the next field is the memo, its fill is not compared. Its text must still be empty, so
    // the Return that led there did not also start a line in it.
    if (auto *next = qobject_cast<QLineEdit *>(Named(to)))
        QCOMPARE(FillOf(next), kYellow);
    else
        QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QString());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCardEditorEdit::enterInTheMemoStartsALine()
{
    Find<TMemo>(m_editor, "txtPrompt")->setFocus();
    QTest::keyClicks(Find<TMemo>(m_editor, "txtPrompt"), QStringLiteral("a"));
    QTest::keyClick(Find<TMemo>(m_editor, "txtPrompt"), Qt::Key_Return);
    QTest::keyClicks(Find<TMemo>(m_editor, "txtPrompt"), QStringLiteral("b"));
    // One line end was typed between a and b; the other closes the last line, as in every text
    // read from the memo here.
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(QApplication::focusWidget(), Find<TMemo>(m_editor, "txtPrompt"));
}

// ---------------------------------------------------------------------------
// Shortcuts

void TestCardEditorEdit::navigationShortcuts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("labelBefore");
    QTest::addColumn<QString>("labelAfter");
    QTest::newRow("Alt+Home, first") << "txtTitle" << int(Qt::Key_Home) << ""
                                     << "1";
    QTest::newRow("Alt+End, last") << "txtPrompt" << int(Qt::Key_End) << ""
                                   << "3";
    QTest::newRow("Alt+Left, previous") << "txtNotes" << int(Qt::Key_Left) << "3"
                                        << "2";
    // At the first card the step back does nothing: it neither wraps round to card 3 nor says
    // anything.
    QTest::newRow("Alt+Left on card 1, nothing") << "txtNotes" << int(Qt::Key_Left) << "1"
                                                 << "1";
    QTest::newRow("Alt+Right, next") << "txtDate" << int(Qt::Key_Right) << "1"
                                     << "2";
    // A new card has no number, and next from there goes to card 1.
    QTest::newRow("Alt+Right from a new card") << "chkCompleted" << int(Qt::Key_Right) << ""
                                               << "1";
}

void TestCardEditorEdit::navigationShortcuts()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, labelBefore);
    QFETCH(QString, labelAfter);
    PutEditorOn(m_editor, labelBefore);
    QWidget *widget = Named(focus);
    widget->setFocus();
    // The key is sent to the field with the focus. Line edits, the memo and the tick box are all
    // tried, so none of them may keep the key for itself.
    QTest::keyClick(widget, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), labelAfter);
    // The title is compared only where the card changed, to show that the fields followed the
    // label.
    if (labelAfter != labelBefore)
        QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Titolo %1").arg(labelAfter));
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCardEditorEdit::editingShortcuts()
{
    // Ctrl+N: a new card, as cmdNew.
    Find<TPictureButton>(m_editor, "cmdLast")->click();
    Find<QLineEdit>(m_editor, "txtNotes")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtNotes"), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNotes")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtDate")->text(), TodayText());

    // Ctrl+S: the save, as cmdSave; the field being edited gives up the focus.
    Fill(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    Find<QLineEdit>(m_editor, "txtNotes")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtNotes"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("4"));
    // The shortcut takes the focus away from the field, as a click on the button would, and the
    // field goes back to its pale fill.
    QVERIFY(QApplication::focusWidget() != Find<QLineEdit>(m_editor, "txtNotes"));
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtNotes")), kAliceBlue);
    QCOMPARE(ReadBytes(m_path).size(), 4 * kCardSize);
    // ... and stops at a missing field the same way.
    Find<QLineEdit>(m_editor, "txtCategory")->clear();
    Find<QLineEdit>(m_editor, "txtNotes")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtNotes"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_editor, "txtCategory"));

    // Ctrl+Shift+C: the copy, as btnCopy, also from inside the memo.
    Find<TMemo>(m_editor, "txtPrompt")->SetText(QStringLiteral("da copiare\r\n"));
    Find<TMemo>(m_editor, "txtPrompt")->setFocus();
    QTest::keyClick(Find<TMemo>(m_editor, "txtPrompt"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("da copiare\r\n"));
    // The letter of the shortcut must not be typed into the memo, nor the text be changed by the
    // copy.
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), QStringLiteral("da copiare\r\n"));
}

void TestCardEditorEdit::searchShortcutOpensTheSearch()
{
    QStringList opened;
    SetDialogRunner([&opened](QDialog &dialog) {
        // The cast is not checked at run time; it relies on the search window being the one dialog
        // these two actions open.
        const bool fromEditor = static_cast<TCardSearchWindow &>(dialog).Opener() == TSearchOpener::Editor;
        opened << dialog.objectName() + QLatin1Char(':') + (fromEditor ? QStringLiteral("editor") : QString());
    });
    Find<TPictureButton>(m_editor, "cmdSearch")->click();
    Find<QLineEdit>(m_editor, "txtTitle")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtTitle"), Qt::Key_F, Qt::ControlModifier);
    // Two equal entries: one from the button, one from Ctrl+F. The part after the colon shows that
    // the window knows the editor opened it.
    QCOMPARE(opened, QStringList(2, QStringLiteral("frmCardSearch:editor")));
}

// ---------------------------------------------------------------------------

void TestCardEditorEdit::screenshot()
{
    Find<TPictureButton>(m_editor, "cmdFirst")->click();
    Find<QLineEdit>(m_editor, "txtCategory")->setFocus();
    // Puts a hint in the bar while another field has the focus, so the picture shows both at once.
    // The two checks below make sure of that before it is taken.
    MoveMouseOnto(Find<TPictureButton>(m_editor, "btnCopy"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(),
             QStringLiteral("Copia il testo del prompt negli Appunti di Windows."));
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtCategory")), kYellow);
    SaveShot(m_editor, QStringLiteral("editor-editing"));
}

QTEST_MAIN(TestCardEditorEdit)
#include "tst_cardeditor_edit.moc"
