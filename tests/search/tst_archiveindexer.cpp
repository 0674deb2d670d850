#include "CardFixtures.h"
#include "search/ArchiveIndexer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TCard Card(const QString &title)
{
    CardTexts texts;
    texts.title = title;
    texts.prompt = QStringLiteral("Un prompt.");
    return MakeCard(texts);
}

// One change to the folder: "A.gpt=3" writes an archive of three cards (in
// place of a folder of that name too), "A.gpt/" makes a folder where an
// archive is expected, "+A.gpt" appends a card, "-A.gpt" deletes the archive.
void Apply(const QString &folder, const QString &step)
{
    if (step.startsWith(QLatin1Char('+'))) {
        // Appended as another program appends, the cards before left in place
        // for a reading under way.
        const TCard added = Card(QStringLiteral("Nuova"));
        QFile file(folder + step.mid(1));
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(reinterpret_cast<const char *>(&added), kCardSize), qint64(kCardSize));
    } else if (step.startsWith(QLatin1Char('-'))) {
        QFile::remove(folder + step.mid(1));
    } else if (step.endsWith(QLatin1Char('/'))) {
        QDir(folder).mkdir(step.chopped(1));
    } else {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        QDir(folder + name).removeRecursively();
        QList<TCard> cards;
        for (int i = 1; i <= step.section(QLatin1Char('='), 1).toInt(); ++i)
            cards << Card(name + QString::number(i));
        WriteArchive(folder + name, cards);
    }
}

QStringList Names(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// What the indexer said, by kind: the archives it began to read, and how far
// it was each time that changed.
struct TIndexerLog {
    QStringList reads;
    QStringList progress;
    QStringList failed;

    explicit TIndexerLog(TArchiveIndexer &indexer)
    {
        QObject::connect(&indexer, &TArchiveIndexer::readingStarted,
                         [this](const QString &path) { reads << QFileInfo(path).fileName(); });
        QObject::connect(&indexer, &TArchiveIndexer::archiveFailed,
                         [this](const QString &path) { failed << QFileInfo(path).fileName(); });
        QObject::connect(&indexer, &TArchiveIndexer::progress, [this](int done, int batch) {
            const QString step = QStringLiteral("%1/%2").arg(done).arg(batch);
            if (progress.value(progress.size() - 1) != step)
                progress << step;
        });
    }
};

} // namespace

class TestArchiveIndexer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keepsTheIndexesAsTheFilesAre_data();
    void keepsTheIndexesAsTheFilesAre();
    void destroyedWhileReadingStopsTheReading();
};

void TestArchiveIndexer::init()
{
    TQuickIndexCache::Shared().Clear();
}

void TestArchiveIndexer::keepsTheIndexesAsTheFilesAre_data()
{
    QTest::addColumn<bool>("every");              // every archive of the folder, or the first of files alone
    QTest::addColumn<QStringList>("files");       // steps that make the folder; the first is the own archive
    QTest::addColumn<QString>("meanwhile");       // "reading X: step" or "read X: step", as X begins or ends
    QTest::addColumn<QStringList>("reads");       // the archives read, in turn
    QTest::addColumn<QStringList>("progress");    // done/batch as it changed
    QTest::addColumn<QStringList>("failed");      // the archives that could not be read
    QTest::addColumn<QStringList>("archives");    // the scope once it is all read
    QTest::addColumn<QString>("afterwards");      // a step taken then
    QTest::addColumn<QStringList>("rereads");     // the archives read again after it
    QTest::addColumn<QStringList>("failedAfter"); // the archives still waiting for a change
    QTest::addColumn<QStringList>("cards");       // the cards of each last index read at the end, "-" for none

    // A name that makes the path longer than an archive's path may be.
    const QString tooLong = QString(240, QLatin1Char('l')) + QStringLiteral(".gpt");

    QTest::newRow("several archives, counted as they are read")
        << true << QStringList{"A.gpt=3", "B.gpt=2", "C.gpt=0"} << QString() << QStringList{"A.gpt", "B.gpt", "C.gpt"}
        << QStringList{"0/3", "1/3", "2/3", "0/0"} << QStringList() << QStringList{"A.gpt", "B.gpt", "C.gpt"}
        << "+B.gpt" << QStringList{"B.gpt"} << QStringList() << QStringList{"A.gpt=3", "B.gpt=3", "C.gpt=0"};
    QTest::newRow("one archive alone") << false << QStringList{"B.gpt=2", "A.gpt=1"} << QString()
                                       << QStringList{"B.gpt"} << QStringList{"0/1", "0/0"} << QStringList()
                                       << QStringList{"B.gpt"} << "+A.gpt" << QStringList() << QStringList()
                                       << QStringList{"B.gpt=2", "A.gpt=-"};
    QTest::newRow("a folder in place of the archive waits until it changes")
        << false << QStringList{"D.gpt/"} << QString() << QStringList{"D.gpt"} << QStringList{"0/1", "0/0"}
        << QStringList{"D.gpt"} << QStringList{"D.gpt"} << "D.gpt=3" << QStringList{"D.gpt"} << QStringList()
        << QStringList{"D.gpt=3"};
    QTest::newRow("an unreadable archive among others is tried again once changed")
        << true << QStringList{"A.gpt=1", tooLong + "=1"} << QString() << QStringList{"A.gpt", tooLong}
        << QStringList{"0/2", "1/2", "0/0"} << QStringList{tooLong} << QStringList{"A.gpt", tooLong} << "+" + tooLong
        << QStringList{tooLong} << QStringList{tooLong} << QStringList{"A.gpt=1", tooLong + "=-"};
    QTest::newRow("changed while being read, read again")
        << true << QStringList{"A.gpt=2", "B.gpt=1"} << "reading A.gpt: +A.gpt"
        << QStringList{"A.gpt", "A.gpt", "B.gpt"} << QStringList{"0/2", "1/3", "2/3", "0/0"} << QStringList()
        << QStringList{"A.gpt", "B.gpt"} << QString() << QStringList() << QStringList()
        << QStringList{"A.gpt=3", "B.gpt=1"};
    QTest::newRow("deleted while waiting its turn, not made again")
        << true << QStringList{"A.gpt=1", "B.gpt=1", "C.gpt=1"} << "read B.gpt: -C.gpt" << QStringList{"A.gpt", "B.gpt"}
        << QStringList{"0/3", "1/3", "0/0"} << QStringList() << QStringList{"A.gpt", "B.gpt"} << QString()
        << QStringList() << QStringList() << QStringList{"A.gpt=1", "B.gpt=1", "C.gpt=-"};
    QTest::newRow("deleted once read, its index let go")
        << true << QStringList{"A.gpt=1", "B.gpt=2"} << QString() << QStringList{"A.gpt", "B.gpt"}
        << QStringList{"0/2", "1/2", "0/0"} << QStringList() << QStringList{"A.gpt", "B.gpt"} << "-B.gpt"
        << QStringList() << QStringList() << QStringList{"A.gpt=1", "B.gpt=-"};
    QTest::newRow("the own archive's index kept when it leaves the folder")
        << true << QStringList{"A.gpt=1", "B.gpt=2"} << QString() << QStringList{"A.gpt", "B.gpt"}
        << QStringList{"0/2", "1/2", "0/0"} << QStringList() << QStringList{"A.gpt", "B.gpt"} << "-A.gpt"
        << QStringList() << QStringList() << QStringList{"A.gpt=1", "B.gpt=2"};
}

void TestArchiveIndexer::keepsTheIndexesAsTheFilesAre()
{
    QFETCH(bool, every);
    QFETCH(QStringList, files);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, reads);
    QFETCH(QStringList, progress);
    QFETCH(QStringList, failed);
    QFETCH(QStringList, archives);
    QFETCH(QString, afterwards);
    QFETCH(QStringList, rereads);
    QFETCH(QStringList, failedAfter);
    QFETCH(QStringList, cards);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    for (const QString &step : files)
        Apply(folder, step);
    const QString own = folder + files.first().section(QLatin1Char('='), 0, 0).remove(QLatin1Char('/'));

    TArchiveIndexer indexer;
    TIndexerLog log(indexer);
    // Taken once, as the archive begins to be read, or as its index is in
    // place, before the next one is chosen.
    const QString when = meanwhile.section(QStringLiteral(": "), 0, 0);
    const QString meanwhileStep = meanwhile.section(QStringLiteral(": "), 1);
    bool stepTaken = meanwhile.isEmpty();
    const auto takeStep = [&](const QString &path) {
        if (!stepTaken && QFileInfo(path).fileName() == when.section(QLatin1Char(' '), 1)) {
            Apply(folder, meanwhileStep);
            stepTaken = true;
        }
    };
    if (when.startsWith(QLatin1String("reading ")))
        connect(&indexer, &TArchiveIndexer::readingStarted, this, takeStep);
    else
        connect(&indexer, &TArchiveIndexer::indexReady, this, takeStep);
    indexer.SetScope(folder, own, every);
    QVERIFY(log.reads.isEmpty());
    indexer.Start();
    QTRY_VERIFY_WITH_TIMEOUT(!indexer.IsLoading() && indexer.Batch() == 0, 20000);
    QCOMPARE(log.reads, reads);
    QCOMPARE(log.progress, progress);
    QCOMPARE(log.failed, failed);
    for (const QString &name : failed)
        QVERIFY(indexer.HasFailed(folder + name));

    // Nothing changed: nothing is read again, what failed included.
    indexer.Check();
    QVERIFY(!indexer.IsLoading());
    QCOMPARE(Names(indexer.Archives()), archives);
    QCOMPARE(log.reads, reads);

    log.reads.clear();
    if (!afterwards.isEmpty())
        Apply(folder, afterwards);
    indexer.Check();
    QTRY_VERIFY_WITH_TIMEOUT(!indexer.IsLoading() && indexer.Batch() == 0, 20000);
    QCOMPARE(log.reads, rereads);
    QStringList stillFailed;
    for (const QString &name : Names(indexer.Archives())) {
        if (indexer.HasFailed(folder + name))
            stillFailed << name;
    }
    QCOMPARE(stillFailed, failedAfter);
    QStringList counts;
    for (const QString &expected : cards) {
        const QString name = expected.section(QLatin1Char('='), 0, 0);
        const auto index = TQuickIndexCache::Shared().Latest(folder + name);
        counts << name + QLatin1Char('=') + (index ? QString::number(index->Count()) : QStringLiteral("-"));
    }
    QCOMPARE(counts, cards);
    // An archive deleted is never made again by looking for it.
    for (const QString &step : QStringList{meanwhileStep, afterwards}) {
        if (step.startsWith(QLatin1Char('-')))
            QVERIFY(!QFileInfo::exists(folder + step.mid(1)));
    }
}

void TestArchiveIndexer::destroyedWhileReadingStopsTheReading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Grande.gpt"));
    QList<TCard> cards;
    for (int i = 0; i < 1000; ++i)
        cards << Card(QStringLiteral("Scheda %1").arg(i));
    WriteArchive(path, cards);
    bool told = false;
    {
        TArchiveIndexer indexer;
        connect(&indexer, &TArchiveIndexer::indexReady, this, [&told] { told = true; });
        indexer.SetScope(dir.path() + QLatin1Char('/'), QString(), true);
        indexer.Start();
        QVERIFY(indexer.IsLoading());
    }
    // The reading ended with its indexer: nothing arrives after it.
    QCoreApplication::processEvents();
    QVERIFY(!told);
    QVERIFY(!TQuickIndexCache::Shared().Latest(path));
}

QTEST_GUILESS_MAIN(TestArchiveIndexer)
#include "tst_archiveindexer.moc"
