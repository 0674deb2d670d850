#include "CardFixtures.h"
#include "storage/ArchiveFile.h"

#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A write that stops part-way (a full disk, a device error) must leave every
// card that was stored before exactly as it was.
class TestArchiveWriteFailure : public QObject {
    Q_OBJECT
private slots:
    void writeStoppedPartWay_data();
    void writeStoppedPartWay();
    void writeToFullDeviceKeepsNothing();
};

namespace {
TScheda Card(const QString &tag)
{
    return MakeCard({tag, QStringLiteral("cat"), QStringLiteral("c"), QStringLiteral("01/01/2025"),
                     tag.repeated(300), tag, tag, QStringLiteral("No")});
}
} // namespace

void TestArchiveWriteFailure::writeStoppedPartWay_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("bytesThatFit");
    QTest::newRow("over card 2 of 3, stops inside the prompt") << 2 << 3000;
    QTest::newRow("over card 3 of 3, stops after the title") << 3 << 100;
    QTest::newRow("over card 1, stops on the last byte") << 1 << 5739;
    QTest::newRow("behind the last card") << 4 << 3000;
}

void TestArchiveWriteFailure::writeStoppedPartWay()
{
    QFETCH(int, card);
    QFETCH(int, bytesThatFit);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, {Card(QStringLiteral("uno")), Card(QStringLiteral("due")), Card(QStringLiteral("tre"))});
    const QByteArray before = ReadBytes(path);

    // A real short write: the child may write no byte beyond the limit, so
    // the card is cut after bytesThatFit bytes.
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(qint64(card - 1) * kCardSize + bytesThatFit);
        setrlimit(RLIMIT_FSIZE, &limit);
        int status = 3;
        try {
            TArchiveFile file;
            file.OpenOrCreate(path);
            file.WriteAt(card, Card(QStringLiteral("nuovo")));
            status = 1; // the write should have failed
        } catch (const EInOutError &error) {
            status = error.Code() == EFBIG ? 0 : 2;
        }
        _exit(status);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadBytes(path), before);
}

void TestArchiveWriteFailure::writeToFullDeviceKeepsNothing()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full on this system");
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("pieno.gpt"));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    TArchiveFile file;
    file.OpenOrCreate(path);
    try {
        file.WriteAt(1, Card(QStringLiteral("x")));
        QFAIL("the write should have failed");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), ENOSPC);
    }
}

QTEST_GUILESS_MAIN(TestArchiveWriteFailure)
#include "tst_archivewritefailure.moc"
