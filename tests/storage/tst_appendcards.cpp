// Several cards appended under one lock: whole cards or none of a card.

#include "CardFixtures.h"
#include "WriteFailure.h"
#include "storage/ArchiveFile.h"

#include <QtTest>

#include <unistd.h>

namespace {

// Titles count from 1, so Cards(3, "nuova ") holds "nuova 1" at index 0 and "nuova 3" at index 2.
QList<TCard> Cards(int n, const QString &prefix)
{
    QList<TCard> cards;
    for (int i = 1; i <= n; ++i) {
        CardTexts texts;
        texts.title = prefix + QString::number(i);
        cards.append(MakeCard(texts));
    }
    return cards;
}

} // namespace

class TestAppendCards : public QObject {
    Q_OBJECT
private slots:
    void appendsBehindTheLastCard();
    void failureKeepsWholeCards();
    void stopsAtTheLargestArchive();
};

void TestAppendCards::appendsBehindTheLastCard()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, Cards(2, QStringLiteral("vecchia ")));
    // A trailing piece is no card: the new cards go over it.
    WriteBytes(path, ReadBytes(path) + QByteArray(100, 'x'));
    const QList<TCard> fresh = Cards(3, QStringLiteral("nuova "));
    TArchiveFile file;
    file.OpenOrCreate(path);
    int appended = -1;
    file.AppendCards(fresh.constData(), 3, appended);
    QCOMPARE(appended, 3);
    QCOMPARE(file.Position(), 5);
    QCOMPARE(file.Count(), 5);
    file.Close();
    const QByteArray bytes = ReadBytes(path);
    QCOMPARE(bytes.size(), qsizetype(5) * kCardSize);
    // The fifth card starts at offset 4 * kCardSize, and fresh[2] is the third new card: 2 old + 3
    // new. The exact size above shows that nothing of the 100 extra bytes is left behind them.
    QCOMPARE(bytes.mid(4 * kCardSize, kCardSize), QByteArray(reinterpret_cast<const char *>(&fresh[2]), kCardSize));
}

void TestAppendCards::failureKeepsWholeCards()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, Cards(1, QStringLiteral("vecchia ")));
    const QList<TCard> fresh = Cards(4, QStringLiteral("nuova "));
    TArchiveFile file;
    file.OpenOrCreate(path);
    int appended = -1;
    bool raised = false;
    {
        // There is room for three whole cards and 1000 bytes of a fourth: the old card and two new
        // ones fit, the third new one breaks off. The limit object lives only for this block,
        // before the file is closed and read back.
        TFileSizeLimit limit(rlim_t(kCardSize) * 3 + 1000);
        try {
            file.AppendCards(fresh.constData(), 4, appended);
        } catch (const EInOutError &) {
            raised = true;
        }
    }
    QVERIFY(raised);
    // The count comes back through the reference even though the call throws, so a caller can tell
    // which cards were stored.
    QCOMPARE(appended, 2);
    QCOMPARE(file.Count(), 3);
    file.Close();
    QCOMPARE(ReadBytes(path).size(), qsizetype(3) * kCardSize);
}

void TestAppendCards::stopsAtTheLargestArchive()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    // A sparse file one card short of the limit.
    WriteBytes(path, QByteArray());
    // One place is left, so of the three cards the first is stored and the second raises
    // EOVERFLOW. Reaching the limit does not undo the card that still fitted.
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), off_t(kMaxCards - 1) * kCardSize), 0);
    const QList<TCard> fresh = Cards(3, QStringLiteral("nuova "));
    TArchiveFile file;
    file.OpenOrCreate(path);
    int appended = -1;
    try {
        file.AppendCards(fresh.constData(), 3, appended);
        QFAIL("no error at the largest archive");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), EOVERFLOW);
    }
    QCOMPARE(appended, 1);
    QCOMPARE(file.Count(), kMaxCards);
    file.Close();
}

QTEST_GUILESS_MAIN(TestAppendCards)
#include "tst_appendcards.moc"
