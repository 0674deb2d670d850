/*
 * Checks how the versions of one card are pieced together from archive copies on disk, journal
 * entries, the stored card and the text on screen. A table row spells these sources as short
 * words; history() turns them into files and TJournalEntry values, passes them to CardHistory and
 * reads the result back through Describe as strings to compare. Copy and save times are counted
 * from kNewest, so no result depends on the clock. The remaining tests cover whole-field contents,
 * reading a single card from a file, and finding copies taken by TakeCopy again through the
 * archive's path.
 */
#include "CardFixtures.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "backup/CardHistory.h"
#include "base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>

namespace {

const QString kArchive = QStringLiteral("Prompt");
const QDateTime kNewest(QDate(2026, 3, 15), QTime(18, 0, 0));
// Cards are counted from 1, so positions in a list are kCard - 1.
constexpr int kCard = 2;

// Card 2 titled title; the cards around it stay the same in every copy.
QList<TCard> Archive(const QString &title, int cards = 3)
{
    QList<TCard> list;
    for (int n = 1; n <= cards; ++n) {
        // The text in the next line is built from name too, so two titles differ in more than
        // their first field. With cards = 1 the loop ends before kCard and title goes unused,
        // which is how a copy too short to hold card 2 is made.
        const QString name = n == kCard ? title : QStringLiteral("Altra %1").arg(n);
        list << MakeCard({name, QStringLiteral("Categoria"), QStringLiteral("Autore"), QStringLiteral("01/02/2026"),
                          QStringLiteral("Testo di %1\r\nseconda riga\r\n").arg(name), QStringLiteral("Scopo"),
                          QString(), QStringLiteral("No")});
    }
    return list;
}

QStringList Fields(const QString &title)
{
    return CardFields(Archive(title).at(kCard - 1));
}

QDateTime CopyTime(int index)
{
    return kNewest.addSecs(-3600 * index);
}

constexpr quint64 kThisComputer = 0x1111;
constexpr quint64 kOtherComputer = 0x2222;

// A time given in hours before the newest copy (negative: after it).
QDateTime HoursBack(double hours)
{
    // HoursBack(0.5) is 17:30 and HoursBack(-0.2) is 18:12. The cast may drop part of a
    // millisecond, which Describe hides by printing four significant digits.
    return kNewest.addMSecs(qint64(-hours * 3600 * 1000));
}

// How a test reads a version: its kind, the title it holds, and what its time
// is: from which copy (by index, newest 0), the hours before the newest copy
// of its save, or of the save that replaced it.
QString Describe(const TCardVersion &version)
{
    QString since;
    // Positive when the version is older than kNewest: 17:30 gives 1800000 / 3600000, printed as
    // 0.5, so the figure matches the one written in the saves column.
    const QString hours = QString::number(double(version.time.msecsTo(kNewest)) / 3600000.0, 'g', 4);
    switch (version.source) {
    case TCardVersion::Copy:
        for (int i = 0; i < 20 && version.time.isValid(); ++i)
            if (CopyTime(i) == version.time)
                since = QStringLiteral(" dal %1").arg(i);
        break;
    case TCardVersion::Save:
        since =
            QStringLiteral(" salvato %1").arg(hours) + (version.otherComputer ? QStringLiteral(" altrove") : QString());
        break;
    case TCardVersion::Replaced:
        since = QStringLiteral(" prima di %1").arg(hours);
        break;
    case TCardVersion::Unknown:
        break;
    }
    if (!version.readable)
        return (version.kind == TCardVersion::Saved ? QStringLiteral("salvata illeggibile")
                                                    : QStringLiteral("illeggibile")) +
               since;
    const QString title = version.fields.value(0);
    switch (version.kind) {
    case TCardVersion::OnScreen:
        return QStringLiteral("schermo ") + title;
    case TCardVersion::Saved:
        return QStringLiteral("salvata ") + title + since;
    case TCardVersion::Earlier:
        break;
    }
    return title + since;
}

// The saves of card 2 a journal recorded, written "A@0.5": a save half an
// hour before the newest copy replaced the text titled A; "*" behind it marks
// a save made on another computer.
QList<TJournalEntry> Saves(const QString &written)
{
    QList<TJournalEntry> saves;
    for (QString save : written.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        TJournalEntry entry;
        entry.card = kCard;
        entry.machineId = save.endsWith(QLatin1Char('*')) ? kOtherComputer : kThisComputer;
        if (save.endsWith(QLatin1Char('*')))
            save.chop(1);
        const QStringList parts = save.split(QLatin1Char('@'));
        entry.savedAtMs = HoursBack(parts.at(1).toDouble()).toMSecsSinceEpoch();
        entry.replaced = Archive(parts.at(0)).at(kCard - 1);
        saves << entry;
    }
    return saves;
}

} // namespace

class TestCardHistory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void history_data();
    void history();
    void versionsHoldEveryField();
    void readOneCard_data();
    void readOneCard();
    void copiesAreFoundWhereTheRestoreLooks();

private:
    // Owned here from init to cleanup, which Qt Test runs around every data row as well. Tests
    // that never name it still depend on it, because the ProgramFolder they write to lies inside
    // it.
    TTestFolder *m_folder = nullptr;
};

void TestCardHistory::init()
{
    m_folder = new TTestFolder;
}

void TestCardHistory::cleanup()
{
    delete m_folder;
    m_folder = nullptr;
}

void TestCardHistory::history_data()
{
    // The copies from the newest: a letter is the title card 2 has in that
    // copy, "-" a copy of one card only, "!" a copy that turned into a folder
    // after it was listed, "?" one that was deleted after it was listed.
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("onScreen"); // empty: not changed
    QTest::addColumn<QString>("saves");    // as Saves() reads them
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no copies yet") << ""
                                   << "A"
                                   << ""
                                   << "" << QStringList{"salvata A"};
    // Neighbouring copies with equal text form one version, dated by the oldest of the run: B
    // fills copies 0 and 1 and gets 1, A fills 2 to 4 and gets 4.
    QTest::newRow("changed twice, unchanged in between") << "B B A A A"
                                                         << "C"
                                                         << ""
                                                         << "" << QStringList{"salvata C", "B dal 1", "A dal 4"};
    // Copies equal to the stored card are joined to it instead of being listed apart; C is in
    // copies 0 and 1, so the stored version is dated from 1.
    QTest::newRow("stored text already in the newest copies") << "C C B"
                                                              << "C"
                                                              << ""
                                                              << "" << QStringList{"salvata C dal 1", "B dal 2"};
    QTest::newRow("changed on screen") << "C"
                                       << "C"
                                       << "D"
                                       << "" << QStringList{"schermo D", "salvata C dal 0"};
    QTest::newRow("changed on screen back to the stored text") << "B"
                                                               << "C"
                                                               << "C"
                                                               << "" << QStringList{"salvata C", "B dal 0"};
    QTest::newRow("a text that comes back is listed again")
        << "A B B A"
        << "A"
        << ""
        << "" << QStringList{"salvata A dal 0", "B dal 2", "A dal 3"};
    // A copy without card 2 does not break a run: B in copies 0 and 2 is still one version, dated
    // from 2.
    QTest::newRow("a shorter copy has no version") << "B - B A"
                                                   << "C"
                                                   << ""
                                                   << "" << QStringList{"salvata C", "B dal 2", "A dal 3"};
    QTest::newRow("shorter copies only") << "- -"
                                         << "C"
                                         << ""
                                         << "" << QStringList{"salvata C"};
    // Unlike a short copy, an unreadable one does split the run, as its text is unknown: B appears
    // for copy 0 and again for copy 2.
    QTest::newRow("a damaged copy is listed, the others still are")
        << "B ! B A"
        << "C"
        << ""
        << "" << QStringList{"salvata C", "B dal 0", "illeggibile dal 1", "B dal 2", "A dal 3"};
    QTest::newRow("a copy gone since the listing") << "? A"
                                                   << "A"
                                                   << ""
                                                   << "" << QStringList{"salvata A", "illeggibile dal 0", "A dal 1"};
    QTest::newRow("the stored card cannot be read") << "B A"
                                                    << "!"
                                                    << ""
                                                    << "" << QStringList{"salvata illeggibile", "B dal 0", "A dal 1"};

    // A gave way to B at 18:12 and B to C at 18:24. Each text is dated by the save that wrote it;
    // A, written by no recorded save, falls back to its copy.
    QTest::newRow("two saves in one run")
        << "A"
        << "C"
        << ""
        << "A@-0.2 B@-0.4" << QStringList{"salvata C salvato -0.4", "B salvato -0.2", "A dal 0"};
    QTest::newRow("the oldest restored, then saved")
        << "A"
        << "A"
        << ""
        << "A@-0.2 B@-0.4" << QStringList{"salvata A salvato -0.4", "B salvato -0.2", "A dal 0"};
    QTest::newRow("saves without copies")
        << ""
        << "C"
        << ""
        << "A@1 B@0.5" << QStringList{"salvata C salvato 0.5", "B salvato 1", "A prima di 1"};
    QTest::newRow("entries in any order")
        << ""
        << "C"
        << ""
        << "B@0.5 A@1" << QStringList{"salvata C salvato 0.5", "B salvato 1", "A prima di 1"};
    // The last entry says C was replaced at 0.2, yet C is still stored: that overwrite never took
    // place, and C keeps the time of the save before, 0.5.
    QTest::newRow("a crash between the entry and the overwrite")
        << ""
        << "C"
        << ""
        << "A@1 B@0.5 C@0.2" << QStringList{"salvata C salvato 0.5", "B salvato 1", "A prima di 1"};
    // The mark belongs to the save at 0.5 that wrote C; B, which the same entry carries as its
    // replaced text, was written by the local save at 1.
    QTest::newRow("a save on another computer")
        << ""
        << "C"
        << ""
        << "A@1 B@0.5*" << QStringList{"salvata C salvato 0.5 altrove", "B salvato 1", "A prima di 1"};
    // Copy 0 at 18:00 falls between the saves at 17:06 and 18:06 and holds B, so it joins the B
    // written at 0.9. A was written by no recorded save and takes the time of copy 1.
    QTest::newRow("copies of two runs between the saves")
        << "B A"
        << "C"
        << ""
        << "A@0.9 B@-0.1" << QStringList{"salvata C salvato -0.1", "B salvato 0.9", "A dal 1"};
    QTest::newRow("changed on screen after two saves")
        << ""
        << "B"
        << "D"
        << "A@1" << QStringList{"schermo D", "salvata B salvato 1", "A prima di 1"};
    QTest::newRow("a save replaced the text the stored card has again")
        << ""
        << "A"
        << ""
        << "A@1 B@0.5" << QStringList{"salvata A salvato 0.5", "B salvato 1", "A prima di 1"};
    QTest::newRow("journal and an unreadable stored card") << "A"
                                                           << "!"
                                                           << ""
                                                           << "A@-0.5" << QStringList{"salvata illeggibile", "A dal 0"};
}

void TestCardHistory::history()
{
    QFETCH(QString, copies);
    QFETCH(QString, saved);
    QFETCH(QString, onScreen);
    QFETCH(QString, saves);
    QFETCH(QStringList, expected);

    const QString folder = CopyFolder(ProgramFolder(), kArchive);
    QVERIFY(QDir().mkpath(folder));
    const QStringList marks = copies.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Every mark first becomes an ordinary file, "!" and "?" included, because the damage has to
    // come after the listing.
    for (int i = 0; i < marks.size(); ++i) {
        const QString path = folder + CopyFileName(kArchive, CopyTime(i));
        const QString mark = marks.at(i);
        WriteArchive(path, mark == QLatin1String("-") ? Archive(QString(), 1) : Archive(mark));
    }
    const QList<TBackupCopy> listed = ListCopies(ProgramFolder(), kArchive);
    // The loop below pairs marks and listed by position, which needs equal sizes and a list that
    // starts at the newest copy.
    QCOMPARE(listed.size(), marks.size());
    for (int i = 0; i < marks.size(); ++i) {
        const QString path = listed.at(i).path;
        if (marks.at(i) == QLatin1String("!")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        } else if (marks.at(i) == QLatin1String("?")) {
            QVERIFY(QFile::remove(path));
        }
    }

    TCardRead stored;
    if (saved == QLatin1String("!")) {
        stored.kind = TCardRead::Unreadable;
        stored.error = EIO;
    } else {
        stored.kind = TCardRead::Read;
        stored.fields = Fields(saved);
    }
    // An empty onScreen stands for unchanged, and the screen then shows the stored text. The flag
    // passed to CardHistory comes from the column, not from comparing the texts.
    const QStringList screen = Fields(onScreen.isEmpty() ? saved : onScreen);
    QStringList described;
    for (const TCardVersion &version :
         CardHistory(screen, !onScreen.isEmpty(), stored, listed, Saves(saves), kCard, kThisComputer))
        described << Describe(version);
    QCOMPARE(described, expected);
}

void TestCardHistory::versionsHoldEveryField()
{
    const QString folder = CopyFolder(ProgramFolder(), kArchive);
    QVERIFY(QDir().mkpath(folder));
    QList<TCard> old = Archive(QStringLiteral("Vecchio"));
    // Accented letters and line breaks are put into two fields to show that a version carries the
    // full text of the copy, decoded, and not just its title.
    EncodeField(QStringLiteral("Scrivi in modo pi\u00F9 chiaro.\r\nPoi riassumi.\r\n"), old[kCard - 1].prompt);
    EncodeField(QStringLiteral("S\u00EC"), old[kCard - 1].completed);
    WriteArchive(folder + CopyFileName(kArchive, CopyTime(0)), old);

    TCardRead stored;
    stored.kind = TCardRead::Read;
    stored.fields = Fields(QStringLiteral("Nuovo"));
    const QList<TCardVersion> history =
        CardHistory(stored.fields, false, stored, ListCopies(ProgramFolder(), kArchive), {}, kCard, kThisComputer);
    QCOMPARE(history.size(), 2);
    const TCardVersion &copied = history.at(1);
    QCOMPARE(copied.fields, CardFields(old.at(kCard - 1)));
    QCOMPARE(copied.fields.size(), 8);
    QCOMPARE(copied.fields.at(4), QStringLiteral("Scrivi in modo pi\u00F9 chiaro.\r\nPoi riassumi.\r\n"));
    QCOMPARE(copied.fields.at(7), QStringLiteral("S\u00EC"));
    QCOMPARE(copied.copies, 1);
}

void TestCardHistory::readOneCard_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("kind");
    QTest::newRow("card inside") << 3 << 0 << 2 << int(TCardRead::Read);
    QTest::newRow("last card") << 3 << 0 << 3 << int(TCardRead::Read);
    QTest::newRow("beyond the end") << 3 << 0 << 4 << int(TCardRead::Missing);
    // The third card is left incomplete, and part of a card counts as absent rather than as a read
    // error.
    QTest::newRow("cut inside the card") << 3 << -100 << 3 << int(TCardRead::Missing);
    QTest::newRow("a piece behind the last card") << 3 << 100 << 3 << int(TCardRead::Read);
    QTest::newRow("no card 0") << 3 << 0 << 0 << int(TCardRead::Missing);
}

void TestCardHistory::readOneCard()
{
    QFETCH(int, cards);
    QFETCH(int, extraBytes);
    QFETCH(int, card);
    QFETCH(int, kind);
    const QString path = m_folder->Path(QStringLiteral("Copia.gpt"));
    WriteArchive(path, Archive(QStringLiteral("Due"), cards));
    QByteArray bytes = ReadBytes(path);
    if (extraBytes < 0)
        bytes.chop(-extraBytes);
    else
        bytes.append(extraBytes, 'x');
    WriteBytes(path, bytes);

    const TCardRead read = ReadOneCard(path, card);
    QCOMPARE(int(read.kind), kind);
    if (read.kind == TCardRead::Read)
        QCOMPARE(read.fields, CardFields(Archive(QStringLiteral("Due"), cards).at(card - 1)));
    // Reading never changes the copy.
    QCOMPARE(ReadBytes(path), bytes);
}

void TestCardHistory::copiesAreFoundWhereTheRestoreLooks()
{
    // Copies made by the program itself, before changes, as a save makes them.
    const QString archive = m_folder->Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, Archive(QStringLiteral("Primo")));
    // The time is passed in, older copy first; "Terzo" is written last and never copied, so it can
    // only come from the archive itself.
    QCOMPARE(TakeCopy(archive, ProgramFolder(), CopyTime(1)).kind, TCopyOutcome::Made);
    WriteArchive(archive, Archive(QStringLiteral("Secondo")));
    QCOMPARE(TakeCopy(archive, ProgramFolder(), CopyTime(0)).kind, TCopyOutcome::Made);
    WriteArchive(archive, Archive(QStringLiteral("Terzo")));

    const QList<TBackupCopy> copies = CopiesOfArchive(archive);
    QCOMPARE(copies.size(), 2);
    // Looking up by archive path and by folder and name has to lead to the same files, or the
    // history would show copies the restore does not offer.
    QCOMPARE(copies.first().path, ListCopies(ProgramFolder(), kArchive).first().path);
    QStringList described;
    for (const TCardVersion &version :
         CardHistory(Fields(QStringLiteral("Terzo")), false, ReadOneCard(archive, kCard), copies, {}, kCard, 0))
        described << Describe(version);
    QCOMPARE(described, (QStringList{"salvata Terzo", "Secondo dal 0", "Primo dal 1"}));
    // A missing file is reported, never created.
    const QString missing = m_folder->Path(QStringLiteral("Nessuno.gpt"));
    // A missing file is Unreadable with its errno, while Missing is kept for a card absent from a
    // file that could be read.
    QCOMPARE(int(ReadOneCard(missing, 1).kind), int(TCardRead::Unreadable));
    QCOMPARE(ReadOneCard(missing, 1).error, ENOENT);
    QVERIFY(!QFile::exists(missing));
}

QTEST_GUILESS_MAIN(TestCardHistory)
#include "tst_cardhistory.moc"
