/*
 * Checks that Scramble and Unscramble undo each other and how strictly Unscramble reads its input.
 * Each character becomes two upper-case hex digits, and the tests hold that form as well as the
 * text. Malformed pairs must raise EConvertError, while a leftover last digit is ignored.
 */
#include "access/Crypt.h"
#include "base/Settings.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Holds each one-byte code once, zero included; appending QChar values keeps the zero from ending
// the text.
QString AllCodes()
{
    QString text;
    for (int code = 0; code <= 255; ++code)
        text += QChar(char16_t(code));
    return text;
}

// A fixed sequence, so a failure can be repeated: it starts 11, 48, 85, and i = 7 gives 270 % 256
// = 14. As 37 is odd, all 256 codes come up before one repeats.
QString LongText()
{
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QChar(char16_t((i * 37 + 11) % 256));
    return text;
}

} // namespace

class TestCrypt : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void firstByteUsesTheSeed();
    void sameCharacterScramblesDifferently();
    void readsLikeWithout_data();
    void readsLikeWithout();
    void badPairFailsTheWholeCall_data();
    void badPairFailsTheWholeCall();
};

void TestCrypt::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("one character") << QStringLiteral("A");
    QTest::newRow("zero byte") << QString(QChar(u'\0'));
    QTest::newRow("initial password") << QStringLiteral("LAMPADINAVERDE");
    QTest::newRow("accented and blanks") << QStringLiteral(" \u00E8 citt\u00E0 \u00FF\t");
    QTest::newRow("all codes 0-255") << AllCodes();
    QTest::newRow("500 characters") << LongText();
}

void TestCrypt::roundTrip()
{
    QFETCH(QString, plain);
    const QString scrambled = Scramble(plain);
    QCOMPARE(scrambled.size(), plain.size() * 2);
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    QVERIFY2(upperHex.match(scrambled).hasMatch(), qPrintable(scrambled));
    QCOMPARE(Scramble(plain), scrambled); // the state starts afresh at every call
    QCOMPARE(Unscramble(scrambled), plain);
}

void TestCrypt::firstByteUsesTheSeed()
{
    // The first byte is the character XORed with the seed shifted right by eight bits. The padding
    // to two digits matters when the result is below 16: 10 must read 0A, not A.
    const int expected = 'L' ^ (Settings::ScramblerSeed >> 8);
    QCOMPARE(Scramble(QStringLiteral("L")), QStringLiteral("%1").arg(expected, 2, 16, QLatin1Char('0')).toUpper());
    // A character above 255 keeps only its low byte.
    QCOMPARE(Scramble(QString(QChar(char16_t(0x0100 + 'L')))), Scramble(QStringLiteral("L")));
}

void TestCrypt::sameCharacterScramblesDifferently()
{
    const QString scrambled = Scramble(QStringLiteral("AAAA"));
    QSet<QString> pairs;
    for (int i = 0; i < 4; ++i)
        pairs.insert(scrambled.mid(2 * i, 2));
    // Equal characters may still share a pair now and then, so two different pairs among the four
    // are enough.
    QVERIFY(pairs.size() > 1);
}

void TestCrypt::readsLikeWithout_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("sameAs");
    const QString scrambled = Scramble(QStringLiteral("Lampadina verde"));
    QTest::newRow("odd length drops the last digit") << scrambled + QLatin1Char('7') << scrambled;
    // The dropped digit is not examined, so even Z in that place raises nothing.
    QTest::newRow("odd length with a bad last digit") << scrambled + QLatin1Char('Z') << scrambled;
    QTest::newRow("lower-case digits") << scrambled.toLower() << scrambled;
    // One digit makes no pair, and what remains is the empty text.
    QTest::newRow("a single digit") << QStringLiteral("A") << QString();
}

void TestCrypt::readsLikeWithout()
{
    QFETCH(QString, input);
    QFETCH(QString, sameAs);
    QCOMPARE(Unscramble(input), Unscramble(sameAs));
}

void TestCrypt::badPairFailsTheWholeCall_data()
{
    QTest::addColumn<QString>("input");
    const QString good = Scramble(QStringLiteral("PASSWORD"));
    // The third pair is swapped for one with a blank, two characters for two, so the later pairs
    // stay aligned and only this one is bad.
    QTest::newRow("blank in a pair") << good.left(4) + QStringLiteral(" 1") + good.mid(6);
    // Signs and the 0x prefix below are things general number parsers accept, but here both
    // characters of a pair must be hex digits.
    QTest::newRow("sign") << QStringLiteral("-1") + good;
    QTest::newRow("letter after F") << good + QStringLiteral("0G");
    QTest::newRow("letter after f") << good.toLower() + QStringLiteral("g0");
    QTest::newRow("hex prefix") << QStringLiteral("0x") + good;
    // These are decimal digits in Unicode, yet not hex digits here.
    QTest::newRow("non-ASCII digit") << QStringLiteral("\u0661\u0662");
    QTest::newRow("bad last pair") << good.left(good.size() - 2) + QStringLiteral("A?");
}

void TestCrypt::badPairFailsTheWholeCall()
{
    QFETCH(QString, input);
    QVERIFY_THROWS_EXCEPTION(EConvertError, Unscramble(input));
}

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
