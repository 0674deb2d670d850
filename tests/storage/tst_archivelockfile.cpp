/*
 * Takes, waits for and gives back the lock file beside an archive, and checks what is left on disk
 * and which error number comes out. Saves run through Save(), which drives a TArchiveFile from
 * open to close; other tests build a TArchiveLockFile directly. Where waiting matters, a
 * TTestLockWorld is installed first: its clock moves without real waiting, and its onSleep hook
 * plays the other party between two polls. The world must be installed before the first lock is
 * made and must outlive the last one, so it stands first in each of those tests.
 */
#include "CardFixtures.h"
#include "LockFileFixtures.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveLockFile.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The lock file beside an archive, which keeps writers of different computers
// apart where the byte-range lock does not reach: who holds it, when it is
// stale, and what a writer does while another holds it.
class TestArchiveLockFile : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first, to fill the rows for the slot of the same name
    // without the ending, which then runs once for each row.
    void pathBesideTheArchive_data();
    void pathBesideTheArchive();
    void heldForTheWriteAndGone();
    void touchedWhileHeld();
    void liveHolderOfThisHost_data();
    void liveHolderOfThisHost();
    void goneHolderOfThisHostAtOnce_data();
    void goneHolderOfThisHostAtOnce();
    void anotherHostsLock_data();
    void anotherHostsLock();
    void savesAddUpToTheStaleWait();
    void folderRefusingTheLockFile_data();
    void folderRefusingTheLockFile();
};

namespace {

// The tag goes into several fields, so cards of different tags differ in their bytes and a
// comparison of whole files tells which card is where.
TCard Card(const QString &tag)
{
    return MakeCard({tag, QStringLiteral("cat"), QStringLiteral("c"), QStringLiteral("01/01/2025"), tag.repeated(20),
                     tag, tag, QStringLiteral("No")});
}

// The cards' raw bytes one behind the other, with nothing before or between them: what an archive
// holding just these cards must be on disk.
QByteArray Bytes(const QList<TCard> &cards)
{
    QByteArray bytes;
    for (const TCard &card : cards)
        bytes += QByteArray(reinterpret_cast<const char *>(&card), kCardSize);
    return bytes;
}

// Asks a plain TLockFileWorld and not the installed one, so the tests that install a world also
// rely on it giving the same host name.
QByteArray ThisHost()
{
    return TLockFileWorld().HostName();
}

// The number of a process of this host that has ended.
qint64 EndedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    // The 0 returned here is no usable number; the test that takes it checks for pid > 0 and fails
    // there.
    if (!process.waitForStarted())
        return 0;
    // Read before the wait below, because QProcess gives 0 once the process has ended.
    const qint64 pid = process.processId();
    process.waitForFinished(); // and reaped: no process has that number now
    return pid;
}

// Writes card 1 as a save does; the system's error number, 0 when saved.
int Save(const QString &path, const TCard &card)
{
    // Opening, writing and closing stand in one try, so a refusal in any of the three comes back
    // as the error number. Cards count from 1.
    try {
        TArchiveFile file;
        file.OpenOrCreate(path);
        file.WriteAt(1, card);
        file.Close();
    } catch (const EInOutError &error) {
        return error.Code();
    }
    return 0;
}

} // namespace

// A dot goes before the file name and ".lock" behind all of it, extension included; folder, blanks
// and letter case stay as given.
void TestArchiveLockFile::pathBesideTheArchive_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("lock");
    QTest::newRow("in a folder") << "/dati/Lumetra/Ricette.gpt"
                                 << "/dati/Lumetra/.Ricette.gpt.lock";
    QTest::newRow("a name with blanks") << "./Prompt Famosi.gpt"
                                        << "./.Prompt Famosi.gpt.lock";
    QTest::newRow("the name as it is") << "/d/PROVA.GPT"
                                       << "/d/.PROVA.GPT.lock";
    QTest::newRow("at the root") << "/Ricette.gpt"
                                 << "/.Ricette.gpt.lock";
    // Without a folder none is added, not even "./".
    QTest::newRow("no folder") << "Ricette.gpt"
                               << ".Ricette.gpt.lock";
}

void TestArchiveLockFile::pathBesideTheArchive()
{
    QFETCH(QString, archive);
    QFETCH(QString, lock);
    QCOMPARE(TArchiveLockFile::PathFor(archive), lock);
}

void TestArchiveLockFile::heldForTheWriteAndGone()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Ricette.gpt"));
    const QString lockPath = folder.Path(QStringLiteral(".Ricette.gpt.lock"));
    WriteArchive(path, {Card(QStringLiteral("uno"))});
    {
        // A wait of 0 is enough, as nobody else holds the lock. The inner block ends its life, and
        // the file must be gone right after.
        const TArchiveLockFile lock(path, 0);
        QVERIFY(lock.IsHeld());
        const QByteArray text = ReadBytes(lockPath);
        // The comparison stops at "time=", since the value behind it changes from run to run.
        QVERIFY2(text.startsWith("host=" + ThisHost() + "\npid=" + QByteArray::number(::getpid()) + "\ntime="),
                 text.constData());
    }
    QVERIFY(!QFile::exists(lockPath));

    // Every kind of write takes it and gives it back, and the archive takes the card.
    QCOMPARE(Save(path, Card(QStringLiteral("due"))), 0);
    // One open file makes all the writes that follow. "due" is card 1 already, "tre" becomes card
    // 2 and "quattro" card 3; then "cinque" overwrites card 2, which gives the order due, cinque,
    // quattro at the end.
    TArchiveFile file;
    file.OpenOrCreate(path);
    file.Append(Card(QStringLiteral("tre")));
    int appended = 0;
    const TCard more[] = {Card(QStringLiteral("quattro"))};
    file.AppendCards(more, 1, appended);
    // From here the lock file outlasts a single write: it is there before WriteAt and still there
    // after it, until Close.
    file.HoldLockFile(0);
    QVERIFY(QFile::exists(lockPath));
    file.WriteAt(2, Card(QStringLiteral("cinque")));
    QVERIFY(QFile::exists(lockPath)); // held on until the file is closed
    file.Close();
    QVERIFY(!QFile::exists(lockPath));
    QCOMPARE(ReadBytes(path),
             Bytes({Card(QStringLiteral("due")), Card(QStringLiteral("cinque")), Card(QStringLiteral("quattro"))}));
}

void TestArchiveLockFile::touchedWhileHeld()
{
    TTestLockWorld world;
    // Declared after the world and before the lock. Destruction runs backwards, so the lock is
    // given back while the world is still installed, and the world is uninstalled before it dies.
    const TLockWorldInstalled installed(&world);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QString lockPath = folder.Path(QStringLiteral(".a.gpt.lock"));
    TArchiveLockFile lock(path, 0);
    const QByteArray first = ReadBytes(lockPath);
    // One millisecond short of the interval, so Touch() must leave the file alone; the one added
    // below makes it exactly kTouchMs, which already counts as due.
    world.now += TArchiveLockFile::kTouchMs - 1;
    lock.Touch();
    QCOMPARE(ReadBytes(lockPath), first); // not due yet
    world.now += 1;
    lock.Touch();
    const QByteArray second = ReadBytes(lockPath);
    QVERIFY(second != first);
    // A touch changes the text but it must still name this host, or others would take the holder
    // for a foreign one.
    QVERIFY(second.startsWith("host=" + ThisHost() + "\npid="));
}

void TestArchiveLockFile::liveHolderOfThisHost_data()
{
    QTest::addColumn<int>("releasedAfterPolls"); // 0: never
    QTest::newRow("waits until the holder is done") << 20;
    QTest::newRow("gives up and says busy") << 0;
}

void TestArchiveLockFile::liveHolderOfThisHost()
{
    QFETCH(int, releasedAfterPolls);
    TTestLockWorld world;
    const TLockWorldInstalled installed(&world);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QString lockPath = folder.Path(QStringLiteral(".a.gpt.lock"));
    WriteArchive(path, {Card(QStringLiteral("uno"))});
    const QByteArray before = ReadBytes(path);

    QProcess holder;
    // A real process, because a holder of this host is judged by whether its number is alive. The
    // 60 seconds are real time, while the waiting below runs on the world's clock.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    const QByteArray held = LockFileText(ThisHost(), holder.processId());
    WriteBytes(lockPath, held);
    int polls = 0;
    world.onSleep = [&] {
        // Counts before comparing, so the first sleep is 1 and a row with 0 never matches. With
        // 20, the file goes during the twentieth sleep.
        if (++polls == releasedAfterPolls)
            QFile::remove(lockPath);
    };

    const int error = Save(path, Card(QStringLiteral("due")));
    // Ended before the checks, since a failing check returns from the test at once.
    holder.kill();
    holder.waitForFinished();
    if (releasedAfterPolls > 0) {
        QCOMPARE(error, 0);
        // No further sleep after the one that removed the file: the next try must take the lock.
        QCOMPARE(polls, releasedAfterPolls);
        QVERIFY(ReadBytes(path) != before);
        QVERIFY(!QFile::exists(lockPath));
    } else {
        QCOMPARE(error, EBUSY);
        QVERIFY(world.slept >= TArchiveLockFile::kSaveWaitMs);
        // The wait may overrun its bound by the step of a poll, but by less than two.
        QVERIFY(world.slept < TArchiveLockFile::kSaveWaitMs + 2 * TArchiveLockFile::kPollMs);
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(ReadBytes(lockPath), held); // the holder's, left alone
    }
}

void TestArchiveLockFile::goneHolderOfThisHostAtOnce_data()
{
    QTest::addColumn<qint64>("pid");
    QTest::newRow("a process that ended") << EndedProcess();
    // An earlier run that had our number: we hold no lock on this archive.
    QTest::newRow("our own number, not held by us") << qint64(::getpid());
}

void TestArchiveLockFile::goneHolderOfThisHostAtOnce()
{
    QFETCH(qint64, pid);
    // Catches the 0 that EndedProcess() returns when its program did not start.
    QVERIFY(pid > 0);
    TTestLockWorld world;
    const TLockWorldInstalled installed(&world);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QString lockPath = folder.Path(QStringLiteral(".a.gpt.lock"));
    WriteArchive(path, {Card(QStringLiteral("uno"))});
    WriteBytes(lockPath, LockFileText(ThisHost(), pid));

    QCOMPARE(Save(path, Card(QStringLiteral("due"))), 0);
    // Not a single poll: for a holder of this host the number alone decides, so there is nothing
    // to wait for.
    QCOMPARE(world.slept, 0);
    QVERIFY(!QFile::exists(lockPath));
}

void TestArchiveLockFile::anotherHostsLock_data()
{
    QTest::addColumn<bool>("keptTouched");
    QTest::addColumn<bool>("clockRunsBehind"); // the other host's times mean nothing here
    QTest::newRow("left unchanged: taken after 30 s of our clock") << false << false;
    QTest::newRow("left unchanged, its clock far behind ours") << false << true;
    QTest::newRow("touched by its holder: never taken") << true << false;
}

void TestArchiveLockFile::anotherHostsLock()
{
    QFETCH(bool, keptTouched);
    QFETCH(bool, clockRunsBehind);
    TTestLockWorld world;
    const TLockWorldInstalled installed(&world);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QString lockPath = folder.Path(QStringLiteral(".a.gpt.lock"));
    // Our own number under another host's name. Were it looked up here, it would count as gone and
    // the lock be taken at once, which the lower bound on the elapsed time below would catch.
    const QByteArray foreign = LockFileText("altro-computer", ::getpid());
    WriteBytes(lockPath, foreign);
    if (clockRunsBehind) {
        // Leaves the access time as it is and sets the modification time to 86400 s after the
        // epoch, 2 January 1970. A staleness judged by the file's age would take the lock at once.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {86400, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(lockPath).constData(), times, 0), 0);
    }
    int touches = 0;
    qint64 lastTouch = world.now;
    world.onSleep = [&] {
        // Plays the living holder: after a second or more of the world's clock it writes a text
        // with a new touch number, so the waiter sees a change and must start counting afresh.
        if (keptTouched && world.now - lastTouch >= 1000) {
            lastTouch = world.now;
            WriteBytes(lockPath, LockFileText("altro-computer", ::getpid(), ++touches));
        }
    };

    const qint64 start = world.now;
    int error = 0;
    try {
        // The import's wait has to be longer than kForeignStaleMs, or the untouched rows would end
        // in EBUSY before the lock could be found stale.
        const TArchiveLockFile lock(path, TArchiveLockFile::kImportWaitMs);
        QVERIFY(lock.IsHeld());
        QVERIFY(ReadBytes(lockPath).startsWith("host=" + ThisHost()));
    } catch (const EInOutError &e) {
        error = e.Code();
    }
    if (keptTouched) {
        QCOMPARE(error, EBUSY);
        QVERIFY(world.now - start >= TArchiveLockFile::kImportWaitMs);
        // The file still holds the last touch, so giving up neither removed nor rewrote it.
        QCOMPARE(ReadBytes(lockPath), LockFileText("altro-computer", ::getpid(), touches));
    } else {
        QCOMPARE(error, 0);
        QVERIFY(world.now - start >= TArchiveLockFile::kForeignStaleMs);
        QVERIFY(world.now - start < TArchiveLockFile::kForeignStaleMs + 2 * TArchiveLockFile::kPollMs);
        QVERIFY(!QFile::exists(lockPath));
    }
}

void TestArchiveLockFile::savesAddUpToTheStaleWait()
{
    // Each save gives up after its own bound; what this program saw of the
    // lock before still counts, so the third save finds it stale.
    TTestLockWorld world;
    const TLockWorldInstalled installed(&world);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QString lockPath = folder.Path(QStringLiteral(".a.gpt.lock"));
    WriteArchive(path, {Card(QStringLiteral("uno"))});
    WriteBytes(lockPath, LockFileText("altro-computer", 1));
    // These two keep the number of saves below right: after two waits the lock is not yet stale,
    // after three it is. For instance, 12 s against 30 s would pass with 24 and 36, while 15 s
    // would not, as 30 is not below 30.
    static_assert(2 * TArchiveLockFile::kSaveWaitMs < TArchiveLockFile::kForeignStaleMs);
    static_assert(3 * TArchiveLockFile::kSaveWaitMs >= TArchiveLockFile::kForeignStaleMs);
    // Each call opens and closes its own TArchiveFile, so what was seen of the lock must be kept
    // outside that object.
    QCOMPARE(Save(path, Card(QStringLiteral("due"))), EBUSY);
    QCOMPARE(Save(path, Card(QStringLiteral("due"))), EBUSY);
    QCOMPARE(Save(path, Card(QStringLiteral("due"))), 0);
    QVERIFY(!QFile::exists(lockPath));
    QCOMPARE(ReadBytes(path), Bytes({Card(QStringLiteral("due"))}));
}

void TestArchiveLockFile::folderRefusingTheLockFile_data()
{
    QTest::addColumn<int>("refusal");
    QTest::newRow("a read-only share") << EROFS;
    QTest::newRow("a folder we may not write") << EACCES;
    QTest::newRow("a full disk") << ENOSPC;
}

void TestArchiveLockFile::folderRefusingTheLockFile()
{
    // Where the archive itself opens for writing, a folder that refuses the
    // lock file must not make the save fail: it goes on under the byte-range
    // lock alone, as before there was a lock file. Tests run as root, where
    // permission bits refuse nothing, so the refusal is the seam's.
    QFETCH(int, refusal);
    TTestLockWorld world;
    // Set before the world is installed, so the first attempt to create the lock file already
    // meets the refusal.
    world.refuseWith = refusal;
    const TLockWorldInstalled installed(&world);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, {Card(QStringLiteral("uno"))});
    {
        // A refusal does not throw, unlike a lock held by another, which ends in EBUSY: the object
        // exists and says it holds nothing.
        const TArchiveLockFile lock(path, 0);
        QVERIFY(!lock.IsHeld());
    }
    QCOMPARE(Save(path, Card(QStringLiteral("due"))), 0);
    QVERIFY(!QFile::exists(folder.Path(QStringLiteral(".a.gpt.lock"))));
    QCOMPARE(ReadBytes(path), Bytes({Card(QStringLiteral("due"))}));
}

QTEST_GUILESS_MAIN(TestArchiveLockFile)
#include "tst_archivelockfile.moc"
