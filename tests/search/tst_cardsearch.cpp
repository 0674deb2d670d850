/*
 * Tests the criteria search from the bottom up: how many criteria count as given, whether a single
 * card matches them, and which result lines a whole archive yields. The table rows are judged
 * against the one card RecipeCard builds, so a change to its texts shifts many expected values. A
 * randomized test holds matching on stored bytes to the same rule written out on decoded text. The
 * last tests write real files and go through SearchCards, including empty, missing and unreadable
 * ones.
 */
#include "CardFixtures.h"
#include "search/CardSearch.h"
#include "search/ResultLines.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

namespace {

TCard RecipeCard()
{
    return MakeCard({QStringLiteral("Ricette per la cena"), QStringLiteral("Cucina italiana"),
                     QStringLiteral("Mario Rossi"), QStringLiteral("05/03/2024"), QStringLiteral("Prepara\r\n"),
                     QStringLiteral("Menu della settimana"), QStringLiteral("Provato \u00C8 piaciuto"),
                     QStringLiteral("No")});
}

// The other five criteria stay empty and are therefore ignored, so the title alone decides the
// result.
SearchCriteria ByTitle(const QString &text)
{
    SearchCriteria criteria;
    criteria.title = text;
    return criteria;
}

} // namespace

// Lets SearchCriteria travel through the data tables, whose cells are stored as QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SearchCriteria)

class TestCardSearch : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first, then runs its partner once for each row, so
    // the two names must stay in step.
    void countGivenCriteria_data();
    void countGivenCriteria();
    void cardMatchesCriteria_data();
    void cardMatchesCriteria();
    void matchingReadsTheStoredText();
    void matchingAgreesWithDecodedText();
    void searchListsMatchesInFileOrder();
    void searchOfAnEmptyOrMissingArchive();
    void searchOfAnUnreadableArchive();
};

// A criterion counts as given once it holds something besides blanks, and tabs and line ends are
// blanks too.
void TestCardSearch::countGivenCriteria_data()
{
    QTest::addColumn<SearchCriteria>("criteria");
    QTest::addColumn<int>("given");
    QTest::newRow("none") << SearchCriteria{} << 0;
    QTest::newRow("blanks only") << SearchCriteria{QStringLiteral("  "),
                                                   QStringLiteral("\t"),
                                                   QStringLiteral("\r\n"),
                                                   QString(),
                                                   QString(),
                                                   QString()}
                                 << 0;
    // Blanks around a letter do not make a criterion blank, and the empty fields between the first
    // and the last do not stop the count.
    QTest::newRow("two") << SearchCriteria{QStringLiteral(" a "), QString(), QString(), QString(), QString(),
                                           QStringLiteral("b")}
                         << 2;
    QTest::newRow("all six") << SearchCriteria{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                               QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}
                             << 6;
}

void TestCardSearch::countGivenCriteria()
{
    QFETCH(SearchCriteria, criteria);
    QFETCH(int, given);
    QCOMPARE(CountGivenCriteria(criteria), given);
}

// Given criteria must all hold, blank ones drop out, and a criterion is a substring of its field
// with A-Z folded.
void TestCardSearch::cardMatchesCriteria_data()
{
    QTest::addColumn<SearchCriteria>("criteria");
    QTest::addColumn<bool>("matches");

    QTest::newRow("no criterion") << SearchCriteria{} << true;
    QTest::newRow("ricett") << ByTitle(QStringLiteral("ricett")) << true;
    QTest::newRow("RICETT") << ByTitle(QStringLiteral("RICETT")) << true;
    QTest::newRow("end of the field") << ByTitle(QStringLiteral("CENA")) << true;
    // Starts inside "Ricette" and ends inside "cena": the match knows nothing of word limits.
    QTest::newRow("across words") << ByTitle(QStringLiteral("te per la c")) << true;
    QTest::newRow("not there") << ByTitle(QStringLiteral("pranzo")) << false;
    // The first 19 characters equal the whole title, then the criterion goes on. The comparison
    // must stop at the end of the field and not run into what follows it.
    QTest::newRow("longer than the field") << ByTitle(QStringLiteral("Ricette per la cena e il pranzo")) << false;
    QTest::newRow("blank-only criterion ignored") << ByTitle(QStringLiteral("   \t")) << true;
    QTest::newRow("blanks inside are searched") << ByTitle(QStringLiteral("per  la")) << false;
    // Only a criterion made wholly of blanks is ignored. Blanks at the edge of another are
    // searched as typed, so " ricette" fails at the start of the title and "cena " at its end,
    // while "per " below is found.
    QTest::newRow("leading blank is searched") << ByTitle(QStringLiteral(" ricette")) << false;
    QTest::newRow("trailing blank is searched") << ByTitle(QStringLiteral("cena ")) << false;
    QTest::newRow("blank between words") << ByTitle(QStringLiteral("per ")) << true;

    // Folding covers A-Z and nothing else: "PIACIUTO" finds "piaciuto", but the accented letter
    // must agree in case.
    SearchCriteria notes;
    notes.notes = QStringLiteral("\u00E8 piaciuto");
    QTest::newRow("\u00E8 does not find \u00C8") << notes << false;
    notes.notes = QStringLiteral("\u00C8 PIACIUTO");
    QTest::newRow("\u00C8 finds \u00C8") << notes << true;

    // Adding a value to a row copies it, so the same variable can be changed between rows without
    // touching those already made.
    SearchCriteria both = ByTitle(QStringLiteral("ricette"));
    both.creator = QStringLiteral("rossi");
    QTest::newRow("title and creator") << both << true;
    both.creator = QStringLiteral("Bianchi");
    QTest::newRow("title but not creator") << both << false;
    both.creator = QStringLiteral("  ");
    QTest::newRow("blank creator ignored") << both << true;

    // Dates are compared as plain text. "31/02" is no real date, yet it is an ordinary criterion
    // that simply does not occur in "05/03/2024".
    SearchCriteria date;
    date.date = QStringLiteral("/2024");
    QTest::newRow("/2024") << date << true;
    date.date = QStringLiteral("/03/");
    QTest::newRow("/03/") << date << true;
    date.date = QStringLiteral("31/02");
    QTest::newRow("31/02 not in this date") << date << false;
    date.date = QStringLiteral("2023");
    QTest::newRow("2023") << date << false;

    // The order is title, category, creator, date, purpose, notes. There is no criterion for the
    // prompt.
    SearchCriteria every{QStringLiteral("la"),   QStringLiteral("italiana"), QStringLiteral("mario"),
                         QStringLiteral("2024"), QStringLiteral("menu"),     QStringLiteral("provato")};
    QTest::newRow("all six fields") << every << true;
    every.purpose = QStringLiteral("prepara"); // only the prompt text holds it, and that is not searched
    QTest::newRow("the prompt text is not searched") << every << false;

    // "Ricette" alone would match; the one character that is not in the title must make the whole
    // criterion fail.
    QTest::newRow("a character no field can hold") << ByTitle(QStringLiteral("Ricette\u03A9")) << false;
    QTest::newRow("a character the code page lacks is not its substitute")
        << ByTitle(QStringLiteral("\u03A9")) << false;
}

void TestCardSearch::cardMatchesCriteria()
{
    QFETCH(SearchCriteria, criteria);
    QFETCH(bool, matches);
    QCOMPARE(CardMatchesCriteria(RecipeCard(), criteria), matches);
}

// Works on the raw bytes of the card, since these cases cannot be made through MakeCard's texts
// alone.
void TestCardSearch::matchingReadsTheStoredText()
{
    // A date field written without any zero byte holds 11 characters.
    TCard card = RecipeCard();
    // The eleven characters fill the field to its last byte, so its width and not a zero has to
    // end the text.
    std::memcpy(card.date, "31/02/20245", 11);
    SearchCriteria date;
    date.date = QStringLiteral("31/02");
    QVERIFY(CardMatchesCriteria(card, date));
    // "20245" is characters 7 to 11, so this fails if the last byte is taken for a terminator.
    date.date = QStringLiteral("20245");
    QVERIFY(CardMatchesCriteria(card, date));

    // Bytes behind the terminator are not part of the field.
    std::memcpy(card.category + std::strlen(card.category) + 1, "Segreto", 8);
    // The 8 bytes copied are "Segreto" and its own zero, laid at offset 16 behind the 15
    // characters of "Cucina italiana" and their zero. A search over the full width would find
    // them.
    SearchCriteria category;
    category.category = QStringLiteral("segreto");
    QVERIFY(!CardMatchesCriteria(card, category));

    // A character the code page lacks is kept and found; the digits of its
    // reference are not.
    const TCard kept = MakeListedCard(QStringLiteral("Costo in \u03A9 e \U0001F680"));
    QVERIFY(CardMatchesCriteria(kept, ByTitle(QStringLiteral("in \u03A9"))));
    QVERIFY(CardMatchesCriteria(kept, ByTitle(QStringLiteral("\U0001F680"))));
    // The omega must not have been turned into a question mark on its way into the card.
    QVERIFY(!CardMatchesCriteria(kept, ByTitle(QStringLiteral("in ?"))));
    QVERIFY(!CardMatchesCriteria(kept, ByTitle(QStringLiteral("937"))));
    QVERIFY(!CardMatchesCriteria(kept, ByTitle(QStringLiteral("\u03C9")))); // only A-Z fold here
}

void TestCardSearch::matchingAgreesWithDecodedText()
{
    // The search works on the stored bytes; it must give what the rule says
    // about the decoded text: A-Z folded on both sides, then a substring.
    // Beyond the code page too, with what references are made of.
    const QString alphabet = QStringLiteral("aAbBeE \u00E8\u00C8\u20AC\u0081\u0160\u0161zZ?\u0416\u0436&#;138");
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    QRandomGenerator random(11);
    // bounded() excludes its upper limit, hence the + 1: lengths run from 0 to maxLength, empty
    // text included.
    const auto text = [&](int maxLength) {
        QString result;
        const int length = random.bounded(maxLength + 1);
        for (int i = 0; i < length; ++i)
            result += alphabet.at(random.bounded(int(alphabet.size())));
        return result;
    };
    // Fields of up to 12 characters from a small alphabet against criteria of at most 3 give both
    // matches and misses. About half the rounds have no notes criterion, which leaves the title to
    // decide.
    for (int i = 0; i < 4000; ++i) {
        CardTexts texts;
        texts.title = text(12);
        texts.notes = text(12);
        const TCard card = MakeCard(texts);
        SearchCriteria criteria;
        criteria.title = text(3);
        criteria.notes = random.bounded(2) ? text(2) : QString();
        // The rule in its plainest form: a blank criterion holds for any field, otherwise both
        // sides are folded and one is looked for in the other.
        const auto holds = [](const QString &field, const QString &criterion) {
            return IsBlankLow(criterion) || AsciiLower(field).contains(AsciiLower(criterion));
        };
        // Starts from the decoded card and not from texts, so that both sides judge what was
        // really stored.
        const bool expected =
            holds(DecodeField(card.title), criteria.title) && holds(DecodeField(card.notes), criteria.notes);
        if (CardMatchesCriteria(card, criteria) != expected)
            QFAIL(qPrintable(QStringLiteral("field \"%1\", criterion \"%2\"").arg(texts.title, criteria.title)));
    }
}

// The archive has "Zuppa" before "Ricette", so a list sorted by title would fail here. Without
// criteria all three cards are listed.
void TestCardSearch::searchListsMatchesInFileOrder()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Ricette.gpt"));
    const TCard zuppa = MakeListedCard(QStringLiteral("Zuppa di ricette"), QStringLiteral("Cucina"));
    const TCard viaggi = MakeListedCard(QStringLiteral("Viaggi"), QStringLiteral("Tempo libero"));
    const TCard ricette = RecipeCard();
    WriteArchive(path, {zuppa, viaggi, ricette});
    QCOMPARE(SearchCards(path, ByTitle(QStringLiteral("RICETT"))).Lines(),
             QStringList({FormatResultLine(zuppa), FormatResultLine(ricette)}));
    QCOMPARE(SearchCards(path, SearchCriteria{}).Lines(),
             QStringList({FormatResultLine(zuppa), FormatResultLine(viaggi), FormatResultLine(ricette)}));
    QCOMPARE(SearchCards(path, ByTitle(QStringLiteral("nulla"))).Count(), 0);

    // A trailing piece shorter than a card is not a card.
    QByteArray bytes = ReadBytes(path);
    // Fewer bytes than a card needs, added after three whole cards; the count must stay at 3.
    bytes.append(QByteArray(100, 'R'));
    WriteBytes(path, bytes);
    QCOMPARE(SearchCards(path, SearchCriteria{}).Count(), 3);
}

// An empty file is a valid archive of no cards, while a missing one raises.
void TestCardSearch::searchOfAnEmptyOrMissingArchive()
{
    TTestFolder folder;
    const QString empty = folder.Path(QStringLiteral("Vuoto.gpt"));
    WriteBytes(empty, QByteArray());
    QCOMPARE(SearchCards(empty, SearchCriteria{}).Count(), 0);
    // A missing archive, perhaps deleted on another computer, is said to be gone and never made again.
    const QString missing = folder.Path(QStringLiteral("Nuovo.gpt"));
    // Caught by hand because the error code matters as well as the type. The QFAIL is reached only
    // when SearchCards returns normally.
    try {
        SearchCards(missing, SearchCriteria{});
        QFAIL("a missing archive was searched as an empty one");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), ENOENT);
    }
    QVERIFY(!QFileInfo::exists(missing));
}

// A folder under an archive's name and an overlong name must both raise, unlike the empty file,
// which gives an empty list. The code of the error is left open here.
void TestCardSearch::searchOfAnUnreadableArchive()
{
    TTestFolder folder;
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("Cartella.gpt")));
    QVERIFY_THROWS_EXCEPTION(EInOutError, SearchCards(folder.Path(QStringLiteral("Cartella.gpt")), SearchCriteria{}));
    const QString tooLong = folder.Path(QString(260, QLatin1Char('a')));
    QVERIFY_THROWS_EXCEPTION(EInOutError, SearchCards(tooLong, SearchCriteria{}));
}

// Runs the tests under a QCoreApplication, without a display. The .moc include below it is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCardSearch)
#include "tst_cardsearch.moc"
