/*
 * Checks what becomes of an archive's history, its copies and change journals, when the archive is
 * deleted and when it is restored. Delete() runs three steps in order: safety copy, removal of the
 * archive, then the move of its files from the archive's folder in Backup to a dated folder in
 * "Backup eliminati". RestoreArchive is expected to do the reverse, setting aside whatever holds
 * the name by then. The tests compare sorted file lists from FilesUnder and the lines Described
 * makes of ListArchiveHistories. Times come from m_now through SetBackupClock, so a test must set
 * it before the call whose names depend on it.
 */
#include "CardFixtures.h"
#include "WriteFailure.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "backup/DeletedArchives.h"
#include "base/ProgramFolder.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <cerrno>

namespace {

const QString kTime = QStringLiteral("yyyy-MM-dd HH.mm.ss");
const QString kName = QStringLiteral("Ricette");
const QString kJournal = QStringLiteral("cronologia 0123456789abcdef.journal");

QDateTime At(const QString &text)
{
    return QDateTime::fromString(text, kTime);
}

TCard Card(const QString &title)
{
    return MakeListedCard(title, QStringLiteral("Categoria"), QStringLiteral("Scopo"));
}

// Every file below folder, hidden ones included, relative to it.
QStringList FilesUnder(const QString &folder)
{
    // Hidden files are listed so that a leftover temporary file would show. A folder without files
    // leaves no trace here, and a missing one gives an empty list; sorting removes the dependence
    // on directory order.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList Prefixed(const QString &prefix, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << prefix + name;
    paths.sort();
    return paths;
}

// One line per history: what the restore window needs to tell them apart.
QStringList Described(const QList<TArchiveHistory> &histories)
{
    // Indexed by the value of TArchiveHistory's kind, so the order must follow that enum.
    static const char *const kinds[] = {"live", "deleted", "set aside"};
    QStringList lines;
    for (const TArchiveHistory &history : histories) {
        // A live archive has no deletion time; the invalid QDateTime prints as nothing and leaves
        // the gap seen in the expected "live" lines. Passing all four strings to one arg()
        // replaces them in a single pass, so a name containing %1 is not expanded again.
        lines << QStringLiteral("%1 | %2 | %3 | %4")
                     .arg(QLatin1String(kinds[history.kind]), history.name, history.deletedAt.toString(kTime),
                          QDir(ProgramFolder()).relativeFilePath(history.folder));
    }
    return lines;
}

// A folder whose full path is exactly length characters long.
QString FolderOfLength(const QString &base, int length)
{
    QString path = base;
    while (path.size() < length) {
        // One place goes to the slash, and a name is held to 200 characters, below the usual limit
        // of 255. From 30 to 4010, 19 full steps of 201 reach 3849, and the last adds a slash and
        // 160 letters.
        const int segment = std::min<int>(200, int(length - path.size() - 1));
        path += QLatin1Char('/') + QString(std::max(segment, 1), QLatin1Char('d'));
    }
    return path;
}

} // namespace

// The backup code keeps state between calls, so init and cleanup reset it around every test and
// data row; the folder itself is a local TTestFolder in each test.
class TestDeletedArchives : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deletionSetsTheHistoryAside_data();
    void deletionSetsTheHistoryAside();
    void newArchiveOfTheSameNameStartsAfresh();
    void listsEveryDeletion();
    void restoreBringsTheHistoryBack_data();
    void restoreBringsTheHistoryBack();
    void deletedTwice();
    void failedMoveLeavesTheHistoryInPlace_data();
    void failedMoveLeavesTheHistoryInPlace();
    void failedRestorePutsTheHistoryBack();
    void takenNamesAreNeverReplaced();

private:
    // Deletes the archive as the open-archive window does; returns the warning.
    QString Delete(const QString &archivePath);
    // Worked out on each call and not kept, because failedMoveLeavesTheHistoryInPlace changes the
    // program folder. The path ends in a slash, and callers append names to it directly.
    QString CopyFolderOfName() const { return CopyFolder(ProgramFolder(), kName); }
    // sequence counts deletions of one name within the same second; from 2 on it shows in the
    // folder's name, as in "Ricette 2026-03-31 12.00.00 (2)".
    QString DeletionFolder(const QDateTime &time, int sequence = 1) const
    {
        return DeletedRoot(ProgramFolder()) + DeletedFolderName(kName, time, sequence) + QLatin1Char('/');
    }

    // The time the backup code sees; it stands still until a test moves it, so two steps without
    // an assignment between them fall in the same second.
    QDateTime m_now;
};

void TestDeletedArchives::init()
{
    ResetBackupRun();
    m_now = At(QStringLiteral("2026-03-31 12.00.00"));
    // The lambda reads m_now at each call, so later assignments take effect without setting the
    // clock again.
    SetBackupClock([this] { return m_now; });
}

void TestDeletedArchives::cleanup()
{
    SetBackupClock(nullptr);
    ResetBackupRun();
}

QString TestDeletedArchives::Delete(const QString &archivePath)
{
    // Has to come first, while there is still a file to copy. Any text returned ends the deletion
    // here, with the archive still in place.
    const QString question = BackupBeforeDelete(archivePath);
    if (!question.isEmpty())
        return question;
    if (DeleteArchiveFile(archivePath) != 0)
        return QStringLiteral("not deleted");
    // Runs only once the archive is gone. An empty result means the whole deletion succeeded,
    // which the tests check with QString().
    return SetAsideDeletedHistory(archivePath);
}

// ---------------------------------------------------------------------------
// Deleting

void TestDeletedArchives::deletionSetsTheHistoryAside_data()
{
    QTest::addColumn<QStringList>("present"); // in the copy folder before the deletion
    QTest::addColumn<QStringList>("staying");

    QTest::newRow("copies and a journal") << QStringList{"Ricette 2026-03-30 10.00.00.gpt", kJournal} << QStringList();
    // File names altered by a sync tool still belong to the history and must move with it, the
    // journals as well as the copy.
    QTest::newRow("conflict copies made by file-sync tools")
        << QStringList{"cronologia 0123456789abcdef.sync-conflict-20261218-101010-ABCDEFG.journal",
                       "cronologia 0123456789abcdef (conflicted copy 2026-12-18).journal",
                       "Ricette 2026-03-30 10.00.00.sync-conflict-20261218-101010-ABCDEFG.gpt"}
        << QStringList();
    // Decided by name and place: notes, temporary files and anything in a subfolder stay, even a
    // file in a subfolder that is named like a copy or a journal.
    QTest::newRow("what is not history stays")
        << QStringList{kJournal}
        << QStringList{"appunti.txt",
                       ".Ricette 2026-03-31 11.59.00.gpt.77.0000abcd.tmp",
                       ".cronologia 0123456789abcdef.journal.77.tmp",
                       "altrove 0123456789abcdef/Ricette 2026-03-01 10.00.00.gpt",
                       "altrove 0123456789abcdef/cronologia 0123456789abcdef.journal",
                       "Vecchie.gpt/Ricette 2026-03-02 10.00.00.gpt"};
}

void TestDeletedArchives::deletionSetsTheHistoryAside()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, staying);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("uno")), Card(QStringLiteral("due"))});
    const QByteArray bytes = ReadBytes(archive);
    for (const QString &name : present + staying) {
        QVERIFY(QDir().mkpath(QFileInfo(CopyFolderOfName() + name).absolutePath()));
        // Each file holds its own name, so the check at the end shows that contents and names
        // stayed together.
        WriteBytes(CopyFolderOfName() + name, name.toUtf8());
    }

    QCOMPARE(Delete(archive), QString());

    // Everything the archive kept moved together, and only that; the copy
    // taken right before the deletion with it.
    const QString copy = QStringLiteral("Ricette 2026-03-31 12.00.00.gpt");
    const QString deletion = QStringLiteral("Backup eliminati/Ricette 2026-03-31 12.00.00/");
    // The two lists can be joined without another sort: "Backup eliminati" comes before "Backup/"
    // because a space sorts before a slash. Comparing the whole test folder also proves that
    // Ricette.gpt is gone and no other file was left.
    QCOMPARE(FilesUnder(folder.Path()),
             (Prefixed(deletion, present + QStringList{copy}) + Prefixed(QStringLiteral("Backup/Ricette/"), staying)));
    QCOMPARE(ReadBytes(folder.Path(deletion + copy)), bytes);
    for (const QString &name : present)
        QCOMPARE(ReadBytes(folder.Path(deletion + name)), name.toUtf8());
    QVERIFY(ListCopies(ProgramFolder(), kName).isEmpty());
    QCOMPARE(ListCopiesIn(folder.Path(deletion), kName).first().path, folder.Path(deletion + copy));
}

// A new archive given the name of a deleted one has no history, and its
// copies' retention never reaches the deleted one's.
void TestDeletedArchives::newArchiveOfTheSameNameStartsAfresh()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("vecchia"))});
    QVERIFY(QDir().mkpath(CopyFolderOfName()));
    for (int d = 1; d <= 29; ++d)
        WriteBytes(CopyFolderOfName() + CopyFileName(kName, m_now.addDays(-d)), QByteArray::number(d));
    WriteBytes(CopyFolderOfName() + kJournal, "vecchia cronologia");
    QCOMPARE(Delete(archive), QString());
    const QStringList setAside = FilesUnder(DeletedRoot(ProgramFolder()));
    // 29 daily copies, the journal and the copy taken by the deletion.
    QCOMPARE(setAside.size(), 31);

    WriteArchive(archive, {Card(QStringLiteral("nuova"))});
    QVERIFY(CopiesOfArchive(archive).isEmpty());
    QCOMPARE(FilesUnder(CopyFolderOfName()), QStringList());

    // Two months of work on the new archive, a copy every third day and 25 in its last one.
    const QDateTime deleted = m_now;
    for (int step = 1; step <= 45; ++step) {
        // Steps 1 to 20 fall on days 3 to 60, steps 21 to 45 all on day 60; the added seconds keep
        // their times apart.
        m_now = deleted.addDays(step <= 20 ? step * 3 : 60).addSecs(step);
        // Makes each step count as a new run of the program, so that what one step did does not
        // keep the next from taking its copy.
        ResetBackupRun();
        TArchiveFile file;
        file.OpenOrCreate(archive);
        file.Append(Card(QString::number(step)));
        file.Close();
        QCOMPARE(BackupBeforeChange(archive), QString());
    }
    QCOMPARE(FilesUnder(DeletedRoot(ProgramFolder())), setAside);
    const QList<TBackupCopy> copies = CopiesOfArchive(archive);
    // 45 copies were made, so 16 have been removed by now, and those left must all postdate the
    // deletion.
    QCOMPARE(copies.size(), 29);
    for (const TBackupCopy &copy : copies)
        QVERIFY(copy.time > deleted);
}

void TestDeletedArchives::listsEveryDeletion()
{
    TTestFolder folder;
    const auto put = [&folder](const QString &path) {
        QVERIFY(QDir().mkpath(QFileInfo(folder.Path(path)).absolutePath()));
        // Contents are a single letter throughout: the list is expected to go by names and places
        // and needs no real archive.
        WriteBytes(folder.Path(path), "x");
    };
    // Archives of the data folder, one of them also deleted before.
    put(QStringLiteral("Appunti.gpt"));
    put(QStringLiteral("Backup/Appunti/Appunti 2026-03-01 10.00.00.gpt"));
    put(QStringLiteral("Ricette.gpt"));
    put(QStringLiteral("Backup/Ricette/Ricette 2026-03-30 10.00.00.gpt"));
    // Deleted before deletions set anything aside: dated by its newest copy.
    put(QStringLiteral("Backup/Bozze/Bozze 2026-02-01 10.00.00.gpt"));
    // This later copy supplies the date in the expected line; there is no Bozze.gpt in the data
    // folder, which is what makes the archive a deleted one.
    put(QStringLiteral("Backup/Bozze/Bozze 2026-02-03 09.00.00.gpt"));
    // Three deletions of one name, two of them in the same second.
    put(QStringLiteral("Backup eliminati/Ricette 2026-03-10 08.00.00/Ricette 2026-03-10 08.00.00.gpt"));
    put(QStringLiteral("Backup eliminati/Ricette 2026-03-20 18.00.00/Ricette 2026-03-20 18.00.00.gpt"));
    // Its copy is a day older than the folder's name; the expected time, 2026-03-20, comes from
    // the folder.
    put(QStringLiteral("Backup eliminati/Ricette 2026-03-20 18.00.00 (2)/Ricette 2026-03-19 18.00.00.gpt"));
    // A name that ends in a time of its own.
    put(QStringLiteral("Backup eliminati/Piano 2026-01-01 09.00.00 2026-03-12 10.00.00/"
                       "Piano 2026-01-01 09.00.00 2026-03-12 10.00.00.gpt"));
    // No copy to restore, a folder not named as a deletion, copies of another name.
    put(QStringLiteral("Backup eliminati/Diario 2026-03-01 10.00.00/") + kJournal);
    put(QStringLiteral("Backup eliminati/appunti/Ricette 2026-03-01 10.00.00.gpt"));
    put(QStringLiteral("Backup eliminati/Prova 2026-03-05 10.00.00/Altro 2026-03-05 10.00.00.gpt"));

    // Archives that are gone come first, by name, and within a name from the latest deletion, (2)
    // ahead of the unnumbered one of the same second. Live archives follow, by name.
    QCOMPARE(Described(ListArchiveHistories(ProgramFolder())),
             (QStringList{
                 "deleted | Bozze | 2026-02-03 09.00.00 | Backup/Bozze",
                 "set aside | Piano 2026-01-01 09.00.00 | 2026-03-12 10.00.00 | "
                 "Backup eliminati/Piano 2026-01-01 09.00.00 2026-03-12 10.00.00",
                 "set aside | Ricette | 2026-03-20 18.00.00 | Backup eliminati/Ricette 2026-03-20 18.00.00 (2)",
                 "set aside | Ricette | 2026-03-20 18.00.00 | Backup eliminati/Ricette 2026-03-20 18.00.00",
                 "set aside | Ricette | 2026-03-10 08.00.00 | Backup eliminati/Ricette 2026-03-10 08.00.00",
                 "live | Appunti |  | Backup/Appunti",
                 "live | Ricette |  | Backup/Ricette",
             }));
    QVERIFY(ListArchiveHistories(folder.Path(QStringLiteral("nessuna"))).isEmpty());
}

// ---------------------------------------------------------------------------
// Restoring

void TestDeletedArchives::restoreBringsTheHistoryBack_data()
{
    QTest::addColumn<QString>("before"); // what bears the deleted archive's name at the restore
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("a new archive with its own history") << "new";
    // Here the name has copies but no archive, so what is set aside is dated by its newest copy
    // and not by the restore.
    QTest::newRow("copies of an older deletion left in the copy folder") << "left";
}

void TestDeletedArchives::restoreBringsTheHistoryBack()
{
    QFETCH(QString, before);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("vecchia")), Card(QStringLiteral("cara"))});
    const QByteArray deletedBytes = ReadBytes(archive);
    QVERIFY(QDir().mkpath(CopyFolderOfName()));
    WriteBytes(CopyFolderOfName() + kJournal, "cronologia eliminata");
    const QDateTime deletedAt = At(QStringLiteral("2026-03-10 08.00.00"));
    m_now = deletedAt;
    QCOMPARE(Delete(archive), QString());
    const QString deletion = DeletionFolder(deletedAt);
    const QStringList deletedFiles = FilesUnder(deletion);
    QCOMPARE(deletedFiles, (QStringList{"Ricette 2026-03-10 08.00.00.gpt", kJournal}));

    m_now = At(QStringLiteral("2026-03-31 12.00.00"));
    QByteArray otherBytes;
    QDateTime otherDeletedAt = m_now;
    if (before == QLatin1String("new")) {
        WriteArchive(archive, {Card(QStringLiteral("nuova"))});
        QCOMPARE(BackupBeforeChange(archive), QString());
        WriteBytes(CopyFolderOfName() + kJournal, "cronologia nuova");
        // Written after the copy of 12:00:00, so this text is in no copy. The restore has to save
        // it before replacing it, and in the same second the new copy is named with (2).
        WriteArchive(archive, {Card(QStringLiteral("nuova")), Card(QStringLiteral("dopo la copia"))});
        otherBytes = ReadBytes(archive);
    } else if (before == QLatin1String("left")) {
        QVERIFY(QDir().mkpath(CopyFolderOfName()));
        otherBytes = "rimasta";
        otherDeletedAt = At(QStringLiteral("2026-02-01 10.00.00"));
        WriteBytes(CopyFolderOfName() + CopyFileName(kName, otherDeletedAt), otherBytes);
    }
    const QStringList otherFiles = FilesUnder(CopyFolderOfName());

    // Filled beforehand to show that a restore without trouble empties it.
    QString warning = QStringLiteral("not cleared");
    QCOMPARE(RestoreArchive(ListCopiesIn(deletion, kName).first(), kName, &warning), QString());
    QCOMPARE(warning, QString());
    QCOMPARE(ReadBytes(archive), deletedBytes);
    // The copy folder holds the deleted archive's history, and only that.
    QCOMPARE(FilesUnder(CopyFolderOfName()), deletedFiles);
    QCOMPARE(ReadBytes(CopyFolderOfName() + kJournal), QByteArray("cronologia eliminata"));
    QVERIFY(!QFileInfo::exists(deletion));

    const QList<TArchiveHistory> histories = ListArchiveHistories(ProgramFolder());
    if (before == QLatin1String("nothing")) {
        QCOMPARE(Described(histories), QStringList{"live | Ricette |  | Backup/Ricette"});
        QCOMPARE(FilesUnder(DeletedRoot(ProgramFolder())), QStringList());
        return;
    }
    // What bore the name went aside as a deletion would, its safety copy with it.
    QStringList setAside = otherFiles;
    if (before == QLatin1String("new"))
        setAside << QStringLiteral("Ricette 2026-03-31 12.00.00 (2).gpt");
    setAside.sort();
    QCOMPARE(histories.size(), 2);
    QCOMPARE(histories.first().kind, TArchiveHistory::SetAside);
    QCOMPARE(histories.first().deletedAt, otherDeletedAt);
    QCOMPARE(FilesUnder(histories.first().folder), setAside);

    // So the restore itself can be undone, and the two histories change places again.
    m_now = m_now.addSecs(60);
    // In the "new" row two copies carry 12:00:00; first() has to be the one marked (2), since
    // otherBytes is the text written after the other copy.
    QCOMPARE(RestoreArchive(ListCopiesIn(histories.first().folder, kName).first(), kName), QString());
    QCOMPARE(ReadBytes(archive), otherBytes);
    QCOMPARE(FilesUnder(CopyFolderOfName()), setAside);
    const QList<TArchiveHistory> undone = ListArchiveHistories(ProgramFolder());
    QCOMPARE(undone.size(), 2);
    // No further safety copy is among them, as the archive still equals its copy from the
    // deletion.
    QCOMPARE(FilesUnder(undone.first().folder), deletedFiles);
}

// An archive deleted, made again and deleted again: each deletion keeps its
// own history, and either comes back without taking the other's.
void TestDeletedArchives::deletedTwice()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    const QDateTime first = At(QStringLiteral("2026-03-10 08.00.00"));
    const QDateTime second = At(QStringLiteral("2026-03-20 18.00.00"));
    WriteArchive(archive, {Card(QStringLiteral("prima"))});
    const QByteArray firstBytes = ReadBytes(archive);
    m_now = first;
    QCOMPARE(Delete(archive), QString());
    WriteArchive(archive, {Card(QStringLiteral("seconda")), Card(QStringLiteral("versione"))});
    const QByteArray secondBytes = ReadBytes(archive);
    // This copy equals the archive at the deletion an hour later, so Delete() makes no new one and
    // the folder of 18:00 holds a copy of 17:00.
    m_now = second.addSecs(-3600);
    QCOMPARE(BackupBeforeChange(archive), QString());
    WriteBytes(CopyFolderOfName() + kJournal, "seconda cronologia");
    m_now = second;
    QCOMPARE(Delete(archive), QString());

    QCOMPARE(Described(ListArchiveHistories(ProgramFolder())),
             (QStringList{"set aside | Ricette | 2026-03-20 18.00.00 | Backup eliminati/Ricette 2026-03-20 18.00.00",
                          "set aside | Ricette | 2026-03-10 08.00.00 | Backup eliminati/Ricette 2026-03-10 08.00.00"}));
    const QStringList secondFiles = FilesUnder(DeletionFolder(second));
    QCOMPARE(secondFiles, (QStringList{"Ricette 2026-03-20 17.00.00.gpt", kJournal}));

    // The first comes back; the second stays aside as it was.
    m_now = At(QStringLiteral("2026-03-31 12.00.00"));
    QCOMPARE(RestoreArchive(ListCopiesIn(DeletionFolder(first), kName).first(), kName), QString());
    QCOMPARE(ReadBytes(archive), firstBytes);
    QCOMPARE(FilesUnder(CopyFolderOfName()), QStringList{"Ricette 2026-03-10 08.00.00.gpt"});
    QCOMPARE(FilesUnder(DeletionFolder(second)), secondFiles);

    // The second over it: the first's history goes aside again, under today's date.
    m_now = m_now.addSecs(60);
    QCOMPARE(RestoreArchive(ListCopiesIn(DeletionFolder(second), kName).first(), kName), QString());
    QCOMPARE(ReadBytes(archive), secondBytes);
    QCOMPARE(FilesUnder(CopyFolderOfName()), secondFiles);
    QCOMPARE(Described(ListArchiveHistories(ProgramFolder())),
             (QStringList{"set aside | Ricette | 2026-03-31 12.01.00 | Backup eliminati/Ricette 2026-03-31 12.01.00",
                          "live | Ricette |  | Backup/Ricette"}));
    QCOMPARE(FilesUnder(DeletionFolder(m_now)), QStringList{"Ricette 2026-03-10 08.00.00.gpt"});
}

// ---------------------------------------------------------------------------
// Failures

void TestDeletedArchives::failedMoveLeavesTheHistoryInPlace_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file where the folder of deleted archives should be")
        << "file" << QStringLiteral("Il percorso specificato non \u00E8 valido");
    // The copies fit in the deletion's folder, the journal's longer name does
    // not: the copies moved first go back.
    QTest::newRow("a path too long for the last file")
        << "long" << QStringLiteral("Il nome del file o il percorso \u00E8 troppo lungo");
}

void TestDeletedArchives::failedMoveLeavesTheHistoryInPlace()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    TTestFolder folder;
    if (obstacle == QLatin1String("long")) {
        // With 4010 characters, a slash, "Backup eliminati/" (17) and "Ricette 2026-03-31
        // 12.00.00/" (28) the deletion's folder takes 4056. A copy's name of 31 makes 4087, within
        // the 4095 Linux allows; the journal's 64 make 4120, which is too long. In
        // "Backup/Ricette/" (15) the same journal reaches 4090 and can be written.
        const QString deep = FolderOfLength(folder.Path(QStringLiteral("p")), 4010);
        QVERIFY(QDir().mkpath(deep));
        SetProgramFolder(deep);
    }
    const QString archive = ProgramFolder() + QStringLiteral("Ricette.gpt");
    WriteArchive(archive, {Card(QStringLiteral("uno"))});
    QVERIFY(QDir().mkpath(CopyFolderOfName()));
    WriteBytes(CopyFolderOfName() + QStringLiteral("Ricette 2026-03-30 10.00.00.gpt"), "ieri");
    const QString longJournal = QStringLiteral("cronologia 0123456789abcdef (conflicted copy 2026-12-18).journal");
    WriteBytes(CopyFolderOfName() + longJournal, "cronologia");
    // DeletedRoot ends in a slash; without it the path is the folder's own, which a file now
    // occupies.
    if (obstacle == QLatin1String("file"))
        WriteBytes(DeletedRoot(ProgramFolder()).chopped(1), "x");

    QCOMPARE(BackupBeforeDelete(archive), QString());
    QCOMPARE(DeleteArchiveFile(archive), 0);
    const QStringList before = FilesUnder(CopyFolderOfName());
    // The copy of the day before, the one just taken and the journal.
    QCOMPARE(before.size(), 3);

    QCOMPARE(SetAsideDeletedHistory(archive),
             QStringLiteral("Attenzione: l'archivio \"Ricette\" \u00E8 stato eliminato, ma non \u00E8 stato possibile "
                            "mettere da parte le sue copie e la cronologia delle sue schede (") +
                 reason +
                 QStringLiteral(").\r\n\r\nSono rimaste nella cartella Backup, da cui il pulsante Ripristina "
                                "pu\u00F2 comunque recuperare l'archivio; un nuovo archivio creato con lo stesso "
                                "nome, per\u00F2, le troverebbe come proprie. Accertarsi di possedere i privilegi di "
                                "scrittura nella cartella dei dati del programma."));
    // A move that fails partway must not split the history over two folders.
    QCOMPARE(FilesUnder(CopyFolderOfName()), before);
    QCOMPARE(ReadBytes(CopyFolderOfName() + longJournal), QByteArray("cronologia"));
    // In the long case the folder for this deletion may have been created and partly filled;
    // nothing of it may remain, not even an empty folder.
    if (obstacle == QLatin1String("file"))
        QVERIFY(QFileInfo(DeletedRoot(ProgramFolder()).chopped(1)).isFile());
    else
        QCOMPARE(QDir(DeletedRoot(ProgramFolder())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    // The restore window still finds the deleted archive where it always did.
    QCOMPARE(Described(ListArchiveHistories(ProgramFolder())),
             QStringList{"deleted | Ricette | 2026-03-31 12.00.00 | Backup/Ricette"});
}

// A copy of a deleted archive that cannot be put in place leaves both the
// archive and the history it would have set aside as they were.
void TestDeletedArchives::failedRestorePutsTheHistoryBack()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    // Three cards, one more than the size limit further down lets through.
    WriteArchive(archive, {Card(QStringLiteral("a")), Card(QStringLiteral("b")), Card(QStringLiteral("c"))});
    m_now = At(QStringLiteral("2026-03-10 08.00.00"));
    QCOMPARE(Delete(archive), QString());
    const QStringList deletedFiles = FilesUnder(DeletionFolder(m_now));

    m_now = At(QStringLiteral("2026-03-31 12.00.00"));
    WriteArchive(archive, {Card(QStringLiteral("nuova"))});
    const QByteArray live = ReadBytes(archive);
    QCOMPARE(BackupBeforeChange(archive), QString());
    WriteBytes(CopyFolderOfName() + kJournal, "cronologia nuova");
    const QStringList liveFiles = FilesUnder(CopyFolderOfName());

    QString message;
    {
        // The safety copy finds the archive copied already; the restore's own write fails.
        const TFileSizeLimit limit(2 * kCardSize);
        // The limit ends with this block, so the reads and checks after it run without it. The
        // date is written out because m_now has moved on.
        message = RestoreArchive(ListCopiesIn(DeletionFolder(At(QStringLiteral("2026-03-10 08.00.00"))), kName).first(),
                                 kName);
    }
    QVERIFY2(message.startsWith(QStringLiteral("Attenzione: non \u00E8 stato possibile ripristinare l'archivio "
                                               "\"Ricette\" (Il file ha raggiunto la dimensione massima "
                                               "consentita).")),
             qPrintable(message));
    QCOMPARE(ReadBytes(archive), live);
    QCOMPARE(FilesUnder(CopyFolderOfName()), liveFiles);
    // Lists the earlier deletion alone: no file of the live history is left aside.
    QCOMPARE(FilesUnder(DeletedRoot(ProgramFolder())),
             Prefixed(QStringLiteral("Ricette 2026-03-10 08.00.00/"), deletedFiles));
    // The write that hit the limit must not leave its temporary file.
    QVERIFY(FilesUnder(folder.Path()).filter(QStringLiteral(".tmp")).isEmpty());
}

void TestDeletedArchives::takenNamesAreNeverReplaced()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("uno"))});
    const QByteArray bytes = ReadBytes(archive);
    QVERIFY(QDir().mkpath(CopyFolderOfName()));
    WriteBytes(CopyFolderOfName() + kJournal, "cronologia");
    // Another computer deleted an archive of this name in the same second.
    const QString copy = CopyFileName(kName, m_now);
    QVERIFY(QDir().mkpath(DeletionFolder(m_now)));
    WriteBytes(DeletionFolder(m_now) + copy, "altro computer");

    QCOMPARE(Delete(archive), QString());
    QCOMPARE(ReadBytes(DeletionFolder(m_now) + copy), QByteArray("altro computer"));
    QCOMPARE(FilesUnder(DeletionFolder(m_now)), QStringList{copy});
    // The whole history goes to a second folder; its files are not mixed into the one already
    // there.
    QCOMPARE(FilesUnder(DeletionFolder(m_now, 2)), (QStringList{copy, kJournal}));
    QCOMPARE(ReadBytes(DeletionFolder(m_now, 2) + copy), bytes);

    // Something else took the copy's name in the copy folder: the copy stays
    // aside, still listed, and the rest of its history returns.
    QVERIFY(QDir().mkpath(CopyFolderOfName() + copy));
    m_now = m_now.addSecs(60);
    QString warning;
    // The two results are separate: the empty return value says the archive was restored, while
    // warning reports the part of the history that stayed.
    QCOMPARE(RestoreArchive(ListCopiesIn(DeletionFolder(m_now.addSecs(-60), 2), kName).first(), kName, &warning),
             QString());
    QCOMPARE(warning,
             QStringLiteral("Attenzione: l'archivio \"Ricette\" \u00E8 stato ripristinato, ma non \u00E8 stato "
                            "possibile riportare al loro posto tutte le sue copie e la cronologia delle sue schede "
                            "(Impossibile creare un file, se il file esiste gi\u00E0).\r\n\r\nQuelle rimaste si "
                            "trovano nella cartella \"Backup eliminati\" della cartella dei dati del programma."));
    QCOMPARE(ReadBytes(archive), bytes);
    QCOMPARE(ReadBytes(CopyFolderOfName() + kJournal), QByteArray("cronologia"));
    QVERIFY(QFileInfo(CopyFolderOfName() + copy).isDir());
    QCOMPARE(FilesUnder(DeletionFolder(m_now.addSecs(-60), 2)), QStringList{copy});
    // There is no live line although Ricette.gpt exists, because Backup/Ricette holds only the
    // journal and a folder, and no copy to restore. The second folder is still offered for its
    // copy.
    QCOMPARE(
        Described(ListArchiveHistories(ProgramFolder())),
        (QStringList{"set aside | Ricette | 2026-03-31 12.00.00 | Backup eliminati/Ricette 2026-03-31 12.00.00 (2)",
                     "set aside | Ricette | 2026-03-31 12.00.00 | Backup eliminati/Ricette 2026-03-31 12.00.00"}));
}

QTEST_GUILESS_MAIN(TestDeletedArchives)
#include "tst_deletedarchives.moc"
