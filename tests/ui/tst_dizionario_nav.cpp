/*
 * Drives the card editor by clicking its buttons against a real archive file, then checks the
 * position label, the fields, the check box and the message boxes. Each test starts from a
 * three-card archive opened in the editor. Several tests then rewrite, empty, delete or replace
 * that file while the window stays open, so what a click shows depends on the file as it is at
 * that moment. The text of lblPosizione decides where next and previous start from, which is why
 * some tests set it by hand.
 */
#include "UiFixtures.h"
#include "program/Coordinator.h"
#include "ui/Dizionario.h"

#include <QtTest>

namespace {

// Compared word for word with the information box, so a change to the program's message has to be
// made here too.
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");

// Puts n into nearly every field, so a value on screen tells which card it came from: Card(3, ...)
// gives "Titolo 3", "Note 3" and "03/01/2025". Keep n to one digit, because the date has a fixed 0
// before it and 10 would give "010/01/2025".
TScheda Card(int n, const QString &completed)
{
    return MakeCard({QStringLiteral("Titolo %1").arg(n), QStringLiteral("Categoria %1").arg(n),
                     QStringLiteral("Autore"), QStringLiteral("0%1/01/2025").arg(n),
                     QStringLiteral("Riga uno %1\r\nRiga due\r\n").arg(n), QStringLiteral("Scopo %1").arg(n),
                     QStringLiteral("Note %1").arg(n), completed});
}

} // namespace

// Qt Test runs init() before and cleanup() after each test, and again for each data row, so no row
// sees the file or messages of the one before.
class TestDizionarioNav : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnANewCard();
    void browsesThreeCards();
    void emptyArchive_data();
    void emptyArchive();
    void oddCompletedMarkKeepsTheCheckBox();
    void deletedArchiveIsRecreated();
    void unreadableArchiveShowsTheAccessMessage();

private:
    // Created in init() and deleted in cleanup(). The editor below is only borrowed from Windows()
    // and is never deleted here.
    TAppFixture *m_app = nullptr;
    TfrmDizionario *m_editor = nullptr;
    QString m_path;
};

void TestDizionarioNav::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().frmDizionario();
    m_path = m_app->folder.Path(QStringLiteral("Ricette.gpt"));
    // The file has to exist before OpenArchive() is given its path. The marks alternate so that
    // moving between neighbouring cards must change the check box.
    WriteArchive(m_path, {Card(1, QStringLiteral("S\u00EC")), Card(2, QStringLiteral("No")),
                          Card(3, QStringLiteral("S\u00EC"))});
    m_editor->OpenArchive({m_path, QStringLiteral("Ricette")});
    Find<QLabel>(m_editor, "lblNome")->setText(QStringLiteral("Ricette"));
    m_editor->show();
}

void TestDizionarioNav::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// Opening an archive does not show its first card: the position is empty, the date is today's and
// the box is clear, although three cards are stored.
void TestDizionarioNav::opensOnANewCard()
{
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtAnno")->text(), TodayText());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QString());
    QVERIFY(!Find<QCheckBox>(m_editor, "chkCompletato")->isChecked());
    // QLineEdit also cuts text set by code at maxLength, so a smaller limit would shorten stored
    // values on display, not just typing.
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->maxLength(), 120);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtSettore")->maxLength(), 50);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtCreatore")->maxLength(), 50);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtAnno")->maxLength(), 10);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtDefinizione")->maxLength(), 250);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNote")->maxLength(), 250);
    QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->MaxLength(), 5000);
}

void TestDizionarioNav::browsesThreeCards()
{
    Find<TPictureButton>(m_editor, "cmdAvanti")->click(); // a new card: next shows card 1
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("1"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("Titolo 1"));
    // The line breaks must come back as CR LF, including the one that ends the text.
    QCOMPARE(Find<TMemo>(m_editor, "txtSpiegazione")->Text(), QStringLiteral("Riga uno 1\r\nRiga due\r\n"));
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompletato")->isChecked());

    Find<TPictureButton>(m_editor, "cmdUltimo")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("3"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtNote")->text(), QStringLiteral("Note 3"));
    // An unsaved edit serves as a marker: if the next click reloaded card 3, the field would
    // return to "Titolo 3".
    Find<QLineEdit>(m_editor, "txtParola")->setText(QStringLiteral("modificato"));
    Find<TPictureButton>(m_editor, "cmdAvanti")->click(); // at the end: nothing changes, no message
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("modificato"));
    Find<TPictureButton>(m_editor, "cmdUltimo")->click(); // shows card 3 again
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("Titolo 3"));
    Find<TPictureButton>(m_editor, "cmdIndietro")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("2"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtSettore")->text(), QStringLiteral("Categoria 2"));
    // Card 3 had the box checked, so this shows that moving to card 2 really cleared it.
    QVERIFY(!Find<QCheckBox>(m_editor, "chkCompletato")->isChecked());
    Find<TPictureButton>(m_editor, "cmdPrimo")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("1"));
    Find<TPictureButton>(m_editor, "cmdIndietro")->click(); // at the start: nothing
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), QStringLiteral("1"));
    // Covers the whole walk, including the clicks at both ends.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    SaveShot(m_editor, QStringLiteral("editor-card"));
}

// Each row gives the button, the label before and after the click, and whether the empty-archive
// message is due. An empty label stands for a new card.
void TestDizionarioNav::emptyArchive_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("labelBefore");
    QTest::addColumn<QString>("labelAfter");
    QTest::addColumn<bool>("message");
    QTest::newRow("first") << "cmdPrimo"
                           << ""
                           << "" << true;
    QTest::newRow("previous") << "cmdIndietro"
                              << ""
                              << "" << true;
    QTest::newRow("next") << "cmdAvanti"
                          << ""
                          << "" << true;
    QTest::newRow("last") << "cmdUltimo"
                          << ""
                          << "" << true;
    // The label names a card that is no longer there. First leaves the "4" in place while next
    // clears it, and both report the empty archive.
    QTest::newRow("first keeps a stale label") << "cmdPrimo"
                                               << "4"
                                               << "4" << true;
    QTest::newRow("next empties a stale label") << "cmdAvanti"
                                                << "4"
                                                << "" << true;
    // Position 1 ends the move before the archive's being empty matters, so there is no message.
    QTest::newRow("previous from 1 says nothing") << "cmdIndietro"
                                                  << "1"
                                                  << "1" << false;
}

void TestDizionarioNav::emptyArchive()
{
    QFETCH(QString, button);
    QFETCH(QString, labelBefore);
    QFETCH(QString, labelAfter);
    QFETCH(bool, message);
    // The editor opened three cards in init(). Cutting the file to zero bytes now means the click
    // can only find it empty by looking at the file again.
    WriteBytes(m_path, QByteArray());
    Find<QLabel>(m_editor, "lblPosizione")->setText(labelBefore);
    // The row's text must match a button's object name, since findChild() returns null for an
    // unknown one.
    m_editor->findChild<QAbstractButton *>(button)->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosizione")->text(), labelAfter);
    if (message) {
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
        QCOMPARE(m_app->dialogs.LastText(), kEmpty);
    } else {
        QCOMPARE(m_app->dialogs.shown.size(), 0);
    }
}

// A mark that is neither yes nor no leaves the box as the previous card set it. Card 1 checks it,
// "forse" on card 2 keeps it checked, and "No  " on card 3 clears it despite the trailing blanks.
void TestDizionarioNav::oddCompletedMarkKeepsTheCheckBox()
{
    WriteArchive(m_path, {Card(1, QStringLiteral("S\u00EC")), Card(2, QStringLiteral("forse")),
                          Card(3, QStringLiteral("No  "))});
    Find<TPictureButton>(m_editor, "cmdPrimo")->click();
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompletato")->isChecked());
    Find<TPictureButton>(m_editor, "cmdAvanti")->click();
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("Titolo 2"));
    QVERIFY(Find<QCheckBox>(m_editor, "chkCompletato")->isChecked());
    Find<TPictureButton>(m_editor, "cmdAvanti")->click();
    QVERIFY(!Find<QCheckBox>(m_editor, "chkCompletato")->isChecked());
}

// A click on a missing archive creates it again with zero bytes and then reports it as empty,
// rather than as an access error.
void TestDizionarioNav::deletedArchiveIsRecreated()
{
    QFile::remove(m_path);
    Find<TPictureButton>(m_editor, "cmdPrimo")->click();
    QVERIFY(QFile::exists(m_path));
    QCOMPARE(QFileInfo(m_path).size(), 0);
    QCOMPARE(m_app->dialogs.LastText(), kEmpty);
}

void TestDizionarioNav::unreadableArchiveShowsTheAccessMessage()
{
    QFile::remove(m_path);
    // A folder of the same name cannot be opened as a file, and it also stops the archive from
    // being created again. This works whatever rights the user running the test has.
    QDir().mkdir(m_path); // a folder where the archive should be
    // Text typed before the failed click must still be there afterwards.
    Find<QLineEdit>(m_editor, "txtParola")->setText(QStringLiteral("in corso"));
    Find<TPictureButton>(m_editor, "cmdUltimo")->click();
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("error"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                            "possedere i privilegi di scrittura nella cartella di installazione del programma."));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtParola")->text(), QStringLiteral("in corso"));

    // A label that is not a number is a failure too.
    QDir().rmdir(m_path);
    // The archive is readable again, so an error from the next click can only come from the label.
    WriteArchive(m_path, {Card(1, QStringLiteral("No"))});
    Find<QLabel>(m_editor, "lblPosizione")->setText(QStringLiteral("x"));
    // Without this, LastKind() could still return the error from the first half.
    m_app->dialogs.Clear();
    Find<TPictureButton>(m_editor, "cmdAvanti")->click();
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("error"));
}

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(TestDizionarioNav)
#include "tst_dizionario_nav.moc"
