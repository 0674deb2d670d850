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
constexpr int kCard = 2;

// Card 2 titled title; the cards around it stay the same in every copy.
QList<TCard> Archive(const QString &title, int cards = 3)
{
    QList<TCard> list;
    for (int n = 1; n <= cards; ++n) {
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

// How a test reads a version: its kind, the title it holds, and from which
// copy (by index, newest 0) its date comes.
QString Describe(const TCardVersion &version)
{
    QString since;
    for (int i = 0; i < 20 && version.time.isValid(); ++i)
        if (CopyTime(i) == version.time)
            since = QStringLiteral(" dal %1").arg(i);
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
    case TCardVersion::Copy:
        break;
    }
    return title + since;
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
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no copies yet") << ""
                                   << "A"
                                   << "" << QStringList{"salvata A"};
    QTest::newRow("changed twice, unchanged in between") << "B B A A A"
                                                         << "C"
                                                         << "" << QStringList{"salvata C", "B dal 1", "A dal 4"};
    QTest::newRow("stored text already in the newest copies") << "C C B"
                                                              << "C"
                                                              << "" << QStringList{"salvata C dal 1", "B dal 2"};
    QTest::newRow("changed on screen") << "C"
                                       << "C"
                                       << "D" << QStringList{"schermo D", "salvata C dal 0"};
    QTest::newRow("changed on screen back to the stored text") << "B"
                                                               << "C"
                                                               << "C" << QStringList{"salvata C", "B dal 0"};
    QTest::newRow("a text that comes back is listed again")
        << "A B B A"
        << "A"
        << "" << QStringList{"salvata A dal 0", "B dal 2", "A dal 3"};
    QTest::newRow("a shorter copy has no version") << "B - B A"
                                                   << "C"
                                                   << "" << QStringList{"salvata C", "B dal 2", "A dal 3"};
    QTest::newRow("shorter copies only") << "- -"
                                         << "C"
                                         << "" << QStringList{"salvata C"};
    QTest::newRow("a damaged copy is listed, the others still are")
        << "B ! B A"
        << "C"
        << "" << QStringList{"salvata C", "B dal 0", "illeggibile dal 1", "B dal 2", "A dal 3"};
    QTest::newRow("a copy gone since the listing") << "? A"
                                                   << "A"
                                                   << "" << QStringList{"salvata A", "illeggibile dal 0", "A dal 1"};
    QTest::newRow("the stored card cannot be read") << "B A"
                                                    << "!"
                                                    << "" << QStringList{"salvata illeggibile", "B dal 0", "A dal 1"};
}

void TestCardHistory::history()
{
    QFETCH(QString, copies);
    QFETCH(QString, saved);
    QFETCH(QString, onScreen);
    QFETCH(QStringList, expected);

    const QString folder = CopyFolder(ProgramFolder(), kArchive);
    QVERIFY(QDir().mkpath(folder));
    const QStringList marks = copies.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < marks.size(); ++i) {
        const QString path = folder + CopyFileName(kArchive, CopyTime(i));
        const QString mark = marks.at(i);
        WriteArchive(path, mark == QLatin1String("-") ? Archive(QString(), 1) : Archive(mark));
    }
    const QList<TBackupCopy> listed = ListCopies(ProgramFolder(), kArchive);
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
    const QStringList screen = Fields(onScreen.isEmpty() ? saved : onScreen);
    QStringList described;
    for (const TCardVersion &version : CardHistory(screen, !onScreen.isEmpty(), stored, listed, kCard))
        described << Describe(version);
    QCOMPARE(described, expected);
}

void TestCardHistory::versionsHoldEveryField()
{
    const QString folder = CopyFolder(ProgramFolder(), kArchive);
    QVERIFY(QDir().mkpath(folder));
    QList<TCard> old = Archive(QStringLiteral("Vecchio"));
    EncodeField(QStringLiteral("Scrivi in modo pi\u00F9 chiaro.\r\nPoi riassumi.\r\n"), old[kCard - 1].prompt);
    EncodeField(QStringLiteral("S\u00EC"), old[kCard - 1].completed);
    WriteArchive(folder + CopyFileName(kArchive, CopyTime(0)), old);

    const QList<TCardVersion> versions = CopyVersions(ListCopies(ProgramFolder(), kArchive), kCard);
    QCOMPARE(versions.size(), 1);
    QCOMPARE(versions.first().fields, CardFields(old.at(kCard - 1)));
    QCOMPARE(versions.first().fields.size(), 8);
    QCOMPARE(versions.first().fields.at(4), QStringLiteral("Scrivi in modo pi\u00F9 chiaro.\r\nPoi riassumi.\r\n"));
    QCOMPARE(versions.first().fields.at(7), QStringLiteral("S\u00EC"));
    QCOMPARE(versions.first().copies, 1);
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
    QCOMPARE(TakeCopy(archive, ProgramFolder(), CopyTime(1)).kind, TCopyOutcome::Made);
    WriteArchive(archive, Archive(QStringLiteral("Secondo")));
    QCOMPARE(TakeCopy(archive, ProgramFolder(), CopyTime(0)).kind, TCopyOutcome::Made);
    WriteArchive(archive, Archive(QStringLiteral("Terzo")));

    const QList<TBackupCopy> copies = CopiesOfArchive(archive);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.first().path, ListCopies(ProgramFolder(), kArchive).first().path);
    QStringList described;
    for (const TCardVersion &version :
         CardHistory(Fields(QStringLiteral("Terzo")), false, ReadOneCard(archive, kCard), copies, kCard))
        described << Describe(version);
    QCOMPARE(described, (QStringList{"salvata Terzo", "Secondo dal 0", "Primo dal 1"}));
    // A missing file is reported, never created.
    const QString missing = m_folder->Path(QStringLiteral("Nessuno.gpt"));
    QCOMPARE(int(ReadOneCard(missing, 1).kind), int(TCardRead::Unreadable));
    QCOMPARE(ReadOneCard(missing, 1).error, ENOENT);
    QVERIFY(!QFile::exists(missing));
}

QTEST_GUILESS_MAIN(TestCardHistory)
#include "tst_cardhistory.moc"
