/*
 * Exercises the copies kept of archive files: how they are made, named, listed, thinned out,
 * restored and asked about before a deletion. The tests that touch the disk put archive bytes in a
 * TTestFolder, call the backup functions on ProgramFolder() and compare what is left there. The
 * replaceable clock and the record of what the current run has copied or warned about outlive a
 * single call, so init() and cleanup() reset both around each test. Advancing m_now lets time
 * pass, and ResetBackupRun() stands for a new start of the program. Failures are real ones, caused
 * by a file-size limit or by a plain file sitting where a folder is needed.
 */
#include "CardFixtures.h"
#include "WriteFailure.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "backup/Retention.h"
#include "base/ProgramFolder.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The same layout as the time in a copy's file name, with dots instead of colons, so the times in
// the tables below read like the names on disk.
const QString kTime = QStringLiteral("yyyy-MM-dd HH.mm.ss");

QDateTime At(const QString &text)
{
    return QDateTime::fromString(text, kTime);
}

// count copies, one every step minutes going back from the newest.
QStringList Series(const QString &newest, int count, int stepMinutes)
{
    QStringList times;
    // Offsets are negative, so the list comes out newest first, the order CopiesToRemove() is
    // given. With newest 11.00.00, count 3 and step 10 it holds 11.00.00, 10.50.00 and 10.40.00.
    // The qint64 keeps the product in seconds out of int range trouble.
    for (int i = 0; i < count; ++i)
        times << At(newest).addSecs(-qint64(i) * stepMinutes * 60).toString(kTime);
    return times;
}

// One copy a day at noon, going back from daysAgo.
QStringList Daily(const QString &today, int fromDaysAgo, int toDaysAgo)
{
    QStringList times;
    // Both ends are included: 0 to 39 gives 40 copies, the first of them dated today itself. The
    // time of day comes from the text passed in, which is noon in the tables below.
    for (int d = fromDaysAgo; d <= toDaysAgo; ++d)
        times << At(today).addDays(-d).toString(kTime);
    return times;
}

// Only the title varies, so archives with equally many cards have equal sizes and differ in
// content alone.
TCard Card(const QString &title)
{
    return MakeListedCard(title, QStringLiteral("Categoria"), QStringLiteral("Scopo"));
}

// Every file below folder, hidden ones included, relative to it.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files must be asked for: a temporary file whose name starts with a dot, like the one
    // in listingSkipsForeignFiles(), would otherwise go unnoticed by the tests that check for
    // leftovers.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, and the callers compare with fixed lists.
    files.sort();
    return files;
}

// Keeps the order of ListCopies(), newest first, so first() and last() of the result are the
// newest and the oldest copy.
QStringList CopyNames(const QString &archiveName)
{
    QStringList names;
    for (const TBackupCopy &copy : ListCopies(ProgramFolder(), archiveName))
        names << QFileInfo(copy.path).fileName();
    return names;
}

// Plays the part of a program saving one card. A missing archive is created, which
// missingArchiveIsCopiedLater() relies on for its first save.
void Append(const QString &path, const QString &title)
{
    TArchiveFile file;
    file.OpenOrCreate(path);
    file.Append(Card(title));
    file.Close();
}

// Runs body in a child process; its return value is the exit status.
pid_t Child(const std::function<int()> &body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // 9 is used by none of the bodies, so it marks an exception. The exception is swallowed
        // here because letting it out would unwind into the child's duplicate of the test runner.
        int status = 9;
        try {
            status = body();
        } catch (...) {
        }
        // _exit() ends the child without unwinding the stack or running exit handlers. The
        // destructors of the calling test's locals, its TTestFolder among them, therefore run in
        // the parent only.
        _exit(status);
    }
    return pid;
}

// Waits for the child to end. A child killed by a signal gives -1, which can't be mistaken for a
// status returned by a body, so comparing with 0 also catches a crash.
int ExitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, if there is one. init() and cleanup() run around each row, so rows share no run
// state.
class TestBackups : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restoreQuestionCountsTheCards_data();
    void restoreQuestionCountsTheCards();

    void retention_data();
    void retention();
    void retentionAfterANewCopy();
    void copyIsWholeAndNamed();
    void identicalCopyIsSkipped();
    void sameSecondKeepsBoth();
    void failingCopyLeavesNothing_data();
    void failingCopyLeavesNothing();
    void oncePerRunAndOneWarning();
    void missingArchiveIsCopiedLater();
    void restoreIsByteIdenticalAndUndoable();
    void restoreKeepsTheChosenCopy();
    void restoreRefusedWhenTheCurrentCannotBeCopied();
    void deleteThenRestore_data();
    void deleteThenRestore();
    void deleteWhenTheCopyFails();
    void listingSkipsForeignFiles();
    void sizes_data();
    void sizes();
    void twoProgramsShareOneArchive();

private:
    // The time seen by functions that ask the clock, such as BackupBeforeChange() and
    // RestoreArchive(). TakeCopy() is handed its time directly instead.
    QDateTime m_now;
};

// Starts each row as a fresh run at a fixed noon. The clock reads m_now whenever it is asked, so a
// test moves time on by assigning m_now and needs no second call to SetBackupClock().
void TestBackups::init()
{
    ResetBackupRun();
    m_now = At(QStringLiteral("2026-03-31 12.00.00"));
    SetBackupClock([this] { return m_now; });
}

// The installed clock holds a pointer to this object, so it is taken out again before the object
// can go away.
void TestBackups::cleanup()
{
    SetBackupClock(nullptr);
    ResetBackupRun();
}

// ---------------------------------------------------------------------------
// Retention

void TestBackups::retention_data()
{
    // The rows pin down two rules that work together. The 20 newest copies stay whatever their
    // age; beyond them, a copy stays only if it is the newest of its day and that day is today or
    // one of the 29 before it.
    const QString now = QStringLiteral("2026-03-31 12.00.00");
    QTest::addColumn<QStringList>("copies"); // newest first
    QTest::addColumn<QStringList>("removed");

    // Five copies fit within the 20, so being 100 days old doesn't matter.
    QTest::newRow("a few old copies all stay") << Daily(now, 100, 104) << QStringList();
    // Runs from 11.59 back to 11.35. The copies from 11.39 down are beyond the 20, and their day
    // already has a newer copy.
    const QStringList today25 = Series(QStringLiteral("2026-03-31 11.59.00"), 25, 1);
    QTest::newRow("25 today: the 5 oldest go") << today25 << today25.mid(20);
    // Days 0 to 19 stay as the 20 newest and days 20 to 29 as the newest of their day. Days 30 to
    // 39, index 30 onwards, go.
    const QStringList daily = Daily(now, 0, 39);
    QTest::newRow("one a day for 40 days: the last 30 days stay") << daily << daily.mid(30);
    // The first 20 use up the allowance, so the three added copies are judged by day: 18.00 wins
    // over 09.00 on the 26th, and the 25th has just one.
    QStringList twoOnOneDay = Series(QStringLiteral("2026-03-31 11.00.00"), 20, 1);
    twoOnOneDay << QStringLiteral("2026-03-26 18.00.00") << QStringLiteral("2026-03-26 09.00.00")
                << QStringLiteral("2026-03-25 09.00.00");
    QTest::newRow("beyond the 20, the newest of each day")
        << twoOnOneDay << QStringList{QStringLiteral("2026-03-26 09.00.00")};
    // Days are calendar days, not spans of 24 hours. From 1 March 23.59.59 to 31 March noon is
    // less than 30 times 24 hours, yet the dates are 30 apart and the copy goes; 2 March is 29
    // back and stays.
    QStringList edge = Series(QStringLiteral("2026-03-31 11.00.00"), 20, 1);
    edge << QStringLiteral("2026-03-02 23.59.59") << QStringLiteral("2026-03-01 23.59.59");
    QTest::newRow("29 days back stays, 30 days back goes")
        << edge << QStringList{QStringLiteral("2026-03-01 23.59.59")};
    // The day's newest, 11.00, is already kept as one of the 20, so the day rule saves nothing
    // more: 07.40 and 07.30 go.
    const QStringList today22 = Series(QStringLiteral("2026-03-31 11.00.00"), 22, 10);
    QTest::newRow("today's newest is among the 20") << today22 << today22.mid(20);
    // Copies dated after now are ordered and counted like others. The 20 from 11.00 to 10.41 fill
    // the allowance, 10.40 goes because its day is held, and the copy of 31 March stays as the
    // newest of its own day.
    QStringList future = Series(QStringLiteral("2026-04-01 11.00.00"), 21, 1);
    future << QStringLiteral("2026-03-31 08.00.00");
    QTest::newRow("clock put back: copies dated tomorrow")
        << future << QStringList{QStringLiteral("2026-04-01 10.40.00")};
    // The 20 newest reach back to noon on 12 March. The 08.00 copy of that day is therefore not
    // its newest and goes, while 1 February is simply beyond the 30 days.
    QStringList days20 = Daily(now, 0, 19);
    days20 << QStringLiteral("2026-03-12 08.00.00") << QStringLiteral("2026-02-01 08.00.00");
    QTest::newRow("a day that the 20 newest already hold")
        << days20 << QStringList{QStringLiteral("2026-03-12 08.00.00"), QStringLiteral("2026-02-01 08.00.00")};
}

void TestBackups::retention()
{
    QFETCH(QStringList, copies);
    QFETCH(QStringList, removed);
    QList<QDateTime> times;
    for (const QString &text : copies)
        times << At(text);
    QStringList actual;
    // CopiesToRemove() answers with indexes into the list it was given. They are turned back into
    // texts so that a failure shows dates, and the comparison also fixes their order: newest
    // first.
    for (int index : CopiesToRemove(times, m_now))
        actual << copies.at(index);
    QCOMPARE(actual, removed);
}

// Checks the rule on real files, through TakeCopy(): thinning out follows a copy that was made,
// touches only files named like copies, and doesn't happen when the archive is found identical.
void TestBackups::retentionAfterANewCopy()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    const QString copies = CopyFolder(ProgramFolder(), QStringLiteral("Ricette"));
    // 30 old copies, one a day from 1 to 30 days ago, and a file of the user's.
    QVERIFY(QDir().mkpath(copies));
    // Each file holds its day number, so none of them equals the archive written below and the
    // first TakeCopy() has something to copy.
    for (int d = 1; d <= 30; ++d)
        WriteBytes(copies + CopyFileName(QStringLiteral("Ricette"), m_now.addDays(-d)), QByteArray::number(d));
    WriteBytes(copies + QStringLiteral("appunti.txt"), "mine");

    WriteArchive(archive, {Card(QStringLiteral("uno"))});
    QCOMPARE(TakeCopy(archive, ProgramFolder(), m_now).kind, TCopyOutcome::Made);

    // The new copy and the 19 days after it are the 20 newest; days 20 to 29
    // stay as the newest of their day; day 30 goes.
    const QStringList names = CopyNames(QStringLiteral("Ricette"));
    // 31 copies exist once the new one is made; dropping day 30 leaves the new one and days 1 to
    // 29.
    QCOMPARE(names.size(), 30);
    QCOMPARE(names.first(), CopyFileName(QStringLiteral("Ricette"), m_now));
    QCOMPARE(names.last(), CopyFileName(QStringLiteral("Ricette"), m_now.addDays(-29)));
    QVERIFY(QFile::exists(copies + QStringLiteral("appunti.txt")));

    // Nothing is removed when no copy is made.
    WriteBytes(copies + CopyFileName(QStringLiteral("Ricette"), m_now.addDays(-40)), "old");
    QCOMPARE(TakeCopy(archive, ProgramFolder(), m_now.addSecs(60)).kind, TCopyOutcome::Identical);
    // The 30 from before plus the one of 40 days ago. That one would be dropped by the day rule,
    // so its survival shows that retention did not run.
    QCOMPARE(CopyNames(QStringLiteral("Ricette")).size(), 31);
}

// ---------------------------------------------------------------------------
// Taking copies

void TestBackups::copyIsWholeAndNamed()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Idee varie.gpt"));
    // Two cards and a trailing piece: the copy holds every byte, not just the cards.
    QByteArray bytes;
    for (const TCard &card : {Card(QStringLiteral("a")), Card(QStringLiteral("b"))})
        bytes.append(reinterpret_cast<const char *>(&card), kCardSize);
    bytes.append("coda", 4);
    WriteBytes(archive, bytes);

    const TCopyOutcome outcome = TakeCopy(archive, ProgramFolder(), At(QStringLiteral("2026-03-15 09.05.07")));
    QCOMPARE(outcome.kind, TCopyOutcome::Made);
    QCOMPARE(outcome.path, folder.Path(QStringLiteral("Backup/Idee varie/Idee varie 2026-03-15 09.05.07.gpt")));
    QCOMPARE(ReadBytes(outcome.path), bytes);
    QCOMPARE(FilesUnder(folder.Path(QStringLiteral("Backup"))),
             QStringList{QStringLiteral("Idee varie/Idee varie 2026-03-15 09.05.07.gpt")});

    const QList<TBackupCopy> copies = ListCopies(ProgramFolder(), QStringLiteral("Idee varie"));
    QCOMPARE(copies.size(), 1);
    // The card count covers whole cards: the four trailing bytes add to the size but not to the
    // count.
    QCOMPARE(copies.first().cards, 2);
    QCOMPARE(copies.first().size, qint64(bytes.size()));
    QCOMPARE(copies.first().time, At(QStringLiteral("2026-03-15 09.05.07")));
    QCOMPARE(FormatCopyTime(copies.first().time), QStringLiteral("15/03/2026 09:05:07"));
}

// An archive is compared with its newest copy by content, not by size or date, and not with any
// older copy.
void TestBackups::identicalCopyIsSkipped()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("A.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("uno")), Card(QStringLiteral("due"))});
    QCOMPARE(TakeCopy(archive, ProgramFolder(), m_now).kind, TCopyOutcome::Made);
    const TCopyOutcome again = TakeCopy(archive, ProgramFolder(), m_now.addSecs(5));
    QCOMPARE(again.kind, TCopyOutcome::Identical);
    QCOMPARE(CopyNames(QStringLiteral("A")).size(), 1);

    // Same size, one byte different: a copy of its own.
    QByteArray bytes = ReadBytes(archive);
    // Falls inside the second card, so a comparison of sizes or of the first card alone would miss
    // it.
    bytes[kCardSize + 3] = 'X';
    WriteBytes(archive, bytes);
    QCOMPARE(TakeCopy(archive, ProgramFolder(), m_now.addSecs(10)).kind, TCopyOutcome::Made);
    // Back to the first bytes: only the newest copy counts, so it is copied again.
    WriteArchive(archive, {Card(QStringLiteral("uno")), Card(QStringLiteral("due"))});
    QCOMPARE(TakeCopy(archive, ProgramFolder(), m_now.addSecs(15)).kind, TCopyOutcome::Made);
    QCOMPARE(TakeCopy(archive, ProgramFolder(), m_now.addSecs(20)).kind, TCopyOutcome::Identical);
    // The copies made at 0, 10 and 15 seconds; the calls at 5 and 20 seconds found the newest copy
    // identical.
    QCOMPARE(CopyNames(QStringLiteral("A")).size(), 3);
}

// File names resolve time to a second, so a second copy with the same time needs a name of its
// own. It gets " (2)" and must not overwrite the first, which still holds the single card it was
// made from.
void TestBackups::sameSecondKeepsBoth()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("A.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("uno"))});
    const TCopyOutcome first = TakeCopy(archive, ProgramFolder(), m_now);
    Append(archive, QStringLiteral("due"));
    const TCopyOutcome second = TakeCopy(archive, ProgramFolder(), m_now);
    QCOMPARE(second.kind, TCopyOutcome::Made);
    QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("A 2026-03-31 12.00.00 (2).gpt"));
    QCOMPARE(ReadBytes(first.path).size(), kCardSize);
    QCOMPARE(ReadBytes(second.path), ReadBytes(archive));
    // The later one of the same second is the newer.
    QCOMPARE(ListCopies(ProgramFolder(), QStringLiteral("A")).first().path, second.path);
}

void TestBackups::failingCopyLeavesNothing_data()
{
    // For "limit" rows bytesThatFit is the largest size a file may reach, and a write beyond it
    // fails with EFBIG. The archive in the test has three cards, so 3 * kCardSize - 1 lets all but
    // the last byte through. The other rows ignore the column.
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("bytesThatFit");
    QTest::addColumn<int>("error");
    QTest::newRow("disk full at once") << "limit" << 0 << EFBIG;
    QTest::newRow("disk full inside the first card") << "limit" << 3000 << EFBIG;
    QTest::newRow("disk full on the last byte") << "limit" << 3 * kCardSize - 1 << EFBIG;
    QTest::newRow("a file where Backup should be") << "backup-file" << 0 << ENOTDIR;
    QTest::newRow("a file where the archive's folder should be") << "folder-file" << 0 << ENOTDIR;
}

// Whatever stops the copy, the archive must stay as it was, the error number must reach the
// outcome and the warning, and no partial file may remain.
void TestBackups::failingCopyLeavesNothing()
{
    QFETCH(QString, obstacle);
    QFETCH(int, bytesThatFit);
    QFETCH(int, error);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("1")), Card(QStringLiteral("2")), Card(QStringLiteral("3"))});
    const QByteArray before = ReadBytes(archive);
    if (obstacle == QLatin1String("backup-file"))
        WriteBytes(folder.Path(QStringLiteral("Backup")), "x");
    if (obstacle == QLatin1String("folder-file")) {
        QVERIFY(QDir().mkdir(folder.Path(QStringLiteral("Backup"))));
        WriteBytes(folder.Path(QStringLiteral("Backup/Prompt")), "x");
    }

    TCopyOutcome outcome;
    QString warning;
    if (obstacle == QLatin1String("limit")) {
        // The limit holds until the end of this block, so it covers both calls.
        // BackupBeforeChange() attempts the copy again by itself, because a direct TakeCopy()
        // doesn't count as the run's copy.
        const TFileSizeLimit limit(static_cast<rlim_t>(bytesThatFit));
        outcome = TakeCopy(archive, ProgramFolder(), m_now);
        warning = BackupBeforeChange(archive);
    } else {
        outcome = TakeCopy(archive, ProgramFolder(), m_now);
        warning = BackupBeforeChange(archive);
    }
    QCOMPARE(outcome.kind, TCopyOutcome::Failed);
    QCOMPARE(outcome.error, error);
    QVERIFY2(warning.startsWith(BackupFailureText(QStringLiteral("Prompt"), error)), qPrintable(warning));
    QVERIFY(warning.startsWith(QStringLiteral(
        "Attenzione: non \u00E8 stato possibile creare la copia di sicurezza dell'archivio \"Prompt\" (")));
    QCOMPARE(ReadBytes(archive), before);
    // Nothing that looks like a copy, and no half-written file either.
    const QStringList left = FilesUnder(folder.Path(QStringLiteral("Backup")));
    // The obstacle itself is listed here. When Backup is the plain file, there is no folder to
    // look into and the list is empty, as in the limit rows.
    if (obstacle == QLatin1String("folder-file"))
        QCOMPARE(left, QStringList{QStringLiteral("Prompt")});
    else
        QCOMPARE(left, QStringList());
    QVERIFY(ListCopies(ProgramFolder(), QStringLiteral("Prompt")).isEmpty());
}

// Follows the run's record through two archives: a copy made is remembered per archive, a warning
// given is remembered for the whole run, and a failed copy is not remembered as made.
void TestBackups::oncePerRunAndOneWarning()
{
    TTestFolder folder;
    const QString a = folder.Path(QStringLiteral("A.gpt"));
    const QString b = folder.Path(QStringLiteral("B.gpt"));
    WriteArchive(a, {Card(QStringLiteral("a1"))});
    WriteArchive(b, {Card(QStringLiteral("b1"))});

    // The first change of the run copies; later changes do not, even when the
    // archive has changed since.
    QCOMPARE(BackupBeforeChange(a), QString());
    Append(a, QStringLiteral("a2"));
    m_now = m_now.addSecs(30);
    // The path is spelled with "./", which must still be recognised as the archive already copied.
    // Thirty seconds have passed and the content differs, so a second copy would show up in the
    // count.
    QCOMPARE(BackupBeforeChange(folder.Path(QStringLiteral("./A.gpt"))), QString());
    QCOMPARE(CopyNames(QStringLiteral("A")).size(), 1);
    // One card long: the copy holds the state before a2 was appended.
    QCOMPARE(ReadBytes(ListCopies(ProgramFolder(), QStringLiteral("A")).first().path).size(), kCardSize);

    // A copy that cannot be made warns once in the run, for whichever archive.
    WriteBytes(CopyFolder(ProgramFolder(), QStringLiteral("B")).chopped(1), "in the way");
    const QString warning = BackupBeforeChange(b);
    QVERIFY(warning.startsWith(BackupFailureText(QStringLiteral("B"), ENOTDIR) + QStringLiteral("\r\n\r\n")));
    QVERIFY(warning.contains(QStringLiteral("Le modifiche vengono salvate comunque")));
    // The file is still in the way and the copy fails again, but the warning has been used up. An
    // empty result therefore means nothing to tell the user, not that a copy exists.
    QCOMPARE(BackupBeforeChange(b), QString());
    // ... and is tried again before the next change, so it is made once the cause is gone.
    QVERIFY(QFile::remove(CopyFolder(ProgramFolder(), QStringLiteral("B")).chopped(1)));
    QCOMPARE(BackupBeforeChange(b), QString());
    QCOMPARE(CopyNames(QStringLiteral("B")).size(), 1);

    // A new run copies again.
    ResetBackupRun();
    m_now = m_now.addSecs(30);
    QCOMPARE(BackupBeforeChange(a), QString());
    QCOMPARE(CopyNames(QStringLiteral("A")).size(), 2);
}

// With no archive there is nothing to copy: no warning, no Backup folder, and the archive isn't
// marked as copied in this run. Marking it would leave the state after the first save without a
// copy.
void TestBackups::missingArchiveIsCopiedLater()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Nuovo.gpt"));
    QCOMPARE(BackupBeforeChange(archive), QString());
    QVERIFY(!QFileInfo::exists(folder.Path(QStringLiteral("Backup"))));
    // The first save created it with one card: that state gets its copy before the next change.
    Append(archive, QStringLiteral("primo"));
    QCOMPARE(BackupBeforeChange(archive), QString());
    QCOMPARE(ReadBytes(ListCopies(ProgramFolder(), QStringLiteral("Nuovo")).first().path), ReadBytes(archive));
}

// ---------------------------------------------------------------------------
// Restoring

void TestBackups::restoreIsByteIdenticalAndUndoable()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("buona")), Card(QStringLiteral("anche"))});
    QByteArray good = ReadBytes(archive);
    good.append("\x01\x02", 2); // a trailing piece survives too
    WriteBytes(archive, good);
    QCOMPARE(BackupBeforeChange(archive), QString());

    // A wrong save over the good card.
    WriteArchive(archive, {Card(QStringLiteral("sbagliata")), Card(QStringLiteral("anche"))});
    const QByteArray wrong = ReadBytes(archive);

    m_now = m_now.addSecs(3600);
    // Taken before the restore adds a copy of its own; the entry keeps leading to the good copy by
    // its path.
    const QList<TBackupCopy> before = ListCopies(ProgramFolder(), QStringLiteral("Ricette"));
    QCOMPARE(before.size(), 1);
    QCOMPARE(RestoreArchive(before.first(), QStringLiteral("Ricette")), QString());
    QCOMPARE(ReadBytes(archive), good);

    // The restore copied the archive as it was first: it comes first in the list.
    const QList<TBackupCopy> after = ListCopies(ProgramFolder(), QStringLiteral("Ricette"));
    QCOMPARE(after.size(), 2);
    QCOMPARE(after.first().time, m_now);
    QCOMPARE(ReadBytes(after.first().path), wrong);
    QCOMPARE(after.at(1).path, before.first().path);

    // So the restore can be undone.
    m_now = m_now.addSecs(60);
    // The archive equals the oldest copy at this point, but the newest one holds the wrong bytes.
    // It is copied once more before being overwritten, hence three copies below.
    QCOMPARE(RestoreArchive(after.first(), QStringLiteral("Ricette")), QString());
    QCOMPARE(ReadBytes(archive), wrong);
    QCOMPARE(ListCopies(ProgramFolder(), QStringLiteral("Ricette")).size(), 3);
    QVERIFY(FilesUnder(folder.Path(QString())).filter(QStringLiteral(".tmp")).isEmpty());
}

// Restoring first copies the current archive, and a new copy triggers retention. The copy being
// restored must be exempt from it, or it would be deleted before it could be read.
void TestBackups::restoreKeepsTheChosenCopy()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("A.gpt"));
    // 20 copies today and an old one that retention would drop with the next copy.
    const QString copies = CopyFolder(ProgramFolder(), QStringLiteral("A"));
    QVERIFY(QDir().mkpath(copies));
    const QDateTime old = m_now.addDays(-60);
    WriteBytes(copies + CopyFileName(QStringLiteral("A"), old), "vecchia");
    // Dated 1 to 20 seconds ago, all on the same day, so the new copy pushes exactly one of them
    // out of the 20 newest.
    for (int i = 1; i <= 20; ++i)
        WriteBytes(copies + CopyFileName(QStringLiteral("A"), m_now.addSecs(-i)), QByteArray::number(i));
    WriteBytes(archive, "attuale");

    const QList<TBackupCopy> listed = ListCopies(ProgramFolder(), QStringLiteral("A"));
    QCOMPARE(listed.last().time, old);
    QCOMPARE(RestoreArchive(listed.last(), QStringLiteral("A")), QString());
    QCOMPARE(ReadBytes(archive), QByteArray("vecchia"));
    const QList<TBackupCopy> after = ListCopies(ProgramFolder(), QStringLiteral("A"));
    QCOMPARE(ReadBytes(after.first().path), QByteArray("attuale"));
    QCOMPARE(after.last().time, old);
    // The copy made room: the oldest of today's went instead.
    QCOMPARE(after.size(), 21);
}

// A restore overwrites the archive, so it goes ahead only once the present content has been
// copied. If that fails, the message gives the cause and says that nothing was changed.
void TestBackups::restoreRefusedWhenTheCurrentCannotBeCopied()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("A.gpt"));
    WriteBytes(archive, "prima");
    QVERIFY(TakeCopy(archive, ProgramFolder(), m_now).Succeeded());
    WriteBytes(archive, "dopo, piu lunga");
    const TBackupCopy copy = ListCopies(ProgramFolder(), QStringLiteral("A")).first();

    QString message;
    {
        // The current content is 15 bytes long, so a limit of 3 stops its copy midway. The block
        // ends the limit before the checks begin.
        const TFileSizeLimit limit(3);
        message = RestoreArchive(copy, QStringLiteral("A"));
    }
    QVERIFY2(message.startsWith(BackupFailureText(QStringLiteral("A"), EFBIG)), qPrintable(message));
    QVERIFY(message.endsWith(QStringLiteral("Il ripristino non \u00E8 stato eseguito e l'archivio \u00E8 rimasto "
                                            "come era.")));
    QCOMPARE(ReadBytes(archive), QByteArray("dopo, piu lunga"));
    QCOMPARE(ListCopies(ProgramFolder(), QStringLiteral("A")).size(), 1);
    // Comparing the whole folder also rules out a temporary file left by either the copy or the
    // restore.
    QCOMPARE(FilesUnder(folder.Path(QString())), (QStringList{"A.gpt", "Backup/A/A 2026-03-31 12.00.00.gpt"}));
}

void TestBackups::deleteThenRestore_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("lower-case extension") << "Viaggi.gpt";
    QTest::newRow("upper-case extension") << "Viaggi.GPT";
}

// Deletes an archive and brings it back from its copy alone. While the file exists,
// RestoreTargetPath() finds it whatever the case of its extension; once it is gone, the restored
// file gets the lower-case one.
void TestBackups::deleteThenRestore()
{
    QFETCH(QString, fileName);
    TTestFolder folder;
    const QString archive = folder.Path(fileName);
    WriteArchive(archive, {Card(QStringLiteral("Roma")), Card(QStringLiteral("Parigi"))});
    const QByteArray bytes = ReadBytes(archive);
    // A second archive without cards or copies: it must survive the deletion and must not appear
    // among the backed-up ones.
    WriteArchive(folder.Path(QStringLiteral("Altro.gpt")), {});

    QCOMPARE(RestoreTargetPath(ProgramFolder(), QStringLiteral("Viaggi")), archive);
    QCOMPARE(BackupBeforeDelete(archive), QString());
    QCOMPARE(DeleteArchiveFile(archive), 0);
    QCOMPARE(ListArchives(ProgramFolder()), QStringList{QStringLiteral("Altro.gpt")});

    // The deleted archive is still found under Backup/.
    QCOMPARE(ListBackedUpArchives(ProgramFolder()), QStringList{QStringLiteral("Viaggi")});
    const QList<TBackupCopy> copies = ListCopies(ProgramFolder(), QStringLiteral("Viaggi"));
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first().cards, 2);
    QCOMPARE(RestoreArchive(copies.first(), QStringLiteral("Viaggi")), QString());
    const QString restored = folder.Path(QStringLiteral("Viaggi.gpt"));
    QCOMPARE(ReadBytes(restored), bytes);
    QCOMPARE(ListArchives(ProgramFolder()), (QStringList{"Altro.gpt", "Viaggi.gpt"}));
    // Nothing was there to copy first.
    QCOMPARE(ListCopies(ProgramFolder(), QStringLiteral("Viaggi")).size(), 1);
}

// Unlike the warning before a change, a failed copy before a deletion yields a question to
// confirm, since no later copy could make up for it. An empty result, as in deleteThenRestore(),
// means there is nothing to ask.
void TestBackups::deleteWhenTheCopyFails()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("A.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("uno"))});
    WriteBytes(folder.Path(QStringLiteral("Backup")), "x");
    const QString question = BackupBeforeDelete(archive);
    QCOMPARE(question, BackupFailureText(QStringLiteral("A"), ENOTDIR) +
                           QStringLiteral("\r\n\r\nSe si prosegue, l'archivio eliminato non potr\u00E0 essere "
                                          "recuperato.\r\n\r\nSi conferma comunque l'eliminazione dell'archivio?"));
    // Asked every time: a deletion is never covered by an earlier warning.
    QCOMPARE(BackupBeforeDelete(archive), question);
}

void TestBackups::listingSkipsForeignFiles()
{
    TTestFolder folder;
    const QString copies = CopyFolder(ProgramFolder(), QStringLiteral("A"));
    QVERIFY(QDir().mkpath(copies));
    // A copy folder with no copies in it isn't reported as a backed-up archive, whereas "b" is,
    // through a single copy of zero bytes.
    QVERIFY(QDir().mkpath(CopyFolder(ProgramFolder(), QStringLiteral("Vuota"))));
    QVERIFY(QDir().mkpath(CopyFolder(ProgramFolder(), QStringLiteral("b"))));
    WriteBytes(CopyFolder(ProgramFolder(), QStringLiteral("b")) + QStringLiteral("b 2026-01-01 00.00.00.gpt"), "");
    // Only the first two names are valid. The others fail on an impossible date, an upper-case
    // extension, another archive's name, missing seconds, a temporary name, the number 0 in
    // brackets, or no resemblance at all.
    const QStringList names = {
        QStringLiteral("A 2026-03-01 10.00.00.gpt"),
        QStringLiteral("A 2026-03-01 10.00.00 (2).gpt"),
        QStringLiteral("A 2026-02-30 10.00.00.gpt"),
        QStringLiteral("A 2026-03-01 10.00.00.GPT"),
        QStringLiteral("B 2026-03-01 10.00.00.gpt"),
        QStringLiteral("A 2026-03-01 10.00.gpt"),
        QStringLiteral(".A 2026-03-01 10.00.00.gpt.1.2.tmp"),
        QStringLiteral("A 2026-03-01 10.00.00 (0).gpt"),
        QStringLiteral("note.txt"),
    };
    // One byte more than two cards, so the count checked below must round down to 2.
    for (const QString &name : names)
        WriteBytes(copies + name, QByteArray(kCardSize * 2 + 1, 'x'));
    // A folder with a perfectly valid copy name: the name alone isn't enough, it has to be a file.
    QVERIFY(QDir().mkdir(copies + QStringLiteral("A 2026-03-02 10.00.00.gpt")));

    QCOMPARE(CopyNames(QStringLiteral("A")),
             (QStringList{"A 2026-03-01 10.00.00 (2).gpt", "A 2026-03-01 10.00.00.gpt"}));
    QCOMPARE(ListCopies(ProgramFolder(), QStringLiteral("A")).first().cards, 2);
    QCOMPARE(ListBackedUpArchives(ProgramFolder()), (QStringList{"A", "b"}));
    QVERIFY(ListBackedUpArchives(folder.Path(QStringLiteral("nessuna"))).isEmpty());
}

void TestBackups::sizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Units step by 1024 and decimals take a comma. 1023 is the last size given in bytes; 100 000
    // cards of about 5,6 KB are 560 000 KB, which divided by 1024 gives roughly 547 MB.
    QTest::newRow("empty") << qint64(0) << "0 byte";
    QTest::newRow("bytes") << qint64(1023) << "1023 byte";
    QTest::newRow("one card") << qint64(kCardSize) << "5,6 KB";
    QTest::newRow("100 000 cards") << qint64(100000) * kCardSize << "547,4 MB";
}

void TestBackups::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(FormatCopySize(bytes), text);
}

// Two programs with one shared archive folder, each in its own run: each takes
// its own copy before its first change, in the same second, and neither copy
// replaces the other.
void TestBackups::twoProgramsShareOneArchive()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("condiviso.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("s1")), Card(QStringLiteral("s2"))});
    const QByteArray start = ReadBytes(archive);
    // One pipe for each direction, used to pass the turn. A child blocks in read() until the other
    // has written its byte, which fixes the order of the changes without any waiting by time.
    int toB[2];
    int toA[2];
    QVERIFY(pipe(toB) == 0 && pipe(toA) == 0);
    char token = 'x';

    // fork() gives each child its own memory, so each has its own record of the run, while the
    // files are shared. The stopped clock is duplicated too, which puts both copies in the same
    // second.
    const pid_t a = Child([&] {
        if (!BackupBeforeChange(archive).isEmpty())
            return 1;
        Append(archive, QStringLiteral("a1"));
        if (write(toB[1], &token, 1) != 1 || read(toA[0], &token, 1) != 1)
            return 2;
        // This program has already made its copy, so b1 having been added in the meantime causes
        // no further one. A third file would break the list checked below.
        if (!BackupBeforeChange(archive).isEmpty())
            return 3;
        Append(archive, QStringLiteral("a2"));
        return 0;
    });
    const pid_t b = Child([&] {
        // Waits until a1 is in the archive, so this program's first copy has three cards and
        // differs from the other's.
        if (read(toB[0], &token, 1) != 1)
            return 2;
        if (!BackupBeforeChange(archive).isEmpty())
            return 1;
        Append(archive, QStringLiteral("b1"));
        return write(toA[1], &token, 1) == 1 ? 0 : 2;
    });
    QCOMPARE(ExitStatus(a), 0);
    QCOMPARE(ExitStatus(b), 0);
    for (int fd : {toA[0], toA[1], toB[0], toB[1]})
        close(fd);

    const QByteArray end = ReadBytes(archive);
    // s1, s2, a1, b1 and a2: no program's save has overwritten the other's.
    QCOMPARE(end.size(), 5 * kCardSize);
    QCOMPARE(FilesUnder(folder.Path(QStringLiteral("Backup"))),
             (QStringList{"condiviso/condiviso 2026-03-31 12.00.00 (2).gpt",
                          "condiviso/condiviso 2026-03-31 12.00.00.gpt"}));
    const QList<TBackupCopy> copies = ListCopies(ProgramFolder(), QStringLiteral("condiviso"));
    QCOMPARE(ReadBytes(copies.at(1).path), start);
    // The newer copy, "(2)", was taken after a1 and before b1, so it equals the first three cards
    // of the final archive.
    QCOMPARE(ReadBytes(copies.at(0).path), end.left(3 * kCardSize));
}

void TestBackups::restoreQuestionCountsTheCards_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("counted");
    // Only 1 takes the singular; 0 goes with the plural.
    QTest::newRow("0") << 0 << "(0 schede)";
    QTest::newRow("1") << 1 << "(1 scheda)";
    QTest::newRow("2") << 2 << "(2 schede)";
}

void TestBackups::restoreQuestionCountsTheCards()
{
    QFETCH(int, cards);
    QFETCH(QString, counted);
    TBackupCopy copy;
    copy.time = QDateTime(QDate(2026, 3, 15), QTime(9, 30, 0));
    copy.cards = cards;
    // The date and the count must appear both when the restore would replace an existing archive
    // and when it would bring back a missing one.
    for (bool exists : {false, true}) {
        const QString question = RestoreQuestion(QStringLiteral("Ricette"), copy, exists);
        QVERIFY2(question.contains(QStringLiteral("15/03/2026 09:30:00 ") + counted), qPrintable(question));
    }
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc file is
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
