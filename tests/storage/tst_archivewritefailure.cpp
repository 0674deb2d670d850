#include "CardFixtures.h"
#include "WriteFailure.h"
#include "storage/ArchiveFile.h"

#include <QtTest>

#include <cerrno>

// A write that stops part-way (a full disk, a device error) must leave every
// card that was stored before exactly as it was; a write into a file that is
// no longer the archive (deleted or replaced after it was opened) is a
// failure, never a save.
class TestArchiveWriteFailure : public QObject {
    Q_OBJECT
private slots:
    void writeStoppedPartWay_data();
    void writeStoppedPartWay();
    void archiveGoneBeforeTheWrite_data();
    void archiveGoneBeforeTheWrite();
};

namespace {
TCard Card(const QString &tag)
{
    return MakeCard({tag, QStringLiteral("cat"), QStringLiteral("c"), QStringLiteral("01/01/2025"), tag.repeated(300),
                     tag, tag, QStringLiteral("No")});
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

    // A real short write: no byte may go beyond the limit, so the card is cut
    // after bytesThatFit bytes.
    int code = 0;
    {
        TArchiveFile file;
        file.OpenOrCreate(path);
        const TFileSizeLimit limit(static_cast<rlim_t>(qint64(card - 1) * kCardSize + bytesThatFit));
        try {
            file.WriteAt(card, Card(QStringLiteral("nuovo")));
        } catch (const EInOutError &error) {
            code = error.Code();
        }
    }
    QCOMPARE(code, EFBIG);
    QCOMPARE(ReadBytes(path), before);
}

void TestArchiveWriteFailure::archiveGoneBeforeTheWrite_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("replaced"); // else deleted
    for (const char *write : {"WriteAt", "ReplaceAt", "Append", "AppendCards"}) {
        QTest::addRow("%s, archive deleted", write) << QString::fromLatin1(write) << false;
        QTest::addRow("%s, archive replaced", write) << QString::fromLatin1(write) << true;
    }
}

void TestArchiveWriteFailure::archiveGoneBeforeTheWrite()
{
    QFETCH(QString, write);
    QFETCH(bool, replaced);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, {Card(QStringLiteral("uno")), Card(QStringLiteral("due"))});

    TArchiveFile file;
    file.OpenOrCreate(path);
    // Another program takes the archive away, or puts a copy in its place
    // through a rename, as a sync tool does.
    QVERIFY(QFile::remove(path));
    const QString other = folder.Path(QStringLiteral("nuovo.gpt"));
    if (replaced) {
        WriteArchive(other, {Card(QStringLiteral("altro"))});
        QVERIFY(QFile::rename(other, path));
    }
    const QByteArray there = replaced ? ReadBytes(path) : QByteArray();

    int code = 0;
    try {
        const TCard card = Card(QStringLiteral("nuovo"));
        if (write == QLatin1String("WriteAt")) {
            file.WriteAt(1, card);
        } else if (write == QLatin1String("ReplaceAt")) {
            file.ReplaceAt(1, card, folder.Path(QStringLiteral("cronologia.journal")), 0, 1);
        } else if (write == QLatin1String("Append")) {
            file.Append(card);
        } else {
            int appended = 0;
            file.AppendCards(&card, 1, appended);
        }
    } catch (const EInOutError &error) {
        code = error.Code();
    }
    QCOMPARE(code, ESTALE);
    QCOMPARE(QFile::exists(path), replaced);
    if (replaced)
        QCOMPARE(ReadBytes(path), there);
    QVERIFY(!QFile::exists(folder.Path(QStringLiteral(".a.gpt.lock"))));
}

QTEST_GUILESS_MAIN(TestArchiveWriteFailure)
#include "tst_archivewritefailure.moc"
