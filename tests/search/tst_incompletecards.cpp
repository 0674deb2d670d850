/*
 * Tests which cards count as incomplete, first by the raw bytes of the completed mark, then over a
 * whole archive. Marked builds cards whose mark is laid down byte by byte, and the list tests use
 * cards made from texts. Expected lines come from FormatResultLine, so only selection and order
 * are judged here.
 */
#include "CardFixtures.h"
#include "search/IncompleteCards.h"
#include "search/ResultLines.h"
#include "storage/InOutError.h"

#include <QtTest>

#include <cstring>

namespace {

// Overwrites the mark directly, so that marks without a terminator or with bytes behind one can be
// made. The field is zeroed first, and length must not exceed its size.
TCard Marked(const char *mark, int length)
{
    TCard card = MakeListedCard(QStringLiteral("Titolo"));
    std::memset(card.completed, 0, sizeof card.completed);
    std::memcpy(card.completed, mark, static_cast<std::size_t>(length));
    return card;
}

} // namespace

class TestIncompleteCards : public QObject {
    Q_OBJECT
private slots:
    void isIncompleteCard_data();
    void isIncompleteCard();
    void listsIncompleteCardsInFileOrder();
    void missingAndUnreadableArchives();
};

// The mark counts as incomplete when it is exactly "No" once blanks around it are dropped, with
// case respected.
void TestIncompleteCards::isIncompleteCard_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("incomplete");
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    QTest::newRow("No") << QByteArray("No\0", 3) << true;
    QTest::newRow("No with a trailing blank, no terminator") << QByteArray("No ", 3) << true;
    QTest::newRow("blank before No") << QByteArray(" No", 3) << true;
    QTest::newRow("tab after No") << QByteArray("No\t", 3) << true;
    QTest::newRow("S\u00EC") << QByteArray("S\xEC\0", 3) << false;
    QTest::newRow("empty") << QByteArray("\0\0\0", 3) << false;
    QTest::newRow("blank") << QByteArray(" \0\0", 3) << false;
    QTest::newRow("lower case") << QByteArray("no\0", 3) << false;
    QTest::newRow("capitals") << QByteArray("NO\0", 3) << false;
    // The text ends at the zero, so the "o" behind it must not complete the word.
    QTest::newRow("N only") << QByteArray("N\0o", 3) << false;
    QTest::newRow("longer text") << QByteArray("Nop", 3) << false;
}

void TestIncompleteCards::isIncompleteCard()
{
    QFETCH(QByteArray, mark);
    QFETCH(bool, incomplete);
    QCOMPARE(IsIncompleteCard(Marked(mark.constData(), int(mark.size()))), incomplete);
}

// "Zeta" stays before "Alfa" as in the file. A mark with a trailing blank is listed, an empty one
// is not.
void TestIncompleteCards::listsIncompleteCardsInFileOrder()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Ricette.gpt"));
    const TCard zeta = MakeListedCard(QStringLiteral("Zeta"), {}, {}, QStringLiteral("No"));
    const TCard done = MakeListedCard(QStringLiteral("Fatto"), {}, {}, QStringLiteral("S\u00EC"));
    const TCard blank = MakeListedCard(QStringLiteral("Alfa"), {}, {}, QStringLiteral("No "));
    const TCard empty = MakeListedCard(QStringLiteral("Vuoto"), {}, {}, QString());
    WriteArchive(path, {zeta, done, blank, empty});
    QCOMPARE(ListIncompleteCards(path).Lines(), QStringList({FormatResultLine(zeta), FormatResultLine(blank)}));
}

void TestIncompleteCards::missingAndUnreadableArchives()
{
    TTestFolder folder;
    // Only a missing archive raises, for the window to say it is gone; it is never made again.
    const QString missing = folder.Path(QStringLiteral("Nuovo.gpt"));
    try {
        ListIncompleteCards(missing);
        QFAIL("a missing archive was listed as an empty one");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), ENOENT);
    }
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("Cartella.gpt")));
    // A folder in place of the archive gives an empty list here, where SearchCards raises.
    QCOMPARE(ListIncompleteCards(folder.Path(QStringLiteral("Cartella.gpt"))).Count(), 0);
}

QTEST_GUILESS_MAIN(TestIncompleteCards)
#include "tst_incompletecards.moc"
