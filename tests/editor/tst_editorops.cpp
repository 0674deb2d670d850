/*
 * Checks the editor's decisions on plain values, with no model and no archive on disk: which card
 * an arrow leads to, how a date is written, and how memo text is split into lines and joined
 * again. QtTest runs each test slot once for every row that the slot of the same name ending in
 * _data adds. The rows share nothing, so their order does not matter.
 */
#include "editor/EditorOps.h"
#include "editor/MemoText.h"

#include <QtTest>

Q_DECLARE_METATYPE(NavCommand)

class TestEditorOps : public QObject {
    Q_OBJECT
private slots:
    void navigation_data();
    void navigation();
    void todayText_data();
    void todayText();
    void memoText_data();
    void memoText();
};

// The card column is compared only in rows that show a card, and the clear column only in rows
// that find the archive empty; elsewhere their 0 and false are fillers.
void TestEditorOps::navigation_data()
{
    QTest::addColumn<NavCommand>("command");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("clear");
    const int show = NavDecision::ShowCard, nothing = NavDecision::Nothing, empty = NavDecision::EmptyArchive;
    const auto F = NavCommand::First, P = NavCommand::Previous, N = NavCommand::Next, L = NavCommand::Last;
    // An empty archive (emptied by another program, or a card shown from before).
    QTest::newRow("first, empty archive") << F << 3 << 0 << empty << 0 << false;
    QTest::newRow("first, empty archive, new card") << F << 0 << 0 << empty << 0 << false;
    // Card 1 has nothing before it, and that rule wins over the empty archive: the same arrow from
    // card 2 or from a new card reports the archive as empty.
    QTest::newRow("previous, empty archive, card 1") << P << 1 << 0 << nothing << 0 << false;
    QTest::newRow("previous, empty archive, card 2") << P << 2 << 0 << empty << 0 << false;
    QTest::newRow("previous, empty archive, new card") << P << 0 << 0 << empty << 0 << false;
    // Of the four commands on an empty archive, only Next also asks for the position label to be
    // cleared.
    QTest::newRow("next, empty archive") << N << 4 << 0 << empty << 0 << true;
    QTest::newRow("next, empty archive, new card") << N << 0 << 0 << empty << 0 << true;
    QTest::newRow("last, empty archive") << L << 0 << 0 << empty << 0 << false;
    // A new card being written.
    QTest::newRow("first, new card") << F << 0 << 5 << show << 1 << false;
    QTest::newRow("previous, new card") << P << 0 << 5 << show << 1 << false;
    QTest::newRow("next, new card") << N << 0 << 5 << show << 1 << false;
    QTest::newRow("last, new card") << L << 0 << 5 << show << 5 << false;
    // A card shown.
    QTest::newRow("first, card 3") << F << 3 << 3 << show << 1 << false;
    QTest::newRow("previous, card 1") << P << 1 << 3 << nothing << 0 << false;
    QTest::newRow("previous, card 2") << P << 2 << 3 << show << 1 << false;
    QTest::newRow("previous, card 3") << P << 3 << 3 << show << 2 << false;
    QTest::newRow("next, card 3 of 3") << N << 3 << 3 << nothing << 0 << false;
    QTest::newRow("next, card 2 of 3") << N << 2 << 3 << show << 3 << false;
    // A position can lie past the end when the archive got shorter. From 9 of 3, Next stays put,
    // while Previous answers 8: it subtracts one without limiting the result to the count, so
    // whoever reads that card must expect it to be missing.
    QTest::newRow("next, card past the end") << N << 9 << 3 << nothing << 0 << false;
    QTest::newRow("previous, card past the end") << P << 9 << 3 << show << 8 << false;
    QTest::newRow("last, card 3") << L << 3 << 3 << show << 3 << false;
    QTest::newRow("last, card 1") << L << 1 << 3 << show << 3 << false;
}

void TestEditorOps::navigation()
{
    QFETCH(NavCommand, command);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(int, kind);
    QFETCH(int, card);
    QFETCH(bool, clear);
    const NavDecision d = NavigationTarget(command, position, count);
    QCOMPARE(int(d.kind), kind);
    if (kind == NavDecision::ShowCard)
        QCOMPARE(d.card, card);
    if (kind == NavDecision::EmptyArchive)
        QCOMPARE(d.clearLabel, clear);
}

void TestEditorOps::todayText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded") << QDate(2025, 3, 5) << "05/03/2025";
    QTest::newRow("two digits") << QDate(2026, 12, 16) << "16/12/2026";
    // The year is padded to four digits too: 999 becomes 0999.
    QTest::newRow("early year") << QDate(999, 1, 9) << "09/01/0999";
}

void TestEditorOps::todayText()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(TodayText(date), text);
}

void TestEditorOps::memoText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("delivered");
    // An empty memo has no lines and gives back no line break, unlike a memo with one blank line.
    // The test passes lines.isEmpty() as the second argument to tell the two apart.
    QTest::newRow("empty") << "" << QStringList() << "";
    QTest::newRow("one line") << "abc\r\n" << QStringList{"abc"} << "abc\r\n";
    QTest::newRow("no final break") << "abc" << QStringList{"abc"} << "abc\r\n";
    QTest::newRow("three lines") << "a\r\nb\r\nc\r\n" << QStringList{"a", "b", "c"} << "a\r\nb\r\nc\r\n";
    QTest::newRow("inner blank line") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"} << "a\r\n\r\nb\r\n";
    // A final break ends its line and does not open another one, so two breaks after "a" make two
    // lines, not three.
    QTest::newRow("trailing blank line") << "a\r\n\r\n" << QStringList{"a", ""} << "a\r\n\r\n";
    // LF, CR and CRLF each end a line, but joining writes CRLF after every line, so this text
    // comes back longer than it was stored.
    QTest::newRow("bare LF and CR") << "a\nb\rc" << QStringList{"a", "b", "c"} << "a\r\nb\r\nc\r\n";
    QTest::newRow("blanks kept") << "  a  \r\n" << QStringList{"  a  "} << "  a  \r\n";
}

void TestEditorOps::memoText()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, lines);
    QFETCH(QString, delivered);
    QCOMPARE(MemoLinesFromText(stored), lines);
    QCOMPARE(MemoTextFromLines(lines, lines.isEmpty()), delivered);
}

QTEST_GUILESS_MAIN(TestEditorOps)
#include "tst_editorops.moc"
