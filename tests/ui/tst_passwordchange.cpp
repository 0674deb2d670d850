/*
 * Drives the change-password window and checks that a change either takes full effect or leaves
 * the stored file untouched. init opens the window with the password window's own button, so both
 * are in play: the password window hides, and it comes back when the change succeeds or the user
 * closes. Fill types into the three entries through Type, cmdOK starts the change, and the tests
 * then compare the recorded dialog, the entries, the focus and the bytes of the file. Logging in
 * at the end shows which password is really in force.
 */
#include "UiFixtures.h"
#include "WriteFailure.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "ui/AppWindows.h"
#include "ui/Avvio.h"
#include "ui/CambiaPassword.h"
#include "ui/Password.h"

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
const QByteArray kInitialFile = "[Accesso]\r\nValore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n";

} // namespace

class TestPasswordChange : public QObject {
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
    // Adds to whatever the entries already hold, so call it while they are empty. Keys are sent
    // straight to each entry and the focus does not follow; tests that depend on focus set it
    // themselves.
    void Fill(const QString &oldPassword, const QString &newPassword, const QString &confirmation);
    TAppFixture *m_app = nullptr;
    TfrmPassword *m_password = nullptr;
    TfrmCambiaPassword *m_window = nullptr;
};

void TestPasswordChange::init()
{
    m_app = new TAppFixture;
    WriteBytes(PasswordFilePath(), kInitialFile);
    m_password = AppWindows().frmPassword;
    m_window = AppWindows().frmCambiaPassword;
    m_password->show();
    QTest::mouseClick(m_password->btnCambiaPassword, Qt::LeftButton);
    QVERIFY(m_window->isVisible());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestPasswordChange::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// Types text; the test keyboard knows only ASCII, so other characters are
// entered as an input method would, straight into the entry.
void TestPasswordChange::Type(QLineEdit *edit, const QString &text)
{
    // Both branches work at the cursor, so the order is kept: for "Città" four key clicks are
    // followed by one insert, which also emits textChanged and so lets OK follow.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

void TestPasswordChange::Fill(const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    Type(m_window->txtPasswordOld, oldPassword);
    Type(m_window->txtPasswordNew, newPassword);
    Type(m_window->txtConferma, confirmation);
}

void TestPasswordChange::looks()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Cambia password"));
    QCOMPARE(m_window->size(), QSize(411, 418));
    QVERIFY(!(m_window->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(m_window->imgLogo->size(), QSize(353, 148));
    QCOMPARE(m_window->lblRigo05->text(), QStringLiteral("Vecchia password:"));
    QCOMPARE(m_window->lblRigo06->text(), QStringLiteral("Nuova password:"));
    QCOMPARE(m_window->lblRigo07->text(), QStringLiteral("Conferma nuova password:"));
    QCOMPARE(m_window->cmdEsci->text(), QStringLiteral("Chiudi"));
    QCOMPARE(m_window->cmdOK->text(), QStringLiteral("OK"));
    for (QLineEdit *edit : {m_window->txtPasswordOld, m_window->txtPasswordNew, m_window->txtConferma}) {
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->font().pixelSize(), 14);
        QVERIFY(!edit->accessibleName().isEmpty());
    }
    for (QWidget *eff : {m_window->effPasswordOld, m_window->effPasswordNew, m_window->effConferma})
        QCOMPARE(eff->height(), 30);
    QCOMPARE(m_window->txtPasswordNew->accessibleName(), QStringLiteral("Nuova password"));
    QCOMPARE(m_window->focusWidget(), m_window->txtPasswordOld);
    QVERIFY(!m_window->cmdOK->isEnabled());
    Fill(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("nuo"));
    SaveShot(m_window, QStringLiteral("password-change"));
}

void TestPasswordChange::okNeedsAllThree_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("enabled");
    // The confirmation "c" differs from the new password "b" and OK is still enabled: a mismatch
    // is reported after the click, not here.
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

void TestPasswordChange::okNeedsAllThree()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(bool, enabled);
    Fill(oldPassword, newPassword, confirmation);
    QCOMPARE(m_window->cmdOK->isEnabled(), enabled);
    // Emptying any one of them disables OK again.
    QTest::keyClicks(m_window->txtPasswordNew, QStringLiteral("x"));
    QTest::keyClicks(m_window->txtPasswordOld, QStringLiteral("x"));
    QTest::keyClicks(m_window->txtConferma, QStringLiteral("x"));
    // By now each entry has a visible character whatever the row held, for instance "  " has
    // become "  x", so OK must be enabled before the deletion below is tried.
    QVERIFY(m_window->cmdOK->isEnabled());
    m_window->txtConferma->selectAll();
    QTest::keyClick(m_window->txtConferma, Qt::Key_Delete);
    QVERIFY(!m_window->cmdOK->isEnabled());
}

void TestPasswordChange::enterMovesRoundTheRing()
{
    // With values that OK would accept, an Enter that pressed it by mistake would change the file
    // and show a message, and the last checks would catch it.
    Fill(QStringLiteral("lampadinaverde"), QStringLiteral("nuova"), QStringLiteral("nuova"));
    QVERIFY(m_window->cmdOK->isEnabled());
    // Fill leaves the focus alone, so the ring needs a known starting point: old, new,
    // confirmation, then old again.
    m_window->txtPasswordOld->setFocus();
    QVERIFY(m_window->effPasswordOld->isVisible());
    QTest::keyClick(m_window->txtPasswordOld, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_window->txtPasswordNew);
    QVERIFY(!m_window->effPasswordOld->isVisible());
    QVERIFY(m_window->effPasswordNew->isVisible());
    QTest::keyClick(m_window->txtPasswordNew, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), m_window->txtConferma);
    QVERIFY(m_window->effConferma->isVisible());
    QTest::keyClick(m_window->txtConferma, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_window->txtPasswordOld);
    QVERIFY(!m_window->effConferma->isVisible());
    // Enter never pressed OK: nothing was said and nothing changed.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QCOMPARE(ReadBytes(PasswordFilePath()), kInitialFile);
    QVERIFY(m_window->isVisible());
}

// fieldsAfter lists old, new and confirmation in that order, with an empty string for an entry the
// window must clear. focused is the objectName of the widget that must hold the focus afterwards.
void TestPasswordChange::failures_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("fieldsAfter");
    QTest::addColumn<QString>("focused");

    // Just the old entry is cleared; the two new ones survive, so the user need not retype them.
    QTest::newRow("wrong old password") << kInitialFile << false << "lampadinagialla"
                                        << "nuova"
                                        << "nuova" << kOldRefused << QStringList{"", "nuova", "nuova"}
                                        << "txtPasswordOld";
    // The two new entries are compared with their case, although a login later ignores ASCII case.
    QTest::newRow("confirmation differs in case")
        << kInitialFile << false << "lampadinaverde"
        << "Nuova"
        << "nuova" << kNotConfirmed << QStringList{"lampadinaverde", "", ""} << "txtPasswordNew";
    // U+20AC is 8364, beyond the 255 that one Latin-1 byte can hold. Both entries agree, so the
    // confirmation is not what fails here. The accented letter of the successful change, 224, is
    // accepted.
    QTest::newRow("character above 255")
        << kInitialFile << false << "lampadinaverde" << QStringLiteral("prezzo\u20AC") << QStringLiteral("prezzo\u20AC")
        << QStringLiteral("Attenzione: la nuova password contiene caratteri che non possono essere memorizzati, "
                          "come il simbolo dell'euro o le lettere di alfabeti non latini. "
                          "E' necessario reinserire entrambi i valori.")
        << QStringList{"lampadinaverde", "", ""} << "txtPasswordNew";
    // Here and in the next row the typing is not at fault, so all three entries stay and the focus
    // remains on OK, where the test put it. The damaged file must not be replaced by a fresh one.
    QTest::newRow("damaged password file")
        << QByteArray("[Accesso]\r\nValore=XY\r\n") << false << "lampadinaverde"
        << "nuova"
        << "nuova" << kChangeFailure << QStringList{"lampadinaverde", "nuova", "nuova"} << "cmdOK";
    QTest::newRow("file cannot be written")
        << kInitialFile << true << "lampadinaverde"
        << "nuova"
        << "nuova" << kChangeFailure << QStringList{"lampadinaverde", "nuova", "nuova"} << "cmdOK";
}

void TestPasswordChange::failures()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, writeFails);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QStringList, fieldsAfter);
    QFETCH(QString, focused);
    WriteBytes(PasswordFilePath(), file);
    Fill(oldPassword, newPassword, confirmation);
    // Starts the focus away from the entries, so a row that expects txtPasswordOld or
    // txtPasswordNew proves that the window moved it.
    m_window->cmdOK->setFocus();
    {
        // The limit lives only inside this block: it is in force during the click and gone before
        // the file is read back and the login is tried.
        std::optional<TFileSizeLimit> limit;
        if (writeFails)
            limit.emplace();
        QTest::mouseClick(m_window->cmdOK, Qt::LeftButton);
    }
    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{QStringLiteral("plain"), message}}));
    QCOMPARE(QStringList(
                 {m_window->txtPasswordOld->text(), m_window->txtPasswordNew->text(), m_window->txtConferma->text()}),
             fieldsAfter);
    QCOMPARE(m_window->focusWidget()->objectName(), focused);
    // A null QString equals an empty one, so contains() is true when any entry was cleared; OK is
    // then expected to be disabled, and enabled when all three kept their text.
    QCOMPARE(m_window->cmdOK->isEnabled(), !fieldsAfter.contains(QString()));
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_password->isVisible());
    QCOMPARE(ReadBytes(PasswordFilePath()), file);
    QCOMPARE(m_window->lblMemory->text(), QString());

    // The old password is still the one in force.
    QTest::mouseClick(m_window->cmdEsci, Qt::LeftButton);
    QTest::keyClicks(m_password->txtPassword, QStringLiteral("lampadinaverde"));
    QTest::keyClick(m_password->txtPassword, Qt::Key_Return);
    // In the damaged row the value stays unreadable, so even the right password opens nothing; the
    // other rows still have kInitialFile and log in.
    QCOMPARE(AppWindows().frmAvvio->isVisible(), file == kInitialFile);
}

void TestPasswordChange::successfulChangeReturnsToThePasswordWindow()
{
    // Leftovers planted in the hidden password window, to show that a successful change clears
    // both the entry and the label there.
    m_password->txtPassword->setText(QStringLiteral("resto"));
    m_password->lblMemory->setText(QStringLiteral("resto"));
    bool changeWindowUpAtMessage = false;
    // The callback runs as the message is shown and writes to a local, so it is reset right after
    // the click, before that local goes out of scope.
    m_app->dialogs.onShow = [&] { changeWindowUpAtMessage = m_window->isVisible(); };
    // Outer blanks must not count: neither the one before the old password nor the two after the
    // confirmation, which still has to match.
    Fill(QStringLiteral(" LampadinaVerde"), QStringLiteral("Citt\u00E0 nuova"), QStringLiteral("Citt\u00E0 nuova  "));
    QTest::mouseClick(m_window->cmdOK, Qt::LeftButton);
    m_app->dialogs.onShow = {};

    QCOMPARE(m_app->dialogs.shown, (QList<QPair<QString, QString>>{{QStringLiteral("plain"), kChanged}}));
    QVERIFY(changeWindowUpAtMessage);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_password->isVisible());
    QCOMPARE(m_password->txtPassword->text(), QString());
    QCOMPARE(m_password->lblMemory->text(), QString());
    QCOMPARE(m_password->focusWidget(), m_password->txtPassword);
    QVERIFY(!m_password->cmdOK->isEnabled());
    // The change window keeps only the new stored form, a hash.
    QVERIFY(m_window->lblMemory->text().startsWith(QLatin1String("$argon2id$")));
    QVERIFY(ReadBytes(PasswordFilePath()).contains(m_window->lblMemory->text().toLatin1()));

    // The old password no longer opens; the new one does, in any ASCII case.
    QTest::keyClicks(m_password->txtPassword, QStringLiteral("lampadinaverde"));
    QTest::keyClick(m_password->txtPassword, Qt::Key_Return);
    QCOMPARE(m_app->dialogs.LastText(), QStringLiteral("Attenzione: password errata."));
    // The refusal before this cleared the entry, otherwise these characters would be added to the
    // old ones. Only the ASCII letters change case; the accented one is typed exactly as it was
    // set.
    Type(m_password->txtPassword, QStringLiteral("CITT\u00E0 NUOVA"));
    QTest::keyClick(m_password->txtPassword, Qt::Key_Return);
    QVERIFY(AppWindows().frmAvvio->isVisible());
    QVERIFY(!m_password->isVisible());
}

void TestPasswordChange::everyShowingStartsEmpty()
{
    Fill(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    m_window->lblMemory->setText(QStringLiteral("x"));
    // Closing without cmdEsci must bring the password window back too, and the planted texts must
    // be gone at the next showing.
    m_window->close();
    QVERIFY(m_password->isVisible());
    QTest::mouseClick(m_password->btnCambiaPassword, Qt::LeftButton);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->txtPasswordOld->text(), QString());
    QCOMPARE(m_window->txtPasswordNew->text(), QString());
    QCOMPARE(m_window->txtConferma->text(), QString());
    QCOMPARE(m_window->lblMemory->text(), QString());
    QVERIFY(!m_window->cmdOK->isEnabled());
    QCOMPARE(m_window->focusWidget(), m_window->txtPasswordOld);
}

QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
