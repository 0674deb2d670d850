#include "base/Parallel.h"

#include <QTest>

#include <atomic>
#include <stdexcept>
#include <vector>

class TestParallel : public QObject {
    Q_OBJECT
private slots:
    void everyPartRunsOnce_data();
    void everyPartRunsOnce();
    void aFailureIsRaisedOnceAllHaveEnded();
    void partsWithinPartsNeverWaitForABusyPool();
    void fewItemsTakeOnePart();
};

void TestParallel::everyPartRunsOnce_data()
{
    QTest::addColumn<int>("parts");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("more than the processors") << 9;
}

void TestParallel::everyPartRunsOnce()
{
    QFETCH(int, parts);
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
    RunInParts(parts, [&](int part) { ++runs[std::size_t(part)]; });
    for (const auto &count : runs)
        QCOMPARE(count.load(), 1);
}

void TestParallel::aFailureIsRaisedOnceAllHaveEnded()
{
    // Parts 1 and 3 fail; the others still run to their end, and the lowest
    // failing part's error is the one raised.
    std::atomic<int> ended{0};
    QString raised;
    try {
        RunInParts(4, [&](int part) {
            if (part == 1 || part == 3)
                throw std::runtime_error(part == 1 ? "uno" : "tre");
            QTest::qSleep(20);
            ++ended;
        });
    } catch (const std::runtime_error &error) {
        raised = QString::fromLatin1(error.what());
    }
    QCOMPARE(raised, QStringLiteral("uno"));
    QCOMPARE(ended.load(), 2);
}

void TestParallel::partsWithinPartsNeverWaitForABusyPool()
{
    // Every part shares out its own work again, three levels deep: far more
    // parts wait than the pool has threads, and each caller runs the parts
    // no thread took up itself instead of waiting for them.
    std::atomic<int> leaves{0};
    RunInParts(4, [&](int) { RunInParts(4, [&](int) { RunInParts(4, [&](int) { ++leaves; }); }); });
    QCOMPARE(leaves.load(), 64);
}

void TestParallel::fewItemsTakeOnePart()
{
    QCOMPARE(PartsFor(10, 1024), 1);
    QVERIFY(PartsFor(5000, 1024) >= 1);
}

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
