#include "CardFixtures.h"
#include "WriteFailure.h"
#include "storage/ArchiveFile.h"

#include <QtTest>

// A write that stops part-way (a full disk, a device error) must leave every
// card that was stored before exactly as it was.
class TestArchiveWriteFailure : public QObject {
    Q_OBJECT
private slots:
    void writeStoppedPartWay_data();
    void writeStoppedPartWay();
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

QTEST_GUILESS_MAIN(TestArchiveWriteFailure)
#include "tst_archivewritefailure.moc"
