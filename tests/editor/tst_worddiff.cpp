/*
 * Checks the word diff on fixed pairs of texts: how a text splits into words, which pieces a
 * comparison yields, and how those pieces are put into a sentence. Table rows give the expected
 * diff as a short script, which is parsed into pieces and compared with the result of DiffWords.
 * The same pieces are then joined again with one kind left out, so a diff must also give back both
 * of its inputs exactly. The slots share no state, and a slot with a data function runs once per
 * row of it.
 */
#include "editor/WordDiff.h"

#include <QtTest>

namespace {

using Kind = TDiffPiece::Kind;

// A script written as "=kept +added -removed" pieces joined by '|', so a table row reads as the diff it expects.
QList<TDiffPiece> Pieces(const QString &script)
{
    QList<TDiffPiece> pieces;
    // Splitting an empty string gives one empty part, on which at(0) would be out of range; an
    // empty script means no pieces.
    if (script.isEmpty())
        return pieces;
    // A bar inside a piece's text would cut it in two, so no row can use texts that hold one.
    for (const QString &part : script.split(QLatin1Char('|'))) {
        const QChar sign = part.at(0);
        // Anything but + or - counts as Same and the first character is dropped either way, so
        // kept text needs its leading =. The part "+breve " becomes Added with the text "breve ",
        // blank included.
        const Kind kind = sign == QLatin1Char('+')   ? TDiffPiece::Added
                          : sign == QLatin1Char('-') ? TDiffPiece::Removed
                                                     : TDiffPiece::Same;
        pieces.append({kind, part.mid(1)});
    }
    return pieces;
}

// Rebuilds one side of a diff: leaving out Added gives the old text, leaving out Removed the new
// one. The pieces "=a |-b c|+x y|= d" give "a b c d" and "a x y d".
QString Join(const QList<TDiffPiece> &pieces, Kind without)
{
    QString text;
    for (const TDiffPiece &piece : pieces)
        if (piece.kind != without)
            text += piece.text;
    return text;
}

} // namespace

// How a failed comparison shows a piece.
char *toString(const TDiffPiece &piece)
{
    const char *sign = piece.kind == TDiffPiece::Added ? "+" : piece.kind == TDiffPiece::Removed ? "-" : "=";
    // QCOMPARE frees the returned text with delete[], so it has to come from QTest::toString and
    // cannot be a literal.
    return QTest::toString(QString::fromLatin1(sign) + piece.text);
}

// Qt Test runs the private slots in the order declared; a name ending in _data is no test itself
// but fills the table for the slot named before the suffix.
class TestWordDiff : public QObject {
    Q_OBJECT
private slots:
    void splitKeepsEveryCharacter_data();
    void splitKeepsEveryCharacter();
    void diff_data();
    void diff();
    void veryDifferentTextsStillGiveBothBack();
    void spoken_data();
    void spoken();
};

void TestWordDiff::splitKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // An empty text has no words at all, not one empty word.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("words") << "uno due" << QStringList{"uno", " ", "due"};
    // The pair CR LF is one word, so a diff can never part the CR from its LF.
    QTest::newRow("CR LF stays whole") << "uno\r\ndue\r\n" << QStringList{"uno", "\r\n", "due", "\r\n"};
    // Spaces and tabs in a row make a single word.
    QTest::newRow("blank run") << " \t a" << QStringList{" \t ", "a"};
    QTest::newRow("accents inside a word")
        << QStringLiteral("perch\u00E9 cos\u00EC")
        << QStringList{QStringLiteral("perch\u00E9"), " ", QStringLiteral("cos\u00EC")};
}

void TestWordDiff::splitKeepsEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(SplitWords(text), words);
    // Follows from the comparison above when the row is right, so it also catches a row whose
    // words do not add up to its text.
    QCOMPARE(SplitWords(text).join(QString()), text);
}

// In these rows neighbouring words of one kind are merged into one piece, and where a removal
// meets an addition the removal comes first.
void TestWordDiff::diff_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("script");
    QTest::newRow("equal") << "Scrivi una poesia"
                           << "Scrivi una poesia"
                           << "=Scrivi una poesia";
    QTest::newRow("both empty") << ""
                                << ""
                                << "";
    QTest::newRow("from nothing") << ""
                                  << "Nuovo testo"
                                  << "+Nuovo testo";
    QTest::newRow("to nothing") << "Vecchio testo"
                                << ""
                                << "-Vecchio testo";
    // Either blank beside the new word could count as the added one; the row settles on the blank
    // after it.
    QTest::newRow("insertion in the middle") << "Scrivi una poesia"
                                             << "Scrivi una breve poesia"
                                             << "=Scrivi una |+breve |=poesia";
    // No blank follows the new word here, so the one before it is added with it.
    QTest::newRow("insertion at the end") << "Scrivi una poesia"
                                          << "Scrivi una poesia allegra"
                                          << "=Scrivi una poesia|+ allegra";
    QTest::newRow("deletion") << "Scrivi una lunga poesia"
                              << "Scrivi una poesia"
                              << "=Scrivi una |-lunga |=poesia";
    QTest::newRow("replacement") << "Scrivi una poesia"
                                 << "Scrivi una canzone"
                                 << "=Scrivi una |-poesia|+canzone";
    // A word moved is removed where it was and added where it went.
    QTest::newRow("moved word") << "rosso verde blu"
                                << "verde blu rosso"
                                << "-rosso |=verde blu|+ rosso";
    // Words are compared whole: five equal letters do not make a shared piece.
    QTest::newRow("accent is a change of the word") << QStringLiteral("Perche no") << QStringLiteral("Perch\u00E9 no")
                                                    << QStringLiteral("-Perche|+Perch\u00E9|= no");
    QTest::newRow("accented words kept") << QStringLiteral("citt\u00E0 pi\u00F9 bella")
                                         << QStringLiteral("citt\u00E0 pi\u00F9 grande")
                                         << QStringLiteral("=citt\u00E0 pi\u00F9 |-bella|+grande");
    QTest::newRow("CR LF inside the prompt, words kept") << "Riga uno\r\nRiga due\r\n"
                                                         << "Riga uno\r\nRiga tre\r\n"
                                                         << "=Riga uno\r\nRiga |-due|+tre|=\r\n";
    // Blanks and line breaks are compared like words, so a change of separator alone is a removal
    // and an addition.
    QTest::newRow("line break instead of a space") << "uno due"
                                                   << "uno\r\ndue"
                                                   << "=uno|- |+\r\n|=due";
    QTest::newRow("line added") << "Prima\r\n"
                                << "Prima\r\nSeconda\r\n"
                                << "=Prima\r\n|+Seconda\r\n";
    QTest::newRow("two changes apart") << "il gatto nero dorme sul divano"
                                       << "il cane nero dorme sotto il divano"
                                       << "=il |-gatto|+cane|= nero dorme |-sul|+sotto il|= divano";
    // Four of the six words stay: due, a break, tre and the last break. The break added with uno
    // is therefore the one before it.
    QTest::newRow("lines swapped") << "uno\r\ndue\r\ntre\r\n"
                                   << "due\r\nuno\r\ntre\r\n"
                                   << "-uno\r\n|=due|+\r\nuno|=\r\ntre\r\n";
    // The blanks two unrelated sentences share are not worth a mark of their own.
    QTest::newRow("nothing in common but blanks") << "Scrivi una poesia"
                                                  << "Un altro testo"
                                                  << "-Scrivi una poesia|+Un altro testo";
    // The blank between b and c is equal on both sides but has changes on either side of it, so it
    // goes into both the removed and the added piece.
    QTest::newRow("blank between changes joins them") << "a b c d"
                                                      << "a x y d"
                                                      << "=a |-b c|+x y|= d";
    QTest::newRow("repeated words") << "a b a b"
                                    << "a b c a b"
                                    << "=a b |+c |=a b";
}

void TestWordDiff::diff()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, script);
    const QList<TDiffPiece> pieces = DiffWords(before, after);
    QCOMPARE(pieces, Pieces(script));
    // The pieces already equal the row's, so these two lines check the row as well: its script
    // must give back both of its texts.
    QCOMPARE(Join(pieces, TDiffPiece::Added), before);
    QCOMPARE(Join(pieces, TDiffPiece::Removed), after);
}

void TestWordDiff::veryDifferentTextsStillGiveBothBack()
{
    // Nothing in common and far more edits than the search follows: the texts
    // come back whole, the old one removed and the new one added.
    QStringList a, b;
    // The words a0 to a1199 face b0 to b1199, so before the shared ending only the blanks agree.
    for (int i = 0; i < 1200; ++i) {
        a << QStringLiteral("a%1").arg(i);
        b << QStringLiteral("b%1").arg(i);
    }
    const QString before = a.join(QLatin1Char(' ')) + QStringLiteral(" fine");
    const QString after = b.join(QLatin1Char(' ')) + QStringLiteral(" fine");
    const QList<TDiffPiece> pieces = DiffWords(before, after);
    // How the long middle is divided into pieces is left open; only the two rebuilt texts are
    // fixed.
    QCOMPARE(Join(pieces, TDiffPiece::Added), before);
    QCOMPARE(Join(pieces, TDiffPiece::Removed), after);
    // The shared ending must stay a piece of its own however much differs before it. The extra
    // parentheses keep the macro from taking the comma inside the braces as a separator of its
    // arguments.
    QCOMPARE(pieces.last(), (TDiffPiece{TDiffPiece::Same, QStringLiteral(" fine")}));
}

void TestWordDiff::spoken_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("spoken");
    // The added piece is "breve " with its blank, but the blank is set outside the bracket.
    QTest::newRow("added") << "Scrivi una poesia"
                           << "Scrivi una breve poesia"
                           << "Scrivi una [aggiunto: breve] poesia";
    // Neither changed piece holds a blank, yet the two marks are set apart by one.
    QTest::newRow("removed and added") << "Scrivi una poesia"
                                       << "Scrivi una canzone"
                                       << "Scrivi una [tolto: poesia] [aggiunto: canzone]";
    // A piece that is only a blank or a break would be lost in a sentence, so it is named, and
    // blanks set its mark apart from the words around it.
    QTest::newRow("line break said by name") << "uno due"
                                             << "uno\r\ndue"
                                             << "uno [tolto: spazio] [aggiunto: a capo] due";
}

void TestWordDiff::spoken()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, spoken);
    // The input comes from DiffWords, so a shift in where pieces begin and end shows up here too.
    QCOMPARE(SpokenDiff(DiffWords(before, after)), spoken);
}

QTEST_GUILESS_MAIN(TestWordDiff)
#include "tst_worddiff.moc"
