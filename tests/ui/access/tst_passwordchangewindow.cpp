/*
 * Drives the window that changes the password by keys and clicks, and checks its look, its OK
 * button, its Enter key, the refusals and a successful change. init builds the whole program in a
 * temporary folder, writes a known password file and reaches the window through the password
 * window's button, so that the way back can be tested too. Fill types the three entries, a click
 * on cmdOK starts the change, and the outcome is read from the recorded messages, the fields, the
 * file's bytes and a login afterwards.
 */
#include "UiFixtures.h"
#include "WriteFailure.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "program/Coordinator.h"
#include "ui/access/PasswordChangeWindow.h"
#include "ui/access/PasswordWindow.h"
#include "ui/start/StartWindow.h"

#include <QtTest>

#include <optional>

namespace {

const QString kOldRefused = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral("Attenzione: la nuova password non \u00E8 stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
const QString kChanged = QStringLiteral("Modifica della password completata con successo.");
const QString kChangeFailure =
    QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della password. "
                   "Si consiglia di reinstallare il software.");
// The scrambled upper-case password in its file layout. Tests type it as "lampadinaverde" or "
// LampadinaVerde" and expect a match. They also compare the file with these bytes to prove that
// nothing was written.
const QByteArray kInitialFile = "[Accesso]\r\nValore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n";

} // namespace

// Qt Test runs the private slots in the order declared. A slot named like another plus _data fills
// that one's table, and init and cleanup run around each row, so no row sees the file or windows
// left by another.
class TestPasswordChangeWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void looks();
    void okNeedsAllThree_data();
    void okNeedsAllThree();
    void enterMovesRoundTheRing();
    void failures_data();
    void failures();
    void successfulChangeReturnsToThePasswordWindow();
    void everyShowingStartsEmpty();

private:
    static void Type(QLineEdit *edit, const QString &text);
    void Fill(const QString &oldPassword, const QString &newPassword, const QString &confirmation);
    // Owned: made in init and deleted in cleanup. The two window pointers below are borrowed from
    // its coordinator and must not be deleted here.
    TAppFixture *m_app = nullptr;
    TPasswordWindow *m_password = nullptr;
    TPasswordChangeWindow *m_window = nullptr;
};

void TestPasswordChangeWindow::init()
{
    // Comes first because Windows() ends the program with qFatal while no TAppFixture lives.
    m_app = new TAppFixture;
    WriteBytes(PasswordFilePath(), kInitialFile);
    m_password = Windows().Get<TPasswordWindow>();
    m_window = Windows().Get<TPasswordChangeWindow>();
    m_password->show();
    // Opening by the button, not by show(), hides the password window and lets the tests check
    // that it comes back.
    QTest::mouseClick(Find<QPushButton>(m_password, "btnChangePassword"), Qt::LeftButton);
    QVERIFY(m_window->isVisible());
    m_window->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks need this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestPasswordChangeWindow::cleanup()
{
    // The fixture's destructor deletes the coordinator first, while the folder and the message
    // recorder still exist. m_password and m_window are stale from here until init sets them
    // again.
    delete m_app;
    m_app = nullptr;
}

// Types text; the test keyboard knows only ASCII, so other characters are
// entered as an input method would, straight into the entry.
void TestPasswordChangeWindow::Type(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

// The keys go to the edit named in each call, whichever widget has the focus, and are added to
// what it already holds. Fields are not cleared first, so a second Fill on the same showing would
// append.
void TestPasswordChangeWindow::Fill(const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    Type(Find<QLineEdit>(m_window, "txtPasswordOld"), oldPassword);
    Type(Find<QLineEdit>(m_window, "txtPasswordNew"), newPassword);
    Type(Find<QLineEdit>(m_window, "txtConfirmation"), confirmation);
}

void TestPasswordChangeWindow::looks()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Cambia password"));
    QCOMPARE(m_window->size(), QSize(411, 418));
    // The title bar offers no close button, so cmdExit is the visible way out.
    QVERIFY(!(m_window->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Find<QWidget>(m_window, "imgLogo")->size(), QSize(353, 148));
    QCOMPARE(Find<QLabel>(m_window, "lblOldPassword")->text(), QStringLiteral("Vecchia password:"));
    QCOMPARE(Find<QLabel>(m_window, "lblNewPassword")->text(), QStringLiteral("Nuova password:"));
    QCOMPARE(Find<QLabel>(m_window, "lblConfirmation")->text(), QStringLiteral("Conferma nuova password:"));
    QCOMPARE(Find<QAbstractButton>(m_window, "cmdExit")->text(), QStringLiteral("Chiudi"));
    QCOMPARE(Find<QPushButton>(m_window, "cmdOK")->text(), QStringLiteral("OK"));
    for (QLineEdit *edit : {Find<QLineEdit>(m_window, "txtPasswordOld"), Find<QLineEdit>(m_window, "txtPasswordNew"),
                            Find<QLineEdit>(m_window, "txtConfirmation")}) {
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->font().pixelSize(), 14);
        QVERIFY(!edit->accessibleName().isEmpty());
    }
    // The panels behind the entries are found by name even while hidden. Their height is compared,
    // not their visibility, because they show only while their own entry has the focus.
    for (QWidget *eff :
         {Find<TGradientPanel>(m_window, "effPasswordOld"), Find<TGradientPanel>(m_window, "effPasswordNew"),
          Find<TGradientPanel>(m_window, "effConfirmation")})
        QCOMPARE(eff->height(), 30);
    QCOMPARE(Find<QLineEdit>(m_window, "txtPasswordNew")->accessibleName(), QStringLiteral("Nuova password"));
    // The window's own focusWidget() names the child that would take the keys, even if the window
    // itself is not active.
    QCOMPARE(m_window->focusWidget(), Find<QLineEdit>(m_window, "txtPasswordOld"));
    QVERIFY(!Find<QPushButton>(m_window, "cmdOK")->isEnabled());
    // Kept to the end because the checks above need an untouched window. The shorter confirmation
    // makes the picture show a half-typed state.
    Fill(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("nuo"));
    SaveShot(m_window, QStringLiteral("password-change"));
}

// OK needs something other than blanks in each entry. Whether the values agree is not its concern:
// "a", "b", "c" enables it although the confirmation differs, and the mismatch is reported only
// after the click.
void TestPasswordChangeWindow::okNeedsAllThree_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all three") << "a"
                               << "b"
                               << "c" << true;
    QTest::newRow("old missing") << ""
                                 << "b"
                                 << "c" << false;
    QTest::newRow("old blank") << "  "
                               << "b"
                               << "c" << false;
    QTest::newRow("new blank") << "a"
                               << " \t"
                               << "c" << false;
    QTest::newRow("confirmation missing") << "a"
                                          << "b"
                                          << "" << false;
}

void TestPasswordChangeWindow::okNeedsAllThree()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(bool, enabled);
    Fill(oldPassword, newPassword, confirmation);
    QCOMPARE(Find<QPushButton>(m_window, "cmdOK")->isEnabled(), enabled);
    // Emptying any one of them disables OK again.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPasswordNew"), QStringLiteral("x"));
    // One more letter in each entry makes all three non-blank whatever the row began with: "old
    // blank" now holds "  x". OK must therefore come on here in the false rows too.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPasswordOld"), QStringLiteral("x"));
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtConfirmation"), QStringLiteral("x"));
    QVERIFY(Find<QPushButton>(m_window, "cmdOK")->isEnabled());
    Find<QLineEdit>(m_window, "txtConfirmation")->selectAll();
    QTest::keyClick(Find<QLineEdit>(m_window, "txtConfirmation"), Qt::Key_Delete);
    QVERIFY(!Find<QPushButton>(m_window, "cmdOK")->isEnabled());
}

void TestPasswordChangeWindow::enterMovesRoundTheRing()
{
    Fill(QStringLiteral("lampadinaverde"), QStringLiteral("nuova"), QStringLiteral("nuova"));
    // OK is enabled on purpose: Enter could press it, so the ring is shown to hold even when a
    // change is possible.
    QVERIFY(Find<QPushButton>(m_window, "cmdOK")->isEnabled());
    Find<QLineEdit>(m_window, "txtPasswordOld")->setFocus();
    QVERIFY(Find<TGradientPanel>(m_window, "effPasswordOld")->isVisible());
    QTest::keyClick(Find<QLineEdit>(m_window, "txtPasswordOld"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_window, "txtPasswordNew"));
    QVERIFY(!Find<TGradientPanel>(m_window, "effPasswordOld")->isVisible());
    QVERIFY(Find<TGradientPanel>(m_window, "effPasswordNew")->isVisible());
    // Key_Enter is the keypad's key and Key_Return the main one. Using both shows that each moves
    // the focus on.
    QTest::keyClick(Find<QLineEdit>(m_window, "txtPasswordNew"), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_window, "txtConfirmation"));
    QVERIFY(Find<TGradientPanel>(m_window, "effConfirmation")->isVisible());
    QTest::keyClick(Find<QLineEdit>(m_window, "txtConfirmation"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(m_window, "txtPasswordOld"));
    QVERIFY(!Find<TGradientPanel>(m_window, "effConfirmation")->isVisible());
    // Enter never pressed OK: nothing was said and nothing changed.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QCOMPARE(ReadBytes(PasswordFilePath()), kInitialFile);
    QVERIFY(m_window->isVisible());
}

// Each row gives the file, the three entries and what must be left after OK. A refused entry is
// emptied and focused for retyping; when the file is at fault, the entries stay and the focus does
// not move.
void TestPasswordChangeWindow::failures_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("fieldsAfter");
    QTest::addColumn<QString>("focused");

    QTest::newRow("wrong old password") << kInitialFile << false << "lampadinagialla"
                                        << "nuova"
                                        << "nuova" << kOldRefused << QStringList{"", "nuova", "nuova"}
                                        << "txtPasswordOld";
    // The confirmation must match exactly, case included, although a login ignores ASCII case.
    // Both new entries are emptied, since either may be the mistyped one, and the accepted old
    // password stays.
    QTest::newRow("confirmation differs in case")
        << kInitialFile << false << "lampadinaverde"
        << "Nuova"
        << "nuova" << kNotConfirmed << QStringList{"lampadinaverde", "", ""} << "txtPasswordNew";
    // The euro sign is code 8364, above the 255 that one stored character can hold. Both entries
    // agree here, so the refusal comes from the character and not from the confirmation.
    QTest::newRow("character above 255")
        << kInitialFile << false << "lampadinaverde" << QStringLiteral("prezzo\u20AC") << QStringLiteral("prezzo\u20AC")
        << QStringLiteral("Attenzione: la nuova password contiene caratteri che non possono essere memorizzati, "
                          "come il simbolo dell'euro o le lettere di alfabeti non latini. "
                          "E' necessario reinserire entrambi i valori.")
        << QStringList{"lampadinaverde", "", ""} << "txtPasswordNew";
    QTest::newRow("damaged password file")
        << QByteArray("[Accesso]\r\nValore=XY\r\n") << false << "lampadinaverde"
        << "nuova"
        << "nuova" << kChangeFailure << QStringList{"lampadinaverde", "nuova", "nuova"} << "cmdOK";
    // The old password is right and the new one confirmed, so the only thing left to fail is the
    // write itself.
    QTest::newRow("file cannot be written")
        << kInitialFile << true << "lampadinaverde"
        << "nuova"
        << "nuova" << kChangeFailure << QStringList{"lampadinaverde", "nuova", "nuova"} << "cmdOK";
}

void TestPasswordChangeWindow::failures()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, writeFails);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QStringList, fieldsAfter);
    QFETCH(QString, focused);
    // Replaces init's file while the window is already open, so the damaged row relies on the
    // window reading the file when OK is pressed.
    WriteBytes(PasswordFilePath(), file);
    Fill(oldPassword, newPassword, confirmation);
    // Gives the focus a known start, so that "cmdOK" in the last column means the window left it
    // alone. It must follow Fill, because a disabled button takes no focus.
    Find<QPushButton>(m_window, "cmdOK")->setFocus();
    {
        // The limit hits each file the process writes, so it covers the click alone. It starts
        // after WriteBytes and ends with this block, before the checks, whose output may itself go
        // to a file.
        std::optional<TFileSizeLimit> limit;
        if (writeFails)
            limit.emplace();
        QTest::mouseClick(Find<QPushButton>(m_window, "cmdOK"), Qt::LeftButton);
    }
    // Comparing the whole list also proves that exactly one message was shown.
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{QStringLiteral("plain"), message}}));
    QCOMPARE(QStringList({Find<QLineEdit>(m_window, "txtPasswordOld")->text(),
                          Find<QLineEdit>(m_window, "txtPasswordNew")->text(),
                          Find<QLineEdit>(m_window, "txtConfirmation")->text()}),
             fieldsAfter);
    QCOMPARE(m_window->focusWidget()->objectName(), focused);
    // QString() equals an empty string, so contains() is true as soon as one field was cleared.
    // {"", "nuova", "nuova"} expects OK off, {"lampadinaverde", "nuova", "nuova"} expects it on.
    QCOMPARE(Find<QPushButton>(m_window, "cmdOK")->isEnabled(), !fieldsAfter.contains(QString()));
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_password->isVisible());
    // Byte for byte the same, so a write that fails must not have cut the old file short.
    QCOMPARE(ReadBytes(PasswordFilePath()), file);
    QCOMPARE(m_window->StoredForm(), QString());

    // The old password is still the one in force.
    QTest::mouseClick(Find<QAbstractButton>(m_window, "cmdExit"), Qt::LeftButton);
    QTest::keyClicks(Find<QLineEdit>(m_password, "txtPassword"), QStringLiteral("lampadinaverde"));
    QTest::keyClick(Find<QLineEdit>(m_password, "txtPassword"), Qt::Key_Return);
    // Four of the five rows leave the initial file and the login opens the start window. With the
    // damaged file there is nothing to match, so it stays hidden.
    QCOMPARE(Windows().Get<TStartWindow>()->isVisible(), file == kInitialFile);
}

void TestPasswordChangeWindow::successfulChangeReturnsToThePasswordWindow()
{
    // Left in the hidden password window so that the empty entry checked below proves it was
    // cleared on return.
    Find<QLineEdit>(m_password, "txtPassword")->setText(QStringLiteral("resto"));
    bool changeWindowUpAtMessage = false;
    // Notes at the moment of the message whether the change window is still up. Looking after the
    // click would be too late, as it is hidden by then.
    m_app->dialogs.onShow = [&] { changeWindowUpAtMessage = m_window->isVisible(); };
    Fill(QStringLiteral(" LampadinaVerde"), QStringLiteral("Citt\u00E0 nuova"), QStringLiteral("Citt\u00E0 nuova  "));
    QTest::mouseClick(Find<QPushButton>(m_window, "cmdOK"), Qt::LeftButton);
    // The callback refers to a local variable, so it is taken off before a failing check can leave
    // the function.
    m_app->dialogs.onShow = {};

    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{QStringLiteral("plain"), kChanged}}));
    QVERIFY(changeWindowUpAtMessage);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_password->isVisible());
    QCOMPARE(Find<QLineEdit>(m_password, "txtPassword")->text(), QString());
    QCOMPARE(m_password->StoredForm(), QString());
    QCOMPARE(m_password->focusWidget(), Find<QLineEdit>(m_password, "txtPassword"));
    QVERIFY(!Find<QPushButton>(m_password, "cmdOK")->isEnabled());
    // The change window keeps only the new stored form, a hash.
    QVERIFY(m_window->StoredForm().startsWith(QLatin1String("$argon2id$")));
    // The form is plain ASCII, so toLatin1() loses nothing and the file must hold the very text
    // the window reports.
    QVERIFY(ReadBytes(PasswordFilePath()).contains(m_window->StoredForm().toLatin1()));

    // The old password no longer opens; the new one does, in any ASCII case.
    QTest::keyClicks(Find<QLineEdit>(m_password, "txtPassword"), QStringLiteral("lampadinaverde"));
    QTest::keyClick(Find<QLineEdit>(m_password, "txtPassword"), Qt::Key_Return);
    QCOMPARE(m_app->dialogs.LastText(), QStringLiteral("Attenzione: password errata."));
    // The refusal above emptied the entry, so this starts from nothing. Only the ASCII letters
    // change case; the accented one is typed as it was set.
    Type(Find<QLineEdit>(m_password, "txtPassword"), QStringLiteral("CITT\u00E0 NUOVA"));
    QTest::keyClick(Find<QLineEdit>(m_password, "txtPassword"), Qt::Key_Return);
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
    QVERIFY(!m_password->isVisible());
}

// Leaves two kinds of remains, a stored form from a finished change and typed text from an
// abandoned one, and expects neither at the next opening.
void TestPasswordChangeWindow::everyShowingStartsEmpty()
{
    // A change leaves its stored form behind; the next showing forgets it.
    Fill(QStringLiteral(" LampadinaVerde"), QStringLiteral("Citt\u00E0 nuova"), QStringLiteral("Citt\u00E0 nuova"));
    QTest::mouseClick(Find<QPushButton>(m_window, "cmdOK"), Qt::LeftButton);
    QVERIFY(!m_window->StoredForm().isEmpty());
    QTest::mouseClick(Find<QPushButton>(m_password, "btnChangePassword"), Qt::LeftButton);
    Fill(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    // close() works without a close button in the title bar, and must lead back to the password
    // window just as cmdExit does.
    m_window->close();
    QVERIFY(m_password->isVisible());
    QTest::mouseClick(Find<QPushButton>(m_password, "btnChangePassword"), Qt::LeftButton);
    QVERIFY(m_window->isVisible());
    QCOMPARE(Find<QLineEdit>(m_window, "txtPasswordOld")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_window, "txtPasswordNew")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_window, "txtConfirmation")->text(), QString());
    QCOMPARE(m_window->StoredForm(), QString());
    QVERIFY(!Find<QPushButton>(m_window, "cmdOK")->isEnabled());
    QCOMPARE(m_window->focusWidget(), Find<QLineEdit>(m_window, "txtPasswordOld"));
}

// Supplies main() with the QApplication the windows need. The moc file follows because a Q_OBJECT
// class defined in a source file needs its generated code included there.
QTEST_MAIN(TestPasswordChangeWindow)
#include "tst_passwordchangewindow.moc"
