/*
 * Drives the card editor through its own widgets and compares what comes out: the bytes of the
 * archive, the dialogs shown, the clipboard, the hint bar, the focus and the painted colours.
 * Before a test or data row runs, init builds a new application fixture, writes an archive of
 * three known cards, opens it in the editor and shows the window; cleanup deletes the fixture
 * again. The tests then find widgets by object name, fill or click them and read the results back
 * from the fixture's records and from the file on disk. The fixture, the editor and the archive
 * path are the shared state. The window must be shown and active before keys, focus or mouse moves
 * are tried.
 */
#include "UiFixtures.h"
#include "WriteFailure.h"
#include "base/Settings.h"
#include "editor/EditorOps.h"
#include "program/Coordinator.h"
#include "ui/Dizionario.h"
#include "ui/TrovaLemma.h"
#include "ui/WindowFlow.h"

#include <QClipboard>
#include <QtTest>

#include <cstring>
#include <optional>

namespace {

// Messages are compared character by character, so the line breaks have to stay as they are here:
// a line feed before the carriage return, twice in a row.
const QString kAccessFailure =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di possedere i "
                   "privilegi di scrittura nella cartella di installazione del programma.");
const QString kInserted = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString kUpdated = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
// Expected in the hint bar of a newly made editor, until the mouse first crosses the background.
const QString kDesignText = QStringLiteral("Pronto per archiviare una nuova scheda...");
const QString kSaveHint = QStringLiteral("Salva la scheda corrente in archivio.");

// Pixels grabbed from the fields are compared with these colours for equality, without tolerance.
const QColor kAliceBlue(0xF0, 0xF8, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kSkyBlue(0x87, 0xCE, 0xEB);

// Builds a card whose texts carry its number, so a test can tell from the title alone which card
// was loaded: Card(2) has the title "Titolo 2" and the date "02/01/2025". The date puts a fixed 0
// before the number, so n should stay between 1 and 9.
TScheda Card(int n)
{
    return MakeCard({QStringLiteral("Titolo %1").arg(n), QStringLiteral("Categoria %1").arg(n),
                     QStringLiteral("Autore"), QStringLiteral("0%1/01/2025").arg(n),
                     QStringLiteral("Riga uno %1\r\nRiga due\r\n").arg(n), QStringLiteral("Scopo %1").arg(n),
                     QStringLiteral("Note %1").arg(n), QStringLiteral("No")});
}

// k counts from 1, as the position label does: card 4 starts at byte 3 * kCardSize.
// QByteArray::mid gives a shorter or empty result when the archive ends earlier, so the size has
// to be known before the result is decoded.
QByteArray CardAt(const QByteArray &archive, int k)
{
    return archive.mid(qsizetype(k - 1) * kCardSize, kCardSize);
}

// Copies the raw bytes over the structure, without parsing. The array must hold at least
// sizeof(TScheda) bytes, and copying also avoids reading the structure through a pointer that may
// not be aligned for it.
TScheda CardFromBytes(const QByteArray &bytes)
{
    TScheda card;
    std::memcpy(&card, bytes.constData(), sizeof card);
    return card;
}

// The fill of an edit away from its text, and its border.
QColor FillOf(QWidget *edit)
{
    // grab() paints the widget into a picture of its own, so nothing lying over it on the screen
    // matters. The sample is taken 6 pixels from the right edge at half height, which stays clear
    // of the text as long as that is short and starts on the left.
    return edit->grab().toImage().pixelColor(edit->width() - 6, edit->height() / 2);
}
QColor BorderOf(QWidget *edit)
{
    // Column 0 is the outermost pixel on the left, so a border one pixel wide is enough to be
    // seen.
    return edit->grab().toImage().pixelColor(0, edit->height() / 2);
}

// A point of the window where the mouse is over piece itself, not over
// anything drawn above it.
std::optional<QPoint> BarePoint(QWidget *piece)
{
    // Tries a grid of points 3 pixels apart, starting 1 pixel in from the top left corner, and
    // returns the first one where piece is the topmost widget. The result is in window
    // coordinates, ready for MoveMouseTo. It is empty when children or siblings cover piece at the
    // points tried, and callers that dereference it directly rely on such a point being there.
    QWidget *window = piece->window();
    for (int y = 1; y < piece->height(); y += 3) {
        for (int x = 1; x < piece->width(); x += 3) {
            const QPoint at = piece == window ? QPoint(x, y) : piece->mapTo(window, QPoint(x, y));
            // childAt returns null where no child lies under the point. That place belongs to the
            // window itself, which is how the editor can be a piece too.
            QWidget *under = window->childAt(at);
            if ((under ? under : window) == piece)
                return at;
        }
    }
    return std::nullopt;
}

// The move goes to the native window and not to a widget, so Qt itself works out which widget is
// entered and left. The window must have been shown before, as it has no handle until it is
// created.
void MoveMouseTo(QWidget *window, const QPoint &at)
{
    QTest::mouseMove(window->windowHandle(), at);
}

// Two steps, as a move to where the mouse already is reaches no widget.
void MoveMouseOnto(QWidget *widget)
{
    // Aims at the centre of the widget in window coordinates. A child lying over that centre would
    // get the mouse in its place.
    QWidget *window = widget->window();
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    // With a centre at (200, 50) the mouse goes to (199, 50) and then to (200, 50), so at least
    // one of the two is a real change of position.
    MoveMouseTo(window, centre - QPoint(1, 0));
    MoveMouseTo(window, centre);
}

} // namespace

// Qt Test runs the private slots as tests, in the order of their declaration. A slot ending in
// _data supplies the rows for the test of the same name, while init and cleanup are run around
// each row. Helpers therefore belong under plain private, where they are not taken for tests.
class TestDizionarioEdit : public QObject {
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
    void newCardOnCardFourLeavesItAlone();
    void unchangedCardSavesByteForByte();
    void bytesBehindTerminatorsAreCleared();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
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
    // Called by init, and once more by the test that replaces the fixture and needs the new editor
    // on the screen.
    void ShowEditor();
    void Fill(const QString &title, const QString &category, const QString &prompt, const QString &purpose);
    QWidget *Named(const QString &name) const;

    // Owned here: made in init, deleted in cleanup.
    TAppFixture *m_app = nullptr;
    // Not owned: it comes from the window registry of the current fixture and has to be fetched
    // again whenever the fixture is replaced.
    TfrmDizionario *m_editor = nullptr;
    // The archive inside the fixture's folder. Tests may rewrite, delete or replace this file
    // after the editor has opened it.
    QString m_path;
};

// Qt Test calls this before each test and each data row, so no row sees the cards or texts left by
// an earlier one.
void TestDizionarioEdit::init()
{
    // The fixture comes first, as the editor is asked for from the windows that belong to it.
    m_app = new TAppFixture;
    m_editor = Windows().Get<TfrmDizionario>();
    m_path = m_app->folder.Path(QStringLiteral("Prompt.gpt"));
    // Written before OpenArchive so that the editor finds it. With three cards in it, a new card
    // saved by a test is expected to become card 4.
    WriteArchive(m_path, {Card(1), Card(2), Card(3)});
    m_editor->OpenArchive({m_path, QStringLiteral("Ricette")});
    Find<QLabel>(m_editor, "lblNome")->setText(QStringLiteral("Prompt"));
    ShowEditor();
}

// Brings the window to a known size and waits until it is active.
void TestDizionarioEdit::ShowEditor()
{
    // The virtual screen is smaller than the editor's design size: give the
    // window its design client area so that every control can be reached.
    m_editor->setWindowState(Qt::WindowNoState);
    m_editor->setGeometry(0, 0, 1016, 713);
    m_editor->show();
    m_editor->activateWindow();
    // Qt reports no focus widget while no window of the application is active, so the focus
    // comparisons and the keys sent to the focused widget depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
}

// Runs after each test or row, also when it failed. The editor pointer is left alone, as init
// assigns it again before the next use.
void TestDizionarioEdit::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// Sets the four fields a save insists on. Creator, date, notes and the completed box keep what
// they held, and nothing is saved, so a test can add to them before it clicks cmdSalva.
void TestDizionarioEdit::Fill(const QString &title, const QString &category, const QString &prompt,
                              const QString &purpose)
{
    Find<QLineEdit>(m_editor, "txtParola")->setText(title);
    Find<QLineEdit>(m_editor, "txtSettore")->setText(category);
    Find<TMemo>(m_editor, "txtSpiegazione")->SetText(prompt);
    Find<QLineEdit>(m_editor, "txtDefinizione")->setText(purpose);
}

// findChild looks at descendants and never at the object it is called on, so the editor's own name
// is compared separately. The result is null for an unknown name.
QWidget *TestDizionarioEdit::Named(const QString &name) const
{
    return name == m_editor->objectName() ? m_editor : m_editor->findChild<QWidget *>(name);
}

// ---------------------------------------------------------------------------
// Saving

void TestDizionarioEdit::requiredFields_data()
{
    // Each row gives the four texts, the warning expected and the field that should receive the
    // focus. When several fields are missing the first one in the order title, category, prompt,
    // purpose decides: the row "category empty" also lacks prompt and purpose, yet expects the
    // warning about the category.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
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
                               << "" << title << "txtParola";
    QTest::newRow("title only blanks") << "   \t "
                                       << "C"
                                       << "P"
                                       << "S" << title << "txtParola";
    QTest::newRow("category empty") << "T"
                                    << ""
                                    << ""
                                    << "" << category << "txtSettore";
    QTest::newRow("category only blanks") << "T"
                                          << "  "
                                          << "P"
                                          << "S" << category << "txtSettore";
    QTest::newRow("prompt and purpose empty: the prompt") << "T"
                                                          << "C"
                                                          << ""
                                                          << "" << prompt << "txtSpiegazione";
    // Not an empty string, but three lines holding nothing but blanks and a tab, which has to
    // count as a missing prompt just the same.
    QTest::newRow("prompt only empty lines") << "T"
                                             << "C"
                                             << "\r\n  \r\n\t\r\n"
                                             << "S" << prompt << "txtSpiegazione";
    QTest::newRow("purpose empty") << "T"
                                   << "C"
                                   << "P"
                                   << "" << purpose << "txtDefinizione";
    QTest::newRow("purpose only blanks") << "T"
                                         << "C"
                                         << "P"
                                         << "  " << purpose << "txtDefinizione";
}

// A refused save must show one warning, move the focus to the missing field and leave both the
// controls and the file as they were.
void TestDizionarioEdit::requiredFields()
{
    QFETCH(QString, title);
    QFETCH(QString, category);
    QFETCH(QString, prompt);
    QFETCH(QString, purpose);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    const QByteArray before = ReadBytes(m_path);
    Fill(title, category, prompt, purpose);
    // No row expects the focus in the notes, so starting there proves that the save moved it.
    Find<QLineEdit>(m_editor, "txtNote")->setFocus();
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    QCOMPARE(m_app->dialogs.LastText(), warning);
    QCOMPARE(QApplication::focusWidget(), Named(focus));
    // The empty label shows that the card still counts as new after the refusal.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QString());
    // In the row with blanks only, the title must still be those blanks: the check may ignore them
    // but not trim what the user typed.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), title);
    QCOMPARE(ReadBytes(m_path), before);
}

// Saves the same card twice. The first save has to append it and put its number in the label; the
// second has to find that number and write over card 4, not add a fifth.
void TestDizionarioEdit::newCardIsAppendedThenOverwritten()
{
    const QByteArray before = ReadBytes(m_path);
    // The blanks at the start of the title and at the end of the category are there to show that a
    // save does not trim.
    Fill(QStringLiteral("  Titolo con spazi"), QStringLiteral("Categoria "), QStringLiteral("Uno\r\nDue\r\n"),
         QStringLiteral("Scopo"));
    Find<QLineEdit>(m_editor, "txtCreatore")->setText(QStringLiteral("Io"));
    Find<QLineEdit>(m_editor, "txtAnno")->setText(QStringLiteral("ieri"));
    Find<QCheckBox>(m_editor, "chkCompletato")->setChecked(true);
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("4"));
    // The controls keep what was stored, blanks and all.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("  Titolo con spazi"));

    QByteArray after = ReadBytes(m_path);
    QCOMPARE(after.size(), 4 * kCardSize);
    // The three cards already in the archive must come through the append byte for byte, which
    // comparing the new card alone would not show.
    QCOMPARE(after.left(3 * kCardSize), before);
    const TScheda stored = CardFromBytes(CardAt(after, 4));
    QCOMPARE(DecodeField(stored.Parola), QStringLiteral("  Titolo con spazi"));
    QCOMPARE(DecodeField(stored.Settore), QStringLiteral("Categoria "));
    QCOMPARE(DecodeField(stored.Creatore), QStringLiteral("Io"));
    QCOMPARE(DecodeField(stored.Anno), QStringLiteral("ieri"));
    QCOMPARE(DecodeField(stored.Spiegazione), QStringLiteral("Uno\r\nDue\r\n"));
    QCOMPARE(DecodeField(stored.Definizione), QStringLiteral("Scopo"));
    // Checks the stored bytes and not the decoded text: an S, the single byte 0xEC for the
    // accented i, and the terminator. The length of 3 is given because a QByteArray built from the
    // bare pointer would end before the zero.
    QCOMPARE(QByteArray(stored.Completato, 3), QByteArray("S\xEC\0", 3));

    // The second save of the same card overwrites it.
    Find<QLineEdit>(m_editor, "txtNote")->setText(QStringLiteral("Aggiunta"));
    Find<QCheckBox>(m_editor, "chkCompletato")->setChecked(false);
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 2);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
    QCOMPARE(m_app->dialogs.LastText(), kUpdated);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("4"));
    after = ReadBytes(m_path);
    QCOMPARE(after.size(), 4 * kCardSize);
    QCOMPARE(after.left(3 * kCardSize), before);
    const TScheda updated = CardFromBytes(CardAt(after, 4));
    QCOMPARE(DecodeField(updated.Note), QStringLiteral("Aggiunta"));
    QCOMPARE(QByteArray(updated.Completato, 3), QByteArray("No\0", 3));
}

// Checks the width limits while pasting and typing, then the stored form. Characters are counted
// as they are stored, not as they appear, so one visible sign can use up many bytes of a field.
void TestDizionarioEdit::everyCharacterIsSavedWithinTheWidths()
{
    // Pasted as a user does: each field stops at the bytes its card field
    // stores, an emoji taking nine, and what is saved reads back the same.
    auto *title = Find<QLineEdit>(m_editor, "txtParola");
    auto *memo = Find<TMemo>(m_editor, "txtSpiegazione");
    Fill(QString(), QStringLiteral("Prove"), QString(), QStringLiteral("Scopo"));
    title->setFocus();
    // The title starts with 110 one-byte letters, close enough to its limit for the next few
    // characters to decide.
    title->setText(QString(110, QLatin1Char('t')));
    // Puts the cursor behind the last letter without selecting anything, so the paste adds to the
    // text and does not replace it.
    title->end(false);
    QApplication::clipboard()->setText(QStringLiteral("\U0001F680\U0001F680"));
    QTest::keySequence(title, QKeySequence::Paste); // 110 + 9 fits, 110 + 18 does not
    QCOMPARE(title->text(), QString(110, QLatin1Char('t')) + QStringLiteral("\U0001F680"));
    QTest::keyClicks(title, QStringLiteral("z"));
    // The rocket is character 128640 and is stored as "&#128640;", nine bytes, so the title stands
    // at 119 and this z brings it to 120.
    QCOMPARE(title->text(), QString(110, QLatin1Char('t')) + QStringLiteral("\U0001F680z"));
    QTest::keyClicks(title, QStringLiteral("z"));
    // The second z finds no room. The length is counted in UTF-16 units: 110 letters, two units
    // for the rocket and one z make 113, although the stored form takes 120 bytes.
    QCOMPARE(title->text().size(), 113);

    const QString prompt = QStringLiteral("Scrivi \u4E2D\u6587 e \u041F\u0440\u0438\u0432\u0435\u0442 \u2705");
    memo->setFocus();
    // Leaves room for just a part of the text about to be pasted. The cut must fall between two
    // characters, never inside the stored form of one.
    memo->SetText(QString(4970, QLatin1Char('p')));
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(prompt);
    // The result expected below ends with a line break that nobody typed or pasted: Text() closes
    // the last line as well.
    QTest::keySequence(memo, QKeySequence::Paste);
    // After 4970 bytes: "Scrivi " and two Chinese letters of seven bytes
    // each, " e ", and no room for a Cyrillic letter's seven.
    QCOMPARE(memo->Text(), QString(4970, QLatin1Char('p')) + QStringLiteral("Scrivi \u4E2D\u6587 e \r\n"));

    // Replaces the filled-up memo by the short prompt alone, so that it is stored whole and can be
    // read back and compared.
    memo->SetText(prompt);
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    const TScheda stored = CardFromBytes(CardAt(ReadBytes(m_path), 4));
    // Looks at the raw field up to its terminator to fix the stored form itself; the next
    // comparison then shows that decoding it gives back what the title box holds.
    QCOMPARE(QByteArray(stored.Parola), QByteArray(110, 't') + "&#128640;z");
    QCOMPARE(DecodeField(stored.Parola), title->text());
    QCOMPARE(DecodeField(stored.Spiegazione), prompt + QStringLiteral("\r\n"));
}

void TestDizionarioEdit::firstCardOfAnArchive_data()
{
    // Tells the two ways of having no cards apart: a file that exists but is empty, and no file at
    // all.
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("0-byte archive") << true;
    QTest::newRow("archive deleted meanwhile") << false;
}

// The editor has already opened an archive of three cards when the file is emptied or removed. The
// save must therefore go by the file as it is at that moment: the new card becomes card 1 and the
// file is exactly one card long, not four.
void TestDizionarioEdit::firstCardOfAnArchive()
{
    QFETCH(bool, fileThere);
    if (fileThere)
        WriteBytes(m_path, QByteArray());
    else
        QFile::remove(m_path);
    Fill(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("1"));
    QCOMPARE(ReadBytes(m_path).size(), kCardSize);
}

// Starting a new card while card 4 is on show must drop the link to that card. If the old number
// survived, the save would overwrite card 4 and not append card 6.
void TestDizionarioEdit::newCardOnCardFourLeavesItAlone()
{
    // Replaces the archive after it was opened, so the moves below have to find five cards where
    // three were before.
    WriteArchive(m_path, {Card(1), Card(2), Card(3), Card(4), Card(5)});
    const QByteArray before = ReadBytes(m_path);
    Find<TPictureButton>(m_editor, "cmdUltimo")->click();
    // One step back from the last of five cards gives card 4, a card with neighbours on both
    // sides.
    Find<TPictureButton>(m_editor, "cmdIndietro")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("4"));
    Find<TPictureButton>(m_editor, "cmdNuovo")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QString());
    // A new card is not entirely blank: the date is filled in with today's, while title and prompt
    // are emptied.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtAnno")->text(), TodayText());
    QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->Text(), QString());
    Fill(QStringLiteral("Nuovo"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("6"));
    const QByteArray after = ReadBytes(m_path);
    QCOMPARE(after.size(), 6 * kCardSize);
    // Comparing the first five cards as one block covers card 4 and shows that its neighbours were
    // not touched either.
    QCOMPARE(after.left(5 * kCardSize), before);
    QCOMPARE(DecodeField(CardFromBytes(CardAt(after, 6)).Parola), QStringLiteral("Nuovo"));
}

// Loading a card into the controls and saving it without an edit must not change a single byte of
// the archive.
void TestDizionarioEdit::unchangedCardSavesByteForByte()
{
    // The texts hold what a text control or an encoder could easily lose or rewrite: blanks at
    // both ends, an empty line, a tab, a no-break space, angle quotes, the euro sign and accented
    // letters.
    const TScheda card =
        MakeCard({QStringLiteral("  Caff\u00E8 al ginseng  "), QStringLiteral("Bevande "), QStringLiteral("Zo\u00EB"),
                  QStringLiteral("1/1/25"),
                  QStringLiteral("Prima riga  \r\n\r\nTerza riga con \u00ABvirgolette\u00BB e \u20AC \r\n"
                                 "\tRientro\u00A0fine  \r\n"),
                  QStringLiteral("Scopo: perch\u00E9 s\u00EC "), QStringLiteral("n\u00E8 l'uno n\u00E8 l'altro   "),
                  QStringLiteral("S\u00EC")});
    WriteArchive(m_path, {Card(1), card, Card(3)});
    const QByteArray before = ReadBytes(m_path);
    // Goes to card 1 and then forward, so that card 2 is really read from the archive into the
    // controls before it is saved.
    Find<TPictureButton>(m_editor, "cmdPrimo")->click();
    Find<TPictureButton>(m_editor, "cmdAvanti")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("2"));
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.LastText(), kUpdated);
    QCOMPARE(ReadBytes(m_path), before);
}

void TestDizionarioEdit::bytesBehindTerminatorsAreCleared()
{
    // A card written by another program, with leftovers behind its texts.
    TScheda card;
    // Fills the whole structure with a byte that the plain ASCII texts below do not contain.
    // Whatever still holds it after the encoding is leftover and not text.
    std::memset(&card, 0xAA, sizeof card);
    EncodeField(QStringLiteral("Titolo"), card.Parola);
    EncodeField(QStringLiteral("Cat"), card.Settore);
    EncodeField(QString(), card.Creatore);
    EncodeField(QStringLiteral("01/01/2025"), card.Anno);
    EncodeField(QStringLiteral("Testo\r\n"), card.Spiegazione);
    EncodeField(QStringLiteral("Scopo"), card.Definizione);
    EncodeField(QStringLiteral("Note"), card.Note);
    EncodeField(QStringLiteral("No"), card.Completato);
    WriteArchive(m_path, {card});
    Find<TPictureButton>(m_editor, "cmdPrimo")->click();
    // Nothing is edited between loading and saving, so the texts must stay and just the bytes
    // behind them may change.
    Find<TPictureButton>(m_editor, "cmdSalva")->click();
    QCOMPARE(m_app->dialogs.LastText(), kUpdated);
    const QByteArray expected(reinterpret_cast<const char *>(&card), sizeof card);
    QByteArray cleared = expected;
    // Turns the card as written into the card as it should be saved, by zeroing the filler. This
    // works because 0xAA occurs in none of the encoded texts; an accented or special character
    // added above could break that.
    cleared.replace('\xAA', '\0');
    QCOMPARE(ReadBytes(m_path), cleared);
}

void TestDizionarioEdit::failedSaveKeepsEverything_data()
{
    // The first column names the state the archive is put into before the save, the second the
    // card number shown in the label, where an empty text means a new card.
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("label");
    QTest::newRow("disk full, new card") << "full"
                                         << "";
    QTest::newRow("disk full, card 1") << "full"
                                       << "1";
    QTest::newRow("archive is a folder") << "folder"
                                         << "";
    // The archive has three cards, so 4 would be the place right behind the last one. Number 9
    // lies beyond it, and saving there would leave a gap.
    QTest::newRow("label past the card behind the last") << "file"
                                                         << "9";
    QTest::newRow("write stops part-way over card 2") << "short"
                                                      << "2";
}

// Whatever stops the save, the user has to be told, the texts and the card number must stay on the
// screen for another try, and an archive that is an ordinary file must keep its old contents.
void TestDizionarioEdit::failedSaveKeepsEverything()
{
    QFETCH(QString, archive);
    QFETCH(QString, label);
    if (archive == QLatin1String("full")) {
        // On Linux this device accepts being opened but fails each write as if the disk were full.
        // Systems without it skip the row, as there is no other way here to provoke that error.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        QFile::remove(m_path);
        // A symbolic link takes the place of the archive, so the editor writes to the device
        // through its usual path.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_path));
    } else if (archive == QLatin1String("folder")) {
        QFile::remove(m_path);
        QVERIFY(QDir().mkdir(m_path));
    }
    // The old contents are read just for the two cases with an ordinary file. Reading /dev/full
    // would deliver zero bytes without end, and a folder has no bytes to read.
    const QByteArray before =
        archive == QLatin1String("file") || archive == QLatin1String("short") ? ReadBytes(m_path) : QByteArray();
    // Comes before Fill, so that the new texts are what the controls hold when the save starts.
    PutEditorOn(m_editor, label);
    Fill(QStringLiteral("Titolo nuovo"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));

    if (archive == QLatin1String("short")) {
        // The disk fills up after the first 3000 bytes of card 2.
        const TFileSizeLimit limit(kCardSize + 3000);
        Find<TPictureButton>(m_editor, "cmdSalva")->click();
    } else {
        Find<TPictureButton>(m_editor, "cmdSalva")->click();
    }

    // The copy of the archive taken first meets the same full disk: its warning
    // comes after the save's own message.
    QCOMPARE(m_app->dialogs.shown.size(), archive == QLatin1String("short") ? 2 : 1);
    // The failure of the save itself must be the first message, also in the row where a second one
    // follows.
    QCOMPARE(m_app->dialogs.shown.first().first, QStringLiteral("plain"));
    QCOMPARE(m_app->dialogs.shown.first().second, kAccessFailure);
    if (archive == QLatin1String("short")) {
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
        QVERIFY(m_app->dialogs.LastText().startsWith(
            QStringLiteral("Attenzione: non \u00E8 stato possibile creare la copia di sicurezza dell'archivio")));
    }
    // The label must not move on to a number that was never written, or the next save would aim at
    // the wrong card.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), label);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("Titolo nuovo"));
    QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->Text(), QStringLiteral("P\r\n"));
    // Left out for the device and the folder, where nothing was read. In the row that stops
    // part-way the first 3000 bytes of card 2 may already have reached the file, so equality here
    // means that the old card is back in place.
    if (!before.isEmpty())
        QCOMPARE(ReadBytes(m_path), before);
}

// Blanks, the tab and the line break around the title have to go, while the word itself stays.
void TestDizionarioEdit::btnFocusTrimsTheTitle()
{
    Find<QLineEdit>(m_editor, "txtParola")->setText(QStringLiteral(" \t Titolo \r\n"));
    // click() acts on an enabled button whether or not it is visible, which lets the test use one
    // that a user cannot see.
    Find<QPushButton>(m_editor, "btnFocus")->click();
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("Titolo"));
    // isHidden() asks about the button itself, so it does not pass merely because some parent is
    // hidden.
    QVERIFY(Find<QPushButton>(m_editor, "btnFocus")->isHidden());
}

// ---------------------------------------------------------------------------
// Prompt hand-off

void TestDizionarioEdit::copiesThePromptWithCrLf()
{
    // A known old text on the clipboard makes sure that the text found afterwards was put there by
    // the button.
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    Find<TMemo>(m_editor, "txtSpiegazione")->setFocus();
    QTest::keyClicks(Find<TMemo>(m_editor, "txtSpiegazione"), QStringLiteral("uno "));
    QTest::keyClick(Find<TMemo>(m_editor, "txtSpiegazione"), Qt::Key_Return);
    QTest::keyClicks(Find<TMemo>(m_editor, "txtSpiegazione"), QStringLiteral("due "));
    // The accented letter is sent with both its key and its text, and does not depend on how a
    // string would be turned into key presses.
    QTest::sendKeyEvent(QTest::Click, Find<TMemo>(m_editor, "txtSpiegazione"), Qt::Key_Egrave, QStringLiteral("\u00E8"),
                        Qt::NoModifier);
    QTest::keyClick(Find<TMemo>(m_editor, "txtSpiegazione"), Qt::Key_Return);
    QTest::keyClicks(Find<TMemo>(m_editor, "txtSpiegazione"), QStringLiteral("tre"));
    Find<TPictureButton>(m_editor, "btnCopia")->click();
    const QString copied = QApplication::clipboard()->text();
    // Two presses of Return give three lines. Each must end in a carriage return and line feed,
    // the last one included, and the blank typed behind "uno" must survive.
    QCOMPARE(copied, QStringLiteral("uno \r\ndue \u00E8\r\ntre\r\n"));
    QCOMPARE(copied.count(QStringLiteral("\r\n")), 3);
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Il prompt corrente \u00E8 stato copiato in memoria.\n\r\n\rE' ora possibile incollarlo "
                            "nel campo di input di qualsiasi chatbot di intelligenza artificiale."));
}

void TestDizionarioEdit::blankPromptIsNotCopied_data()
{
    // Both rows hold no visible character; the second one has several lines, so a check for an
    // empty string alone would let it through.
    QTest::addColumn<QString>("prompt");
    QTest::newRow("empty, after a new card") << "";
    QTest::newRow("blanks and line breaks") << " \r\n\t\r\n  \r\n";
}

// The button has to refuse with a warning, lead the user to the memo and leave the clipboard as it
// was.
void TestDizionarioEdit::blankPromptIsNotCopied()
{
    QFETCH(QString, prompt);
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    Find<TMemo>(m_editor, "txtSpiegazione")->SetText(prompt);
    // Takes the focus away from the memo first, as otherwise it might have been there all along.
    Find<QLineEdit>(m_editor, "txtParola")->setFocus();
    Find<TPictureButton>(m_editor, "btnCopia")->click();
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Attenzione: il campo di testo non contiene nessun prompt da copiare in memoria."));
    QCOMPARE(QApplication::focusWidget(), Find<TMemo>(m_editor, "txtSpiegazione"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vecchio"));
}

// Makes three rows for each entry of the table: a prompt that is copied, an empty one and one of
// blanks. The last two expect the old clipboard text, since they have nothing to copy.
void TestDizionarioEdit::chatbotsOpenTheirStartPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("clipboard");
    // Ends with a line break because Text() closes the last line with one; without it the
    // clipboard would differ from the text set.
    const QString prompt = QStringLiteral("Riassumi il testo.\r\n");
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
        QTest::addRow("%s, blanks", chatbot.button) << chatbot.button << QString::fromLatin1(chatbot.address)
                                                    << QStringLiteral(" \r\n\t") << QStringLiteral("vecchio");
    }
}

// Unlike btnCopia, these buttons work without a prompt and show no dialog: the page is opened in
// any case, and just the clipboard depends on the text.
void TestDizionarioEdit::chatbotsOpenTheirStartPages()
{
    QFETCH(QString, button);
    QFETCH(QString, address);
    QFETCH(QString, prompt);
    QFETCH(QString, clipboard);
    QVERIFY(address.startsWith(QLatin1String("https://")));
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    Find<TPictureButton>(m_editor, "cmdNuovo")->click();
    Find<TMemo>(m_editor, "txtSpiegazione")->SetText(prompt);
    // The row gives the name as text, so the button is looked up by its base class, which is
    // enough for a click.
    m_editor->findChild<QAbstractButton *>(button)->click();
    // Comparing the whole list shows that exactly one page was opened, and that it was the right
    // one.
    QCOMPARE(m_app->shell.opened, QStringList{address});
    // Neither the copy nor the opening says anything.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

// ---------------------------------------------------------------------------
// Hints

void TestDizionarioEdit::hints_data()
{
    // An empty key sequence marks a control without a shortcut; its tooltip is then the hint
    // alone.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QKeySequence>("keys");
    const QKeySequence none;
    QTest::newRow("cmdNuovo") << "cmdNuovo"
                              << "Prepara la schermata per l'inserimento di una nuova scheda."
                              << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("cmdSalva") << "cmdSalva"
                              << "Salva la scheda corrente in archivio." << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("cmdTrova") << "cmdTrova"
                              << "Trova una scheda in archivio." << QKeySequence(Qt::CTRL | Qt::Key_F);
    QTest::newRow("cmdAnteprima") << "cmdAnteprima"
                                  << "Visualizza l'anteprima di stampa della scheda corrente." << none;
    QTest::newRow("cmdStampa") << "cmdStampa"
                               << "Stampa la scheda corrente." << none;
    QTest::newRow("cmdPrimo") << "cmdPrimo"
                              << "Visualizza la prima scheda in archivio." << QKeySequence(Qt::ALT | Qt::Key_Home);
    QTest::newRow("cmdIndietro") << "cmdIndietro"
                                 << "Visualizza la scheda precedente in archivio."
                                 << QKeySequence(Qt::ALT | Qt::Key_Left);
    QTest::newRow("cmdAvanti") << "cmdAvanti"
                               << "Visualizza la scheda successiva in archivio."
                               << QKeySequence(Qt::ALT | Qt::Key_Right);
    QTest::newRow("cmdUltimo") << "cmdUltimo"
                               << "Visualizza l'ultima scheda in archivio." << QKeySequence(Qt::ALT | Qt::Key_End);
    QTest::newRow("cmdExcel") << "cmdExcel"
                              << "Esporta le schede in archivio in un file di Excel." << none;
    QTest::newRow("cmdNonCompletati") << "cmdNonCompletati"
                                      << "Visualizza il riepilogo delle schede da completare." << none;
    QTest::newRow("cmdGuida") << "cmdGuida"
                              << "Visualizza la pagina della guida in linea sensibile al contesto." << none;
    QTest::newRow("cmdEsci") << "cmdEsci"
                             << "Esci da questa schermata di lavoro." << none;
    QTest::newRow("btnCopia") << "btnCopia"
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
    QTest::newRow("chkCompletato") << "chkCompletato"
                                   << "Spunta questa casella per annotare di aver completato la scheda." << none;
}

// The same sentence has to reach the user in three ways: in the hint bar under the mouse, in the
// tooltip with the shortcut added, and in the description given to assistive tools.
void TestDizionarioEdit::hints()
{
    QFETCH(QString, control);
    QFETCH(QString, hint);
    QFETCH(QKeySequence, keys);
    QWidget *widget = Named(control);
    QVERIFY(widget);
    // Parks the mouse on bare background first. This empties the bar, and it makes the move onto
    // the control a real entry even if the mouse was there before.
    MoveMouseTo(m_editor, *BarePoint(Find<TGradientPanel>(m_editor, "shpContainer")));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
    MoveMouseOnto(widget);
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), hint);

    // The same hint for a plain Enter event, as the framework sends it too.
    Find<QLabel>(m_editor, "panInfo")->clear();
    // A bare QEvent and not a QEnterEvent: it carries no mouse position, so whoever handles it may
    // go by its type alone.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), hint);

    // Gives for cmdSalva "Salva la scheda corrente in archivio. (Ctrl+S)" where the platform
    // writes the keys that way. The native form is asked from Qt, because it differs between
    // systems.
    const QString tip =
        keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText));
    QCOMPARE(widget->toolTip(), tip);
    QCOMPARE(widget->accessibleDescription(), hint);
    // The wording of the name is not fixed here, but a control without one would leave a screen
    // reader with nothing to announce.
    QVERIFY(!widget->accessibleName().isEmpty());
}

void TestDizionarioEdit::backgroundEmptiesTheHintBar_data()
{
    QTest::addColumn<QString>("piece");
    // The object name serves as the row name and as the value. The first one is the editor window
    // itself, which Named has to answer for; the others are looked up among its descendants.
    for (const char *name :
         {"frmDizionario", "panContainer",  "shpContainer",  "shpPulsanti01", "shpPulsanti02", "shpPulsanti03",
          "shpPulsanti04", "shpPulsanti05", "shpPulsanti06", "shpPulsanti07", "shpSfondo01",   "shpSfondo02",
          "shpSfondo03",   "shpSfondo04",   "shpInfo",       "bkgNome",       "lblNome",       "panTesto",
          "bkgTesto",      "sfoCopia",      "sfoChatbot",    "icoCompletato"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Moving from a button onto a piece of background must clear the hint that the button left.
void TestDizionarioEdit::backgroundEmptiesTheHintBar()
{
    QFETCH(QString, piece);
    QWidget *widget = Named(piece);
    QVERIFY(widget);
    // Puts a known hint into the bar first; an empty bar at the end would otherwise prove nothing.
    MoveMouseOnto(Find<TPictureButton>(m_editor, "cmdSalva"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kSaveHint);
    if (const std::optional<QPoint> at = BarePoint(widget)) {
        MoveMouseTo(m_editor, *at);
    } else {
        // Covered all over by its children (panContainer): only an Enter reaches it.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(widget, &enter);
    }
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
}

// The counterpart of the background test: fields, labels and icons neither set a hint nor clear
// the one on show.
void TestDizionarioEdit::hintStaysOverFieldsLabelsAndIcons()
{
    MoveMouseOnto(Find<TPictureButton>(m_editor, "cmdSalva"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kSaveHint);
    for (QWidget *widget :
         QList<QWidget *>{Find<QLineEdit>(m_editor, "txtParola"), Find<QLabel>(m_editor, "lblParola"),
                          Find<QLabel>(m_editor, "icoParola"), Find<TMemo>(m_editor, "txtSpiegazione"),
                          Find<QWidget>(m_editor, "icoGare"), Find<QLabel>(m_editor, "icoCopia"),
                          Find<QLabel>(m_editor, "icoMano"), Find<QLineEdit>(m_editor, "txtNote"),
                          Find<QLabel>(m_editor, "lblNote"), Find<QLabel>(m_editor, "icoDefinizione"),
                          Find<QLabel>(m_editor, "lblPosizione"), Find<QLabel>(m_editor, "panInfo")}) {
        // The mouse jumps straight to a point beside the centre and does not travel across the
        // window. No background is entered on the way, so a cleared bar can be blamed on the
        // widget itself.
        MoveMouseOnto(widget);
        // The hint has to last through the whole list, so the name of the widget in the message
        // tells where it was lost.
        QVERIFY2(Find<QLabel>(m_editor, "panInfo")->text() == kSaveHint, qPrintable(widget->objectName()));
    }
}

void TestDizionarioEdit::designTextUntilTheBackgroundIsCrossed()
{
    // A fresh editor, opened with the mouse over a label.
    QCursor::setPos(
        Find<QLabel>(m_editor, "lblPosizione")->mapToGlobal(Find<QLabel>(m_editor, "lblPosizione")->rect().center()));
    MoveMouseOnto(Find<QLabel>(m_editor, "lblPosizione"));
    // Replacing the fixture gives a new editor. The old pointer must not be used after this line,
    // and cleanup will delete the second fixture as usual.
    delete m_app;
    m_app = new TAppFixture;
    m_editor = Windows().Get<TfrmDizionario>();
    // Checked before the window is shown, so the text has to be there from the start and not come
    // from an event.
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kDesignText);
    // A window that opens under the mouse can receive an Enter at once. The cursor was parked over
    // a label beforehand, as a piece of background there would have cleared the text before it
    // could be checked.
    ShowEditor();
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kDesignText);
    MoveMouseOnto(Find<QLineEdit>(m_editor, "txtParola"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), kDesignText);
    MoveMouseTo(m_editor, *BarePoint(Find<TGradientPanel>(m_editor, "shpSfondo01")));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
    // Leaving and opening the editor again does not bring it back.
    m_editor->close();
    // Showing the same window a second time has to keep the emptied bar, since the text belongs to
    // the first appearance of the editor and not to each opening.
    m_editor->show();
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(), QString());
}

// ---------------------------------------------------------------------------
// Field look and the Enter key

void TestDizionarioEdit::focusedFieldIsYellow()
{
    // Nothing has set the focus since init, so this also fixes the field in which a freshly shown
    // editor starts.
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_editor, "txtParola"));
    const QList<QLineEdit *> fields{
        Find<QLineEdit>(m_editor, "txtParola"),      Find<QLineEdit>(m_editor, "txtSettore"),
        Find<QLineEdit>(m_editor, "txtCreatore"),    Find<QLineEdit>(m_editor, "txtAnno"),
        Find<QLineEdit>(m_editor, "txtDefinizione"), Find<QLineEdit>(m_editor, "txtNote")};
    for (QLineEdit *field : fields) {
        // Exactly one of the six fields may be yellow. The border is compared too, since it must
        // stay the same with and without the focus.
        QCOMPARE(FillOf(field), field == Find<QLineEdit>(m_editor, "txtParola") ? kYellow : kAliceBlue);
        QCOMPARE(BorderOf(field), kSkyBlue);
    }
    // Moves the focus by a key, as a user would, and then checks both sides of the change: the
    // field left behind loses the yellow, the next one gains it.
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtParola"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_editor, "txtSettore"));
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtParola")), kAliceBlue);
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtSettore")), kYellow);
    QCOMPARE(BorderOf(Find<QLineEdit>(m_editor, "txtSettore")), kSkyBlue);
    // The memo keeps its own look when it has the focus.
    Find<TMemo>(m_editor, "txtSpiegazione")->setFocus();
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtSettore")), kAliceBlue);
    QVERIFY(FillOf(Find<TMemo>(m_editor, "txtSpiegazione")) != kYellow);
}

// Lists where Return leads from each single-line field, with the last one going round to the
// title. The memo appears as a target alone, because Return inside it starts a new line and does
// not move on.
void TestDizionarioEdit::enterOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("title") << "txtParola"
                           << "txtSettore";
    QTest::newRow("category") << "txtSettore"
                              << "txtCreatore";
    QTest::newRow("creator") << "txtCreatore"
                             << "txtAnno";
    QTest::newRow("date") << "txtAnno"
                          << "txtSpiegazione";
    QTest::newRow("purpose") << "txtDefinizione"
                             << "txtNote";
    QTest::newRow("notes back to the title") << "txtNote"
                                             << "txtParola";
}

void TestDizionarioEdit::tabWalksTheFieldsFirst()
{
    Find<QLineEdit>(m_editor, "txtParola")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // The key is sent to whatever has the focus at that moment, so eight presses walk a chain of
    // nine names. The fifth press happens in the memo, where a tab could have been typed as text.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"txtParola", "txtSettore", "txtCreatore", "txtAnno", "txtSpiegazione",
                                   "txtDefinizione", "txtNote", "chkCompletato", "btnCopia"}));
    // Tab in the memo leaves it, it never types a tab into the prompt.
    QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->Text(), QString());
}

// Return must move the focus without changing the text of the field it leaves.
void TestDizionarioEdit::enterOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    auto *edit = m_editor->findChild<QLineEdit *>(from);
    edit->setText(QStringLiteral("abc"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Named(to));
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(FillOf(edit), kAliceBlue);
    // The next field is usually a line edit and has to turn yellow. From the date it is the memo,
    // where the check is that the same Return did not also arrive as a line break.
    if (auto *next = qobject_cast<QLineEdit *>(Named(to)))
        QCOMPARE(FillOf(next), kYellow);
    else
        QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->Text(), QString());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestDizionarioEdit::enterInTheMemoStartsALine()
{
    Find<TMemo>(m_editor, "txtSpiegazione")->setFocus();
    QTest::keyClicks(Find<TMemo>(m_editor, "txtSpiegazione"), QStringLiteral("a"));
    QTest::keyClick(Find<TMemo>(m_editor, "txtSpiegazione"), Qt::Key_Return);
    QTest::keyClicks(Find<TMemo>(m_editor, "txtSpiegazione"), QStringLiteral("b"));
    // One Return gives two lines, and the second also ends in a line break although none was typed
    // after it.
    QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->Text(), QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(QApplication::focusWidget(), Find<TMemo>(m_editor, "txtSpiegazione"));
}

// ---------------------------------------------------------------------------
// Shortcuts

void TestDizionarioEdit::navigationShortcuts_data()
{
    // The focus starts in a different kind of place from row to row, the memo and the check box
    // among them, since the shortcuts must work wherever the user is. An empty label stands for a
    // new card.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("labelBefore");
    QTest::addColumn<QString>("labelAfter");
    QTest::newRow("Alt+Home, first") << "txtParola" << int(Qt::Key_Home) << ""
                                     << "1";
    QTest::newRow("Alt+End, last") << "txtSpiegazione" << int(Qt::Key_End) << ""
                                   << "3";
    QTest::newRow("Alt+Left, previous") << "txtNote" << int(Qt::Key_Left) << "3"
                                        << "2";
    // Card 1 is the lower end: there is nothing before it, and the key must neither wrap round to
    // card 3 nor show a message.
    QTest::newRow("Alt+Left on card 1, nothing") << "txtNote" << int(Qt::Key_Left) << "1"
                                                 << "1";
    QTest::newRow("Alt+Right, next") << "txtAnno" << int(Qt::Key_Right) << "1"
                                     << "2";
    QTest::newRow("Alt+Right from a new card") << "chkCompletato" << int(Qt::Key_Right) << ""
                                               << "1";
}

// Puts the editor on the starting card, presses the key with Alt in the given widget and reads off
// where it arrived.
void TestDizionarioEdit::navigationShortcuts()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, labelBefore);
    QFETCH(QString, labelAfter);
    PutEditorOn(m_editor, labelBefore);
    QWidget *widget = Named(focus);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), labelAfter);
    // A changed number is not enough, the card must have been loaded as well: label 2 goes with
    // the title "Titolo 2". Where the number stays the same, just the label is compared.
    if (labelAfter != labelBefore)
        QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("Titolo %1").arg(labelAfter));
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestDizionarioEdit::editingShortcuts()
{
    // Ctrl+N: a new card, as cmdNuovo.
    Find<TPictureButton>(m_editor, "cmdUltimo")->click();
    // The key is pressed inside a text field, which could have taken it for itself.
    Find<QLineEdit>(m_editor, "txtNote")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtNote"), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNote")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtAnno")->text(), TodayText());

    // Ctrl+S: the save, as cmdSalva; the field being edited gives up the focus.
    Fill(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("P\r\n"), QStringLiteral("S"));
    Find<QLineEdit>(m_editor, "txtNote")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtNote"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_app->dialogs.LastText(), kInserted);
    // Three cards were in the archive and Ctrl+N had cleared the position, so this save is an
    // append and gives number 4.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("4"));
    QVERIFY(QApplication::focusWidget() != Find<QLineEdit>(m_editor, "txtNote"));
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtNote")), kAliceBlue);
    QCOMPARE(ReadBytes(m_path).size(), 4 * kCardSize);
    // ... and stops at a missing field the same way.
    Find<QLineEdit>(m_editor, "txtSettore")->clear();
    // The editor is on card 4 by now, so this shows that the required fields are checked for an
    // existing card as well as for a new one.
    Find<QLineEdit>(m_editor, "txtNote")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtNote"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_editor, "txtSettore"));

    // Ctrl+Shift+C: the copy, as btnCopia, also from inside the memo.
    Find<TMemo>(m_editor, "txtSpiegazione")->SetText(QStringLiteral("da copiare\r\n"));
    Find<TMemo>(m_editor, "txtSpiegazione")->setFocus();
    // Nothing is selected in the memo, so the text on the clipboard must be the whole prompt and
    // not a selection.
    QTest::keyClick(Find<TMemo>(m_editor, "txtSpiegazione"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("da copiare\r\n"));
    // The keys must not have typed over or otherwise altered the prompt that was copied.
    QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->Text(), QStringLiteral("da copiare\r\n"));
}

void TestDizionarioEdit::searchShortcutOpensTheSearch()
{
    // Collects one entry for each dialog handed to the runner. The runner refers to this list, so
    // the list has to be alive whenever the runner is called.
    QStringList opened;
    // Takes the place of running the dialog, which would otherwise wait for a user.
    SetDialogRunner([&opened](QDialog &dialog) {
        // The cast is unchecked and relies on the search being the one dialog opened in this test.
        const bool fromEditor = static_cast<TfrmTrovaLemma &>(dialog).Opener() == TSearchOpener::Dizionario;
        opened << dialog.objectName() + QLatin1Char(':') + (fromEditor ? QStringLiteral("dizionario") : QString());
    });
    Find<TPictureButton>(m_editor, "cmdTrova")->click();
    Find<QLineEdit>(m_editor, "txtParola")->setFocus();
    QTest::keyClick(Find<QLineEdit>(m_editor, "txtParola"), Qt::Key_F, Qt::ControlModifier);
    // Two equal entries, one from the button and one from Ctrl+F, show that both ways open the
    // same dialog with the same opener.
    QCOMPARE(opened, QStringList(2, QStringLiteral("frmTrovaLemma:dizionario")));
}

// ---------------------------------------------------------------------------

void TestDizionarioEdit::screenshot()
{
    // Sets the scene for the picture: card 1 loaded, the category focused and so yellow, and the
    // mouse on a button so that the hint bar is filled. The comparisons before SaveShot make sure
    // that a picture is not taken of any other state.
    Find<TPictureButton>(m_editor, "cmdPrimo")->click();
    Find<QLineEdit>(m_editor, "txtSettore")->setFocus();
    MoveMouseOnto(Find<TPictureButton>(m_editor, "btnCopia"));
    QCOMPARE(Find<QLabel>(m_editor, "panInfo")->text(),
             QStringLiteral("Copia il testo del prompt negli Appunti di Windows."));
    QCOMPARE(FillOf(Find<QLineEdit>(m_editor, "txtSettore")), kYellow);
    SaveShot(m_editor, QStringLiteral("editor-editing"));
}

// Supplies the main function with the application object that widgets need. The generated moc code
// is included below because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestDizionarioEdit)
#include "tst_dizionario_edit.moc"
