/*
 * Drives the password entry window with simulated keys and clicks and checks its look, when OK is
 * enabled, what it says and which window is up afterwards. Before a test or data row runs, init
 * builds a new fixture and writes a password file with a known value, so a test may damage or
 * delete that file without touching the next one. A typical test types into txtPassword, confirms
 * with Enter or cmdOK, then compares the recorded dialogs, the text left in the entry and the
 * visible windows.
 */
#include "UiFixtures.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "ui/AppWindows.h"
#include "ui/Avvio.h"
#include "ui/CambiaPassword.h"
#include "ui/Password.h"

#include <QtTest>

namespace {

const QString kWrong = QStringLiteral("Attenzione: password errata.");
// Expected when the stored value exists but cannot be read back; a missing file gives kWrong
// instead.
const QString kReadFailure =
    QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password. "
                   "Si consiglia di reinstallare il software.");
// Made from the upper-case text, while the tests type lower or mixed case: a match therefore shows
// that the window ignores letter case.
const QString kInitialValue = Scramble(QStringLiteral("LAMPADINAVERDE"));

} // namespace

class TestPassword : public QObject {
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
    TAppFixture *m_app = nullptr;
    TfrmPassword *m_window = nullptr;
};

// The fixture must exist before the password path and the windows are asked for. outcomes()
// replaces the file after the window is shown and expects the new content to count, so the window
// must not rely on a copy read earlier.
void TestPassword::init()
{
    m_app = new TAppFixture;
    WriteBytes(PasswordFilePath(), "[Accesso]\r\nValore=" + kInitialValue.toLatin1() + "\r\n");
    m_window = AppWindows().frmPassword;
    m_window->show();
    m_window->activateWindow();
    // QApplication::focusWidget() gives a widget only while a window is active, so focus checks
    // would fail without this wait. A failure here makes Qt Test skip the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestPassword::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

void TestPassword::looksAndStartsFocused()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Lumetra - Accesso"));
    QCOMPARE(m_window->size(), QSize(388, 405));
    QVERIFY(!(m_window->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(m_window->imgLogo->size(), QSize(328, 160));
    QCOMPARE(m_window->effPassword->height(), 30);
    QCOMPARE(m_window->txtPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(m_window->txtPassword->font().pixelSize(), 14);
    QVERIFY(m_window->txtPassword->font().bold());
    QCOMPARE(m_window->lblRigo05->text(), QStringLiteral("Immetti la password e premi OK."));
    QCOMPARE(m_window->cmdEsci->text(), QStringLiteral("Esci"));
    QCOMPARE(m_window->btnCambiaPassword->text(), QStringLiteral("Cambia password"));
    QVERIFY(!m_window->lblMemory->isVisible());
    // The picture's wording is real text, the initial password included.
    QStringList wording;
    for (QLabel *label : m_window->imgLogo->findChildren<QLabel *>())
        wording << label->text();
    QVERIFY2(wording.join(QLatin1Char(' ')).contains(QLatin1String("lampadinaverde")), qPrintable(wording.join('|')));
    QVERIFY(wording.contains(QStringLiteral("Password")));
    for (QWidget *control :
         {static_cast<QWidget *>(m_window->txtPassword), static_cast<QWidget *>(m_window->cmdOK),
          static_cast<QWidget *>(m_window->cmdEsci), static_cast<QWidget *>(m_window->btnCambiaPassword)})
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));

    QCOMPARE(m_window->focusWidget(), m_window->txtPassword);
    QVERIFY(m_window->effPassword->isVisible());
    QVERIFY(!m_window->cmdOK->isEnabled());
    QTest::keyClicks(m_window->txtPassword, QStringLiteral("lampadina"));
    SaveShot(m_window, QStringLiteral("password"));
}

void TestPassword::okFollowsTheEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    // Blanks alone must leave OK disabled, but blanks around a letter must not: "  a " counts as
    // an entry.
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("tab") << "\t" << false;
    QTest::newRow("one letter") << "a" << true;
    QTest::newRow("letter in blanks") << "  a " << true;
}

void TestPassword::okFollowsTheEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QTest::keyClicks(m_window->txtPassword, typed);
    QCOMPARE(m_window->cmdOK->isEnabled(), enabled);
    // Selecting all first lets one Backspace empty the entry whatever its length, so "  a " goes
    // from enabled to disabled in one step, while the blank rows must simply stay disabled.
    m_window->txtPassword->selectAll();
    QTest::keyClick(m_window->txtPassword, Qt::Key_Backspace);
    QVERIFY(!m_window->cmdOK->isEnabled());
}

void TestPassword::enterNeedsAnEntry()
{
    QTest::keyClicks(m_window->txtPassword, QStringLiteral("  "));
    QTest::keyClick(m_window->txtPassword, Qt::Key_Return);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->txtPassword->text(), QStringLiteral("  "));

    // Enter with an entry is the OK click: a wrong one is refused.
    QTest::keyClicks(m_window->txtPassword, QStringLiteral("rossa"));
    // The two blanks are still there, so what gets submitted is "  rossa". Key_Enter is the keypad
    // key and Key_Return the main one; both must work.
    QTest::keyClick(m_window->txtPassword, Qt::Key_Enter);
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{QStringLiteral("plain"), kWrong}}));
    QCOMPARE(m_window->txtPassword->text(), QString());
    QVERIFY(!m_window->cmdOK->isEnabled());

    // Outer blanks and mixed case must not matter against the value made from LAMPADINAVERDE. The
    // dialog count staying at 1 shows that acceptance added no message to the earlier refusal.
    QTest::keyClicks(m_window->txtPassword, QStringLiteral(" LampadinaVerde "));
    QTest::keyClick(m_window->txtPassword, Qt::Key_Return);
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QVERIFY(AppWindows().frmAvvio->isVisible());
    QVERIFY(!m_window->isVisible());
}

// An empty file column means that no file exists, and an empty message means that no dialog is
// expected.
void TestPassword::outcomes_data()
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
    // The initial password is no fallback: without a file even the right word is refused as wrong.
    QTest::newRow("no password file") << QByteArray() << "lampadinaverde" << kWrong << "" << false;
    // A reading error says nothing about the entry, so the typed text stays, while a refusal
    // clears it.
    QTest::newRow("damaged value") << QByteArray("[Accesso]\r\nValore=ZZ\r\n") << "lampadinaverde" << kReadFailure
                                   << "lampadinaverde" << false;
}

void TestPassword::outcomes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, entryAfter);
    QFETCH(bool, started);
    if (file.isEmpty())
        QFile::remove(PasswordFilePath());
    else
        WriteBytes(PasswordFilePath(), file);

    QTest::keyClicks(m_window->txtPassword, typed);
    QTest::mouseClick(m_window->cmdOK, Qt::LeftButton);

    QCOMPARE(m_app->dialogs.LastText(), message);
    if (!message.isEmpty())
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
    QCOMPARE(m_window->txtPassword->text(), entryAfter);
    QCOMPARE(AppWindows().frmAvvio->isVisible(), started);
    QCOMPARE(m_window->isVisible(), !started);
    if (message == kWrong)
        QCOMPARE(m_window->focusWidget(), m_window->txtPassword);
    // The scratch label never holds what was typed or its unscrambled form.
    QVERIFY(!m_window->lblMemory->text().contains(QLatin1String("LAMPADINA"), Qt::CaseInsensitive));
    // On success the label is left with the stored scrambled value.
    if (started)
        QCOMPARE(m_window->lblMemory->text(), kInitialValue);
}

void TestPassword::highlightFollowsTheFocus()
{
    QVERIFY(m_window->effPassword->isVisible());
    QTest::keyClick(m_window->txtPassword, Qt::Key_Tab);
    // The entry is empty here, so OK is disabled and Tab passes over it to btnCambiaPassword; the
    // conditional keeps the check right in both states.
    QCOMPARE(QApplication::focusWidget(),
             m_window->cmdOK->isEnabled() ? static_cast<QWidget *>(m_window->cmdOK) : m_window->btnCambiaPassword);
    QVERIFY(!m_window->effPassword->isVisible());
    m_window->txtPassword->setFocus();
    QVERIFY(m_window->effPassword->isVisible());
}

void TestPassword::changeButtonOpensTheChangeWindow()
{
    QTest::keyClicks(m_window->txtPassword, QStringLiteral("qualcosa"));
    QTest::mouseClick(m_window->btnCambiaPassword, Qt::LeftButton);
    TfrmCambiaPassword *change = AppWindows().frmCambiaPassword;
    QVERIFY(change->isVisible());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(change->focusWidget(), change->txtPasswordOld);

    // Closing the change window brings this one back, empty and focused.
    QTest::mouseClick(change->cmdEsci, Qt::LeftButton);
    QVERIFY(!change->isVisible());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->txtPassword->text(), QString());
    QCOMPARE(m_window->focusWidget(), m_window->txtPassword);
    QVERIFY(!m_window->cmdOK->isEnabled());
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

// Q_OBJECT sits in a .cpp file, so the generated moc code has to be included below, or the class
// has no meta-object to link with.
QTEST_MAIN(TestPassword)
#include "tst_password.moc"
