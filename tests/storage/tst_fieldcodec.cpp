/*
 * Checks how text becomes the bytes of a card field and comes back. A character of code page 1252
 * takes one byte, another one a decimal reference such as "&#287;", and a typed "&" that would
 * begin a readable reference is stored as "&#38;" so that it stays text. The rows go through the
 * plain encoder and decoder and also through fixed-width fields, where a cut must not split a
 * reference. Both directions have to agree on what counts as a reference, or typed text would
 * change on its way through an archive.
 */
#include "storage/Card.h"
#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <QtTest>

#include <cstring>

class TestFieldCodec : public QObject {
    Q_OBJECT
private slots:
    void textComesBackAsTyped_data();
    void textComesBackAsTyped();
    void storedBytesRead_data();
    void storedBytesRead();
    void cutsFallBeforeACharacter_data();
    void cutsFallBeforeACharacter();
    void plainTextIsStoredAsBefore();
    void mayHoldReference_data();
    void mayHoldReference();
};

void TestFieldCodec::textComesBackAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    // One reference stands for the whole code point, 0x1F680 = 128640, not one for each of its two
    // UTF-16 halves.
    QTest::newRow("emoji") << QStringLiteral("Lancio \U0001F680 fatto \u2705")
                           << QByteArray("Lancio &#128640; fatto &#9989;");
    QTest::newRow("flag, two code points")
        << QStringLiteral("\U0001F1EE\U0001F1F9") << QByteArray("&#127470;&#127481;");
    QTest::newRow("greek") << QStringLiteral("\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1")
                           << QByteArray("&#922;&#945;&#955;&#951;&#956;&#941;&#961;&#945;");
    QTest::newRow("cyrillic") << QStringLiteral("\u041F\u0440\u0438") << QByteArray("&#1055;&#1088;&#1080;");
    QTest::newRow("chinese") << QStringLiteral("\u4E2D\u6587") << QByteArray("&#20013;&#25991;");
    QTest::newRow("turkish") << QStringLiteral("Beyo\u011Flu") << QByteArray("Beyo&#287;lu");
    QTest::newRow("vietnamese") << QStringLiteral("Ti\u1EBFng Vi\u1EC7t") << QByteArray("Ti&#7871;ng Vi&#7879;t");
    // The accent stays a character of its own; nothing composes the pair into the single letter
    // the code page has.
    QTest::newRow("combining accent") << QStringLiteral("e\u0301") << QByteArray("e&#769;");
    QTest::newRow("code page punctuation stays one byte")
        << QStringLiteral("\u20AC \u201C\u201D \u2026 \u2013\u2014 \u2122")
        << QByteArray("\x80 \x93\x94 \x85 \x96\x97 \x99");
    QTest::newRow("arrow") << QStringLiteral("a \u2192 b") << QByteArray("a &#8594; b");
    // Byte 0x80 is the euro sign, so the control U+0080 has no byte and needs a reference. Byte
    // 0x81 is undefined in the code page and stands for its own control, as the next row shows.
    QTest::newRow("C1 control the code page lacks") << QStringLiteral("\u0080") << QByteArray("&#128;");
    QTest::newRow("undefined byte's control stays a byte") << QStringLiteral("\u0081") << QByteArray("\x81");
    QTest::newRow("plain ampersand") << QStringLiteral("Tom & Jerry &") << QByteArray("Tom & Jerry &");
    // 65 is "A", which has its own byte, so the decoder does not read this as a reference and the
    // "&" needs no escape.
    QTest::newRow("typed reference of a held letter") << QStringLiteral("&#65;") << QByteArray("&#65;");
    QTest::newRow("typed hex reference") << QStringLiteral("&#x1F600;") << QByteArray("&#x1F600;");
    // 9731 lies outside the code page, so unescaped this would come back as one character. The
    // decoder turns "&#38;" before "#" into "&" and leaves the rest as text.
    QTest::newRow("typed reference") << QStringLiteral("HTML: &#9731;") << QByteArray("HTML: &#38;#9731;");
    // Only the first "&" is escaped. Reading undoes that one escape and does not look at its
    // result again, which gives the typed text back.
    QTest::newRow("typed escaped reference") << QStringLiteral("&#38;#9731;") << QByteArray("&#38;#38;#9731;");
    QTest::newRow("typed &#38; alone") << QStringLiteral("a&#38;b") << QByteArray("a&#38;b");
    // The first "&#38;" is followed by "&" and not by "#", so it is no escape and stays; only the
    // second "&" needs one.
    QTest::newRow("typed &#38; then a reference") << QStringLiteral("&#38;&#9731;") << QByteArray("&#38;&#38;#9731;");
    QTest::newRow("typed reference with leading zero") << QStringLiteral("&#09731;") << QByteArray("&#09731;");
    // 1114111 is 0x10FFFF, the last code point. One more is no character, so it is plain text,
    // while the largest itself has to be escaped.
    QTest::newRow("typed reference too large") << QStringLiteral("&#1114112;") << QByteArray("&#1114112;");
    QTest::newRow("typed largest reference") << QStringLiteral("&#1114111;") << QByteArray("&#38;#1114111;");
    // Half a pair has no character, yet it keeps its value as a reference, 0xD83D = 55357, and is
    // not lost.
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QLatin1Char('x') << QByteArray("&#55357;x");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestFieldCodec::textComesBackAsTyped()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QCOMPARE(EncodeStoredText(text), stored);
    QCOMPARE(StoredLength(text), stored.size());
    QCOMPARE(DecodeStoredText(stored), text);
    // Through a card field of the prompt's width as well.
    TCard card;
    // Fills the card with a byte that is not zero, so the field reads back right only if
    // EncodeField writes the terminator itself.
    std::memset(&card, 0x55, sizeof card);
    EncodeField(text, card.prompt);
    QCOMPARE(QByteArray(card.prompt), stored);
    QCOMPARE(DecodeField(card.prompt), text);
}

void TestFieldCodec::storedBytesRead_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("reference") << QByteArray("&#128640;") << QStringLiteral("\U0001F680");
    // Both codes, "A" and 233, have a byte of their own. The encoder does not write such
    // references, so these are text somebody typed.
    QTest::newRow("held letter stays text") << QByteArray("&#65;&#233;") << QStringLiteral("&#65;&#233;");
    QTest::newRow("euro's code stays text") << QByteArray("&#8364;") << QStringLiteral("&#8364;");
    QTest::newRow("empty hex") << QByteArray("&#x;") << QStringLiteral("&#x;");
    QTest::newRow("too many digits") << QByteArray("&#99999999;") << QStringLiteral("&#99999999;");
    QTest::newRow("leading zero") << QByteArray("&#0287;") << QStringLiteral("&#0287;");
    QTest::newRow("no semicolon") << QByteArray("&#287") << QStringLiteral("&#287");
    QTest::newRow("nothing after") << QByteArray("a&#") << QStringLiteral("a&#");
    // The escape is undone by the "#" behind it alone, even where no whole reference follows.
    QTest::newRow("escaped ampersand") << QByteArray("&#38;#1") << QStringLiteral("&#1");
    QTest::newRow("&#38; not before #") << QByteArray("&#38;x") << QStringLiteral("&#38;x");
    // 55357 and 56960 are 0xD83D and 0xDE80, which side by side in UTF-16 make U+1F680.
    QTest::newRow("surrogate halves pair up") << QByteArray("&#55357;&#56960;") << QStringLiteral("\U0001F680");
    QTest::newRow("code page bytes around") << QByteArray("\xE8&#1046;\x80") << QStringLiteral("\u00E8\u0416\u20AC");
}

void TestFieldCodec::storedBytesRead()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QCOMPARE(DecodeStoredText(stored), text);
    // Read, written and read again: the same text.
    QCOMPARE(DecodeStoredText(EncodeStoredText(text)), text);
}

void TestFieldCodec::cutsFallBeforeACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("stored");
    // The reference takes 9 bytes, so with "ab" it needs 11. At 9 it is left out whole, and no
    // part of it fills the free bytes.
    QTest::newRow("reference across the end") << QStringLiteral("ab\U0001F680") << 9 << QByteArray("ab");
    QTest::newRow("reference just fits") << QStringLiteral("ab\U0001F680") << 11 << QByteArray("ab&#128640;");
    QTest::newRow("escaped ampersand across the end") << QStringLiteral("x&#9731;") << 3 << QByteArray("x");
    // The "&" kept without the reference behind it is one byte again.
    QTest::newRow("reference after an escaped ampersand cut")
        << QStringLiteral("x&#9731;") << 11 << QByteArray("x&#9731");
    QTest::newRow("plain text cut") << QStringLiteral("abcdef") << 4 << QByteArray("abcd");
}

void TestFieldCodec::cutsFallBeforeACharacter()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, stored);
    // Not a count the encoder could give: left() with a negative number returns the whole text, so
    // in the rows that cut, a count never set would show.
    qsizetype kept = -1;
    QCOMPARE(EncodeStoredText(text, maxBytes, &kept), stored);
    // kept counts UTF-16 units of the text, not stored bytes: "ab" and the rocket are 4 units but
    // 11 bytes.
    QCOMPARE(DecodeStoredText(stored), text.left(kept));
    // A field of maxBytes + 1 keeps whole characters of the text, with its
    // terminator.
    std::vector<char> field(std::size_t(maxBytes + 1), 'k');
    EncodeField(text, field.data(), maxBytes + 1);
    QVERIFY(std::strlen(field.data()) <= std::size_t(maxBytes));
    // Half a reference would be read as literal "&#12..." and no longer be a beginning of the
    // text.
    QVERIFY(text.startsWith(DecodeField(field.data(), maxBytes + 1)));
}

void TestFieldCodec::plainTextIsStoredAsBefore()
{
    // Every character the code page holds, "&" included but never before "#":
    // the bytes are those of the plain code page, so old archives stay as
    // they are after any save.
    QByteArray all;
    // Starts at 1 because a zero byte ends a field. In rising order "&" (38) is followed by 39,
    // and "#" (35) came before it, so no "&#" arises.
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = FromCp1252(all);
    QCOMPARE(EncodeStoredText(text), ToCp1252(text));
    QCOMPARE(DecodeStoredText(all), text);
    QVERIFY(!MayHoldReference(all.constData(), all.size()));
}

void TestFieldCodec::mayHoldReference_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("may");
    QTest::newRow("none") << QByteArray("Tom & Jerry") << false;
    QTest::newRow("ampersand last") << QByteArray("a&") << false;
    // The search must go on past the first "&". "&#1" is not a complete reference, but the answer
    // is only that there may be one.
    QTest::newRow("after another ampersand") << QByteArray("a & b &#1") << true;
    QTest::newRow("hash alone") << QByteArray("#1") << false;
}

void TestFieldCodec::mayHoldReference()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, may);
    QCOMPARE(MayHoldReference(bytes.constData(), bytes.size()), may);
}

QTEST_GUILESS_MAIN(TestFieldCodec)
#include "tst_fieldcodec.moc"
