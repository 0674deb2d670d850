/*
 * Checks that one running program per data folder receives the requests of later starts, and how
 * its windows answer them. The first tests cover the request line, the address and the claim,
 * partly with the built program started as a child process: a start claims the address, and if
 * another program already holds it, hands over its request and activation token and ends. The last
 * tests call the coordinator directly with such requests and look at which window becomes active.
 * Test and child meet because both derive the address from the same data folder and runtime
 * folder.
 */
#include "UiFixtures.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "program/Coordinator.h"
#include "program/SingleInstance.h"
#include "ui/access/PasswordWindow.h"
#include "ui/review/QuickSearchWindow.h"
#include "ui/start/StartWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <unistd.h>

// Lets the request travel as a QVariant, which is how QSignalSpy keeps signal arguments;
// value<TInstanceRequest>() reads it back.
Q_DECLARE_METATYPE(TInstanceRequest)

namespace {

// The built program; its folder is a portable copy, so the folder is its data folder.
QString Program()
{
    return QStringLiteral(LUMETRA_APP_DIR "/lumetra");
}

QString ProgramDataFolder()
{
    // absolutePath() takes away "..", "." and a trailing slash, then one slash is added, so the
    // test and the built program name the folder alike and arrive at the same socket.
    return QDir(QStringLiteral(LUMETRA_APP_DIR)).absolutePath() + QLatin1Char('/');
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestLines_data();
    void requestLines();
    void addressFollowsTheDataFolder();
    void secondStartHandsOver_data();
    void secondStartHandsOver();
    void staleSocketIsTakenOver();
    void twoStartsAtOnce();
    void foreignRequestsAreIgnored_data();
    void foreignRequestsAreIgnored();
    void laterStartRaisesTheCurrentWindow();
    void modalWindowIsRaisedAndNothingElse();
    void quickSearchWaitsForThePassword_data();
    void quickSearchWaitsForThePassword();
    void quickSearchAfterThePassword();

private:
    // The built program started over its own folder, its socket in the test's runtime folder.
    QProcess *Start(const QStringList &arguments = {}, const QByteArray &token = QByteArray());
    // Worked out anew at each call from the test's runtime folder, so it is valid between init()
    // and cleanup(), while m_runtime is set.
    TInstanceAddress Address() const { return InstanceAddressFor(ProgramDataFolder(), m_runtime->path()); }

    // A new folder for each test, so sockets and locks neither carry over between tests nor meet
    // those of a program the user has open.
    std::unique_ptr<QTemporaryDir> m_runtime;
    // Owns the child processes. Start() hands out plain pointers into it, which hold until
    // cleanup() clears the list.
    std::vector<std::unique_ptr<QProcess>> m_started;
};

void TestSingleInstance::init()
{
    qRegisterMetaType<TInstanceRequest>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
}

void TestSingleInstance::cleanup()
{
    // Stops the children before the runtime folder is removed, since their sockets and locks lie
    // in it. The wait lets a killed process be gone before its QProcess is destroyed.
    for (auto &process : m_started) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    m_started.clear();
    m_runtime.reset();
}

// Returns without waiting for the program to be up; callers poll for its socket or its end. The
// process is kept in m_started, so a test that fails half-way still has it killed in cleanup().
QProcess *TestSingleInstance::Start(const QStringList &arguments, const QByteArray &token)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // In a build with AddressSanitizer, a leak report at exit would change the exit code, and the
    // tests compare that code with 0.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Takes out tokens inherited from the desktop session running the tests, so the child sees a
    // token only if the test passes one.
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    if (!token.isEmpty())
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(token));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(Program(), arguments);
    m_started.push_back(std::move(process));
    // Stays valid when the vector grows: growth moves the unique_ptrs, not the processes they
    // point to.
    return m_started.back().get();
}

// The refused rows each break one rule: the word, the version, the number of parts, the characters
// or the length of the token, the case. In those rows request and token are fillers that the test
// does not compare.
void TestSingleInstance::requestLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("token");
    QTest::newRow("show") << QByteArray("lumetra/1 mostra") << true << int(TInstanceRequest::Show) << QByteArray();
    QTest::newRow("quick search with a token")
        << QByteArray("lumetra/1 ricerca-rapida kwin-1234_TIME5678") << true << int(TInstanceRequest::QuickSearch)
        << QByteArray("kwin-1234_TIME5678");
    QTest::newRow("another word") << QByteArray("lumetra/1 formatta") << false << 0 << QByteArray();
    QTest::newRow("another version") << QByteArray("lumetra/2 mostra") << false << 0 << QByteArray();
    QTest::newRow("nothing") << QByteArray() << false << 0 << QByteArray();
    QTest::newRow("three words") << QByteArray("lumetra/1 mostra a b") << false << 0 << QByteArray();
    // The trailing space announces a token that does not follow. This is not read as a plain
    // "mostra" without a token.
    QTest::newRow("empty token") << QByteArray("lumetra/1 mostra ") << false << 0 << QByteArray();
    QTest::newRow("control character in the token")
        << QByteArray("lumetra/1 mostra a\tb") << false << 0 << QByteArray();
    // 401 bytes, with nothing else wrong in the line, so the length alone is the reason for the
    // refusal.
    QTest::newRow("token too long") << QByteArray("lumetra/1 mostra " + QByteArray(401, 'x')) << false << 0
                                    << QByteArray();
    QTest::newRow("upper case") << QByteArray("LUMETRA/1 MOSTRA") << false << 0 << QByteArray();
}

void TestSingleInstance::requestLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, ours);
    QFETCH(int, request);
    QFETCH(QByteArray, token);
    TInstanceRequest parsed = TInstanceRequest::Show;
    QByteArray parsedToken;
    QCOMPARE(ParseInstanceRequest(line, parsed, parsedToken), ours);
    // After a refusal the outputs carry no meaning, and encoding them would not give the line
    // back.
    if (!ours)
        return;
    QCOMPARE(int(parsed), request);
    QCOMPARE(parsedToken, token);
    // What a start sends is what the running program reads.
    QCOMPARE(EncodeInstanceRequest(parsed, parsedToken), line + '\n');
}

void TestSingleInstance::addressFollowsTheDataFolder()
{
    QTemporaryDir data;
    // Both folders must exist, because the spelling "Due/../Uno" below passes through one to reach
    // the other.
    QDir(data.path()).mkpath(QStringLiteral("Uno"));
    QDir(data.path()).mkpath(QStringLiteral("Due"));
    const QString runtime = m_runtime->path();
    const TInstanceAddress one = InstanceAddressFor(data.path() + QStringLiteral("/Uno/"), runtime);
    // Two spellings of one folder meet; another folder (a copy on a stick) does not.
    QCOMPARE(InstanceAddressFor(data.path() + QStringLiteral("/Due/../Uno"), runtime).serverName, one.serverName);
    QVERIFY(InstanceAddressFor(data.path() + QStringLiteral("/Due/"), runtime).serverName != one.serverName);
    QVERIFY(one.serverName.startsWith(runtime + QLatin1Char('/')));
    QVERIFY(one.lockPath.startsWith(runtime + QLatin1Char('/')));
    // Without a runtime folder: a name of this user's in the temporary folder.
    const TInstanceAddress bare = InstanceAddressFor(data.path() + QStringLiteral("/Uno/"), QString());
    // Qt places a local server name without a slash in the temporary folder. That folder is shared
    // by the users of the computer, so the name ends in the user's number to keep them apart.
    QVERIFY(!bare.serverName.contains(QLatin1Char('/')));
    QVERIFY(bare.serverName.endsWith(QLatin1Char('-') + QString::number(::getuid())));
    QVERIFY(bare.lockPath.startsWith(QDir::tempPath()));
    // A runtime folder that is named but does not exist counts as none and gives the same fallback
    // name.
    QCOMPARE(
        InstanceAddressFor(data.path() + QStringLiteral("/Uno/"), data.path() + QStringLiteral("/nessuna")).serverName,
        bare.serverName);
    // Each data folder has its running program.
    TSingleInstance first(one);
    TSingleInstance second(InstanceAddressFor(data.path() + QStringLiteral("/Due/"), runtime));
    // Both claims succeed in the same runtime folder: had the two names collided, the second would
    // have found the first running.
    QCOMPARE(first.Claim(TInstanceRequest::Show, QByteArray(), 1000), TSingleInstance::TClaim::Running);
    QCOMPARE(second.Claim(TInstanceRequest::Show, QByteArray(), 1000), TSingleInstance::TClaim::Running);
    QVERIFY(first.IsListening());
    QVERIFY(second.IsListening());
}

void TestSingleInstance::secondStartHandsOver_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("request");
    QTest::newRow("plain start") << QStringList() << int(TInstanceRequest::Show);
    QTest::newRow("--ricerca-rapida") << QStringList{QStringLiteral("--ricerca-rapida")}
                                      << int(TInstanceRequest::QuickSearch);
}

// This test is the running program; the built program started again hands
// its request over, with its activation token, and ends with status 0.
void TestSingleInstance::secondStartHandsOver()
{
    // The child is given neither the address nor the fact that a program runs; it has to find both
    // out from its folder and XDG_RUNTIME_DIR.
    QFETCH(QStringList, arguments);
    QFETCH(int, request);
    TSingleInstance running(Address());
    QCOMPARE(running.Claim(TInstanceRequest::Show, QByteArray(), 1000), TSingleInstance::TClaim::Running);
    QSignalSpy requests(&running, &TSingleInstance::requested);
    QProcess *second = Start(arguments, "avvio-42_TIME1000");
    // Polls with the event loop running, because the listening side lives in this process and has
    // to accept and answer meanwhile. A blocking waitForFinished() would leave the child without
    // its answer.
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE(requests.count(), 1);
    // The spy keeps the arguments in the signal's order: the request first, then the token, which
    // must arrive unchanged.
    QCOMPARE(requests.at(0).at(0).value<TInstanceRequest>(), TInstanceRequest(request));
    QCOMPARE(requests.at(0).at(1).toByteArray(), QByteArray("avvio-42_TIME1000"));
}

// A program that ended without closing its socket leaves it and its lock
// behind: the next start takes both over.
void TestSingleInstance::staleSocketIsTakenOver()
{
    QProcess *crashed = Start();
    // The socket file is the sign that the child has claimed the address; killed earlier, it might
    // leave nothing behind to take over.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Address().serverName), 60000);
    // kill() gives the program no chance to clean up. The two checks after it make sure that the
    // leftovers this test is about are really there.
    crashed->kill();
    QVERIFY(crashed->waitForFinished(10000));
    QVERIFY(QFileInfo::exists(Address().serverName));
    QVERIFY(QFileInfo::exists(Address().lockPath));
    // A socket file without a listener must make the hand-over fail, since this is how a start can
    // tell a dead program from a running one.
    QVERIFY(!HandOverRequest(Address().serverName, TInstanceRequest::Show, QByteArray(), 1000));

    TSingleInstance next(Address());
    QCOMPARE(next.Claim(TInstanceRequest::Show, QByteArray(), 5000), TSingleInstance::TClaim::Running);
    QVERIFY(next.IsListening());
    QSignalSpy requests(&next, &TSingleInstance::requested);
    // Proves that the socket taken over really works: a further start finds the new owner, hands
    // over its request and ends with 0.
    QProcess *later = Start();
    QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, 60000);
    QCOMPARE(later->exitCode(), 0);
    QTRY_COMPARE(requests.count(), 1);
}

void TestSingleInstance::twoStartsAtOnce()
{
    // Started back to back without waiting, so that both may reach the claim together. Which one
    // wins is left open, and the test sorts them afterwards by which has ended.
    QProcess *first = Start();
    QProcess *second = Start();
    // One of them hands over to the other and ends; the other runs on.
    QTRY_VERIFY_WITH_TIMEOUT(first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning, 60000);
    QProcess *ended = first->state() == QProcess::NotRunning ? first : second;
    QProcess *runner = ended == first ? second : first;
    QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended->exitCode(), 0);
    // Expects the wait to run out: the winner must still be there after 1.5 seconds. The request
    // sent next shows that it also answers.
    QVERIFY(!runner->waitForFinished(1500));
    QVERIFY(HandOverRequest(Address().serverName, TInstanceRequest::Show, QByteArray()));
    // And a third start finds the one that runs.
    QProcess *third = Start();
    QTRY_COMPARE_WITH_TIMEOUT(third->state(), QProcess::NotRunning, 60000);
    QCOMPARE(third->exitCode(), 0);
    QCOMPARE(runner->state(), QProcess::Running);
}

void TestSingleInstance::foreignRequestsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a greeting") << QByteArray("ciao\n");
    QTest::newRow("an unknown request") << QByteArray("lumetra/1 cancella-tutto\n");
    QTest::newRow("two requests at once") << QByteArray("lumetra/1 mostra\nlumetra/1 mostra\n");
    // 4000 bytes without a line end, so the reader may not go on collecting until one comes.
    QTest::newRow("a long line") << QByteArray(4000, 'a');
    // A proper request but for its last byte. It may not be acted on while incomplete, so the
    // connection ends when its time is up.
    QTest::newRow("a request without its line end") << QByteArray("lumetra/1 mostra");
    // The length is given because the data starts with a zero byte, where a plain string would
    // end.
    QTest::newRow("binary") << QByteArray("\x00\x01\xFF\n", 4);
}

void TestSingleInstance::foreignRequestsAreIgnored()
{
    QFETCH(QByteArray, bytes);
    TSingleInstance running(Address());
    QCOMPARE(running.Claim(TInstanceRequest::Show, QByteArray(), 1000), TSingleInstance::TClaim::Running);
    QSignalSpy requests(&running, &TSingleInstance::requested);
    {
        QLocalSocket stranger;
        stranger.connectToServer(Address().serverName);
        QTRY_COMPARE(stranger.state(), QLocalSocket::ConnectedState);
        stranger.write(bytes);
        stranger.flush();
        // Dropped without an answer, at once or once its time is up.
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState,
                                  TSingleInstance::kRequestTimeoutMs + 5000);
        QCOMPARE(stranger.readAll(), QByteArray());
    }
    // Gives a signal still under way time to arrive; counting at once could miss a request wrongly
    // accepted.
    QTest::qWait(50);
    QCOMPARE(requests.count(), 0);
    // The program's own request is still answered.
    QLocalSocket own;
    own.connectToServer(Address().serverName);
    QTRY_COMPARE(own.state(), QLocalSocket::ConnectedState);
    own.write(EncodeInstanceRequest(TInstanceRequest::QuickSearch, QByteArray()));
    QTRY_COMPARE(requests.count(), 1);
    // Waits for the three bytes of "ok\n" or for the end of the connection, whichever comes first;
    // the comparison below then decides.
    QTRY_VERIFY(own.bytesAvailable() >= 3 || own.state() == QLocalSocket::UnconnectedState);
    QCOMPARE(own.readAll(), QByteArray("ok\n"));
}

namespace {

// Writes a password file and passes the password window with it. The stored word is in capitals
// and the typed one in small letters, so the gate has to accept a difference in case. Its callers
// have all called Windows().Start() before, and it needs their TAppFixture.
void GiveThePassword()
{
    WriteBytes(PasswordFilePath(),
               "[Accesso]\r\nValore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n");
    TPasswordWindow *password = Windows().Get<TPasswordWindow>();
    Find<QLineEdit>(password, "txtPassword")->setText(QStringLiteral("lampadinaverde"));
    Find<QAbstractButton>(password, "cmdOK")->click();
}

} // namespace

void TestSingleInstance::laterStartRaisesTheCurrentWindow()
{
    TAppFixture app;
    Windows().Start();
    TPasswordWindow *password = Windows().Get<TPasswordWindow>();
    // Another application has the focus.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    Windows().AnswerLaterStart(TInstanceRequest::Show, QByteArray());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(password));
    // Past the password: the start window is the current one.
    GiveThePassword();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    Windows().AnswerLaterStart(TInstanceRequest::Show, QByteArray());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Windows().Get<TStartWindow>()));
    // A plain request raises the window in use. It may not bring the password window back or open
    // a quick search.
    QVERIFY(!password->isVisible());
    QVERIFY(!Windows().QuickSearchFromOutside());
}

void TestSingleInstance::modalWindowIsRaisedAndNothingElse()
{
    TAppFixture app;
    Windows().Start();
    GiveThePassword();
    // A message of the running program waits for an answer.
    QDialog message(Windows().Get<TStartWindow>());
    message.setModal(true);
    message.show();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    // Both requests must have the same effect while the message waits: it comes forward and
    // nothing opens over it.
    for (const TInstanceRequest request : {TInstanceRequest::Show, TInstanceRequest::QuickSearch}) {
        Windows().AnswerLaterStart(request, QByteArray());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&message));
        QVERIFY(!Windows().QuickSearchFromOutside());
    }
    message.close();
    QCoreApplication::processEvents();
    // Asked again after the message has closed and events have been handled: the quick search
    // request was dropped, not kept for later. Behind the password window it is kept, as the next
    // test shows.
    QVERIFY(!Windows().QuickSearchFromOutside());
}

void TestSingleInstance::quickSearchWaitsForThePassword_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("lumetra --ricerca-rapida") << true;
    QTest::newRow("asked while the password window shows") << false;
}

void TestSingleInstance::quickSearchWaitsForThePassword()
{
    QFETCH(bool, atStart);
    TAppFixture app;
    if (atStart) {
        Windows().Start(TInstanceRequest::QuickSearch);
    } else {
        // Starts plainly and receives the request while the password window shows. It must end in
        // the same state as a start with the option, so the checks below serve both rows.
        Windows().Start();
        Windows().AnswerLaterStart(TInstanceRequest::QuickSearch, QByteArray());
    }
    // The password gate first.
    QVERIFY(!Windows().QuickSearchFromOutside());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Windows().Get<TPasswordWindow>()));
    GiveThePassword();
    // Available as soon as the password is accepted, without waiting for events, so the kept
    // request is carried out within the click on OK.
    TQuickSearchWindow *search = Windows().QuickSearchFromOutside();
    QVERIFY(search);
    QVERIFY(search->isVisible());
    QVERIFY(search->IsOpenedFromOutside());
    QVERIFY(search->IsAllArchives());
    // The start window comes up behind it as usual.
    QVERIFY(Windows().Get<TStartWindow>()->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(search));
    search->close();
    // Polled, since a closed window may be deleted only when events are next handled. From then on
    // the coordinator must no longer give out the pointer.
    QTRY_VERIFY(!Windows().QuickSearchFromOutside());
}

void TestSingleInstance::quickSearchAfterThePassword()
{
    TAppFixture app;
    Windows().Start();
    GiveThePassword();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    Windows().AnswerLaterStart(TInstanceRequest::QuickSearch, QByteArray());
    TQuickSearchWindow *search = Windows().QuickSearchFromOutside();
    QVERIFY(search);
    // A window of its own, centred on the screen, in front, its search line focused.
    QCOMPARE(search->parentWidget(), nullptr);
    QVERIFY(!search->isModal());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(search));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(search, "txtSearch"));
    const QRect screen = search->screen()->availableGeometry();
    // (The headless screen is narrower than the window, which the window system nudges by a few pixels.)
    QVERIFY(qAbs(search->geometry().center().x() - screen.center().x()) <= 5);
    QVERIFY(qAbs(search->geometry().center().y() - screen.center().y()) <= 5);
    // Asked again while it is open: the same window comes forward, its words selected.
    Find<QLineEdit>(search, "txtSearch")->setText(QStringLiteral("cena"));
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    Windows().AnswerLaterStart(TInstanceRequest::QuickSearch, QByteArray());
    // The same pointer: a repeated request reuses the open window and its text. The text is
    // selected, so that typing replaces it.
    QCOMPARE(Windows().QuickSearchFromOutside(), search);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(search));
    QCOMPARE(Find<QLineEdit>(search, "txtSearch")->selectedText(), QStringLiteral("cena"));
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Counts the visible windows by object name across the whole application, which would also
    // reveal a second search window that the coordinator had lost track of.
    QCOMPARE(
        std::count_if(windows.begin(), windows.end(),
                      [](QWidget *w) { return w->objectName() == QLatin1String("frmQuickSearch") && w->isVisible(); }),
        1);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
