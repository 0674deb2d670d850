/*
 * Checks the text lines that stand for cards in a result list: how a card's fields become one line
 * of fixed columns, how such lines sort, how repeated presses find a text among them, and how a
 * line leads back to its card in an archive. The later tests hold TResultList and the reads that
 * deliver lines already in order against a plain route that formats the cards at once and sorts
 * the strings. Random cards and lines come from generators with fixed seeds, so a failure repeats
 * on the next run. Cards are numbered from 1 in file order, and comparing the numbers as well as
 * the lines shows whether equal lines kept their order.
 */
#include "CardFixtures.h"
#include "search/CardSearch.h"
#include "search/IncompleteCards.h"
#include "search/LinesInOrder.h"
#include "search/ResultLines.h"
#include "search/ResultListModel.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

QString Blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}
QString Repeat(const QString &text, int n)
{
    return text.repeated(n);
}

// Runs presses of "Trova" as a window does: each press starts from the
// selection and the memory that the previous one left.
QList<int> Presses(const QStringList &lines, int selected, const QStringList &keys, QList<bool> *found = nullptr)
{
    QList<int> selections;
    QString last;
    for (const QString &key : keys) {
        // The step carries the new selection and the key to remember, and both must go into the
        // next press. Without the memory a repeated key would look new and start from the top
        // again: "gatto" pressed twice on TenLines would give 2, 2 and not 2, 5.
        const TFindStep step = FindNextInList(lines, selected, key, last);
        selected = step.index;
        last = step.lastFindText;
        selections << selected;
        if (found)
            *found << step.found;
    }
    return selections;
}

// "Gatto" stands at index 2 with a capital and "gatto" at index 5 without, so the finds also show
// that case is folded. "Riga numero 1" begins both the first line and the last, index 9, which
// tells a search from the top apart from one that goes on after the selection.
QStringList TenLines()
{
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("Riga numero %1").arg(i);
    lines[2] += QStringLiteral(" con la parola Gatto");
    lines[5] += QStringLiteral(" e un altro gatto");
    return lines;
}

// Bytes that the list's order and its find treat each in their own way:
// letters in both cases, blanks and controls that trimming removes, '_' and
// '`' between the folded capitals and the small letters, accented letters
// and the five bytes the code page leaves undefined, the euro and its
// neighbours, the no-break blank, and the last byte.
const unsigned char kTrickyBytes[] = {'a', 'A', 'b',  'B',  'z',  'Z',  ' ',  '\t', '\r', '\n', 0x01, 0x1F, '_', '`',
                                      '{', '?', 0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x9F, 0xA0, 0xC8, 0xE8, 0xFF};

// A field of random tricky bytes sharing a beginning with its neighbours, so
// that many lines agree far into their columns; sometimes with no terminator
// at all, and with random bytes behind the terminator.
template <std::size_t N> void FillTricky(char (&field)[N], QRandomGenerator &random, const QByteArray &common)
{
    // The table holds no zero, so after this the field has no terminator until one is set below,
    // and the bytes behind that one stay random.
    for (std::size_t i = 0; i < N; ++i)
        field[i] = char(kTrickyBytes[random.bounded(int(sizeof kTrickyBytes))]);
    // bounded(N) gives 0 to N - 1, so at least the last byte stays random and N - shared is at
    // least 1 further down. In a field of 10 with 9 shared bytes, bounded(1) can give just 0 and
    // the terminator falls on index 9, still inside the field.
    const int shared = std::min(int(common.size()), random.bounded(int(N)));
    std::memcpy(field, common.constData(), std::size_t(shared));
    // About one field in eight gets no terminator and runs to its full size. In the others the
    // zero comes at or after the end of the shared beginning, so it never shortens that part.
    if (random.bounded(8) != 0)
        field[shared + random.bounded(int(N) - shared)] = '\0';
}

// Returns count + 3 cards: the random ones, some of them replaced by cards with characters beyond
// the code page, then three fixed ones at the end. Callers build on the three extra cards and on
// their place, so adding a fourth would break expected sizes and card numbers further down.
QList<TCard> TrickyCards(int count)
{
    QRandomGenerator random(19);
    // These are code page bytes, not UTF-8: \xE8 and \xC8 are the small and the capital accented
    // e. A blank follows each escape and ends it; a letter from a to f there would be read as part
    // of the number. The double blank and the accents put cases for trimming, folding and finding
    // into the part that cards share.
    const QByteArray common("Ricette  per la cena di Natale, \xE8 l\xC8 in famiglia con i nonni e gli zii");
    QList<TCard> cards;
    for (int i = 0; i < count; ++i) {
        TCard card = MakeCard(CardTexts());
        FillTricky(card.title, random, common);
        // Starting 0, 1 or 2 bytes later gives categories such as "Ricette", "icette" and "cette",
        // which agree within a group but not between groups.
        FillTricky(card.category, random, common.mid(random.bounded(3)));
        FillTricky(card.purpose, random, common);
        // Both choices are three bytes long: "No " is copied without its terminator, while the
        // other is two letters and the zero that ends it.
        std::memcpy(card.completed, random.bounded(2) ? "No " : "S\xEC", 3);
        cards << card;
    }
    // Fields with characters beyond the code page, stored as references: a
    // pair straddling the title's column, letters that sort by their code
    // among the bytes' lines, typed references that are text.
    const QString common16 = FromCp1252(common);
    // In the first text 39 letters come before the rocket, whose two UTF-16 units would be the
    // 40th and 41st of the title, one on each side of the cut. The typed references are plain
    // characters that must not be turned into the letters they seem to name.
    const QStringList beyond = {QString(39, QLatin1Char('x')) + QStringLiteral("\U0001F680 oltre"),
                                common16.left(20) + QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"),
                                common16.left(9) + QStringLiteral("\u043F\u0440\u0438\u0432\u0435\u0442"),
                                common16.left(30) + QStringLiteral(" \U0001F680\u2705"),
                                QStringLiteral("&#65; e &#38;#9731; digitati"),
                                QStringLiteral("\u03A3\u03BF\u03C6\u03AF\u03B1 128"),
                                common16.left(45) + QStringLiteral("\u00E8\u011F")};
    // Indexes 0, 7, 14 and so on are replaced whole, which scatters these lines among the random
    // ones instead of leaving them in one run.
    for (int i = 0; i < count; i += 7) {
        CardTexts texts;
        texts.title = beyond.at(random.bounded(int(beyond.size())));
        texts.category = random.bounded(2) ? beyond.at(random.bounded(int(beyond.size()))) : QStringLiteral("Cucina");
        texts.purpose = random.bounded(2) ? beyond.at(random.bounded(int(beyond.size()))) : QStringLiteral("Scopo");
        cards[i] = MakeCard(texts);
    }
    // Lines equal but for the case of ASCII letters, and equal lines.
    cards << MakeListedCard(QStringLiteral("ALFA"), QStringLiteral("x"), QString())
          << MakeListedCard(QStringLiteral("alfa"), QStringLiteral("X"), QString())
          << MakeListedCard(QStringLiteral("ALFA"), QStringLiteral("x"), QString());
    return cards;
}

// The yardstick for TResultList: it formats each card right away and keeps the strings. The cards
// must be given in file order, because a stable sort of the result then leaves equal lines in the
// order of their card numbers.
QStringList EagerLines(const QList<TCard> &cards)
{
    QStringList lines;
    for (const TCard &card : cards)
        lines << FormatResultLine(card);
    return lines;
}

} // namespace

// Qt Test calls the private slots in the order of declaration. A slot whose name ends in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once for
// each row. A test that is not declared under private slots does not run.
class TestResultLines : public QObject {
    Q_OBJECT
private slots:
    void formatResultLine_data();
    void formatResultLine();
    void formatIgnoresBytesBehindTheTerminator();
    void formatTitleWithoutTerminator();
    void ordering_data();
    void ordering();
    void orderingAgreesWithTheFoldCompare();
    void findNextInList_data();
    void findNextInList();
    void findOnAnEmptyList();
    void recall();
    void recallNeedsAnExactLine();
    void recallOfAMissingArchive();
    void recallOfAnUnreadableArchive();
    void listGivesTheEagerLines();
    void listsSortedTogetherAreTheSortedList_data();
    void listsSortedTogetherAreTheSortedList();
    void linesInOrderAreTheSortedLines_data();
    void linesInOrderAreTheSortedLines();
    void titlesOfEveryAlphabetInOrder();
    void linesInOrderOfAnUnreadableArchive();
    void linesInOrderUpToAFailure_data();
    void linesInOrderUpToAFailure();
    void listFindsAsTheEagerFind_data();
    void listFindsAsTheEagerFind();
};

// Expected lines are built by hand from the layout: the title cut or padded to 40 columns, two
// blanks, the category cut or padded to 30, two blanks, then the purpose uncut. For "Ricette" and
// "Cucina" that is 7 letters and 35 blanks up to column 42, then 6 letters and 24 blanks.
void TestResultLines::formatResultLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("expected");

    const QString forty = Repeat(QStringLiteral("abcde"), 8);
    QTest::newRow("title of 40") << forty << QStringLiteral("Cucina") << QStringLiteral("Cena")
                                 << forty + QStringLiteral("  Cucina") + Blanks(24) + QStringLiteral("  Cena");
    QTest::newRow("title of 41") << forty + QStringLiteral("X") << QStringLiteral("Cucina") << QStringLiteral("Cena")
                                 << forty + QStringLiteral("  Cucina") + Blanks(24) + QStringLiteral("  Cena");
    QTest::newRow("empty title") << QString() << QStringLiteral("Cucina") << QStringLiteral("Cena")
                                 << Blanks(40) + QStringLiteral("  Cucina") + Blanks(24) + QStringLiteral("  Cena");
    QTest::newRow("category over 30") << QStringLiteral("Ricette")
                                      << Repeat(QStringLiteral("0123456789"), 3) + QStringLiteral("ZZ")
                                      << QStringLiteral("Cena")
                                      << QStringLiteral("Ricette") + Blanks(35) +
                                             Repeat(QStringLiteral("0123456789"), 3) + QStringLiteral("  Cena");
    // The purpose is not padded, but the two blanks before it stay even when it is empty, so the
    // line ends at 7 + 35 + 6 + 24 + 2 = 74 characters.
    QTest::newRow("empty purpose ends with two blanks")
        << QStringLiteral("Ricette") << QStringLiteral("Cucina") << QString()
        << QStringLiteral("Ricette") + Blanks(35) + QStringLiteral("Cucina") + Blanks(24) + Blanks(2);
    QTest::newRow("blank purpose ends with two blanks")
        << QStringLiteral("Ricette") << QStringLiteral("Cucina") << QStringLiteral(" \t\r\n ")
        << QStringLiteral("Ricette") + Blanks(35) + QStringLiteral("Cucina") + Blanks(24) + Blanks(2);
    QTest::newRow("trimmed of tabs and line breaks")
        << QStringLiteral("\t Ricette\r\n") << QStringLiteral("\r\nCucina \t") << QStringLiteral("\t\tCena veloce\r\n")
        << QStringLiteral("Ricette") + Blanks(35) + QStringLiteral("Cucina") + Blanks(24) +
               QStringLiteral("  Cena veloce");
    QTest::newRow("inner blanks kept") << QStringLiteral("a \t b") << QStringLiteral("c  d")
                                       << QStringLiteral("e \r\n f")
                                       << QStringLiteral("a \t b") + Blanks(37) + QStringLiteral("c  d") + Blanks(26) +
                                              QStringLiteral("  e \r\n f");
    // Trimming comes first, so leading blanks do not use up the 40 columns.
    QTest::newRow("trim before cutting") << Blanks(10) + forty + QStringLiteral("X") << QString() << QString()
                                         << forty + Blanks(34);
    QTest::newRow("accented letters count one each")
        << QStringLiteral("Caff\u00E8 e citt\u00E0") << QStringLiteral("Perch\u00E9") << QStringLiteral("\u20AC 5")
        << QStringLiteral("Caff\u00E8 e citt\u00E0") + Blanks(29) + QStringLiteral("Perch\u00E9") + Blanks(24) +
               QStringLiteral("  \u20AC 5");
    // However many bytes a reference takes in the field, it fills one column: 3 letters and 39
    // blanks make 42, 1 character and 29 blanks make 30. The rocket is in the purpose, where
    // nothing is cut.
    QTest::newRow("a reference is one character")
        << QStringLiteral("\u041F\u0440\u0438") << QStringLiteral("\u4E2D") << QStringLiteral("\U0001F680")
        << QStringLiteral("\u041F\u0440\u0438") + Blanks(39) + QStringLiteral("\u4E2D") + Blanks(29) +
               QStringLiteral("  \U0001F680");
    // Keeping one half of the pair would leave a broken character in the line, so the title ends
    // after 39 letters. The three blanks are one of padding for the 40th column and the two
    // between the columns.
    QTest::newRow("pair across the title's end is left out")
        << QString(39, QLatin1Char('t')) + QStringLiteral("\U0001F680") << QStringLiteral("C") << QString()
        << QString(39, QLatin1Char('t')) + Blanks(3) + QStringLiteral("C") + Blanks(31);
    // What was typed as "&#65;" has to come back as those five characters and not as "A".
    QTest::newRow("typed reference stays text")
        << QStringLiteral("&#9731;") << QStringLiteral("&#38;") << QStringLiteral("&#65;")
        << QStringLiteral("&#9731;") + Blanks(35) + QStringLiteral("&#38;") + Blanks(27) + QStringLiteral("&#65;");
    // 41 times 6 characters and 4 more make 250, one less than the 251 bytes of the field, which
    // leaves room for the terminator.
    const QString longPurpose = Repeat(QStringLiteral("scopo "), 41) + QStringLiteral("fine");
    QTest::newRow("purpose of 250 whole")
        << QStringLiteral("T") << QStringLiteral("C") << longPurpose
        << QStringLiteral("T") + Blanks(41) + QStringLiteral("C") + Blanks(31) + longPurpose;
}

void TestResultLines::formatResultLine()
{
    QFETCH(QString, title);
    QFETCH(QString, category);
    QFETCH(QString, purpose);
    QFETCH(QString, expected);
    CardTexts texts;
    texts.title = title;
    texts.category = category;
    texts.purpose = purpose;
    // These two fields are filled so that a line which picked up either of them would fail the
    // comparison.
    texts.creator = QStringLiteral("Rossi");
    texts.notes = QStringLiteral("not shown");
    const QString line = FormatResultLine(MakeCard(texts));
    QCOMPARE(line, expected);
    QVERIFY(line.size() >= 74);
}

void TestResultLines::formatIgnoresBytesBehindTheTerminator()
{
    CardTexts texts;
    texts.title = QStringLiteral("Pane");
    TCard card = MakeCard(texts);
    // "Pane" has its terminator at index 4, so the X bytes start right behind it at 5; the empty
    // category has its own at index 0 and is overwritten from 1. Neither letter may show up in the
    // line.
    std::memset(card.title + 5, 'X', sizeof card.title - 5);
    std::memset(card.category + 1, 'Y', sizeof card.category - 1);
    QCOMPARE(FormatResultLine(card), QStringLiteral("Pane") + Blanks(36) + Blanks(2) + Blanks(30) + Blanks(2));
}

void TestResultLines::formatTitleWithoutTerminator()
{
    TCard card = MakeCard(CardTexts());
    std::memset(card.title, 'T', sizeof card.title); // written by another program: no zero at all
    std::memset(card.purpose, 'D', sizeof card.purpose);
    const QString line = FormatResultLine(card);
    QCOMPARE(line.left(40), Repeat(QStringLiteral("T"), 40));
    // The purpose starts at index 74, after 40 + 2 + 30 + 2 columns. With no zero in the field,
    // reading has to stop at its size: 251 letters, and nothing from the bytes that follow in the
    // card.
    QCOMPARE(line.mid(74), Repeat(QStringLiteral("D"), 251));
}

void TestResultLines::ordering_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ASCII case folded") << QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("C")}
                                       << QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C")};
    QTest::newRow("prefix first") << QStringList{QStringLiteral("pane caldo"), QStringLiteral("pane")}
                                  << QStringList{QStringLiteral("pane"), QStringLiteral("pane caldo")};
    // '_' is 95, above every folded capital; accented letters are not folded.
    QTest::newRow("codes after folding") << QStringList{QStringLiteral("\u00E8"), QStringLiteral("_"),
                                                        QStringLiteral("z"), QStringLiteral("\u00C8"),
                                                        QStringLiteral("E")}
                                         << QStringList{QStringLiteral("E"), QStringLiteral("z"), QStringLiteral("_"),
                                                        QStringLiteral("\u00C8"), QStringLiteral("\u00E8")};
    // The lines part at the second character, where a blank is 32 and "b" folds to 66.
    QTest::newRow("blank before letters") << QStringList{QStringLiteral("ab"), QStringLiteral("a b")}
                                          << QStringList{QStringLiteral("a b"), QStringLiteral("ab")};
    QTest::newRow("equal after folding keep their order")
        << QStringList{QStringLiteral("zeta"), QStringLiteral("ALFA"), QStringLiteral("alfa"), QStringLiteral("Alfa")}
        << QStringList{QStringLiteral("ALFA"), QStringLiteral("alfa"), QStringLiteral("Alfa"), QStringLiteral("zeta")};
    const QString common = Repeat(QStringLiteral("x"), 45);
    QTest::newRow("difference after the first columns")
        << QStringList{common + QStringLiteral("b"), common + QStringLiteral("A"), common}
        << QStringList{common, common + QStringLiteral("A"), common + QStringLiteral("b")};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestResultLines::ordering()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    SortResultLines(lines);
    QCOMPARE(lines, expected);
}

void TestResultLines::orderingAgreesWithTheFoldCompare()
{
    // Lines that share long beginnings and differ in case and accents, the
    // hard cases for a sort that compares only the beginnings first.
    const QString alphabet = QStringLiteral("aAbB \u00E8\u00C8_zZ\u20AC");
    QRandomGenerator random(7);
    QStringList lines;
    for (int i = 0; i < 3000; ++i) {
        // The phrase has 20 characters and 0 to 20 of them are taken, then 0 to 49 from the
        // alphabet are added, so lines may differ early, late or just in length.
        QString line = QStringLiteral("Prompt per la scheda").left(random.bounded(21));
        const int extra = random.bounded(50);
        for (int c = 0; c < extra; ++c)
            line += alphabet.at(random.bounded(int(alphabet.size())));
        lines << line;
    }
    QStringList expected = lines;
    // The comparison below looks at the exact strings, so two lines that are equal after folding,
    // such as "aA" and "Aa", must also keep the order they had in the input. An unstable sort
    // would fail here.
    std::stable_sort(expected.begin(), expected.end(), AsciiFoldLess);
    SortResultLines(lines);
    QCOMPARE(lines, expected);
}

// A row gives the selection before the first press, with -1 for none, and then one key, one
// expected selection and one found flag for each press.
void TestResultLines::findNextInList_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("selections");
    QTest::addColumn<QList<bool>>("found");

    const QString gatto = QStringLiteral("gatto");
    // The third press finds nothing after index 5 and goes round to the top, where it meets index
    // 2 again.
    QTest::newRow("third, sixth, third") << TenLines() << -1 << QStringList{gatto, gatto, gatto} << QList<int>{2, 5, 2}
                                         << QList<bool>{true, true, true};
    QTest::newRow("capitals in the key fold too")
        << TenLines() << -1 << QStringList{QStringLiteral("GATTO")} << QList<int>{2} << QList<bool>{true};
    // The key is remembered in folded form, so "gATTO" counts as the same key as "Gatto" and the
    // search goes on instead of starting over.
    QTest::newRow("same key in other capitals goes on")
        << TenLines() << -1 << QStringList{QStringLiteral("Gatto"), QStringLiteral("gATTO")} << QList<int>{2, 5}
        << QList<bool>{true, true};
    QTest::newRow("a new key starts from the top")
        << TenLines() << -1 << QStringList{gatto, gatto, QStringLiteral("numero")} << QList<int>{2, 5, 0}
        << QList<bool>{true, true, true};
    // The starting selection of 7 matters here: going on from it would reach "Riga numero 10" at
    // index 9, which holds the key too, while a search from the top stops at 0.
    QTest::newRow("a new key tests the first line first")
        << TenLines() << 7 << QStringList{QStringLiteral("riga numero 1")} << QList<int>{0} << QList<bool>{true};
    QTest::newRow("the same key goes on after the selection")
        << TenLines() << 7 << QStringList{QStringLiteral("numero"), QStringLiteral("numero")} << QList<int>{0, 1}
        << QList<bool>{true, true};
    // An empty key is never reported as found, not even on the second press; it just makes sure
    // that some line is selected, turning -1 into 0. A selection that exists stays, as the next
    // row shows.
    QTest::newRow("empty key: first line selected, nothing found")
        << TenLines() << -1 << QStringList{QString(), QString()} << QList<int>{0, 0} << QList<bool>{false, false};
    QTest::newRow("empty key keeps the selection")
        << TenLines() << 4 << QStringList{QString()} << QList<int>{4} << QList<bool>{false};
    QTest::newRow("nothing found: first line selected")
        << TenLines() << -1 << QStringList{QStringLiteral("cane")} << QList<int>{0} << QList<bool>{false};
    QTest::newRow("nothing found keeps the selection")
        << TenLines() << 8 << QStringList{QStringLiteral("cane")} << QList<int>{8} << QList<bool>{false};
    const QStringList accented = {QStringLiteral("Citt\u00C8 grande"), QStringLiteral("Caff\u00E8 lungo")};
    // The plain letters of the key match in either case, but the accented e does not. The result
    // of 0 is therefore not a match but the fallback to the first line.
    QTest::newRow("\u00E8 does not find \u00C8")
        << QStringList{accented.at(0)} << -1 << QStringList{QStringLiteral("citt\u00E8")} << QList<int>{0}
        << QList<bool>{false};
    QTest::newRow("\u00C8 finds only \u00C8")
        << accented << -1 << QStringList{QStringLiteral("\u00C8")} << QList<int>{0} << QList<bool>{true};
    QTest::newRow("\u00E8 finds \u00E8") << accented << -1 << QStringList{QStringLiteral("\u00E8")} << QList<int>{1}
                                         << QList<bool>{true};
    const QStringList pane = {QStringLiteral("panettone"), QStringLiteral("pane caldo"), QStringLiteral("panetteria"),
                              QStringLiteral("il pane ")};
    // The key is not trimmed. Its blank passes over "panettone" and "panetteria", matches "pane
    // caldo" at 1 and the end of "il pane " at 3, and then goes round to 1.
    QTest::newRow("a trailing blank in the key")
        << pane << -1 << QStringList{QStringLiteral("pane "), QStringLiteral("pane "), QStringLiteral("pane ")}
        << QList<int>{1, 3, 1} << QList<bool>{true, true, true};
    // The search comes round to the selected line itself and still reports it as found, so the
    // current line has to be tested as well, after the others.
    QTest::newRow("a single match stays selected")
        << pane << -1 << QStringList{QStringLiteral("caldo"), QStringLiteral("caldo"), QStringLiteral("caldo")}
        << QList<int>{1, 1, 1} << QList<bool>{true, true, true};
    QTest::newRow("one line") << QStringList{QStringLiteral("solo")} << -1
                              << QStringList{QStringLiteral("so"), QStringLiteral("so")} << QList<int>{0, 0}
                              << QList<bool>{true, true};
}

void TestResultLines::findNextInList()
{
    QFETCH(QStringList, lines);
    QFETCH(int, selected);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, selections);
    QFETCH(QList<bool>, found);
    QList<bool> foundNow;
    QCOMPARE(Presses(lines, selected, keys, &foundNow), selections);
    QCOMPARE(foundNow, found);
}

void TestResultLines::findOnAnEmptyList()
{
    const TFindStep step = FindNextInList(QStringList(), -1, QStringLiteral("Gatto"), QString());
    QCOMPARE(step.index, -1);
    QVERIFY(!step.found);
    // The key is remembered even though nothing could be found, and in small letters, unlike the
    // order of the lines, which folds to capitals.
    QCOMPARE(step.lastFindText, QStringLiteral("gatto"));
}

// When several cards give the same line, the last one in the file is recalled. The first and third
// cards share a line, since trimming removes the blanks around the third title, so position 3 is
// expected, and the creator "Verdi" confirms that the card returned is that one.
void TestResultLines::recall()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Ricette.gpt"));
    const TCard first = MakeListedCard(QStringLiteral("Ricette"), QStringLiteral("Cucina"));
    const TCard other = MakeListedCard(QStringLiteral("Viaggi"), QStringLiteral("Tempo libero"));
    TCard again = MakeListedCard(QStringLiteral(" Ricette  \t"), QStringLiteral("Cucina")); // the same line trimmed
    EncodeField(QStringLiteral("Verdi"), again.creator);
    WriteArchive(path, {first, other, again, other});

    const std::optional<TFoundCard> found = FindCardForLine(path, FormatResultLine(first));
    QVERIFY(found.has_value());
    QCOMPARE(found->position, 3);
    QCOMPARE(DecodeField(found->card.creator), QStringLiteral("Verdi"));

    // Blanks added at the end of the line do not stop the match. The card occurs at positions 2
    // and 4, and again the later one wins.
    const std::optional<TFoundCard> single = FindCardForLine(path, FormatResultLine(other) + QStringLiteral("  "));
    QVERIFY(single.has_value());
    QCOMPARE(single->position, 4);
}

void TestResultLines::recallNeedsAnExactLine()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Ricette.gpt"));
    const TCard lower = MakeListedCard(QStringLiteral("ricette"), QStringLiteral("cucina"));
    const TCard upper = MakeListedCard(QStringLiteral("Ricette"), QStringLiteral("cucina"));
    WriteArchive(path, {lower, upper});
    // Unlike sorting and finding, the recall does not fold case: these two lines differ in one
    // capital and lead to different cards. If it folded, both would give position 2.
    QCOMPARE(FindCardForLine(path, FormatResultLine(lower))->position, 1);
    QCOMPARE(FindCardForLine(path, FormatResultLine(upper))->position, 2);
    QVERIFY(!FindCardForLine(path, QStringLiteral("RICETTE")).has_value());
    QVERIFY(!FindCardForLine(path, QString()).has_value());

    // A character the code page lacks is kept, and the line holding it is
    // the line of that card; the same line with a substitute is not.
    const TCard kept = MakeListedCard(QStringLiteral("Costo in \u03A9"));
    // This write replaces the two earlier cards in the same file, so the positions below are 1 and
    // 2 again.
    WriteArchive(path, {MakeListedCard(QStringLiteral("Costo in ?")), kept});
    QVERIFY(FormatResultLine(kept).contains(QChar(0x03A9)));
    QCOMPARE(FindCardForLine(path, FormatResultLine(kept))->position, 2);
    // With the character replaced by '?', the line is exactly that of the first card, so the
    // recall finds that one and not the card with the real character.
    QCOMPARE(FindCardForLine(path, FormatResultLine(kept).replace(QChar(0x03A9), QLatin1Char('?')))->position, 1);
}

void TestResultLines::recallOfAMissingArchive()
{
    TTestFolder folder;
    // Deleted, perhaps on another computer: the recall says so and makes nothing.
    const QString path = folder.Path(QStringLiteral("Nuovo.gpt"));
    try {
        // The call has to throw. If it returned, the next line would fail the test, and an archive
        // created along the way would be caught by the check after the handler.
        FindCardForLine(path, QStringLiteral("Ricette"));
        QFAIL("a missing archive was read as an empty one");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), ENOENT);
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestResultLines::recallOfAnUnreadableArchive()
{
    TTestFolder folder;
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("Cartella.gpt")));
    // A folder with the name of an archive exists but cannot be read as a file. The line asked for
    // is empty, so the error must come even when there is nothing to look for.
    QVERIFY_THROWS_EXCEPTION(EInOutError, FindCardForLine(folder.Path(QStringLiteral("Cartella.gpt")), QString()));
}

// The cards behind the rows of a list, top to bottom: equal lines must come
// in file order, which the lines themselves do not show.
QList<int> CardsOf(const TResultList &list)
{
    QList<int> cards;
    for (int row = 0; row < list.Count(); ++row)
        cards << list.CardAt(row);
    return cards;
}

void TestResultLines::listsSortedTogetherAreTheSortedList_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("split");
    QTest::addColumn<bool>("sortedBefore");
    QTest::addColumn<bool>("alike");
    QTest::newRow("halves") << 1500 << 700 << false << false;
    QTest::newRow("halves sorted before") << 1500 << 700 << true << false;
    QTest::newRow("halves, sorted in two parts") << 5000 << 2400 << false << false;
    QTest::newRow("in two parts, sorted before") << 5000 << 2400 << true << false;
    QTest::newRow("every line alike, in two parts") << 3000 << 1000 << false << true;
    QTest::newRow("first empty") << 300 << 0 << false << false;
    QTest::newRow("second empty") << 300 << 303 << false << false;
    QTest::newRow("one line first") << 300 << 1 << true << false;
    QTest::newRow("both empty") << 0 << 0 << false << false;
}

void TestResultLines::listsSortedTogetherAreTheSortedList()
{
    QFETCH(int, cards);
    QFETCH(int, split);
    QFETCH(bool, sortedBefore);
    QFETCH(bool, alike);
    // TrickyCards(0) would still return its three fixed cards, so the row with two empty lists
    // must not call it.
    QList<TCard> all = cards > 0 ? TrickyCards(cards) : QList<TCard>();
    // With equal lines throughout, nothing but the file order can decide, so a merge that takes
    // from the wrong side on a tie shows up in the card numbers.
    if (alike)
        all.fill(all.first());
    // Equal lines on both sides of the split.
    if (!all.isEmpty())
        all.prepend(all.last());
    TResultList first;
    TResultList second;
    TResultList whole;
    // The numbers run on across both lists: with a split of 700, card 701 is the first one of the
    // second list. Where lines are equal, cards of the first list must therefore come before those
    // of the second.
    for (int i = 0; i < int(all.size()); ++i) {
        (i < split ? first : second).Add(all.at(i), i + 1);
        whole.Add(all.at(i), i + 1);
    }
    // Whether the two lists arrive sorted or in file order, SortWith must give the same result.
    if (sortedBefore) {
        first.Sort();
        second.Sort();
    }
    // The second list is handed over and must be empty afterwards.
    first.SortWith(std::move(second));
    QCOMPARE(second.Count(), 0);
    whole.Sort();
    QCOMPARE(first.Count(), whole.Count());
    QCOMPARE(CardsOf(first), CardsOf(whole));
    QCOMPARE(first.Lines(), whole.Lines());
    // A line added afterwards has a block of its own and sorts in.
    first.Add(MakeListedCard(QStringLiteral("Zeta dopo la fusione"), QStringLiteral("Ultima"), QString()), 99999);
    whole.Add(MakeListedCard(QStringLiteral("Zeta dopo la fusione"), QStringLiteral("Ultima"), QString()), 99999);
    // Sorting again covers cards from both original lists together with the new one, so it would
    // show if those taken over from the second list were no longer readable.
    first.Sort();
    whole.Sort();
    QCOMPARE(first.Lines(), whole.Lines());
    QCOMPARE(CardsOf(first), CardsOf(whole));
}

void TestResultLines::linesInOrderAreTheSortedLines_data()
{
    QTest::addColumn<int>("cards");
    QTest::newRow("one stretch") << 300;
    QTest::newRow("two stretches") << 6001;
}

// What the windows show, read on two threads, against one reading in file
// order sorted afterwards: the same lines, equal ones in the same order.
void TestResultLines::linesInOrderAreTheSortedLines()
{
    QFETCH(int, cards);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Difficile.gpt"));
    QList<TCard> written = TrickyCards(cards);
    // Equal lines in both stretches.
    written.prepend(written.last());
    WriteArchive(path, written);
    SearchCriteria one;
    // The phrase lies in the beginning that titles share, so those that kept enough of it match.
    // The check that the count is above zero keeps the comparison from passing on two empty lists.
    one.title = QStringLiteral("per la");
    for (const SearchCriteria &criteria : {SearchCriteria{}, one}) {
        TResultList expected = SearchCards(path, criteria);
        expected.Sort();
        const TResultList inOrder = SearchCardsInOrder(path, criteria);
        QVERIFY(inOrder.Count() > 0);
        QCOMPARE(CardsOf(inOrder), CardsOf(expected));
        QCOMPARE(inOrder.Lines(), expected.Lines());
    }
    TResultList incomplete = ListIncompleteCards(path);
    incomplete.Sort();
    const TResultList incompleteInOrder = ListIncompleteCardsInOrder(path);
    QCOMPARE(CardsOf(incompleteInOrder), CardsOf(incomplete));
    // The model takes a list in order as it is.
    TResultListModel model;
    model.SetList(SearchCardsInOrder(path, SearchCriteria{}));
    // Empty criteria match every card, so the model must have as many rows as cards were written.
    QCOMPARE(model.rowCount(), int(written.size()));
    QCOMPARE(model.data(model.index(0, 0)).toString(), SearchCardsInOrder(path, SearchCriteria{}).LineAt(0));
}

void TestResultLines::titlesOfEveryAlphabetInOrder()
{
    // ASCII letters fold their case; every other character, a reference's
    // included, sorts by its code: Latin, accented, Greek, Cyrillic.
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Alfabeti.gpt"));
    const QStringList titles = {QStringLiteral("\u042F\u0431\u043B\u043E\u043A\u043E"),
                                QStringLiteral("Zeta"),
                                QStringLiteral("\u00E9mile"),
                                QStringLiteral("alfa"),
                                QStringLiteral("\u03A9mega"),
                                QStringLiteral("\u00C8lite"),
                                QStringLiteral("\u0430\u0440\u0431\u0443\u0437"),
                                QStringLiteral("Beta")};
    QList<TCard> cards;
    for (const QString &title : titles)
        cards << MakeListedCard(title, QStringLiteral("Categoria"));
    WriteArchive(path, cards);
    QStringList shown;
    const TResultList list = SearchCardsInOrder(path, SearchCriteria{});
    // The first 40 columns are the title, and trimming removes its padding.
    for (const QString &line : list.Lines())
        shown << line.left(40).trimmed();
    QCOMPARE(shown, (QStringList{QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("Zeta"),
                                 QStringLiteral("\u00C8lite"), QStringLiteral("\u00E9mile"),
                                 QStringLiteral("\u03A9mega"), QStringLiteral("\u042F\u0431\u043B\u043E\u043A\u043E"),
                                 QStringLiteral("\u0430\u0440\u0431\u0443\u0437")}));
    // The same order as card numbers: "alfa" was written fourth, "Beta" eighth, "Zeta" second. The
    // accented capital, 200, comes before the small accented letter, 233, although their plain
    // letters are the same.
    QCOMPARE(CardsOf(list), (QList<int>{4, 8, 2, 6, 3, 5, 1, 7}));
}

void TestResultLines::linesInOrderOfAnUnreadableArchive()
{
    TTestFolder folder;
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("Cartella.gpt")));
    const QString unreadable = folder.Path(QStringLiteral("Cartella.gpt"));
    QVERIFY_THROWS_EXCEPTION(EInOutError, SearchCardsInOrder(unreadable, SearchCriteria{}));
    // The incomplete-cards list answers an archive that cannot be read with an empty list, where
    // the search throws.
    QCOMPARE(ListIncompleteCardsInOrder(unreadable).Count(), 0);
    // A missing archive raises for both lists, the quiet one too, and stays missing.
    const QString missing = folder.Path(QStringLiteral("Mancante.gpt"));
    // The two lambdas have different types; wrapping both in std::function lets them stand in one
    // list and share the checks below.
    for (const auto &list : {std::function<void()>([&] { SearchCardsInOrder(missing, SearchCriteria{}); }),
                             std::function<void()>([&] { ListIncompleteCardsInOrder(missing); })}) {
        try {
            list();
            QFAIL("a missing archive was read as an empty one");
        } catch (const EInOutError &error) {
            QCOMPARE(error.Code(), ENOENT);
        }
    }
    QVERIFY(!QFile::exists(missing));
}

void TestResultLines::linesInOrderUpToAFailure_data()
{
    // The number of the failing card, counted from 1. The last row must equal the number of cards
    // written, 9000.
    QTest::addColumn<int>("failing");
    QTest::newRow("first card") << 1;
    QTest::newRow("within the first piece") << 100;
    QTest::newRow("a later piece") << 5000;
    QTest::newRow("last card") << 9000;
}

// A card that cannot be read ends the incomplete-cards list quietly and the
// search loudly. Either thread may meet it while the other reads on past it,
// and the list must still be exactly the cards before it.
void TestResultLines::linesInOrderUpToAFailure()
{
    QFETCH(int, failing);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Guasto.gpt"));
    QList<TCard> written = TrickyCards(8997);
    QCOMPARE(written.size(), 9000);
    // sizeof counts the terminator too, so the copy below leaves a proper string in the notes and
    // the comparison covers the zero as well. Being static, the array can be used in the lambda
    // without a capture.
    static const char kMark[] = "Scheda illeggibile";
    std::memcpy(written[failing - 1].notes, kMark, sizeof kMark);
    WriteArchive(path, written);
    // The file itself reads well; the failure is raised by the filter when it meets the marked
    // card. It reads nothing but the card and a constant, so calls from two threads do not disturb
    // each other.
    const auto keep = [](const TCard &card) {
        if (std::memcmp(card.notes, kMark, sizeof kMark) == 0)
            throw EInOutError(EIO, "unreadable card");
        return true;
    };
    QVERIFY_THROWS_EXCEPTION(EInOutError, LinesInOrder(path, keep, TReadFailure::Raise));
    TResultList expected;
    // Takes the cards numbered 1 to failing - 1: none when the first card fails, 8999 when the
    // last one does. Cards behind the failing one must not appear, even if they were already read.
    for (int i = 0; i + 1 < failing; ++i)
        expected.Add(written.at(i), i + 1);
    expected.Sort();
    const TResultList lines = LinesInOrder(path, keep, TReadFailure::EndsTheList);
    QCOMPARE(CardsOf(lines), CardsOf(expected));
}

void TestResultLines::listGivesTheEagerLines()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Difficile.gpt"));
    const QList<TCard> cards = TrickyCards(2000);
    WriteArchive(path, cards);
    const QStringList eager = EagerLines(cards);

    TResultList list = SearchCards(path, SearchCriteria{});
    // A search without criteria gives the cards in file order, so its lines match before any
    // sorting.
    QCOMPARE(list.Lines(), eager);
    QStringList incomplete;
    for (const TCard &card : cards) {
        if (IsIncompleteCard(card))
            incomplete << FormatResultLine(card);
    }
    QCOMPARE(ListIncompleteCards(path).Lines(), incomplete);

    QStringList sorted = eager;
    SortResultLines(sorted);
    TResultListModel model;
    // The list goes in unsorted and is sorted by the model, which is why its lines are compared
    // with the sorted strings.
    model.SetList(std::move(list));
    const TResultList &shown = model.List();
    QCOMPARE(shown.Lines(), sorted);
    QCOMPARE(model.rowCount(), int(sorted.size()));
    for (int row = 0; row < shown.Count(); ++row) {
        QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toString(), sorted.at(row));
        // Card numbers start at 1 and list indexes at 0. Formatting the numbered card again proves
        // that the row leads to its own card and not merely to the right text.
        QCOMPARE(FormatResultLine(cards.at(shown.CardAt(row) - 1)), sorted.at(row));
    }
    // Equal lines, and lines equal but for case, stay in file order.
    const int last = int(cards.size());
    // The last three of the 2003 cards are "ALFA", "alfa" and "ALFA". indexOf gives the first row
    // with the exact capital line, so that row and the two after it must lead to cards 2001, 2002
    // and 2003.
    const int row = int(sorted.indexOf(FormatResultLine(cards.constLast())));
    QVERIFY(row >= 0);
    QCOMPARE(shown.CardAt(row), last - 2);
    QCOMPARE(shown.CardAt(row + 1), last - 1);
    QCOMPARE(shown.CardAt(row + 2), last);
}

void TestResultLines::listFindsAsTheEagerFind_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("capitals") << QStringLiteral("RICETTE");
    QTest::newRow("across columns") << QStringLiteral("   ");
    QTest::newRow("accented small") << QStringLiteral("\u00E8");
    // The shared beginning has this accented capital before " in", so the key matches there if
    // "IN" is folded and the accented letter is left as it is.
    QTest::newRow("accented capital") << QStringLiteral("\u00C8 IN");
    QTest::newRow("undefined byte") << QStringLiteral("\u0081");
    QTest::newRow("euro") << QStringLiteral("\u20AC");
    // Must match real question marks and not characters that the code page lacks, as it would if
    // those were shown by a substitute.
    QTest::newRow("question mark") << QStringLiteral("?");
    QTest::newRow("outside the code page") << QStringLiteral("\u03A9");
    QTest::newRow("emoji") << QStringLiteral("\U0001F680");
    QTest::newRow("cyrillic") << QStringLiteral("\u041F\u0440\u0438");
    // In decimal the rocket U+1F680 is 128640, so a search through the stored digits of a
    // reference would match it. Typed digits, as in the title that ends in 128, must still be
    // found.
    QTest::newRow("digits, never inside a reference") << QStringLiteral("128");
    QTest::newRow("typed reference") << QStringLiteral("&#9731;");
    QTest::newRow("tab") << QStringLiteral("\t");
    QTest::newRow("rare") << QStringLiteral("zZ_");
    QTest::newRow("empty") << QString();
}

void TestResultLines::listFindsAsTheEagerFind()
{
    QFETCH(QString, key);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Difficile.gpt"));
    const QList<TCard> cards = TrickyCards(300);
    WriteArchive(path, cards);
    TResultList list = SearchCards(path, SearchCriteria{});
    list.Sort();
    QStringList eager = EagerLines(cards);
    SortResultLines(eager);

    int selected = -1;
    QString last;
    // Both overloads get the same selection and memory on each press, so the first difference
    // shows at the press where it arises. Six presses let the search step through several matches
    // or go round to the top.
    for (int press = 0; press < 6; ++press) {
        const TFindStep expected = FindNextInList(eager, selected, key, last);
        const TFindStep step = FindNextInList(list, selected, key, last);
        QCOMPARE(step.index, expected.index);
        QCOMPARE(step.found, expected.found);
        QCOMPARE(step.lastFindText, expected.lastFindText);
        selected = step.index;
        last = step.lastFindText;
    }
}

// Runs the tests with a QCoreApplication, without a display. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestResultLines)
#include "tst_resultlines.moc"
