#include "storage/FileLock.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TFileLock::Kind)

// The one lock of the archives and their copies: what a second open of the
// same file may take while it is held, and that it is gone with the object.
class TestFileLock : public QObject {
    Q_OBJECT
private slots:
    void secondOpenMeetsTheLock_data();
    void secondOpenMeetsTheLock();
    void fileSystemWithoutLocksStillGetsTheWork();
};

namespace {
// Whether a lock of kind could be had at once through another open of path.
bool Available(const QString &path, TFileLock::Kind kind)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = kind == TFileLock::Kind::Exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    const bool free = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
    ::close(fd);
    return free;
}
} // namespace

void TestFileLock::secondOpenMeetsTheLock_data()
{
    QTest::addColumn<TFileLock::Kind>("held");
    QTest::addColumn<TFileLock::Kind>("wanted");
    QTest::addColumn<bool>("available");

    QTest::newRow("a copy beside a copy") << TFileLock::Kind::Shared << TFileLock::Kind::Shared << true;
    QTest::newRow("a write waits for a copy") << TFileLock::Kind::Shared << TFileLock::Kind::Exclusive << false;
    QTest::newRow("a copy waits for a write") << TFileLock::Kind::Exclusive << TFileLock::Kind::Shared << false;
    QTest::newRow("a write waits for a write") << TFileLock::Kind::Exclusive << TFileLock::Kind::Exclusive << false;
}

void TestFileLock::secondOpenMeetsTheLock()
{
    QFETCH(TFileLock::Kind, held);
    QFETCH(TFileLock::Kind, wanted);
    QFETCH(bool, available);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Prompt.gpt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    {
        const TFileLock lock(file.handle(), held);
        QVERIFY(lock.IsHeld());
        QCOMPARE(Available(path, wanted), available);
    }
    QVERIFY(Available(path, TFileLock::Kind::Exclusive));
}

void TestFileLock::fileSystemWithoutLocksStillGetsTheWork()
{
    // A descriptor the kernel refuses to lock stands for a share without locks.
    const TFileLock lock(-1, TFileLock::Kind::Exclusive);
    QVERIFY(!lock.IsHeld());
}

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_filelock.moc"
