/*
 * Tests the login window at the program's start: what it shows, when OK and Enter act, and how a
 * right, wrong, missing or damaged password ends. init writes a known password file into a fresh
 * temporary folder and shows the window. The tests then type into txtPassword, confirm by key or
 * click, and look at the recorded messages, the entry and which window is visible. A login that
 * succeeds replaces this window with the start window; the other outcomes leave it open.
 */
#include "UiFixtures.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "program/Coordinator.h"
#include "ui/access/PasswordChangeWindow.h"
#include "ui/access/PasswordWindow.h"
#include "ui/start/StartWindow.h"

#include <QtTest>

namespace {

const QString kWrong = QStringLiteral("Attenzione: password errata.");
const QString kReadFailure =
    QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password. "
                   "Si consiglia di reinstallare il software.");
// The value alone, without the file's layout, because it serves twice: to build the file and to be
// compared with the window's StoredForm() after a login.
const QString kInitialValue = Scramble(QStringLiteral("LAMPADINAVERDE"));

} // namespace

class TestPasswordWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void looksAndStartsFocused();
    void okFollowsTheEntry_data();
    void okFollowsTheEntry();
    void enterNeedsAnEntry();
    void outcomes_data();
    void outcomes();
    void highlightFollowsTheFocus();
    void changeButtonOpensTheChangeWindow();

private:
    // Owned by the test from init to cleanup. m_window belongs to the coordinator inside it and
    // goes with it.
    TAppFixture *m_app = nullptr;
    TPasswordWindow *m_window = nullptr;
};

void TestPasswordWindow::init()
{
    m_app = new TAppFixture;
    // The file is in place before the window is shown, so a test that changes nothing starts from
    // a valid password.
    WriteBytes(PasswordFilePath(), "[Accesso]\r\nValore=" + kInitialValue.toLatin1() + "\r\n");
    m_window = Windows().Get<TPasswordWindow>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestPasswordWindow::cleanup()
{
    // Deleting the fixture also takes the windows down, so the next row starts with new ones and
    // an empty message list.
    delete m_app;
    m_app = nullptr;
}

void TestPasswordWindow::looksAndStartsFocused()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Lumetra - Accesso"));
    QCOMPARE(m_window->size(), QSize(388, 405));
    QVERIFY(!(m_window->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Find<QWidget>(m_window, "imgLogo")->size(), QSize(328, 160));
    QCOMPARE(Find<TGradientPanel>(m_window, "effPassword")->height(), 30);
    QCOMPARE(Find<QLineEdit>(m_window, "txtPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(Find<QLineEdit>(m_window, "txtPassword")->font().pixelSize(), 14);
    QVERIFY(Find<QLineEdit>(m_window, "txtPassword")->font().bold());
    QCOMPARE(Find<QLabel>(m_window, "lblInstruction")->text(), QStringLiteral("Immetti la password e premi OK."));
    QCOMPARE(Find<QAbstractButton>(m_window, "cmdExit")->text(), QStringLiteral("Esci"));
    QCOMPARE(Find<QPushButton>(m_window, "btnChangePassword")->text(), QStringLiteral("Cambia password"));
    // The picture's wording is real text, the initial password included.
    QStringList wording;
    for (QLabel *label : Find<QWidget>(m_window, "imgLogo")->findChildren<QLabel *>())
        wording << label->text();
    // The labels are joined with blanks because a sentence may be spread over several of them. On
    // failure the list is printed with bars between the labels.
    QVERIFY2(wording.join(QLatin1Char(' ')).contains(QLatin1String("lampadinaverde")), qPrintable(wording.join('|')));
    QVERIFY(wording.contains(QStringLiteral("Password")));
    // The casts give the list one element type; a braced list of different pointer types could not
    // be looped over.
    for (QWidget *control : {static_cast<QWidget *>(Find<QLineEdit>(m_window, "txtPassword")),
                             static_cast<QWidget *>(Find<QPushButton>(m_window, "cmdOK")),
                             static_cast<QWidget *>(Find<QAbstractButton>(m_window, "cmdExit")),
                             static_cast<QWidget *>(Find<QPushButton>(m_window, "btnChangePassword"))})
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));

    QCOMPARE(m_window->focusWidget(), Find<QLineEdit>(m_window, "txtPassword"));
    QVERIFY(Find<TGradientPanel>(m_window, "effPassword")->isVisible());
    QVERIFY(!Find<QPushButton>(m_window, "cmdOK")->isEnabled());
    // Typed last, after the checks on the empty window, so that the picture shows an entry in
    // progress.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPassword"), QStringLiteral("lampadina"));
    SaveShot(m_window, QStringLiteral("password"));
}

// One character that is not blank is enough: "  a " enables OK, while "   " does not.
void TestPasswordWindow::okFollowsTheEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("tab") << "\t" << false;
    QTest::newRow("one letter") << "a" << true;
    QTest::newRow("letter in blanks") << "  a " << true;
}

void TestPasswordWindow::okFollowsTheEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPassword"), typed);
    QCOMPARE(Find<QPushButton>(m_window, "cmdOK")->isEnabled(), enabled);
    // Selecting everything and deleting it brings each row back to an empty entry, so OK must also
    // go off again, not only come on.
    Find<QLineEdit>(m_window, "txtPassword")->selectAll();
    QTest::keyClick(Find<QLineEdit>(m_window, "txtPassword"), Qt::Key_Backspace);
    QVERIFY(!Find<QPushButton>(m_window, "cmdOK")->isEnabled());
}

// One entry goes through three stages: blanks only, where Enter does nothing, a wrong password,
// which is refused, and the right one, which opens the start window.
void TestPasswordWindow::enterNeedsAnEntry()
{
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPassword"), QStringLiteral("  "));
    QTest::keyClick(Find<QLineEdit>(m_window, "txtPassword"), Qt::Key_Return);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QVERIFY(m_window->isVisible());
    // The blanks are still there, so Enter was ignored and not treated as a refused login, which
    // would have emptied the entry.
    QCOMPARE(Find<QLineEdit>(m_window, "txtPassword")->text(), QStringLiteral("  "));

    // Enter with an entry is the OK click: a wrong one is refused.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPassword"), QStringLiteral("rossa"));
    QTest::keyClick(Find<QLineEdit>(m_window, "txtPassword"), Qt::Key_Enter);
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{QStringLiteral("plain"), kWrong}}));
    QCOMPARE(Find<QLineEdit>(m_window, "txtPassword")->text(), QString());
    QVERIFY(!Find<QPushButton>(m_window, "cmdOK")->isEnabled());

    // Matches the stored LAMPADINAVERDE, since blanks at the ends and ASCII case do not count. The
    // message count stays at 1, so a successful login says nothing.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPassword"), QStringLiteral(" LampadinaVerde "));
    QTest::keyClick(Find<QLineEdit>(m_window, "txtPassword"), Qt::Key_Return);
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
    QVERIFY(!m_window->isVisible());
}

// An empty file column means that no password file exists, and an empty message that none is
// expected.
void TestPasswordWindow::outcomes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("entryAfter");
    QTest::addColumn<bool>("started");
    const QByteArray initial = "[Accesso]\r\nValore=" + kInitialValue.toLatin1() + "\r\n";
    QTest::newRow("accepted") << initial << "lampadinaverde"
                              << ""
                              << "" << true;
    QTest::newRow("refused") << initial << "lampadinagialla" << kWrong << "" << false;
    // A missing file counts as a wrong password, not as a read failure: the entry is cleared and
    // the start window stays hidden.
    QTest::newRow("no password file") << QByteArray() << "lampadinaverde" << kWrong << "" << false;
    // A value that cannot be read is not the user's mistake, so another message is shown and the
    // typed entry is kept.
    QTest::newRow("damaged value") << QByteArray("[Accesso]\r\nValore=ZZ\r\n") << "lampadinaverde" << kReadFailure
                                   << "lampadinaverde" << false;
}

void TestPasswordWindow::outcomes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, entryAfter);
    QFETCH(bool, started);
    // init has already written a valid file, so the row without one has to remove it.
    if (file.isEmpty())
        QFile::remove(PasswordFilePath());
    else
        WriteBytes(PasswordFilePath(), file);

    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPassword"), typed);
    QTest::mouseClick(Find<QPushButton>(m_window, "cmdOK"), Qt::LeftButton);

    // LastText() is empty when nothing was shown, which is how the accepted row checks for
    // silence. LastKind() would be empty too, so the kind is compared only when a message is
    // expected.
    QCOMPARE(m_app->dialogs.LastText(), message);
    if (!message.isEmpty())
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
    QCOMPARE(Find<QLineEdit>(m_window, "txtPassword")->text(), entryAfter);
    QCOMPARE(Windows().Get<TStartWindow>()->isVisible(), started);
    // Exactly one of the two windows is visible after the click, whatever the outcome.
    QCOMPARE(m_window->isVisible(), !started);
    // After a refusal the focus has moved from OK back to the emptied entry, ready for another
    // try.
    if (message == kWrong)
        QCOMPARE(m_window->focusWidget(), Find<QLineEdit>(m_window, "txtPassword"));
    // The scratch label never holds what was typed or its unscrambled form.
    QVERIFY(!m_window->StoredForm().contains(QLatin1String("LAMPADINA"), Qt::CaseInsensitive));
    // After an accepted login the label holds the value just as the file has it, still scrambled.
    if (started)
        QCOMPARE(m_window->StoredForm(), kInitialValue);
}

void TestPasswordWindow::highlightFollowsTheFocus()
{
    QVERIFY(Find<TGradientPanel>(m_window, "effPassword")->isVisible());
    // The entry is empty, so OK is disabled and Tab skips it: the focus lands on
    // btnChangePassword. The comparison below would also accept OK if it were enabled.
    QTest::keyClick(Find<QLineEdit>(m_window, "txtPassword"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Find<QPushButton>(m_window, "cmdOK")->isEnabled()
                                              ? static_cast<QWidget *>(Find<QPushButton>(m_window, "cmdOK"))
                                              : Find<QPushButton>(m_window, "btnChangePassword"));
    QVERIFY(!Find<TGradientPanel>(m_window, "effPassword")->isVisible());
    // Coming back must light the panel again, so the highlight follows the focus both ways and is
    // not just an opening state.
    Find<QLineEdit>(m_window, "txtPassword")->setFocus();
    QVERIFY(Find<TGradientPanel>(m_window, "effPassword")->isVisible());
}

void TestPasswordWindow::changeButtonOpensTheChangeWindow()
{
    // Text left here on purpose: the empty entry checked at the end then proves that the return
    // clears it.
    QTest::keyClicks(Find<QLineEdit>(m_window, "txtPassword"), QStringLiteral("qualcosa"));
    QTest::mouseClick(Find<QPushButton>(m_window, "btnChangePassword"), Qt::LeftButton);
    TPasswordChangeWindow *change = Windows().Get<TPasswordChangeWindow>();
    QVERIFY(change->isVisible());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(change->focusWidget(), Find<QLineEdit>(change, "txtPasswordOld"));

    // Closing the change window brings this one back, empty and focused.
    QTest::mouseClick(Find<QAbstractButton>(change, "cmdExit"), Qt::LeftButton);
    QVERIFY(!change->isVisible());
    QVERIFY(m_window->isVisible());
    QCOMPARE(Find<QLineEdit>(m_window, "txtPassword")->text(), QString());
    QCOMPARE(m_window->focusWidget(), Find<QLineEdit>(m_window, "txtPassword"));
    QVERIFY(!Find<QPushButton>(m_window, "cmdOK")->isEnabled());
    // Leaving the change window without a change is silent, with neither a question nor a message.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

// Defines main(), so this source is a test program of its own and cannot share one with another
// such test.
QTEST_MAIN(TestPasswordWindow)
#include "tst_passwordwindow.moc"
