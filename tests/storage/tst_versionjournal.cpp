#include "CardFixtures.h"
#include "storage/ArchiveFile.h"
#include "storage/FileLock.h"
#include "storage/VersionJournal.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace VJ = VersionJournal;

// The journal of replaced cards: what a writer keeps and cuts, what a reader
// takes and skips, and the computer's id.
class TestVersionJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void entriesComeBackAsWritten();
    void journalOfAnotherWriterIsRead();
    void damagedTailIsCutBeforeTheNextEntry_data();
    void damagedTailIsCutBeforeTheNextEntry();
    void damagedEntryInsideIsSkippedNotCut();
    void refusals_data();
    void refusals();
    void crcOfTheCheckString();
    void machineIdIsStableAndNeverZero();
    void replaceKeepsWhatItReplaces_data();
    void replaceKeepsWhatItReplaces();
    void readCardTakesOneCardsEntries();
    void retention_data();
    void retention();
    void compactionKeepsTheEntriesRetentionKeeps();
    void compactionStoppedLeavesTheOldJournal();
    void appendAfterACompactionReachesTheNewJournal();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

namespace {

TJournalEntry Entry(int card, const QString &title, qint64 at, quint64 machine)
{
    TJournalEntry entry;
    entry.card = card;
    entry.savedAtMs = at;
    entry.machineId = machine;
    entry.replaced = MakeListedCard(title, QStringLiteral("Categoria"), QStringLiteral("Scopo"));
    return entry;
}

QStringList Titles(const QList<TJournalEntry> &entries)
{
    QStringList titles;
    for (const TJournalEntry &entry : entries)
        titles << DecodeField(entry.replaced.title);
    return titles;
}

} // namespace

void TestVersionJournal::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Prompt.journal"));
    QFile::remove(m_path);
    QDir(m_path).removeRecursively();
    QFile::remove(m_dir.filePath(QStringLiteral("Prompt.gpt")));
}

void TestVersionJournal::entriesComeBackAsWritten()
{
    const QList<TJournalEntry> written = {Entry(3, QStringLiteral("Uno"), 1766049660000, 7),
                                          Entry(1, QStringLiteral("Due"), 1766049720123, 0xFFFFFFFFFFFFFFFFull),
                                          Entry(3, QStringLiteral("Tre \u00E8"), -5, 7)};
    for (const TJournalEntry &entry : written)
        VJ::Append(m_path, entry);

    QCOMPARE(QFileInfo(m_path).size(), qint64(VJ::kHeaderSize + 3 * VJ::kEntrySize));
    const QList<TJournalEntry> read = VJ::Read(m_path);
    QCOMPARE(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].card, written[i].card);
        QCOMPARE(read[i].savedAtMs, written[i].savedAtMs);
        QCOMPARE(read[i].machineId, written[i].machineId);
        // The record exactly as stored, the bytes behind the terminators too.
        QCOMPARE(std::memcmp(&read[i].replaced, &written[i].replaced, sizeof(TCard)), 0);
    }
    QVERIFY(VJ::Read(m_dir.filePath(QStringLiteral("none.journal"))).isEmpty());
}

// Written byte by byte by a separate program from the layout alone: the
// layout, not only this writer, is what other computers' journals follow.
void TestVersionJournal::journalOfAnotherWriterIsRead()
{
    const QList<TJournalEntry> entries =
        VJ::Read(QStringLiteral(LUMETRA_FIXTURES) + QStringLiteral("/journal/two-entries.journal"));
    QCOMPARE(Titles(entries), (QStringList{"Codice Python spiegato", QString::fromUtf8("Versione \U0001F680")}));
    QCOMPARE(entries[0].card, 3);
    QCOMPARE(entries[0].savedAtMs, qint64(1766049660000));
    QCOMPARE(entries[0].machineId, quint64(7));
    QCOMPARE(entries[1].savedAtMs, qint64(1766049720000));
    QCOMPARE(entries[1].machineId, quint64(9));
}

void TestVersionJournal::damagedTailIsCutBeforeTheNextEntry_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("entriesBefore"); // whole, valid entries written before the tail

    const QByteArray entry = VJ::EncodeEntry(Entry(9, QStringLiteral("Rotta"), 1, 1));
    QByteArray flipped = entry;
    flipped[flipped.size() - 10] = char(flipped.at(flipped.size() - 10) ^ 0x01);

    QTest::newRow("nothing to cut") << QByteArray() << 2;
    QTest::newRow("half an entry") << entry.left(VJ::kEntrySize / 2) << 2;
    QTest::newRow("all but the CRC") << entry.left(VJ::kEntrySize - 4) << 2;
    QTest::newRow("a whole entry of zeros") << QByteArray(VJ::kEntrySize, '\0') << 2;
    QTest::newRow("zeros and a piece") << QByteArray(VJ::kEntrySize + 100, '\0') << 2;
    QTest::newRow("a flipped byte in the last entry") << flipped << 2;
    QTest::newRow("an empty journal, zeros after its header") << QByteArray(VJ::kEntrySize, '\0') << 0;
}

// A crash can leave a torn entry or the zeros a file system fills in; the
// next writer cuts them, so its entry is not lost behind them.
void TestVersionJournal::damagedTailIsCutBeforeTheNextEntry()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, entriesBefore);

    QByteArray bytes = VJ::Header();
    for (int i = 1; i <= entriesBefore; ++i)
        bytes += VJ::EncodeEntry(Entry(i, QStringLiteral("Versione %1").arg(i), i, 1));
    WriteBytes(m_path, bytes + tail);
    QCOMPARE(VJ::ValidLength(bytes + tail), qint64(bytes.size()));

    VJ::Append(m_path, Entry(5, QStringLiteral("Nuova"), 99, 2));

    QStringList expected;
    for (int i = 1; i <= entriesBefore; ++i)
        expected << QStringLiteral("Versione %1").arg(i);
    expected << QStringLiteral("Nuova");
    QCOMPARE(Titles(VJ::Read(m_path)), expected);
    QCOMPARE(QFileInfo(m_path).size(), qint64(bytes.size() + VJ::kEntrySize));
}

void TestVersionJournal::damagedEntryInsideIsSkippedNotCut()
{
    for (int i = 1; i <= 3; ++i)
        VJ::Append(m_path, Entry(i, QStringLiteral("Versione %1").arg(i), i, 1));
    QByteArray bytes = ReadBytes(m_path);
    bytes[VJ::kHeaderSize + VJ::kEntrySize + 30] = 'X'; // inside the second entry's record
    WriteBytes(m_path, bytes);

    QCOMPARE(Titles(VJ::Read(m_path)), (QStringList{"Versione 1", "Versione 3"}));
    VJ::Append(m_path, Entry(4, QStringLiteral("Versione 4"), 4, 1));
    // Only a tail is cut: the damaged entry stays, for whoever looks at the file.
    QCOMPARE(ReadBytes(m_path).left(bytes.size()), bytes);
    QCOMPARE(Titles(VJ::Read(m_path)), (QStringList{"Versione 1", "Versione 3", "Versione 4"}));
}

void TestVersionJournal::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a text file in the journal's place") << "text";
    QTest::newRow("a piece of something else, shorter than a header") << "short";
    QTest::newRow("a folder in the journal's place") << "folder";
    QTest::newRow("a folder that is not there") << "missing folder";
    QTest::newRow("a full disk") << "full";
}

// Whatever lies in the journal's place that is no journal is left as it was,
// and the failure is raised for the caller to report.
void TestVersionJournal::refusals()
{
    QFETCH(QString, kind);
    QString path = m_path;
    QByteArray before;
    if (kind == QLatin1String("text"))
        before = "root:x:0:0:root:/root:/bin/bash\n";
    else if (kind == QLatin1String("short"))
        before = "LMJ0";
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("missing folder"))
        path = m_dir.filePath(QStringLiteral("nessuna/Prompt.journal"));
    else
        path = QStringLiteral("/dev/full");
    if (!before.isEmpty())
        WriteBytes(path, before);

    QVERIFY_THROWS_EXCEPTION(EInOutError, VJ::Append(path, Entry(1, QStringLiteral("Uno"), 1, 1)));
    if (!before.isEmpty())
        QCOMPARE(ReadBytes(path), before);
    QVERIFY(VJ::Parse(before).isEmpty());
}

void TestVersionJournal::crcOfTheCheckString()
{
    QCOMPARE(VJ::Crc32("123456789", 9), quint32(0xCBF43926u));
    QCOMPARE(VJ::Crc32("", 0), quint32(0));
}

void TestVersionJournal::machineIdIsStableAndNeverZero()
{
    const quint64 id = VJ::MachineId();
    QVERIFY(id != 0);
    QCOMPARE(VJ::MachineId(), id);
    VJ::SetMachineIdForTests(42);
    QCOMPARE(VJ::MachineId(), quint64(42));
    VJ::SetMachineIdForTests(std::nullopt);
    QCOMPARE(VJ::MachineId(), id);
}

void TestVersionJournal::replaceKeepsWhatItReplaces_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("journalled"); // the titles of the entries, in order
    QTest::addColumn<QString>("stored");         // card 2's title afterwards
    QTest::addColumn<bool>("written");           // by the last replace
    QTest::addColumn<bool>("journalRefused");
    QTest::addColumn<bool>("raised");

    QTest::newRow("two saves in one run")
        << "twice" << QStringList{"Due", "Due bis"} << "Due ter" << true << false << false;
    QTest::newRow("same texts") << "same" << QStringList() << "Due" << false << false << false;
    QTest::newRow("same texts, other bytes behind them")
        << "leftovers" << QStringList() << "Due" << true << false << false;
    QTest::newRow("another program changed the card meanwhile")
        << "changed" << QStringList{"Altrui"} << "Mia" << true << false << false;
    QTest::newRow("a card behind the last replaces nothing")
        << "behind" << QStringList() << "Due" << true << false << false;
    QTest::newRow("the journal refuses, the save goes on")
        << "refuses" << QStringList() << "Mia" << true << true << false;
    QTest::newRow("the journal refuses where the entry is required")
        << "required" << QStringList() << "Due" << false << false << true;
}

// The one way a card is overwritten: the record it replaces goes to the
// journal first, as the file holds it, with the card's number, the time and
// the computer of this save.
void TestVersionJournal::replaceKeepsWhatItReplaces()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, journalled);
    QFETCH(QString, stored);
    QFETCH(bool, written);
    QFETCH(bool, journalRefused);
    QFETCH(bool, raised);

    const QString archive = m_dir.filePath(QStringLiteral("Prompt.gpt"));
    TCard second = MakeListedCard(QStringLiteral("Due"), QStringLiteral("Cat"), QStringLiteral("Scopo"));
    if (scenario == QLatin1String("leftovers"))
        std::memset(second.prompt + 10, 'x', 20); // behind the empty prompt's terminator
    WriteArchive(archive, {MakeListedCard(QStringLiteral("Uno")), second});
    const QByteArray before = ReadBytes(archive);
    if (scenario == QLatin1String("refuses") || scenario == QLatin1String("required"))
        QVERIFY(QDir().mkdir(m_path));

    TArchiveFile file;
    file.OpenOrCreate(archive);
    auto card = [](const QString &title) {
        return MakeListedCard(title, QStringLiteral("Cat"), QStringLiteral("Scopo"));
    };
    TArchiveFile::TReplaced result;
    if (scenario == QLatin1String("twice")) {
        QVERIFY(file.ReplaceAt(2, card(QStringLiteral("Due bis")), m_path, 1000, 7).written);
        result = file.ReplaceAt(2, card(QStringLiteral("Due ter")), m_path, 2000, 7);
    } else if (scenario == QLatin1String("same") || scenario == QLatin1String("leftovers")) {
        result = file.ReplaceAt(2, card(QStringLiteral("Due")), m_path, 1000, 7);
    } else if (scenario == QLatin1String("changed")) {
        TArchiveFile other;
        other.OpenOrCreate(archive);
        other.WriteAt(2, card(QStringLiteral("Altrui")));
        other.Close();
        result = file.ReplaceAt(2, card(QStringLiteral("Mia")), m_path, 1000, 7);
    } else if (scenario == QLatin1String("behind")) {
        result = file.ReplaceAt(3, card(QStringLiteral("Tre")), m_path, 1000, 7);
    } else if (scenario == QLatin1String("refuses")) {
        result = file.ReplaceAt(2, card(QStringLiteral("Mia")), m_path, 1000, 7);
    } else {
        QVERIFY_THROWS_EXCEPTION(EInOutError, file.ReplaceAt(2, card(QStringLiteral("Mia")), m_path, 1000, 7, true));
    }
    file.Close();

    QCOMPARE(result.written, written);
    QCOMPARE(result.journalError != 0, journalRefused);
    if (raised || scenario == QLatin1String("same"))
        QCOMPARE(ReadBytes(archive), before);
    if (scenario == QLatin1String("leftovers")) {
        QByteArray cleared = before;
        std::memset(cleared.data() + kCardSize + offsetof(TCard, prompt) + 10, 0, 20);
        QCOMPARE(ReadBytes(archive), cleared);
    }
    const QList<TJournalEntry> entries = journalRefused || raised ? QList<TJournalEntry>() : VJ::Read(m_path);
    QCOMPARE(Titles(entries), journalled);
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].card, 2);
        QCOMPARE(entries[i].savedAtMs, qint64(1000 * (i + 1)));
        QCOMPARE(entries[i].machineId, quint64(7));
    }
    TArchiveFile check;
    check.OpenForReading(archive);
    TCard now{};
    check.ReadAt(2, now);
    QCOMPARE(DecodeField(now.title), stored);
}

void TestVersionJournal::readCardTakesOneCardsEntries()
{
    for (int i = 0; i < 30; ++i)
        VJ::Append(m_path, Entry(1 + i % 3, QStringLiteral("Versione %1").arg(i), 1000 + i, 7));
    // A damaged entry of card 2 is skipped; card 3's neighbours are not disturbed.
    QByteArray bytes = ReadBytes(m_path);
    bytes[VJ::kHeaderSize + 4 * VJ::kEntrySize + 30] ^= 0x40; // entry 4, card 2
    WriteBytes(m_path, bytes);

    const QList<TJournalEntry> second = VJ::ReadCard(m_path, 2);
    QStringList expected;
    for (int i = 1; i < 30; i += 3)
        if (i != 4)
            expected << QStringLiteral("Versione %1").arg(i);
    QCOMPARE(Titles(second), expected);
    // The same as the whole journal's entries of that card.
    QList<TJournalEntry> filtered;
    for (const TJournalEntry &entry : VJ::Read(m_path))
        if (entry.card == 2)
            filtered << entry;
    QCOMPARE(Titles(filtered), expected);
    QVERIFY(VJ::ReadCard(m_path, 9).isEmpty());
    QVERIFY(VJ::ReadCard(m_dir.filePath(QStringLiteral("nessuno.journal")), 2).isEmpty());
}

void TestVersionJournal::retention_data()
{
    // One card's entries, oldest first: "A90" is the text titled A replaced
    // 90 days and a minute before now; several cards in one journal are
    // "2:A10". The entries dropped, by index.
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QList<int>>("dropped");

    QTest::newRow("all recent") << "A80 B70 C1" << QList<int>{};
    QTest::newRow("old but few") << "A400 B300 C200" << QList<int>{};
    QTest::newRow("old repeats of one text add no version") << "A400 A300 A200 B100" << QList<int>{0, 1};
    QTest::newRow("a text that comes back is a version again") << "A400 B300 A200" << QList<int>{};
    QTest::newRow("each card counts its own") << "1:A400 2:A400 1:A300 2:B300" << QList<int>{0};
}

void TestVersionJournal::retention()
{
    QFETCH(QString, entries);
    QFETCH(QList<int>, dropped);
    const qint64 now = 1766049660000;
    const qint64 day = 24LL * 60 * 60 * 1000;
    QList<TJournalEntry> list;
    for (QString word : entries.split(QLatin1Char(' '))) {
        int card = 2;
        if (word.contains(QLatin1Char(':'))) {
            card = word.section(QLatin1Char(':'), 0, 0).toInt();
            word = word.section(QLatin1Char(':'), 1);
        }
        list << Entry(card, word.left(1), now - word.mid(1).toInt() * day - 60000, 7);
    }
    QCOMPARE(VJ::EntriesToDrop(list, now), dropped);
}

void TestVersionJournal::compactionKeepsTheEntriesRetentionKeeps()
{
    const qint64 now = 1766049660000;
    const qint64 day = 24LL * 60 * 60 * 1000;
    // Card 2: 70 distinct versions of a year ago, then 5 of the last days;
    // card 1: 3 old versions.
    QList<TJournalEntry> written;
    for (int i = 0; i < 70; ++i)
        written << Entry(2, QStringLiteral("Vecchia %1").arg(i), now - 365 * day + i * 60000, 7);
    for (int i = 0; i < 3; ++i)
        written << Entry(1, QStringLiteral("Prima %1").arg(i), now - 300 * day + i, 7);
    for (int i = 0; i < 5; ++i)
        written << Entry(2, QStringLiteral("Recente %1").arg(i), now - (5 - i) * day, 7);
    for (const TJournalEntry &entry : written)
        VJ::Append(m_path, entry);

    QVERIFY(VJ::MayNeedCompaction(m_path, now));
    QVERIFY(VJ::Compact(m_path, now));
    QStringList expected;
    // The 50 newest versions of card 2: its 5 recent ones and the 45 newest old ones.
    for (int i = 25; i < 70; ++i)
        expected << QStringLiteral("Vecchia %1").arg(i);
    for (int i = 0; i < 3; ++i)
        expected << QStringLiteral("Prima %1").arg(i);
    for (int i = 0; i < 5; ++i)
        expected << QStringLiteral("Recente %1").arg(i);
    QCOMPARE(Titles(VJ::Read(m_path)), expected);
    QCOMPARE(QFileInfo(m_path).size(), qint64(VJ::kHeaderSize + expected.size() * VJ::kEntrySize));
    // Nothing more to drop: the journal is left alone, and no stray file remains.
    QVERIFY(!VJ::Compact(m_path, now));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Prompt.journal"});
    // A journal whose first entry is recent is not even read.
    QFile::remove(m_path);
    VJ::Append(m_path, Entry(2, QStringLiteral("Oggi"), now - 1000, 7));
    QVERIFY(!VJ::MayNeedCompaction(m_path, now));
}

void TestVersionJournal::compactionStoppedLeavesTheOldJournal()
{
    const qint64 now = 1766049660000;
    const qint64 day = 24LL * 60 * 60 * 1000;
    for (int i = 0; i < 60; ++i)
        VJ::Append(m_path, Entry(2, QStringLiteral("Vecchia %1").arg(i), now - 365 * day + i, 7));
    const QByteArray before = ReadBytes(m_path);
    struct TStopped {};
    bool stopped = false;
    try {
        VJ::Compact(m_path, now, [] { throw TStopped{}; });
    } catch (const TStopped &) {
        stopped = true;
    }
    QVERIFY(stopped);
    QCOMPARE(ReadBytes(m_path), before);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Prompt.journal"});
    // The next run compacts it, and appends behind the kept entries.
    QVERIFY(VJ::Compact(m_path, now));
    VJ::Append(m_path, Entry(2, QStringLiteral("Nuova"), now, 7));
    const QStringList titles = Titles(VJ::Read(m_path));
    QCOMPARE(titles.size(), VJ::kKeptVersions + 1);
    QCOMPARE(titles.first(), QStringLiteral("Vecchia 10"));
    QCOMPARE(titles.last(), QStringLiteral("Nuova"));
}

void TestVersionJournal::appendAfterACompactionReachesTheNewJournal()
{
    // A writer that opened the journal and waits for its lock while a
    // compaction renames a new journal over it must not append to the file
    // no name leads to any more.
    VJ::Append(m_path, Entry(2, QStringLiteral("Prima"), 1000, 7));
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    auto *lock = new TFileLock(fd, TFileLock::Kind::Exclusive);
    QVERIFY(lock->IsHeld());
    std::unique_ptr<QThread> writer(
        QThread::create([this] { VJ::Append(m_path, Entry(2, QStringLiteral("Seconda"), 2000, 7)); }));
    writer->start();
    // Give the writer the time to open the old journal and wait on its lock;
    // should it open later, it finds the new one anyway.
    QThread::msleep(200);
    const QString replacement = m_path + QStringLiteral(".nuovo");
    QVERIFY(QFile::copy(m_path, replacement));
    QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(m_path).constData()) == 0);
    delete lock;
    ::close(fd);
    QVERIFY(writer->wait(10000));
    QCOMPARE(Titles(VJ::Read(m_path)), (QStringList{"Prima", "Seconda"}));
}

QTEST_GUILESS_MAIN(TestVersionJournal)
#include "tst_versionjournal.moc"
