/*
 * Checks searching several archives at once and the bookkeeping around it, using real archive
 * files written to temporary folders. TQuickIndex::Build turns a file into an index,
 * SearchArchives ranks the cards of several indexes, and TQuickIndexCache keeps each index with
 * the stamp its file had, so that a changed file is noticed. ArchivesToRead works out from the
 * cache what is still to be read. Remembered copies influence the order of hits and are dropped
 * when the current index shows that they no longer fit. Remembered copies number cards from 1,
 * hits and recency from 0.
 */
#include "CardFixtures.h"
#include "search/AllArchivesIndex.h"

#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// The category is the same for each card, so only title and prompt can make a difference to a
// search or a fingerprint.
TCard Card(const QString &title, const QString &prompt)
{
    CardTexts texts;
    texts.title = title;
    texts.category = QStringLiteral("Varie");
    texts.prompt = prompt;
    return MakeCard(texts);
}

// "title@archive" of each hit, in order.
QStringList Hits(const TArchivesResult &result, const std::vector<std::shared_ptr<const TQuickIndex>> &indexes,
                 const QStringList &names)
{
    QStringList hits;
    for (const TQuickHit &hit : result.hits) {
        const QString words = indexes[std::size_t(hit.archive)]->CardWords(hit.card).join(QLatin1Char(' '));
        // The title is what precedes the first colon in the card's joined words. The index holds
        // it in small letters, so "Cena" in the first archive gives "cena@A".
        hits << words.section(QLatin1Char(':'), 0, 0) + QLatin1Char('@') + names.at(hit.archive);
    }
    return hits;
}

} // namespace

// QtTest calls ranksThenRecentThenArchives once for each row of its _data slot; the other slots
// run once. Each test has its own temporary folder.
class TestAllArchives : public QObject {
    Q_OBJECT
private slots:
    void ranksThenRecentThenArchives_data();
    void ranksThenRecentThenArchives();
    void narrowingFollowsEachArchive();
    void cacheFollowsTheFile();
    void whatWaitsToBeRead();
    void copiesOfEachArchive();
    void copiesOfCardsThatChangedAreForgotten();
};

void TestAllArchives::ranksThenRecentThenArchives_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<QPoint>>("recent"); // (archive, card) pairs, the latest first
    QTest::addColumn<QStringList>("hits");
    QTest::addColumn<QList<int>>("perRank");
    // Two cards have the word in the title and three only in the prompt, which gives the counts 2,
    // 0 and 3. Within a rank, archive order and then card order decide.
    QTest::newRow("no copies") << "cena" << QList<QPoint>()
                               << QStringList{"cena@A", "cena@B", "dolci@A", "pranzo@B", "zuppa@B"}
                               << QList<int>{2, 0, 3};
    // The pair (1, 1) is Pranzo in B. It passes Dolci of A, which has the same rank, but not the
    // two title hits.
    QTest::newRow("a copy comes first within its rank")
        << "cena" << QList<QPoint>{{1, 1}} << QStringList{"cena@A", "cena@B", "pranzo@B", "dolci@A", "zuppa@B"}
        << QList<int>{2, 0, 3};
    // Dolci was copied last, then Pranzo, then Cena of B. So cena@B passes the uncopied cena@A,
    // and dolci@A stays ahead of pranzo@B.
    QTest::newRow("the latest copy first")
        << "cena" << QList<QPoint>{{0, 1}, {1, 1}, {1, 0}}
        << QStringList{"cena@B", "cena@A", "dolci@A", "pranzo@B", "zuppa@B"} << QList<int>{2, 0, 3};
    // With an empty query all five cards fall into the first rank, so only the copy of Zuppa and
    // the archive order arrange them.
    QTest::newRow("nothing typed: every card, copies first")
        << "" << QList<QPoint>{{1, 2}} << QStringList{"zuppa@B", "cena@A", "dolci@A", "cena@B", "pranzo@B"}
        << QList<int>{5, 0, 0};
}

void TestAllArchives::ranksThenRecentThenArchives()
{
    QFETCH(QString, query);
    QFETCH(QList<QPoint>, recent);
    QFETCH(QStringList, hits);
    QFETCH(QList<int>, perRank);
    QTemporaryDir dir;
    WriteArchive(dir.filePath(QStringLiteral("A.gpt")),
                 {Card(QStringLiteral("Cena"), QStringLiteral("Una cena.")),
                  Card(QStringLiteral("Dolci"), QStringLiteral("Per la cena."))});
    WriteArchive(dir.filePath(QStringLiteral("B.gpt")), {Card(QStringLiteral("Cena"), QStringLiteral("Per due.")),
                                                         Card(QStringLiteral("Pranzo"), QStringLiteral("Non la cena.")),
                                                         Card(QStringLiteral("Zuppa"), QStringLiteral("Da cena."))});
    // An archive not read yet finds nothing and takes no place.
    const std::vector<std::shared_ptr<const TQuickIndex>> indexes = {
        TQuickIndex::Build(dir.filePath(QStringLiteral("A.gpt"))), nullptr,
        TQuickIndex::Build(dir.filePath(QStringLiteral("B.gpt")))};
    // One entry for each index, including the empty place in the middle.
    TCopyRecency recency(3);
    for (int i = 0; i < recent.size(); ++i) {
        // The rows call B archive 1, but it is at place 2 in the indexes because the unread
        // archive takes place 1.
        const int archive = recent.at(i).x() == 0 ? 0 : 2;
        // A lower number means a later copy. Inserting only when absent keeps the latest position
        // should a card be listed twice.
        if (!recency[std::size_t(archive)].contains(recent.at(i).y()))
            recency[std::size_t(archive)].insert(recent.at(i).y(), i);
    }
    const TArchivesResult result = SearchArchives(indexes, ParseQuickQuery(query), nullptr, recency);
    QCOMPARE(Hits(result, indexes, {QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("B")}), hits);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE((QList<int>{result.perRank[0], result.perRank[1], result.perRank[2]}), perRank);
    // Two cards of A and three of B were searched; the unread archive adds nothing.
    QCOMPARE(result.cards, 5);
}

void TestAllArchives::narrowingFollowsEachArchive()
{
    QTemporaryDir dir;
    WriteArchive(dir.filePath(QStringLiteral("A.gpt")), {Card(QStringLiteral("Cena"), QStringLiteral("x"))});
    WriteArchive(dir.filePath(QStringLiteral("B.gpt")), {Card(QStringLiteral("Cenone"), QStringLiteral("x")),
                                                         Card(QStringLiteral("Cenacolo"), QStringLiteral("x"))});
    std::vector<std::shared_ptr<const TQuickIndex>> indexes = {
        TQuickIndex::Build(dir.filePath(QStringLiteral("A.gpt"))),
        TQuickIndex::Build(dir.filePath(QStringLiteral("B.gpt")))};
    const TArchivesResult first = SearchArchives(indexes, ParseQuickQuery(QStringLiteral("cen")), nullptr, {});
    // Cena, Cenone and Cenacolo all begin with "cen".
    QCOMPARE(first.hits.size(), std::size_t(3));
    // The earlier result is passed in so that a longer query can start from its hits. Only Cenone,
    // card 0 of archive 1, still fits "ceno".
    const TArchivesResult narrowed = SearchArchives(indexes, ParseQuickQuery(QStringLiteral("ceno")), &first, {});
    QCOMPARE(narrowed.hits, (std::vector<TQuickHit>{{1, 0}}));
    // An archive read again since: its cards are all looked at again.
    WriteArchive(dir.filePath(QStringLiteral("A.gpt")), {Card(QStringLiteral("Cenone"), QStringLiteral("x"))});
    indexes[0] = TQuickIndex::Build(dir.filePath(QStringLiteral("A.gpt")));
    // The result passed in has no hit in archive 0, so narrowing it blindly would miss the new
    // Cenone there. The hit in B must still be found as well.
    const TArchivesResult again = SearchArchives(indexes, ParseQuickQuery(QStringLiteral("cenon")), &narrowed, {});
    QCOMPARE(again.hits, (std::vector<TQuickHit>{{0, 0}, {1, 0}}));
}

void TestAllArchives::cacheFollowsTheFile()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("A.gpt"));
    const QString b = dir.filePath(QStringLiteral("B.gpt"));
    WriteArchive(a, {Card(QStringLiteral("Uno"), QStringLiteral("x"))});
    WriteArchive(b, {Card(QStringLiteral("Due"), QStringLiteral("x"))});
    TQuickIndexCache cache;
    QVERIFY(!cache.Current(a));
    // The stamp is taken before the file is read. Should the file change in between, the index is
    // stored with the older stamp and counts as outdated, instead of passing for current with old
    // contents.
    const TFileStamp stamp = TFileStamp::Of(a);
    cache.Store(a, stamp, TQuickIndex::Build(a));
    cache.Store(b, TFileStamp::Of(b), TQuickIndex::Build(b));
    QVERIFY(cache.Current(a));
    QCOMPARE(cache.Current(a)->Count(), 1);
    // A change of size.
    WriteArchive(a,
                 {Card(QStringLiteral("Uno"), QStringLiteral("x")), Card(QStringLiteral("Tre"), QStringLiteral("x"))});
    // The second card makes the file larger, so its stamp no longer equals the stored one.
    QVERIFY(!cache.Current(a));
    // Until the new index is read, the last one still serves.
    QCOMPARE(cache.Latest(a)->Count(), 1);
    // A change of time alone, the size the same.
    cache.Store(a, TFileStamp::Of(a), TQuickIndex::Build(a));
    QVERIFY(cache.Current(a));
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The time is moved back by a minute, not forward: any difference must count, so a test for
    // "newer than" would not be enough. This is what happens when an older copy of a file is put
    // back.
    QVERIFY(file.setFileTime(TFileStamp::Of(a).modified.addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(!cache.Current(a));
    // A missing file has no index, and archives gone are let go.
    QFile::remove(b);
    QVERIFY(!cache.Current(b));
    // The entry of the deleted file still takes a place, although Current() no longer returns it.
    // Only KeepOnly() removes it.
    QCOMPARE(cache.Size(), 2);
    cache.KeepOnly({a});
    QCOMPARE(cache.Size(), 1);
}

// Sets up one archive for each case: one with a current index, one never read, one whose reading
// failed and one that does not exist. The results keep the order of the paths given.
void TestAllArchives::whatWaitsToBeRead()
{
    QTemporaryDir dir;
    const QString read = dir.filePath(QStringLiteral("Letto.gpt"));
    const QString fresh = dir.filePath(QStringLiteral("Nuovo.gpt"));
    const QString broken = dir.filePath(QStringLiteral("Rotto.gpt"));
    const QString gone = dir.filePath(QStringLiteral("Sparito.gpt"));
    for (const QString &path : {read, fresh, broken})
        WriteArchive(path, {Card(QStringLiteral("Uno"), QStringLiteral("x"))});
    TQuickIndexCache cache;
    cache.Store(read, TFileStamp::Of(read), TQuickIndex::Build(read));
    // The file itself is well formed; it counts as failed only through this entry, which holds the
    // stamp it had at the time. While the stamp stays the same, another try would be pointless.
    QHash<QString, TFileStamp> failed{{broken, TFileStamp::Of(broken)}};
    const QStringList paths{read, fresh, broken, gone};
    // With true as the last argument missing files are left out; with false they are listed.
    QCOMPARE(ArchivesToRead(paths, cache, failed, true), QStringList{fresh});
    // One archive alone is read even when missing, as it always was.
    QCOMPARE(ArchivesToRead(paths, cache, failed, false), (QStringList{fresh, gone}));
    // A failed file that changed is tried again; a read one that changed is read again.
    WriteArchive(broken, {});
    // Going from one card to none changes the size of both files. That outdates the stored index
    // of one and the failure noted for the other.
    WriteArchive(read, {});
    QCOMPARE(ArchivesToRead(paths, cache, failed, true), (QStringList{read, fresh, broken}));
}

void TestAllArchives::copiesOfEachArchive()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("A.gpt"));
    const QString b = dir.filePath(QStringLiteral("B.gpt"));
    WriteArchive(a,
                 {Card(QStringLiteral("Uno"), QStringLiteral("x")), Card(QStringLiteral("Due"), QStringLiteral("x"))});
    WriteArchive(b, {Card(QStringLiteral("Tre"), QStringLiteral("x"))});
    TPreferences preferences;
    // The latest copy comes first, and cards are numbered from 1.
    preferences.recentCopies = {{QStringLiteral("B.gpt"), 1},
                                {QStringLiteral("A.gpt"), 2},
                                {QStringLiteral("C.gpt"), 1},
                                {QStringLiteral("B.gpt"), 4},
                                {QStringLiteral("A.gpt"), 1}};
    // The result has one table per path, from the card number counted from 0 to the position in
    // the list. Card 2 of A at position 1 becomes {1, 1}. C.gpt is not among the paths and gets no
    // table, but its entry still uses up position 2, so the next one has 3.
    const TCopyRecency recency = RecencyOfCopies({a, b}, preferences.recentCopies);
    QCOMPARE(recency.size(), std::size_t(2));
    QCOMPARE(recency[0], (QHash<int, int>{{1, 1}, {0, 4}}));
    QCOMPARE(recency[1], (QHash<int, int>{{0, 0}, {3, 3}}));
    // Only an archive with a current index says where its end is.
    TQuickIndexCache cache;
    QVERIFY(!ForgetCopiesBeyondEnds(preferences, {a, b}, cache));
    cache.Store(b, TFileStamp::Of(b), TQuickIndex::Build(b));
    // B has a single card, so its copy of card 4 goes. A is kept whole because it has no index
    // here, and C.gpt because it is not among the paths. The return value tells whether the list
    // was changed.
    QVERIFY(ForgetCopiesBeyondEnds(preferences, {a, b}, cache));
    QCOMPARE(preferences.recentCopies, (QList<TCopiedCard>{{QStringLiteral("B.gpt"), 1},
                                                           {QStringLiteral("A.gpt"), 2},
                                                           {QStringLiteral("C.gpt"), 1},
                                                           {QStringLiteral("A.gpt"), 1}}));
}

// A remembered copy is checked against its card once per index of the
// archive: kept while its title and prompt are what was copied, forgotten
// once they changed (on this computer or another), and given a fingerprint
// when an older settings file had none.
void TestAllArchives::copiesOfCardsThatChangedAreForgotten()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("A.gpt"));
    const TCard one = Card(QStringLiteral("Uno"), QStringLiteral("primo"));
    const TCard two = Card(QStringLiteral("Due"), QStringLiteral("secondo"));
    const TCard three = Card(QStringLiteral("Tre"), QStringLiteral("terzo"));
    WriteArchive(a, {one, two, three});
    const QString aName = QStringLiteral("A.gpt");
    QVERIFY(CopiedCardFingerprint(one) != CopiedCardFingerprint(two));
    // The fingerprint depends on content alone: a card made anew from the same texts has the same
    // one.
    QCOMPARE(CopiedCardFingerprint(one), CopiedCardFingerprint(Card(QStringLiteral("Uno"), QStringLiteral("primo"))));

    TPreferences preferences;
    // Four cases: an entry that fits its card, one whose card now has other texts, one with no
    // fingerprint yet and one of an archive not being checked.
    preferences.recentCopies = {{aName, 1, CopiedCardFingerprint(one)},
                                {aName, 2, CopiedCardFingerprint(three)}, // card 3 was there once
                                {aName, 3, QString()},                    // from an older Lumetra.ini
                                {QStringLiteral("B.gpt"), 1, QStringLiteral("0000000000000000")}};
    TQuickIndexCache cache;
    // Carries from call to call which index each archive was last checked against, so the same
    // table has to be passed every time.
    QHash<QString, quint64> checked;
    // Without a current index nothing is read.
    QVERIFY(CheckCopiedCards(preferences.recentCopies, {a}, cache, checked).IsEmpty());
    cache.Store(a, TFileStamp::Of(a), TQuickIndex::Build(a));
    const TCopyCheck check = CheckCopiedCards(preferences.recentCopies, {a}, cache, checked);
    QCOMPARE(check.stale, (QList<TCopiedCard>{{aName, 2, QString()}}));
    QCOMPARE(check.fingerprinted.size(), 1);
    // Card 3 had no fingerprint to compare, so it takes that of the card found there now.
    QCOMPARE(check.fingerprinted.first().fingerprint, CopiedCardFingerprint(three));
    QVERIFY(ApplyCopyCheck(preferences, check));
    // The stale entry is removed and the others keep their order, which is why card 3 is now at
    // position 1.
    QCOMPARE(preferences.recentCopies.size(), 3);
    QCOMPARE(preferences.recentCopies.at(0).fingerprint, CopiedCardFingerprint(one));
    QCOMPARE(preferences.recentCopies.at(1).card, 3);
    QCOMPARE(preferences.recentCopies.at(1).fingerprint, CopiedCardFingerprint(three));
    QCOMPARE(preferences.recentCopies.at(2).archive, QStringLiteral("B.gpt"));
    // The same index is not read twice.
    QVERIFY(CheckCopiedCards(preferences.recentCopies, {a}, cache, checked).IsEmpty());

    // Another computer puts another card in place of card 1 and edits card 3's prompt.
    WriteArchive(a, {two, two, Card(QStringLiteral("Tre"), QStringLiteral("terzo, rivisto"))});
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Two writes in quick succession could end up with the same file time. Moving it on by five
    // seconds makes the stamp differ even if the size should not.
    QVERIFY(file.setFileTime(TFileStamp::Of(a).modified.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    // Without this the changed file would have no current index, and the check below would find
    // nothing to say.
    cache.Store(a, TFileStamp::Of(a), TQuickIndex::Build(a));
    const TCopyCheck changed = CheckCopiedCards(preferences.recentCopies, {a}, cache, checked);
    QCOMPARE(changed.stale, (QList<TCopiedCard>{{aName, 1, QString()}, {aName, 3, QString()}}));
    // Each remaining entry of A got its fingerprint in the first round, so there is none left to
    // fill in.
    QVERIFY(changed.fingerprinted.isEmpty());
    QVERIFY(ApplyCopyCheck(preferences, changed));
    QCOMPARE(preferences.recentCopies, (QList<TCopiedCard>{{QStringLiteral("B.gpt"), 1, QString()}}));
}

// Nothing here needs a window, so the tests run without a graphical application object.
QTEST_GUILESS_MAIN(TestAllArchives)
#include "tst_allarchives.moc"
