/*
 * Checks the archive file down to its bytes: fixed-size cards laid end to end, each made of
 * fixed-width, NUL-terminated fields and numbered from 1. Most tests write through the archive
 * class and then compare the raw file, or put raw bytes in place and read them through the class.
 * The rest provoke failures with real system means, such as a size limit, a full device, a sparse
 * file or a second process, and check that whole cards survive and that readers never create a
 * file. The scan tests cover the visiting of stretches of cards, including an early stop and an
 * archive cut short meanwhile.
 */
#include "CardFixtures.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveScan.h"

#include <QFile>
#include <QtTest>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A card's memory is exactly its record in the file, so comparing these bytes also covers what
// lies behind each field's terminator.
QByteArray CardBytes(const TCard &card)
{
    return QByteArray(reinterpret_cast<const char *>(&card), sizeof card);
}

// The same two numbers must give the same bytes each time, because tests rebuild a card from its
// title to check it.
TCard NumberedCard(int writer, int index)
{
    // Writer 1 and index 7 give "w1-n7". Repeated 200 times it fills 1000 bytes of the text field,
    // so a record mixed from two writers would show.
    const QString tag = QStringLiteral("w%1-n%2").arg(writer).arg(index);
    return MakeCard({tag, QStringLiteral("cat"), QStringLiteral("c"), QStringLiteral("01/01/2025"), tag.repeated(200),
                     tag, tag, QStringLiteral("No")});
}

// Cards 1 to count of one writer.
QList<TCard> NumberedCards(int count)
{
    QList<TCard> cards;
    for (int i = 1; i <= count; ++i)
        cards << NumberedCard(0, i);
    return cards;
}

} // namespace

class TestArchiveFile : public QObject {
    Q_OBJECT
private slots:
    void fieldsLieAtTheirOffsets();
    void fieldWidths_data();
    void fieldWidths();
    void fieldWithoutTerminatorReadsWholeWidth();
    void bytesBehindTerminatorAreKept();
    void completedMarkBytes();
    void emptyAndMissingFiles();
    void missingFileIsNeverMadeByAReader_data();
    void missingFileIsNeverMadeByAReader();
    void trailingPieceIsNotACard();
    void appendWritesBehindLastCard();
    void writeAtOverwritesInPlace();
    void writeAtRefusesHoles();
    void openFailures_data();
    void openFailures();
    void twoProcessesAppending();
    void failedAppendKeepsEarlierCards();
    void writeToFullDevice();
    void fullArchiveRefusesAppend();
    void scanStretches_data();
    void scanStretches();
    void scanStopsWhenAsked();
    void scanOfAShortenedArchiveRaises();
};

void TestArchiveFile::fieldsLieAtTheirOffsets()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    TCard card = MakeCard({QStringLiteral("Titolo"), QStringLiteral("Cat"), QStringLiteral("Io"),
                           QStringLiteral("05/03/2025"), QStringLiteral("Testo\r\n"), QStringLiteral("Scopo"),
                           QStringLiteral("Note"), QStringLiteral("S\u00EC")});
    TArchiveFile file;
    file.OpenOrCreate(path);
    file.Append(card);
    QCOMPARE(file.Position(), 1);
    file.Close();

    const QByteArray bytes = ReadBytes(path);
    QCOMPARE(bytes.size(), 5740);
    // Each offset is the one before plus that field's width: 121, then 51 to 172, 51 to 223, 11 to
    // 234, 5001 to 5235, 251 to 5486, 251 to 5737, and 3 more end the card at 5740. Changing any
    // width makes existing archives unreadable.
    QCOMPARE(bytes.mid(0, 7), QByteArray("Titolo\0", 7));
    QCOMPARE(bytes.mid(121, 4), QByteArray("Cat\0", 4));
    QCOMPARE(bytes.mid(172, 3), QByteArray("Io\0", 3));
    QCOMPARE(bytes.mid(223, 11), QByteArray("05/03/2025\0", 11));
    QCOMPARE(bytes.mid(234, 8), QByteArray("Testo\r\n\0", 8));
    QCOMPARE(bytes.mid(5235, 6), QByteArray("Scopo\0", 6));
    QCOMPARE(bytes.mid(5486, 5), QByteArray("Note\0", 5));
    QCOMPARE(bytes.mid(5737, 3), QByteArray("S\xEC\0", 3));
}

void TestArchiveFile::fieldWidths_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("readBack");
    const QString t120 = QString(120, QLatin1Char('x'));
    QTest::newRow("120 fits with its terminator") << t120 << t120;
    QTest::newRow("121 cut to 120") << t120 + QLatin1Char('y') << t120;
    // In UTF-8 these 120 letters would take 240 bytes and be cut at half. Here they fit exactly.
    QTest::newRow("accented letters are one byte") << QString(120, QChar(0xE8)) << QString(120, QChar(0xE8));
    QTest::newRow("outside the code page kept") << QStringLiteral("Prompt \u4E2D") << QStringLiteral("Prompt \u4E2D");
    // 113 bytes, then a reference of 7 that would end past the 120th byte.
    QTest::newRow("reference cut before, never split")
        << QString(113, QLatin1Char('x')) + QStringLiteral("\u4E2D") << QString(113, QLatin1Char('x'));
    QTest::newRow("blanks kept") << QStringLiteral("  a \t") << QStringLiteral("  a \t");
}

void TestArchiveFile::fieldWidths()
{
    QFETCH(QString, title);
    QFETCH(QString, readBack);
    TCard card;
    // The fill is not zero, so a terminator that EncodeField failed to write could not pass for
    // one.
    std::memset(&card, 0x55, sizeof card);
    EncodeField(title, card.title);
    QCOMPARE(DecodeField(card.title), readBack);
    // Text of 120 bytes leaves just the last of the 121 for the terminator.
    if (readBack.size() == 120)
        QCOMPARE(card.title[120], '\0');
}

void TestArchiveFile::fieldWithoutTerminatorReadsWholeWidth()
{
    TCard card;
    std::memset(&card, 'k', sizeof card);
    // Every byte of the card is the same letter, so a read that ran on into the next field would
    // come back longer than 121.
    QCOMPARE(DecodeField(card.title), QString(121, QLatin1Char('k')));
    QCOMPARE(DecodeField(card.completed), QStringLiteral("kkk"));
}

void TestArchiveFile::bytesBehindTerminatorAreKept()
{
    TCard card;
    std::memset(&card, 'z', sizeof card);
    EncodeField(QStringLiteral("ab"), card.category);
    // Encoding writes the text and one NUL and leaves the rest of the field alone. Rewriting a
    // field with shorter text therefore keeps old bytes behind it, which decoding ignores.
    QCOMPARE(QByteArray(card.category, 5), QByteArray("ab\0zz", 5));
    QCOMPARE(DecodeField(card.category), QStringLiteral("ab"));
}

void TestArchiveFile::completedMarkBytes()
{
    TCard card;
    std::memset(&card, 0, sizeof card);
    EncodeField(CompletedText(true), card.completed);
    // The accented letter is the single byte 0xEC, so the longer mark and its terminator fill the
    // three bytes exactly.
    QCOMPARE(QByteArray(card.completed, 3), QByteArray("S\xEC\0", 3));
    EncodeField(CompletedText(false), card.completed);
    QCOMPARE(QByteArray(card.completed, 3), QByteArray("No\0", 3));
    // The bytes are set by hand here, so decoding is checked without relying on EncodeField.
    std::memcpy(card.completed, "S\xEC\0", 3);
    QCOMPARE(DecodeField(card.completed), QStringLiteral("S\u00EC"));
}

void TestArchiveFile::emptyAndMissingFiles()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("nuovo.gpt"));
    QVERIFY(!QFile::exists(path));
    TArchiveFile file;
    file.OpenOrCreate(path);
    // An archive with no cards is a file of zero bytes. There is no header, so a new one is
    // complete as soon as it exists.
    QCOMPARE(file.Count(), 0);
    QVERIFY(file.AtEnd());
    file.Close();
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestArchiveFile::missingFileIsNeverMadeByAReader_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("open existing") << QStringLiteral("existing");
    QTest::newRow("open for reading") << QStringLiteral("reading");
    QTest::newRow("count") << QStringLiteral("count");
    QTest::newRow("scan") << QStringLiteral("scan");
}

// An archive deleted (perhaps by another computer) stays deleted: every way
// in but OpenOrCreate says it is gone and makes nothing.
void TestArchiveFile::missingFileIsNeverMadeByAReader()
{
    QFETCH(QString, how);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("eliminato.gpt"));
    TArchiveFile file;
    try {
        // CountCards and ScanArchive take a path and open the file themselves, so they need the
        // same check as the two open calls.
        if (how == QLatin1String("existing"))
            file.OpenExisting(path);
        else if (how == QLatin1String("reading"))
            file.OpenForReading(path);
        else if (how == QLatin1String("count"))
            TArchiveFile::CountCards(path);
        else
            ScanArchive(path, [](const TCard &, int) {});
        QFAIL("a missing archive was opened");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), ENOENT);
        QVERIFY(ArchiveIsGone(error.Code()));
    }
    QVERIFY(!file.IsOpen());
    QVERIFY(!QFile::exists(path));
    // The same file there: read and written as before.
    WriteBytes(path, CardBytes(NumberedCard(0, 1)));
    // The object whose open failed is used again, so a failure must leave it ready for another
    // open.
    file.OpenExisting(path);
    QCOMPARE(file.Count(), 1);
    file.Close();
    QCOMPARE(TArchiveFile::CountCards(path), 1);
}

void TestArchiveFile::trailingPieceIsNotACard()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    // 2 * 5740 + 100 = 11580 bytes. The count is whole cards only, so the remainder is dropped and
    // gives 2.
    QByteArray bytes = CardBytes(NumberedCard(0, 1)) + CardBytes(NumberedCard(0, 2)) + QByteArray(100, 'q');
    WriteBytes(path, bytes);

    TArchiveFile file;
    file.OpenOrCreate(path);
    QCOMPARE(file.Count(), 2);
    TCard card;
    QStringList titles;
    while (!file.AtEnd()) {
        file.ReadNext(card);
        // After a read, Position is the number of the card just read, not of the next one.
        titles << DecodeField(card.title) + QLatin1Char('@') + QString::number(file.Position());
    }
    QCOMPARE(titles, QStringList({QStringLiteral("w0-n1@1"), QStringLiteral("w0-n2@2")}));
    // Card 3 would begin in the 100 stray bytes, and must raise instead of returning a partly
    // filled card.
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.ReadAt(3, card));
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.ReadNext(card));
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.ReadAt(0, card));
    file.ReadAt(2, card);
    QCOMPARE(file.Position(), 2);
    QCOMPARE(DecodeField(card.title), QStringLiteral("w0-n2"));

    TCard two[2];
    // The arguments are the first card and how many. Position ends on the last card read, here 2.
    file.ReadCards(1, 2, two);
    QCOMPARE(file.Position(), 2);
    QCOMPARE(CardBytes(two[0]) + CardBytes(two[1]), bytes.left(2 * kCardSize));
    // Two cards from number 2 would need card 3. The whole request is refused, although card 2
    // exists.
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.ReadCards(2, 2, two));
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.ReadCards(0, 1, two));
}

void TestArchiveFile::appendWritesBehindLastCard()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QList<TCard> seven = NumberedCards(7);
    WriteArchive(path, seven);
    const QByteArray before = ReadBytes(path);

    TArchiveFile file;
    file.OpenOrCreate(path);
    const TCard added = NumberedCard(1, 8);
    file.Append(added);
    QCOMPARE(file.Position(), 8);
    file.Close();

    const QByteArray after = ReadBytes(path);
    // 8 * 5740 = 45920, and the new card starts at 7 * 5740 = 40180. All bytes before it must be
    // as they were.
    QCOMPARE(after.size(), 45920);
    QCOMPARE(after.left(40180), before);
    QCOMPARE(after.mid(40180, 5740), CardBytes(added));
}

void TestArchiveFile::writeAtOverwritesInPlace()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, {NumberedCard(0, 1), NumberedCard(0, 2), NumberedCard(0, 3)});
    const QByteArray before = ReadBytes(path);

    TArchiveFile file;
    file.OpenOrCreate(path);
    const TCard replacement = NumberedCard(9, 9);
    file.WriteAt(2, replacement);
    QCOMPARE(file.Position(), 2);
    QCOMPARE(file.Count(), 3);
    file.Close();

    const QByteArray after = ReadBytes(path);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(5740), before.left(5740));
    // Card 2 covers bytes 5740 to 11479, so the comparisons around it show that neither neighbour
    // was touched.
    QCOMPARE(after.mid(5740, 5740), CardBytes(replacement));
    QCOMPARE(after.mid(11480), before.mid(11480));
}

void TestArchiveFile::writeAtRefusesHoles()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, {NumberedCard(0, 1)});
    TArchiveFile file;
    file.OpenOrCreate(path);
    // Writing card 5 behind a single card would leave a gap that reads as three cards of zeros.
    // Number 0 would lie before the start of the file.
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.WriteAt(5, NumberedCard(0, 5)));
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.WriteAt(0, NumberedCard(0, 0)));
    file.Close();
    QCOMPARE(QFileInfo(path).size(), 5740);
}

void TestArchiveFile::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("path of 260 characters") << QStringLiteral("long");
    QTest::newRow("missing folder") << QStringLiteral("missing");
    QTest::newRow("empty path") << QStringLiteral("empty");
}

void TestArchiveFile::openFailures()
{
    QFETCH(QString, kind);
    TTestFolder folder;
    QDir(folder.Path()).mkdir(QStringLiteral("cartella.gpt"));
    // The "empty" row matches no branch below, so the path stays empty.
    QString path;
    if (kind == QLatin1String("folder"))
        path = folder.Path(QStringLiteral("cartella.gpt"));
    else if (kind == QLatin1String("long"))
        path = folder.Path(QString(260 - folder.Path().size(), QLatin1Char('p')));
    else if (kind == QLatin1String("missing"))
        path = folder.Path(QStringLiteral("manca/a.gpt"));
    TArchiveFile file;
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.OpenOrCreate(path));
    QVERIFY(!file.IsOpen());
    if (kind == QLatin1String("long")) {
        QCOMPARE(path.size(), 260);
        QVERIFY(!QFile::exists(path));
    }
}

void TestArchiveFile::twoProcessesAppending()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("condiviso.gpt"));
    constexpr int kEach = 500;
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        // Two real processes are needed: each has its own descriptors and locks, as two running
        // programs would.
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            int status = 0;
            try {
                TArchiveFile file;
                for (int i = 0; i < kEach; ++i) {
                    // One action per card, as the editor does.
                    file.OpenOrCreate(path);
                    // Opening and closing for each card lets the writers interleave freely, so
                    // each append has to find the current end of the file anew.
                    file.Append(NumberedCard(writer, i));
                    file.Close();
                }
            } catch (...) {
                status = 1;
            }
            // _exit skips destructors and exit handlers. A child that returned normally would go
            // on running the tests and remove the temporary folder its sibling is still using.
            _exit(status);
        }
        children[writer] = pid;
    }
    // Both children must have ended before the file is read, or cards would still be missing.
    for (pid_t child : children) {
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    const QByteArray bytes = ReadBytes(path);
    // 2 * 500 * 5740 = 5740000 bytes. A smaller file would mean that one writer wrote over the
    // other's card.
    QCOMPARE(bytes.size(), 2 * kEach * 5740);
    QSet<QString> seen;
    int next[2] = {0, 0};
    for (int k = 0; k < 2 * kEach; ++k) {
        TCard card;
        std::memcpy(&card, bytes.constData() + k * 5740, 5740);
        const QString title = DecodeField(card.title);
        // For the title "w1-n37" the character at index 1 gives writer 1, and the part after 'n'
        // gives index 37.
        const int writer = title.mid(1, 1).toInt();
        const int index = title.section(QLatin1Char('n'), 1).toInt();
        QCOMPARE(CardBytes(card), CardBytes(NumberedCard(writer, index)));
        // Each writer's cards keep their order.
        QCOMPARE(index, next[writer]);
        ++next[writer];
        seen.insert(title);
    }
    QCOMPARE(seen.size(), 2 * kEach);
}

void TestArchiveFile::failedAppendKeepsEarlierCards()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, {NumberedCard(0, 1), NumberedCard(0, 2)});
    const QByteArray before = ReadBytes(path);

    // A real failing write: the child may not grow any file beyond 100 more bytes.
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        // Passing the size limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with EFBIG and can be caught.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        // The hard limit is lowered too, and an ordinary process cannot raise it again. That is
        // why this runs in a child and leaves later tests unaffected.
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(before.size() + 100);
        setrlimit(RLIMIT_FSIZE, &limit);
        int status = 3;
        try {
            TArchiveFile file;
            file.OpenOrCreate(path);
            file.Append(NumberedCard(1, 3));
            status = 1; // the write should have failed
        } catch (const EInOutError &error) {
            // The exit status tells the parent what happened: 0 for the expected EFBIG, 1 for an
            // append that succeeded, 2 for another error code.
            status = error.Code() == EFBIG ? 0 : 2;
        }
        _exit(status);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    // The limit left room for 100 bytes of the third card, so equality shows that any part written
    // was taken off again.
    QCOMPARE(ReadBytes(path), before);
    TArchiveFile file;
    file.OpenOrCreate(path);
    QCOMPARE(file.Count(), 2);
    file.Close();
}

void TestArchiveFile::writeToFullDevice()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full on this system");
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("pieno.gpt"));
    // Opening /dev/full works, but every write to it fails for lack of space. This reaches the
    // write errors without filling a disk.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    TArchiveFile file;
    file.OpenOrCreate(path);
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.Append(NumberedCard(0, 1)));
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.WriteAt(1, NumberedCard(0, 1)));
}

void TestArchiveFile::fullArchiveRefusesAppend()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("grande.gpt"));
    {
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // The file gets its full length without data being written, so a largest archive costs
        // hardly any disk space. The braces close it before the archive class opens it.
        QVERIFY(sparse.resize(qint64(kMaxCards) * kCardSize));
    }
    TArchiveFile file;
    file.OpenOrCreate(path);
    QCOMPARE(file.Count(), kMaxCards);
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.Append(NumberedCard(0, 1)));
    file.Close();
    QCOMPARE(QFileInfo(path).size(), qint64(kMaxCards) * kCardSize);
}

void TestArchiveFile::scanStretches_data()
{
    // Stretches of an archive longer than one read-ahead block, as the parts
    // of a list or an index take it: each card once, in order, with its number.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The first number is how many cards to skip, the second the last card to visit, with a
    // negative one meaning the end. So 100 and 300 visit cards 101 to 300.
    QTest::newRow("the whole archive") << 0 << -1;
    QTest::newRow("a first stretch") << 0 << 100;
    QTest::newRow("a middle stretch across a block's end") << 100 << 300;
    QTest::newRow("the last stretch") << 300 << 420;
    QTest::newRow("up to past the end") << 400 << 500;
    QTest::newRow("an empty stretch") << 200 << 200;
    // Skipping all 420 cards is allowed and visits nothing. It does not raise.
    QTest::newRow("from the end") << 420 << -1;
}

void TestArchiveFile::scanStretches()
{
    QFETCH(int, from);
    QFETCH(int, to);
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QList<TCard> cards = NumberedCards(420);
    WriteArchive(path, cards);

    QList<int> seen;
    ScanArchive(
        path,
        [&](const TCard &card, int position) {
            QCOMPARE(CardBytes(card), CardBytes(cards.at(position - 1)));
            seen << position;
        },
        from, to);
    QList<int> expected;
    // An end past the last card is cut back to it, so the row 400 to 500 expects cards 401 to 420.
    for (int position = from + 1; position <= (to < 0 ? 420 : std::min(to, 420)); ++position)
        expected << position;
    QCOMPARE(seen, expected);
}

void TestArchiveFile::scanStopsWhenAsked()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(path, {NumberedCard(0, 1), NumberedCard(0, 2), NumberedCard(0, 3)});
    TArchiveFile file;
    file.OpenForReading(path);
    int visited = 0;
    ScanCards(file, [&visited](const TCard &, int position) {
        ++visited;
        // A visitor that returns false ends the scan after the current card: true for card 1,
        // false for card 2, and card 3 is never visited. Visitors that return nothing see the
        // whole stretch.
        return position < 2;
    });
    QCOMPARE(visited, 2);
    // Position stays on the last card visited, not on one read ahead. The caller opened the file,
    // and the scan leaves it open.
    QCOMPARE(file.Position(), 2);
    QVERIFY(file.IsOpen());
}

void TestArchiveFile::scanOfAShortenedArchiveRaises()
{
    // Another program cuts the archive while it is read: the cards the file
    // no longer holds raise, they are never made up from an earlier block,
    // and a stretch that starts past the new end raises at once.
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.gpt"));
    const QList<TCard> cards = NumberedCards(300);
    WriteArchive(path, cards);
    TArchiveFile file;
    file.OpenForReading(path);
    // The cut comes after opening, so the archive object was opened on 300 cards and now finds
    // 250.
    QVERIFY(QFile::resize(path, qint64(sizeof(TCard)) * 250));
    int last = 0;
    QVERIFY_THROWS_EXCEPTION(EInOutError, ScanCards(file, [&last](const TCard &, int position) { last = position; }));
    // The visitor still gets each card that is left before the error is raised, so a caller may
    // have handled part of the archive by then.
    QCOMPARE(last, 250);
    // This opens the shortened file afresh. Skipping 260 cards starts beyond its 250, which
    // raises, whereas an end past the last card is only cut back.
    QVERIFY_THROWS_EXCEPTION(EInOutError, ScanArchive(
                                              path, [](const TCard &, int) {}, 260, 280));
}

QTEST_GUILESS_MAIN(TestArchiveFile)
#include "tst_archivefile.moc"
