/*
 * Pins down the text helpers that work by fixed character codes and not by Unicode's or the
 * locale's rules: trimming up to code 32, case folding of ASCII letters alone, and conversion to
 * and from code page 1252. Most checks are tables of input and expected result. The conversion is
 * also run over the bytes 1 to 255, because stored text must survive being read and written again.
 */
#include "storage/Card.h"
#include "storage/Text.h"

#include <QtTest>

class TestText : public QObject {
    Q_OBJECT
private slots:
    void trimLow_data();
    void trimLow();
    void asciiFolding();
    void foldCompare_data();
    void foldCompare();
    void cp1252EveryByteSurvives();
    void cp1252Encoding_data();
    void cp1252Encoding();
};

void TestText::trimLow_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << QStringLiteral(" \t\r\n ") << QString();
    // 0x7F is 127, above 32, so it stays and also shields the blank before it; only the 0x1F
    // behind it goes.
    QTest::newRow("controls trimmed") << QStringLiteral("\x01\x1f abc \x7f\x1f") << QStringLiteral("abc \x7f");
    QTest::newRow("inner kept") << QStringLiteral("\ta  b\r\n") << QStringLiteral("a  b");
    // U+00A0 is above 32, so it stays, unlike QString::trimmed().
    QTest::newRow("nbsp kept") << QStringLiteral("\u00A0x\u00A0") << QStringLiteral("\u00A0x\u00A0");
    // Unicode counts U+0085 as white space, but its code is 133.
    QTest::newRow("U+0085 kept") << QStringLiteral("\u0085x") << QStringLiteral("\u0085x");
}

void TestText::trimLow()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TrimLow(input), expected);
    // Blank must mean the same as nothing left after trimming, so one expectation serves both
    // functions.
    QCOMPARE(IsBlankLow(input), expected.isEmpty());
}

void TestText::asciiFolding()
{
    // The accented letters are there in both cases, so folding them either way would show.
    QCOMPARE(AsciiLower(QStringLiteral("RiCeTTe \u00C8\u00E8")), QStringLiteral("ricette \u00C8\u00E8"));
    QCOMPARE(AsciiUpper(QStringLiteral("lampadina \u00E0\u00C0")), QStringLiteral("LAMPADINA \u00E0\u00C0"));
}

void TestText::foldCompare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("case ignored") << QStringLiteral("abc") << QStringLiteral("ABC") << 0;
    QTest::newRow("prefix first") << QStringLiteral("ab") << QStringLiteral("abc") << -1;
    // Shows that folding goes to upper case: against "b" (98) the underscore would come first.
    QTest::newRow("code order after folding") << QStringLiteral("a_") << QStringLiteral("aB") << 1; // '_' 95 > 'B' 66
    QTest::newRow("accented not folded") << QStringLiteral("\u00E8") << QStringLiteral("\u00C8") << 1;
    QTest::newRow("accented after ascii") << QStringLiteral("\u00E0") << QStringLiteral("z") << 1;
    QTest::newRow("empty first") << QString() << QStringLiteral("a") << -1;
}

void TestText::foldCompare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int result = AsciiFoldCompare(a, b);
    // Reduces the result to -1, 0 or 1, since only its sign counts: a result of 5 gives 1 - 0 = 1.
    QCOMPARE((result > 0) - (result < 0), sign);
    const int reverse = AsciiFoldCompare(b, a);
    // Swapping the arguments must turn the sign round, which an ordering used for sorting depends
    // on.
    QCOMPARE((reverse > 0) - (reverse < 0), -sign);
}

void TestText::cp1252EveryByteSurvives()
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = FromCp1252(all);
    // One character for each byte, so positions in the bytes and in the text agree.
    QCOMPARE(text.size(), all.size());
    QCOMPARE(ToCp1252(text), all);
    // The five bytes the code page leaves undefined come back as C1 controls.
    QCOMPARE(FromCp1252(QByteArray("\x81\x8d\x8f\x90\x9d")), QStringLiteral("\u0081\u008D\u008F\u0090\u009D"));
    QCOMPARE(FromCp1252(QByteArray("\x80\x9f")), QStringLiteral("\u20AC\u0178"));
}

void TestText::cp1252Encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("si") << QStringLiteral("S\u00EC") << QByteArray("S\xEC");
    QTest::newRow("euro and quotes") << QStringLiteral("\u20AC \u201Cx\u201D") << QByteArray("\x80 \x93x\x94");
    // This conversion loses what the code page lacks: one "?" for each character, also for the
    // emoji, which is two units in UTF-16.
    QTest::newRow("outside the code page") << QStringLiteral("a\u4E2Db\U0001F600c") << QByteArray("a?b?c");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('x') << QByteArray("?x");
}

void TestText::cp1252Encoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ToCp1252(text), bytes);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
