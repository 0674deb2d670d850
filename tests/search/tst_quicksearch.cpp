/*
 * Tests the quick search from folding of text and stored fields, through splitting a query into
 * words, to matching, ranking, snippets and the model that shows the rows. Most search cases write
 * a small archive, build a TQuickIndex from it and compare the one-based card positions in the
 * order found. Larger cases run on ManyCards, where threads and reuse of a previous result must
 * not change the outcome. Fast folding is checked against the plain one, and ranking against the
 * sorted result lines, so each shortcut has a slower rule beside it.
 */
#include "CardFixtures.h"
#include "search/CardSearch.h"
#include "search/QuickIndex.h"
#include "search/QuickResultModel.h"
#include "search/QuickSnippet.h"
#include "search/ResultLines.h"
#include "search/SearchFold.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

namespace {

// Small archives the matching and ranking cases run on, by name.
QList<TCard> NamedArchive(const QString &name)
{
    // "cena" stands in the titles of cards 1 and 4, the purpose of card 2 and the prompt of card
    // 3, and nowhere in card 5. That spreads one word over the three ranks, so moving it changes
    // many expected rows.
    if (name == QLatin1String("cena")) {
        return {
            MakeCard({QStringLiteral("Ricette per la cena"), QStringLiteral("Cucina"), QStringLiteral("Rossi"),
                      QStringLiteral("05/03/2024"), QStringLiteral("Suggerisci tre ricette con zucchine.\r\n"),
                      QStringLiteral("Idee veloci"), QString(), QStringLiteral("S\u00EC")}),
            MakeCard({QStringLiteral("Email al cliente"), QStringLiteral("Lavoro"), QStringLiteral("M\u00E0rino"),
                      QStringLiteral("10/04/2025"), QStringLiteral("Scrivi una email cortese.\r\n"),
                      QStringLiteral("Rispondere a un reclamo sulla cena"), QString(), QStringLiteral("No")}),
            MakeCard({QStringLiteral("Poesia d'amore"), QStringLiteral("Scrittura"), QString(), QString(),
                      QStringLiteral("Scrivi una poesia\r\nper la cena di San Valentino.\r\n"),
                      QStringLiteral("Auguri"), QStringLiteral("Perch\u00E9 no"), QStringLiteral("No")}),
            MakeCard({QStringLiteral("CAFF\u00C8 E CENA"), QStringLiteral("Citt\u00E0"), QString(), QString(),
                      QStringLiteral("Descrivi un caff\u00E8.\r\n"), QString(), QString(), QStringLiteral("S\u00EC")}),
            MakeCard({QStringLiteral("Stra\u00DFe"), QStringLiteral("\u0152nologie"), QString(), QString(),
                      QStringLiteral("Vini \u00C6gean\r\n"), QStringLiteral("Curiosit\u00E0"), QString(),
                      QStringLiteral("No")}),
        };
    }
    // Cards 2 and 4 belong together: the rocket's code is 128640, so its stored reference holds
    // the digits 128 that card 4 has as real text. Card 6 has a reference typed by hand, which
    // must remain text.
    if (name == QLatin1String("mondo")) {
        // Characters beyond Windows-1252, stored as references.
        const auto card = [](const QString &title, const QString &category, const QString &prompt,
                             const QString &purpose) {
            // Creator, date and notes stay empty, so a match can come from the four given texts or
            // the mark alone.
            return MakeCard({title, category, QString(), QString(), prompt, purpose, QString(), QStringLiteral("No")});
        };
        return {
            card(QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"),
                 QStringLiteral("\u042F\u0437\u044B\u043A\u0438"), QString(), QStringLiteral("Saluti")),
            card(QStringLiteral("Lancio \U0001F680 riuscito"), QString(), QString(), QStringLiteral("\u2705 fatto")),
            card(QStringLiteral("Caff\u00E8 a Beyo\u011Flu"), QStringLiteral("Viaggi"), QString(), QString()),
            card(QStringLiteral("Prezzo 128 euro"), QString(), QString(), QString()),
            card(QStringLiteral("\u03A3\u03BF\u03C6\u03AF\u03B1"), QString(),
                 QStringLiteral("\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"), QString()),
            card(QStringLiteral("HTML &#9731; a mano"), QString(), QString(), QString()),
            card(QStringLiteral("Ciao"), QString(), QStringLiteral("\u4E2D\u6587\u63D0\u793A"), QString()),
        };
    }
    // Titles whose order is the result lines' order: A-Z folded, accents by code.
    return {MakeListedCard(QStringLiteral("\u00C8lite")), MakeListedCard(QStringLiteral("Zeta")),
            MakeListedCard(QStringLiteral("alfa")), MakeListedCard(QStringLiteral("Alfa"), QStringLiteral("B")),
            MakeListedCard(QStringLiteral("alfa"))};
}

// Cards are numbered from 0 in the result and from 1 here, in the order of the result. No match
// gives an empty string.
QString Positions(const TQuickResult &result)
{
    QStringList positions;
    for (int card : result.cards)
        positions << QString::number(card + 1);
    return positions.join(QLatin1Char(','));
}

// The file name is fixed, so a second archive written to the same folder replaces the first. An
// index already built from the first is then older than the file.
QString ArchiveIn(const QTemporaryDir &dir, const QList<TCard> &cards)
{
    const QString path = dir.filePath(QStringLiteral("prove.gpt"));
    WriteArchive(path, cards);
    return path;
}

// More cards than one thread reads or searches alone, with titles,
// categories and purposes from a few words, so that many lines agree for
// long stretches and some are equal.
const QList<TCard> &ManyCards()
{
    // Filled on the first call and shared by the tests after it, which must not rely on changing
    // it. The fixed seed below makes the same cards in each run.
    static QList<TCard> cards;
    if (!cards.isEmpty())
        return cards;
    constexpr int count = 4500;
    static const QStringList words = {QStringLiteral("Ricetta"),    QStringLiteral("ricetta"), QStringLiteral("Cena"),
                                      QStringLiteral("\u00C8"),     QStringLiteral("e"),       QStringLiteral("Z"),
                                      QStringLiteral("caff\u00E8"), QStringLiteral("per"),     QStringLiteral("  ")};
    QRandomGenerator random(17);
    // Joins from 0 to most words with a blank. One of the words is itself two blanks, so runs of
    // blanks and texts of nothing but blanks occur too.
    auto some = [&](int most) {
        QStringList parts;
        for (int i = random.bounded(most + 1); i > 0; --i)
            parts << words.at(random.bounded(int(words.size())));
        return parts.join(QLatin1Char(' '));
    };
    // Initializers in braces are evaluated from left to right, so the random draws reach the same
    // fields on each run. As plain function arguments their order would be open.
    for (int i = 0; i < count; ++i)
        cards << MakeCard({some(8), some(2), some(1), QString(), some(12), some(3), some(2), QStringLiteral("No")});
    return cards;
}

} // namespace

class TestQuickSearch : public QObject {
    Q_OBJECT
private slots:
    void folding_data();
    void folding();
    void everyLetterLosesCaseAndAccent();
    void foldedBytesMatchFoldedText();
    void storedFieldFoldsAsItsBytes_data();
    void storedFieldFoldsAsItsBytes();
    void storedFieldsFoldAsThePlainFold_data();
    void storedFieldsFoldAsThePlainFold();
    void queryWords_data();
    void queryWords();
    void charactersBeyondTheCodePage_data();
    void charactersBeyondTheCodePage();
    void matchingAndRanking_data();
    void matchingAndRanking();
    void fieldsStaySeparate();
    void orderWithinARankIsTheResultLinesOrder_data();
    void orderWithinARankIsTheResultLinesOrder();
    void typingOnGivesTheSameAsAFreshSearch_data();
    void typingOnGivesTheSameAsAFreshSearch();
    void emptyAndMissingArchive();
    void unreadableArchiveRaises();
    void snippet_data();
    void snippet();
    void modelRowsReadTheArchive();
};

// The expected side shows what a search compares: lower case, no accents, and two letters for a
// ligature.
void TestQuickSearch::folding_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("folded");
    // Every letter of Windows-1252 with an accent, in both cases where it has two.
    QTest::newRow("a") << QStringLiteral("\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5")
                       << QStringLiteral("aaaaaaaaaaaa");
    QTest::newRow("c") << QStringLiteral("\u00C7\u00E7") << QStringLiteral("cc");
    QTest::newRow("e") << QStringLiteral("\u00C8\u00C9\u00CA\u00CB\u00E8\u00E9\u00EA\u00EB")
                       << QStringLiteral("eeeeeeee");
    QTest::newRow("i") << QStringLiteral("\u00CC\u00CD\u00CE\u00CF\u00EC\u00ED\u00EE\u00EF")
                       << QStringLiteral("iiiiiiii");
    QTest::newRow("n") << QStringLiteral("\u00D1\u00F1") << QStringLiteral("nn");
    QTest::newRow("o") << QStringLiteral("\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8")
                       << QStringLiteral("oooooooooooo");
    QTest::newRow("u") << QStringLiteral("\u00D9\u00DA\u00DB\u00DC\u00F9\u00FA\u00FB\u00FC")
                       << QStringLiteral("uuuuuuuu");
    QTest::newRow("y") << QStringLiteral("\u00DD\u00FD\u00FF\u0178") << QStringLiteral("yyyy");
    QTest::newRow("s z with caron") << QStringLiteral("\u0160\u0161\u017D\u017E") << QStringLiteral("sszz");
    QTest::newRow("f with hook") << QStringLiteral("\u0192") << QStringLiteral("f");
    // Five characters become ten, so folded text can be longer than its source. Buffers and
    // positions taken from folded text have to allow for that.
    QTest::newRow("ligatures and sharp s")
        << QStringLiteral("\u00C6\u00E6\u0152\u0153\u00DF") << QStringLiteral("aeaeoeoess");
    // These are letters of their own and not accented forms of d or t, so they lose their case and
    // nothing else.
    QTest::newRow("eth and thorn keep their letter")
        << QStringLiteral("\u00D0\u00F0\u00DE\u00FE") << QStringLiteral("\u00F0\u00F0\u00FE\u00FE");
    QTest::newRow("ASCII") << QStringLiteral("AZaz09 ,.") << QStringLiteral("azaz09 ,.");
    QTest::newRow("signs stay") << QStringLiteral("\u20AC\u00D7\u00F7\u00B5\u00AA\u2019")
                                << QStringLiteral("\u20AC\u00D7\u00F7\u00B5\u00AA\u2019");
    QTest::newRow("outside the code page, case and accent go")
        << QStringLiteral("\u0101\u0416\u0130\u1EBF\u03AC\u03A3") << QStringLiteral("a\u0436ie\u03B1\u03C3");
    // A hangul syllable has a canonical decomposition into its parts, but it carries no accent, so
    // dropping marks must leave it whole. The emoji is a surrogate pair and must not be split.
    QTest::newRow("hangul syllable and emoji stay")
        << QStringLiteral("\uD55C\U0001F680") << QStringLiteral("\uD55C\U0001F680");
    QTest::newRow("a word") << QStringLiteral("Perch\u00C9 CITT\u00C0 \u0152UVRE Stra\u00DFe")
                            << QStringLiteral("perche citta oeuvre strasse");
}

void TestQuickSearch::folding()
{
    QFETCH(QString, letters);
    QFETCH(QString, folded);
    QCOMPARE(FoldText(letters), folded);
}

// Judges the fold by Unicode properties instead of a second handwritten table, so a wrong entry
// cannot be repeated in the expected values.
void TestQuickSearch::everyLetterLosesCaseAndAccent()
{
    // Against Unicode's own data: every letter of the code page folds to
    // lower-case letters without marks, and a letter built from a base
    // letter and a mark folds to that base letter.
    for (int byte = 0; byte < 256; ++byte) {
        const char b = char(byte);
        const QString letter = FromCp1252(&b, 1);
        // Digits, signs and controls are left out, since the rules below speak of letters.
        if (!letter.at(0).isLetter())
            continue;
        const QString folded = FoldText(letter);
        for (QChar c : folded) {
            QVERIFY2(!c.isUpper(), qPrintable(letter));
            // A character with a canonical decomposition could still be split into a base letter
            // and a mark, which would mean that an accent was left on.
            QVERIFY2(c.decompositionTag() != QChar::Canonical, qPrintable(letter));
        }
        const QString decomposed = letter.normalized(QString::NormalizationForm_D);
        if (decomposed.size() > 1)
            QCOMPARE(folded, decomposed.left(1).toLower());
    }
}

// Folding before decoding and decoding before folding must give the same text, for all 256 byte
// values.
void TestQuickSearch::foldedBytesMatchFoldedText()
{
    QByteArray all(256, 0);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    // Long enough that the sixteen-byte path runs, with high bytes at every offset.
    const QByteArray bytes = all + QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz") + all;
    // The first run of values starts at offset 0 and the second at 309, which is 5 past a multiple
    // of sixteen. Each value is thus folded at two different places within a piece.
    QCOMPARE(FromCp1252(FoldBytes(bytes)), FoldText(FromCp1252(bytes)));
}

void TestQuickSearch::storedFieldFoldsAsItsBytes_data()
{
    // A stored field as it lies in the card: its text, maybe a zero, and
    // whatever bytes follow, up to the field's width.
    QTest::addColumn<QByteArray>("field");
    // The plain text is 51 bytes and the accented one 42, so both cover several pieces of sixteen.
    // Rows below cut them with left(), which would silently give less than asked if they were made
    // too short.
    const QByteArray plain("Ricette PER la Cena, veloci e SEMPLICI da preparare");
    const QByteArray accents("Perch\xE9 CITT\xC0 \xE8 pi\xF9 bella: caff\xE8 e t\xE8 \xC8 l\xEC!");
    QTest::newRow("plain, over several pieces of sixteen") << plain + QByteArray(70, '\0');
    QTest::newRow("accents in every piece") << accents + QByteArray(40, '\0');
    // The literal is broken after the first \xDF because the "e" that follows would be read as
    // another hex digit. The eight sharp s in a row become sixteen letters, the largest growth a
    // field can have.
    QTest::newRow("ligatures and sharp s among accents")
        << QByteArray("Stra\xDF"
                      "e \xC6gean \x9C\x8C caff\xE8 \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xE0") +
               QByteArray(20, '\0');
    QTest::newRow("empty") << QByteArray(51, '\0');
    // With 15 the zero is the last byte of the first sixteen, with 16 it opens the second piece,
    // with 17 it is the second byte there. The X and \xC9 bytes behind it must not appear in the
    // result.
    for (int end : {15, 16, 17, 32}) {
        QTest::addRow("ends at %d", end) << plain.left(end) + QByteArray(1, '\0') + QByteArray(40, 'X');
        QTest::addRow("accented, ends at %d", end) << accents.left(end) + QByteArray(1, '\0') + QByteArray(40, '\xC9');
    }
    // With no zero in the field, its width is the sole limit.
    QTest::newRow("no end: the whole width") << QByteArray(21, '\xC9') + QByteArray(16, 'a');
    // Ten bytes: reading a whole piece of sixteen would go past the field.
    QTest::newRow("no end, width below sixteen") << QByteArray("Caff\xC8 E T\xC8");
    QTest::newRow("controls and blanks stay") << QByteArray("a\tb\r\nC  D\x01\x1F") + QByteArray(30, '\0');
    // Pieces of sixty-four: ends around them, a ligature on either side of
    // their edge, a field that fills whole pieces.
    const QByteArray longer = (plain + ' ' + accents + ' ').repeated(4);
    // longer has 380 bytes, enough for the largest cut. An end of 300 means four whole pieces of
    // sixty-four and 44 bytes over. The second row of each pair has no zero, so the width itself
    // ends the text there.
    for (int end : {63, 64, 65, 127, 128, 129, 300}) {
        QTest::addRow("long, ends at %d", end) << longer.left(end) + QByteArray(1, '\0') + QByteArray(70, '\xC9');
        QTest::addRow("long, no end, width %d", end) << longer.left(end);
    }
    // At 62 both letters close the first piece, at 63 one stands on either side of its edge, at 64
    // both open the second, and at 127 they straddle the next edge. Each of the two becomes two
    // letters, so the output drifts further from the input here.
    for (int at : {62, 63, 64, 127}) {
        QByteArray field = longer.left(200) + QByteArray(1, '\0') + QByteArray(20, 'Z');
        field[at] = '\xDF';
        field[at + 1] = '\xC6';
        QTest::addRow("sharp s and a ligature at %d", at) << field;
    }
    // The text fills exactly two pieces of sixty-four and the zero is the first byte after them.
    // The plain text behind it must not be taken in.
    QTest::newRow("a zero right after a piece") << plain.repeated(3).left(128) + QByteArray(1, '\0') + plain;
}

void TestQuickSearch::storedFieldFoldsAsItsBytes()
{
    QFETCH(QByteArray, field);
    const int width = int(field.size());
    // strnlen stops at the first zero or at the width, whichever comes first, which is how a
    // stored field ends.
    const QByteArray text = field.left(int(::strnlen(field.constData(), std::size_t(width))));
    // A byte can fold to two, as \xDF does to "ss", hence twice the width, with 16 bytes to spare.
    // The question marks make bytes that were counted but not written show up in the comparison.
    QByteArray out(2 * width + 16, '?');
    const int length = AppendFoldedField(field.constData(), width, out.data());
    QCOMPARE(out.left(length), FoldBytes(text));
}

void TestQuickSearch::storedFieldsFoldAsThePlainFold_data()
{
    // Both tests share the table, so a row added there is checked alone and also between two
    // neighbours.
    storedFieldFoldsAsItsBytes_data();
}

void TestQuickSearch::storedFieldsFoldAsThePlainFold()
{
    // Each field of the table in a row of three, as a card's fields lie: the
    // same bytes as the plain fold, each field's zero where its folded text
    // ends.
    QFETCH(QByteArray, field);
    const int width = int(field.size());
    const QByteArray text = FoldBytes(field.left(int(::strnlen(field.constData(), std::size_t(width)))));
    const QByteArray before("Tr\xC8");
    // The entries point into the byte arrays above without a copy made here, so those must live
    // until the call is over. The neighbours are three bytes with no zero, ended by their width.
    const TStoredField fields[] = {
        {before.constData(), int(before.size())}, {field.constData(), width}, {before.constData(), int(before.size())}};
    // For an empty middle field this is "tre", a zero, another zero, "tre" and a zero: nine bytes
    // in all.
    QByteArray expected = FoldBytes(before) + '\0' + text + '\0' + FoldBytes(before) + '\0';
    // The fast fold against the plain one: FoldBytes goes a byte at a time.
    QByteArray out(2 * (width + 2 * int(before.size())) + 3 + 16, '?');
    // Each end lies just past the zero of its field. With an empty middle field the ends are 4, 5
    // and 9, and the last equals the length returned.
    int ends[3] = {};
    const int length = AppendFoldedFields(fields, 3, out.data(), ends);
    QCOMPARE(out.left(length), expected);
    QCOMPARE(ends[0], int(before.size()) + 1);
    QCOMPARE(ends[1], ends[0] + int(text.size()) + 1);
    QCOMPARE(ends[2], length);
}

// Typed text is split at blanks and folded like the cards. A character the code page lacks becomes
// Z and six letters, one for each hex digit of its code, with A for 0 up to P for 15. Folded text
// has no capitals A to Z of its own, so such a word cannot meet ordinary letters or digits.
void TestQuickSearch::queryWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks") << QStringLiteral(" \t ") << QStringList();
    QTest::newRow("two words") << QStringLiteral("  Caff\u00C8\tCENA ") << QStringList{"caffe", "cena"};
    // U+2603 is 'Z' and 002603 in the letters A to P.
    QTest::newRow("outside the code page") << QStringLiteral("cena \u2603") << QStringList{"cena", "ZAACGAD"};
    QTest::newRow("outside the code page, its case folded")
        << QStringLiteral("\u0416\u0436") << QStringList{"ZAAAEDGZAAAEDG"};
}

void TestQuickSearch::queryWords()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    const TQuickQuery query = ParseQuickQuery(typed);
    QStringList folded;
    // The folded words are bytes. Reading them as Latin-1 is enough because the words expected
    // here are plain ASCII.
    for (const QByteArray &word : query.folded)
        folded << QString::fromLatin1(word);
    QCOMPARE(folded, words);
}

// perRank counts the cards in three groups: all words in the title; all words in title, category
// and purpose together; and the rest. A card belongs to the first group that fits, and within a
// group the order is that of the result lines.
void TestQuickSearch::matchingAndRanking_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("positions"); // in the list's order
    QTest::addColumn<QList<int>>("perRank");
    // Titles first (in line order: CAFFÈ before Ricette), then the purpose, then the prompt.
    QTest::newRow("one word in every rank") << "cena"
                                            << "cena"
                                            << "4,1,2,3" << QList<int>{2, 1, 1};
    QTest::newRow("accent typed, none stored") << "cena"
                                               << "caffe"
                                               << "4" << QList<int>{1, 0, 0};
    QTest::newRow("accent stored, capitals typed") << "cena"
                                                   << "CITTA"
                                                   << "4" << QList<int>{0, 1, 0};
    QTest::newRow("accent typed") << "cena"
                                  << "citt\u00E0"
                                  << "4" << QList<int>{0, 1, 0};
    QTest::newRow("creator") << "cena"
                             << "MARINO"
                             << "2" << QList<int>{0, 0, 1};
    QTest::newRow("notes") << "cena"
                           << "perche"
                           << "3" << QList<int>{0, 0, 1};
    QTest::newRow("the completed mark is a field") << "cena"
                                                   << "s\u00EC"
                                                   << "3,5,4,1" << QList<int>{1, 1, 2};
    QTest::newRow("date") << "cena"
                          << "/2025"
                          << "2" << QList<int>{0, 0, 1};
    QTest::newRow("substring inside a word") << "cena"
                                             << "icett"
                                             << "1" << QList<int>{1, 0, 0};
    // Card 4 qualifies through "Descrivi" in its prompt, since words match inside others. All
    // three cards need the prompt for one of the words, so they share the last rank although card
    // 4 has "cena" in its title.
    QTest::newRow("words in different fields") << "cena"
                                               << "scrivi cena"
                                               << "4,2,3" << QList<int>{0, 0, 3};
    // Neither field holds both words, but the title and the category do so together, which is
    // enough for the middle rank.
    QTest::newRow("title and category") << "cena"
                                        << "cena cucina"
                                        << "1" << QList<int>{0, 1, 0};
    QTest::newRow("every word is needed") << "cena"
                                          << "cena zucchine valentino"
                                          << "" << QList<int>{0, 0, 0};
    QTest::newRow("order of the words") << "cena"
                                        << "valentino cena"
                                        << "3" << QList<int>{0, 0, 1};
    // Both words may be satisfied by the same letters: "cen" needs no place of its own beside
    // "cena".
    QTest::newRow("a word inside another") << "cena"
                                           << "cen cena"
                                           << "4,1,2,3" << QList<int>{2, 1, 1};
    // "Poesia" is in the title, but "per" is found only in the prompt. The worst placed word
    // decides the rank.
    QTest::newRow("title word and prompt word") << "cena"
                                                << "poesia per"
                                                << "3" << QList<int>{0, 0, 1};
    QTest::newRow("nothing") << "cena"
                             << "zzz"
                             << "" << QList<int>{0, 0, 0};
    // One word that cannot be found empties the result, although "cena" alone finds four cards.
    QTest::newRow("character no card can hold") << "cena"
                                                << "cena \u2603"
                                                << "" << QList<int>{0, 0, 0};
    QTest::newRow("sharp s") << "cena"
                             << "STRASSE"
                             << "5" << QList<int>{1, 0, 0};
    QTest::newRow("sharp s typed") << "cena"
                                   << "stra\u00DFe"
                                   << "5" << QList<int>{1, 0, 0};
    QTest::newRow("oe ligature") << "cena"
                                 << "oenolog"
                                 << "5" << QList<int>{0, 1, 0};
    QTest::newRow("ae ligature") << "cena"
                                 << "AEGEAN"
                                 << "5" << QList<int>{0, 0, 1};
    // With no word to look for, each card counts as matched in the title, and the list is simply
    // in line order.
    QTest::newRow("no words lists every card") << "cena"
                                               << "  "
                                               << "4,2,3,1,5" << QList<int>{5, 0, 0};
    QTest::newRow("line order, case of ASCII only") << "order"
                                                    << ""
                                                    << "3,5,4,2,1" << QList<int>{5, 0, 0};
    QTest::newRow("line order inside a rank") << "order"
                                              << "a"
                                              << "3,5,4,2" << QList<int>{4, 0, 0};
}

// Characters the code page lacks are stored as references, yet must be found, folded and sorted as
// characters. In the last row the Greek title comes before the Cyrillic one, as their codes do.
void TestQuickSearch::charactersBeyondTheCodePage_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("positions"); // in the list's order
    QTest::newRow("cyrillic") << QStringLiteral("\u043F\u0440\u0438\u0432\u0435\u0442") << "1";
    QTest::newRow("cyrillic capitals, two words")
        << QStringLiteral("\u041F\u0420\u0418\u0412\u0415\u0422 \u041C\u0418\u0420") << "1";
    QTest::newRow("emoji") << QStringLiteral("\U0001F680") << "2";
    QTest::newRow("emoji in the purpose") << QStringLiteral("\u2705") << "2";
    // Card 2 holds these digits only within the stored reference of its rocket, so it must not be
    // found.
    QTest::newRow("digits never inside a reference") << QStringLiteral("128") << "4";
    QTest::newRow("turkish letter typed plain") << QStringLiteral("beyoglu") << "3";
    QTest::newRow("turkish letter in capitals") << QStringLiteral("BEYO\u011ELU") << "3";
    QTest::newRow("greek without accent or case") << QStringLiteral("\u03C3\u03BF\u03C6\u03B9\u03B1") << "5";
    // The hand-typed reference in card 6 is found by its own letters, and the row below checks
    // that the snowman it would stand for does not find it.
    QTest::newRow("a typed reference is text") << QStringLiteral("&#9731;") << "6";
    QTest::newRow("nor its character") << QStringLiteral("\u2603") << "";
    QTest::newRow("chinese in the prompt") << QStringLiteral("\u4E2D\u6587") << "7";
    // Line order: a reference sorts as its character, after the Latin titles.
    QTest::newRow("no words, line order") << QString() << "3,7,6,2,4,5,1";
}

void TestQuickSearch::charactersBeyondTheCodePage()
{
    QFETCH(QString, query);
    QFETCH(QString, positions);
    QTemporaryDir dir;
    const auto index = TQuickIndex::Build(ArchiveIn(dir, NamedArchive(QStringLiteral("mondo"))));
    QCOMPARE(Positions(index->Search(ParseQuickQuery(query))), positions);
}

// Checks order and ranks separately: the positions alone would not show where one rank ends and
// the next begins.
void TestQuickSearch::matchingAndRanking()
{
    QFETCH(QString, archive);
    QFETCH(QString, query);
    QFETCH(QString, positions);
    QFETCH(QList<int>, perRank);
    QTemporaryDir dir;
    const auto index = TQuickIndex::Build(ArchiveIn(dir, NamedArchive(archive)));
    const TQuickResult result = index->Search(ParseQuickQuery(query));
    QCOMPARE(Positions(result), positions);
    // Copied into a QList because that is the type of the column the counts are compared with.
    QCOMPARE(QList<int>(result.perRank.begin(), result.perRank.end()), perRank);
}

// Fields must be kept apart in the index, or the end of one would join the start of the next into
// words nobody wrote. CardWords numbers cards from 0, so this is card 1 of the tables. "ricette"
// is in its title and its prompt and is given once, with the title's 3.
void TestQuickSearch::fieldsStaySeparate()
{
    QTemporaryDir dir;
    const auto index = TQuickIndex::Build(ArchiveIn(dir, NamedArchive(QStringLiteral("cena"))));
    // "cena" ends the title and "Cucina" begins the category.
    QCOMPARE(Positions(index->Search(ParseQuickQuery(QStringLiteral("cenacucina")))), QString());
    // Each word once, at its best place: 3 title, 2 category or purpose, 1 elsewhere.
    QCOMPARE(index->CardWords(0),
             (QStringList{"ricette:3", "per:3", "la:3", "cena:3", "cucina:2", "idee:2", "veloci:2", "rossi:1",
                          "05/03/2024:1", "suggerisci:1", "tre:1", "con:1", "zucchine.:1", "si:1"}));
}

// The number of threads must not show in the result, so the same checks run with one, two and
// three.
void TestQuickSearch::orderWithinARankIsTheResultLinesOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("query");
    QTest::newRow("one thread, every card") << 1 << QString();
    QTest::newRow("two threads, every card") << 2 << QString();
    QTest::newRow("three threads, one word") << 3 << QStringLiteral("cena");
    QTest::newRow("two threads, two words") << 2 << QStringLiteral("ricetta caffe");
}

void TestQuickSearch::orderWithinARankIsTheResultLinesOrder()
{
    QFETCH(int, threads);
    QFETCH(QString, query);
    const QList<TCard> &cards = ManyCards();
    QTemporaryDir dir;
    const QString path = ArchiveIn(dir, cards);
    // The same count of threads is used to build and to search, so the parts of both are joined
    // again under test.
    const auto index = TQuickIndex::Build(path, nullptr, threads);
    const TQuickResult result = index->Search(ParseQuickQuery(query), nullptr, threads);

    // Each rank, as lines, is what the card search's list would show for those cards.
    const TQuickQuery parsed = ParseQuickQuery(query);
    // Runs through the cards once over all three ranks, as the ranks lie one after another in the
    // result. It must not be set back between them.
    std::size_t next = 0;
    int total = 0;
    for (int rank = 0; rank < 3; ++rank) {
        QStringList shown;
        QList<int> numbers;
        for (int i = 0; i < result.perRank[std::size_t(rank)]; ++i) {
            numbers << result.cards[next];
            // next moves on here, after the line above has used it, so the number and the line
            // belong to the same card.
            shown << FormatResultLine(cards.at(result.cards[next++]));
        }
        QStringList sorted = shown;
        // Sorting a copy and comparing tells whether the lines were in order already, without
        // repeating the sort rule here.
        SortResultLines(sorted);
        QCOMPARE(shown, sorted);
        // Equal lines keep the order of the file.
        for (int i = 1; i < shown.size(); ++i) {
            // An unstable sort would pass the comparison above, since equal lines look alike. The
            // card numbers show whether they were swapped.
            if (shown.at(i) == shown.at(i - 1))
                QVERIFY(numbers.at(i) > numbers.at(i - 1));
        }
        total += int(shown.size());
    }
    // The counts of the three ranks together must use up the result, with no card left outside
    // them.
    QCOMPARE(next, result.cards.size());

    // And it finds exactly the cards whose folded fields hold every word.
    int expected = 0;
    // A plain search without an index. The zero between the fields keeps a word from matching
    // across two of them.
    for (const TCard &card : cards) {
        const QString fields = FoldText(DecodeField(card.title) + QChar(0) + DecodeField(card.category) + QChar(0) +
                                        DecodeField(card.creator) + QChar(0) + DecodeField(card.date) + QChar(0) +
                                        DecodeField(card.prompt) + QChar(0) + DecodeField(card.purpose) + QChar(0) +
                                        DecodeField(card.notes) + QChar(0) + DecodeField(card.completed));
        // Without words this stays true, so the rows with an empty query expect the full 4500
        // cards.
        bool all = true;
        for (const QByteArray &word : parsed.folded)
            all = all && fields.contains(QString::fromLatin1(word));
        expected += all ? 1 : 0;
    }
    QCOMPARE(total, expected);
}

// Passing the previous result lets a search start from it, which is right only while the new query
// can do no more than narrow it. The rows also go where it widens.
void TestQuickSearch::typingOnGivesTheSameAsAFreshSearch_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("one word letter by letter") << QStringList{"r", "ri", "ric", "rice", "ricet", "ricetta"};
    // "cena " has the same words as "cena", so a query may follow one that is equal to it.
    QTest::newRow("second word") << QStringList{"cena", "cena ", "cena c", "cena ca", "cena caf", "cena caffè"};
    // Deleting a letter can bring cards back that the longer word had excluded, so they must not
    // be missing after "caff" follows "caffe".
    QTest::newRow("back and forth") << QStringList{"caffe", "caff", "caf", "cafe", "ca", "per"};
    // The empty text lists all cards, and "e" then starts from that full list.
    QTest::newRow("word replaced") << QStringList{"zeta", "zet", "ze", "z", "", "e"};
    // The first query finds nothing. Narrowing that empty result would leave "c" without cards as
    // well.
    QTest::newRow("impossible, then not") << QStringList{"c\u2603", "c", "ce"};
}

void TestQuickSearch::typingOnGivesTheSameAsAFreshSearch()
{
    QFETCH(QStringList, typed);
    QTemporaryDir dir;
    const auto index = TQuickIndex::Build(ArchiveIn(dir, ManyCards()));
    // Starts out empty, so the first search is given a previous result that came from no index.
    TQuickResult previous;
    for (const QString &text : typed) {
        const TQuickQuery query = ParseQuickQuery(text);
        TQuickResult typedOn = index->Search(query, &previous);
        // The same query without a previous result is the reference for both the cards and their
        // ranks.
        const TQuickResult fresh = index->Search(query);
        QCOMPARE(typedOn.cards, fresh.cards);
        QCOMPARE(typedOn.perRank, fresh.perRank);
        // Moved only after the comparisons, which still need it. Each step thus builds on a result
        // that was itself typed on.
        previous = std::move(typedOn);
    }
    // A result of another index is never reused.
    const auto other = TQuickIndex::Build(ArchiveIn(dir, NamedArchive(QStringLiteral("cena"))));
    // previous holds cards of the large index, and the new one has five. Both were built from the
    // same path, so the path cannot tell them apart.
    QCOMPARE(Positions(other->Search(ParseQuickQuery(QStringLiteral("cena")), &previous)), QStringLiteral("4,1,2,3"));
}

void TestQuickSearch::emptyAndMissingArchive()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nuovo.gpt"));
    // Missing, perhaps deleted on another computer: reading it never makes it again.
    QVERIFY_THROWS_EXCEPTION(EInOutError, TQuickIndex::Build(missing));
    // Checks that the failed attempt left no file behind.
    QVERIFY(!QFile::exists(missing));
    WriteBytes(missing, QByteArray());
    // An empty file is an archive of no cards: the index exists and answers searches, with or
    // without words, by an empty list.
    const auto index = TQuickIndex::Build(missing);
    QCOMPARE(index->Count(), 0);
    QVERIFY(index->Search(ParseQuickQuery(QString())).cards.empty());
    QVERIFY(index->Search(ParseQuickQuery(QStringLiteral("a"))).cards.empty());
    // A trailing piece shorter than a card is not a card.
    WriteBytes(missing, QByteArray(kCardSize + 100, 'x'));
    // One whole card and 100 bytes over give a count of 1. The card is filled with "x" and has no
    // zero anywhere, so its fields must be ended by their widths.
    QCOMPARE(TQuickIndex::Build(missing)->Count(), 1);
}

// A folder in place of an archive and a cancelled reading end in the same exception, so a caller
// gets no half-built index in either case.
void TestQuickSearch::unreadableArchiveRaises()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cartella.gpt")));
    QVERIFY_THROWS_EXCEPTION(EInOutError, TQuickIndex::Build(dir.filePath(QStringLiteral("cartella.gpt"))));
    // Set before the reading starts, so the outcome does not depend on how fast the archive is
    // read.
    std::atomic<bool> cancel{true};
    QVERIFY_THROWS_EXCEPTION(EInOutError, TQuickIndex::Build(ArchiveIn(dir, ManyCards()), &cancel));
}

// The bold ranges are given as start and length in turn, counted in the units of the shown text. A
// leading ellipsis counts as one.
void TestQuickSearch::snippet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("bold"); // start, length, ...
    QTest::newRow("short text, word at the start") << "Cena veloce\r\n"
                                                   << QStringList{"cena"} << 160 << "Cena veloce" << QList<int>{0, 4};
    // The folded word finds both spellings, and the ranges refer to the text as shown, accent
    // included: 0, 8 and 19, each 5 long.
    QTest::newRow("every occurrence, folded") << "Caff\u00E8 e CAFFE, poi caffe" << QStringList{"caffe"} << 160
                                              << "Caff\u00E8 e CAFFE, poi caffe" << QList<int>{0, 5, 8, 5, 19, 5};
    QTest::newRow("line breaks and blanks become one blank")
        << "  Uno\r\n\r\ndue   tre\r\n"
        << QStringList{"due"} << 160 << "Uno due tre" << QList<int>{4, 3};
    // The first ten characters are "alfa beta " with its blank, which is dropped before the
    // ellipsis.
    QTest::newRow("cut at the end") << "alfa beta gamma delta" << QStringList{"beta"} << 10 << "alfa beta\u2026"
                                    << QList<int>{5, 4};
    // Just "ga" of the word fits, and a part of a word must not be marked as if it were found.
    QTest::newRow("a word cut by the end is not bold")
        << "alfa beta gamma" << QStringList{"gamma"} << 12 << "alfa beta ga\u2026" << QList<int>();
    // The word lies 140 characters in, beyond the width of 60. The line starts at the beginning of
    // a word: the ellipsis and five times "parola " take 36 characters, so the bold starts at 36.
    QTest::newRow("around a word far in, from a word's start")
        << QString(QStringLiteral("parola ").repeated(20) + QStringLiteral("Trovata qui")) << QStringList{"trovata"}
        << 60 << QString(QStringLiteral("\u2026parola parola parola parola parola ") + QStringLiteral("Trovata qui"))
        << QList<int>{36, 7};
    // "due" is second in the list but first in the text, and the text decides where the line
    // starts. It starts at "due" and not within the run of x, which is one long word.
    QTest::newRow("the first of several words decides")
        << QString(QStringLiteral("x").repeated(100) + QStringLiteral(" due e uno")) << QStringList{"uno", "due"} << 160
        << QStringLiteral("\u2026due e uno") << QList<int>{1, 3, 7, 3};
    QTest::newRow("no word in the prompt: its beginning")
        << "Testo del prompt" << QStringList{"cena"} << 160 << "Testo del prompt" << QList<int>();
    // "ricett" covers 0 to 5 and "ettar" 3 to 7, which together make one range of 8.
    QTest::newRow("overlapping words join")
        << "ricettario" << QStringList{"ricett", "ettar"} << 160 << "ricettario" << QList<int>{0, 8};
    // The folded word has six letters and the shown one five characters, so the match has to be
    // carried back to the text before folding.
    QTest::newRow("ligature in the text")
        << "\u0152uvre" << QStringList{"oeuvre"} << 160 << "\u0152uvre" << QList<int>{0, 5};
    QTest::newRow("sharp s typed") << "Strasse" << QStringList{"stra\u00DFe"} << 160 << "Strasse" << QList<int>{0, 7};
    QTest::newRow("empty text") << "" << QStringList{"a"} << 160 << "" << QList<int>();
    // Bold falls on whole characters beyond the code page: a pair is two units.
    QTest::newRow("emoji word") << QStringLiteral("Lancio \U0001F680\U0001F680 ok")
                                << QStringList{QStringLiteral("\U0001F680")} << 160
                                << QStringLiteral("Lancio \U0001F680\U0001F680 ok") << QList<int>{7, 4};
    QTest::newRow("cyrillic typed in capitals")
        << QStringLiteral("\u0421\u043A\u0430\u0436\u0438 \u043F\u0440\u0438\u0432\u0435\u0442")
        << QStringList{QStringLiteral("\u041F\u0420\u0418")} << 160
        << QStringLiteral("\u0421\u043A\u0430\u0436\u0438 \u043F\u0440\u0438\u0432\u0435\u0442") << QList<int>{6, 3};
    // The fifth unit falls in the middle of the second rocket. The pair is kept whole, so six
    // units are shown before the ellipsis.
    QTest::newRow("the width never splits a pair")
        << QString(QStringLiteral("ab") + QStringLiteral("\U0001F680").repeated(10)) << QStringList{"ab"} << 5
        << QStringLiteral("ab\U0001F680\U0001F680\u2026") << QList<int>{0, 2};
    QTest::newRow("turkish letter typed plain") << QStringLiteral("Beyo\u011Flu") << QStringList{"yogl"} << 160
                                                << QStringLiteral("Beyo\u011Flu") << QList<int>{2, 4};
    // Found by the fuzz target: a word ending in control characters matched
    // blanks the line had dropped, and its bold ran past the line's end.
    QTest::newRow("word ending in control characters")
        << QString(QStringLiteral("x").repeated(50) + QStringLiteral("\u20AC\u001D\u001D\u001D"))
        << QStringList{QStringLiteral("\u20AC\u001D\u001D")} << 160 << QStringLiteral("\u2026\u20AC")
        << QList<int>{1, 1};
    // The control character is shown as a blank, and the bold leaves that blank out: 0 to 3 and 5
    // to 8.
    QTest::newRow("control characters inside a word split it")
        << "alfa\u001Fbeta gamma" << QStringList{QStringLiteral("alfa\u001Fbeta")} << 160 << "alfa beta gamma"
        << QList<int>{0, 4, 5, 4};
    // Once blanks and control characters are dropped nothing is left to look for, and an empty
    // word must not match everywhere.
    QTest::newRow("blanks only") << "alfa" << QStringList{QStringLiteral(" \u0001 ")} << 160 << "alfa" << QList<int>();
}

void TestQuickSearch::snippet()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QFETCH(QList<int>, bold);
    const TSnippet snippet = MakeSnippet(text, words, width);
    QCOMPARE(snippet.text, shown);
    // Flattened to start and length in turn, the form in which the table gives them.
    QList<int> ranges;
    for (const TBoldRange &range : snippet.bold)
        ranges << range.start << range.length;
    QCOMPARE(ranges, bold);
}

// The result holds card numbers and ranks, while titles, categories and prompts come from the
// archive at the given path. The rows here are cards 4, 1, 2 and 3.
void TestQuickSearch::modelRowsReadTheArchive()
{
    QTemporaryDir dir;
    const QString path = ArchiveIn(dir, NamedArchive(QStringLiteral("cena")));
    const auto index = TQuickIndex::Build(path);
    TQuickResultModel model;
    model.SetResult(path, index->Search(ParseQuickQuery(QStringLiteral("cena"))));
    QCOMPARE(model.rowCount(), 4);
    // Row 2 is card 2, which has the word in its purpose and so belongs to the middle rank.
    const QModelIndex third = model.index(2, 0);
    QCOMPARE(model.data(third, TQuickResultModel::PositionRole).toInt(), 2);
    QCOMPARE(model.data(third, TQuickResultModel::RankRole).toInt(), 2);
    QCOMPARE(model.data(third).toString(), QStringLiteral("Email al cliente"));
    QCOMPARE(model.data(third, TQuickResultModel::CategoryRole).toString(), QStringLiteral("Lavoro"));
    // The prompt of this card lacks the word, so its beginning is shown.
    QCOMPARE(model.data(third, TQuickResultModel::SnippetRole).toString(), QStringLiteral("Scrivi una email cortese."));
    const QModelIndex last = model.index(3, 0);
    QCOMPARE(model.data(last, TQuickResultModel::SnippetRole).toString(),
             QStringLiteral("Scrivi una poesia per la cena di San Valentino."));
    // The line break in the prompt has become one blank: "Scrivi una poesia " takes 18 characters
    // and "per la " 7, so the word starts at 25.
    QCOMPARE(model.data(last, TQuickResultModel::BoldRole).value<QList<int>>(), (QList<int>{25, 4}));
    QCOMPARE(model.data(last, Qt::AccessibleTextRole).toString(),
             QStringLiteral("Poesia d'amore, Scrittura: Scrivi una poesia per la cena di San Valentino."));

    // A card gone from the file shows empty rather than failing.
    WriteArchive(path, {});
    // The index was built before the file was emptied and still finds the four cards, so the model
    // is given cards that can no longer be read.
    model.SetResult(path, index->Search(ParseQuickQuery(QStringLiteral("cena"))));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString());
    // The position comes from the result and not from the file, so it is still right while the
    // title is empty.
    QCOMPARE(model.data(model.index(0, 0), TQuickResultModel::PositionRole).toInt(), 4);
}

// As these tests show no window, the model is exercised under a QCoreApplication alone.
QTEST_GUILESS_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
