/*
 * Runs the preferences through a real file in a temporary folder and checks what comes back,
 * together with the rules for the list of recently copied cards. A test that touches the file
 * first creates a TTestFolder, because PreferencesPath() then leads into that folder. Some tests
 * write raw bytes to see how reading copes with them, others write through WritePreferences and
 * compare the result. The rules for remembering and forgetting copies are checked on TPreferences
 * in memory.
 */
#include "CardFixtures.h"
#include "base/Preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test finds the tests through the private slots, so a new one must be declared here to run.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void writtenAndReadBack();
    // The _data slot is not a test itself: it supplies the rows, and the slot of the same name
    // runs once for each.
    void notUsableMeansTheDefaults_data();
    void notUsableMeansTheDefaults();
    void badLinesAreLeftOut();
    void recentCopiesKeepTheLatest();
    void fingerprintsWithOlderFiles();
    void shrunkArchiveIsForgotten();
    void failedWriteLeavesTheOldFile();
};

// A copy remembers its card's fingerprint; a file from before fingerprints
// still reads, its copies unknown until they are checked, and such a copy is
// written back without one, as it was.
void TestPreferences::fingerprintsWithOlderFiles()
{
    TTestFolder folder;
    // The list is stored as a size and entries numbered from 1. Only the second entry has the
    // "impronta" key, so one file holds both the older and the newer form.
    WriteBytes(PreferencesPath(), "[RicercaRapida]\nAmbito=archivio\nCopiati\\size=2\n"
                                  "Copiati\\1\\archivio=A.gpt\nCopiati\\1\\scheda=2\n"
                                  "Copiati\\2\\archivio=B.gpt\nCopiati\\2\\scheda=1\n"
                                  "Copiati\\2\\impronta=0123456789abcdef\n");
    TPreferences read = ReadPreferences(PreferencesPath());
    QCOMPARE(read.recentCopies.size(), 2);
    QCOMPARE(read.recentCopies.at(0).fingerprint, QString());
    QCOMPARE(read.recentCopies.at(1).fingerprint, QStringLiteral("0123456789abcdef"));

    QVERIFY(WritePreferences(PreferencesPath(), read));
    const QByteArray written = ReadBytes(PreferencesPath());
    // A count of 1 shows that the unknown fingerprint is left out altogether; writing it as an
    // empty value would give 2.
    QCOMPARE(written.count("impronta"), 1);
    QVERIFY(written.contains("Copiati\\1\\scheda=2"));

    // The first check fills it once; a later one does not overwrite it.
    QVERIFY(read.FillFingerprint({QStringLiteral("A.gpt"), 2, QStringLiteral("fedcba9876543210")}));
    QVERIFY(!read.FillFingerprint({QStringLiteral("A.gpt"), 2, QStringLiteral("1111111111111111")}));
    // B.gpt already got its fingerprint from the file, so it is refused just like the one filled
    // above. C.gpt is refused because no such copy is in the list.
    QVERIFY(!read.FillFingerprint({QStringLiteral("B.gpt"), 1, QStringLiteral("1111111111111111")}));
    QVERIFY(!read.FillFingerprint({QStringLiteral("C.gpt"), 1, QStringLiteral("1111111111111111")}));
    QCOMPARE(read.recentCopies.at(0).fingerprint, QStringLiteral("fedcba9876543210"));
    QVERIFY(WritePreferences(PreferencesPath(), read));
    QCOMPARE(ReadPreferences(PreferencesPath()).recentCopies.at(0).fingerprint, QStringLiteral("fedcba9876543210"));

    // One card is one copy whatever its fingerprint.
    QVERIFY(read.Forget({QStringLiteral("B.gpt"), 1, QString()}));
    // The first call removed the entry although it was given no fingerprint; the second finds
    // nothing left and returns false.
    QVERIFY(!read.Forget({QStringLiteral("B.gpt"), 1, QString()}));
    QCOMPARE(read.recentCopies.size(), 1);
    // Unlike FillFingerprint, copying the card again does replace a known fingerprint, and the
    // entry is not doubled.
    read.RememberCopy({QStringLiteral("A.gpt"), 2, QStringLiteral("2222222222222222")});
    QCOMPARE(read.recentCopies.size(), 1);
    QCOMPARE(read.recentCopies.at(0).fingerprint, QStringLiteral("2222222222222222"));
}

void TestPreferences::writtenAndReadBack()
{
    TTestFolder folder;
    QCOMPARE(PreferencesPath(), folder.Path(QStringLiteral("Lumetra.ini")));
    TPreferences preferences;
    preferences.quickSearchAllArchives = true;
    // The comma and the blank in the first name must come back as part of the name, not split it.
    preferences.recentCopies = {{QStringLiteral("Prompt, famosi.gpt"), 3}, {QStringLiteral("Ricette.gpt"), 12}};
    QVERIFY(WritePreferences(PreferencesPath(), preferences));
    const TPreferences read = ReadPreferences(PreferencesPath());
    QCOMPARE(read.quickSearchAllArchives, true);
    QCOMPARE(read.recentCopies, preferences.recentCopies);
    // Nothing is left beside it.
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("Lumetra.ini")});
    // The second write goes over a file that holds two copies, so entries left behind from it
    // would show up in the list read back.
    preferences.quickSearchAllArchives = false;
    preferences.recentCopies.clear();
    QVERIFY(WritePreferences(PreferencesPath(), preferences));
    QCOMPARE(ReadPreferences(PreferencesPath()).quickSearchAllArchives, false);
    QVERIFY(ReadPreferences(PreferencesPath()).recentCopies.isEmpty());
}

void TestPreferences::notUsableMeansTheDefaults_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file; "dir": a folder in its place
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("a folder in its place") << QByteArray("dir");
    // The length is given because the bytes begin with a zero: without it the array would end
    // there, be empty, and repeat the "missing" row.
    QTest::newRow("binary") << QByteArray("\x00\xFF\xFE[\x01=\x02\n\x00", 9);
    // With the bracket closed, "tutte" would switch the option on, as badLinesAreLeftOut shows;
    // here it must stay off.
    QTest::newRow("a broken section") << QByteArray("[RicercaRapida\nAmbito=tutte\n");
    QTest::newRow("another program's text") << QByteArray("Lorem ipsum dolor sit amet\n");
}

void TestPreferences::notUsableMeansTheDefaults()
{
    QFETCH(QByteArray, bytes);
    TTestFolder folder;
    if (bytes == "dir")
        QDir().mkpath(PreferencesPath());
    else if (!bytes.isEmpty())
        WriteBytes(PreferencesPath(), bytes);
    const TPreferences read = ReadPreferences(PreferencesPath());
    QCOMPARE(read.quickSearchAllArchives, false);
    QVERIFY(read.recentCopies.isEmpty());
}

void TestPreferences::badLinesAreLeftOut()
{
    TTestFolder folder;
    // Only the first entry is usable: the second has a card that is no number, the third no
    // archive name, the fourth repeats the first, and the fifth has a negative card. The bad
    // entries must not disturb the "Ambito" line either.
    WriteBytes(PreferencesPath(), "[RicercaRapida]\nAmbito=tutte\nCopiati\\size=5\n"
                                  "Copiati\\1\\archivio=A.gpt\nCopiati\\1\\scheda=2\n"
                                  "Copiati\\2\\archivio=B.gpt\nCopiati\\2\\scheda=due\n"
                                  "Copiati\\3\\archivio=\nCopiati\\3\\scheda=4\n"
                                  "Copiati\\4\\archivio=A.gpt\nCopiati\\4\\scheda=2\n"
                                  "Copiati\\5\\archivio=C.gpt\nCopiati\\5\\scheda=-1\n");
    const TPreferences read = ReadPreferences(PreferencesPath());
    QCOMPARE(read.quickSearchAllArchives, true);
    QCOMPARE(read.recentCopies, (QList<TCopiedCard>{{QStringLiteral("A.gpt"), 2}}));
}

void TestPreferences::recentCopiesKeepTheLatest()
{
    TPreferences preferences;
    // The list holds 200 copies, newest first. After 205 of them the five oldest, cards 1 to 5,
    // have dropped out, which leaves 205 in front and 6 at the end.
    for (int card = 1; card <= 205; ++card)
        preferences.RememberCopy({QStringLiteral("A.gpt"), card});
    QCOMPARE(preferences.recentCopies.size(), 200);
    QCOMPARE(preferences.recentCopies.first(), (TCopiedCard{QStringLiteral("A.gpt"), 205}));
    QCOMPARE(preferences.recentCopies.last(), (TCopiedCard{QStringLiteral("A.gpt"), 6}));
    // A card copied again moves to the front, once.
    preferences.RememberCopy({QStringLiteral("A.gpt"), 100});
    // Card 100 was still among 6 to 205, so it is moved and nothing is pushed out.
    QCOMPARE(preferences.recentCopies.size(), 200);
    QCOMPARE(preferences.recentCopies.first(), (TCopiedCard{QStringLiteral("A.gpt"), 100}));
    QCOMPARE(preferences.recentCopies.count(TCopiedCard{QStringLiteral("A.gpt"), 100}), 1);
    // Kept whole through the file.
    TTestFolder folder;
    QVERIFY(WritePreferences(PreferencesPath(), preferences));
    QCOMPARE(ReadPreferences(PreferencesPath()).recentCopies, preferences.recentCopies);
}

void TestPreferences::shrunkArchiveIsForgotten()
{
    TPreferences preferences;
    preferences.recentCopies = {
        {QStringLiteral("A.gpt"), 5}, {QStringLiteral("B.gpt"), 9}, {QStringLiteral("A.gpt"), 3}};
    // The limit itself still counts as present: with 5 cards, card 5 stays and nothing is reported
    // as forgotten.
    QVERIFY(!preferences.ForgetBeyond(QStringLiteral("A.gpt"), 5));
    // With 4 cards, A.gpt's card 5 goes and its card 3 stays. B.gpt's card 9 is above the limit
    // too, but belongs to another archive.
    QVERIFY(preferences.ForgetBeyond(QStringLiteral("A.gpt"), 4));
    QCOMPARE(preferences.recentCopies,
             (QList<TCopiedCard>{{QStringLiteral("B.gpt"), 9}, {QStringLiteral("A.gpt"), 3}}));
}

void TestPreferences::failedWriteLeavesTheOldFile()
{
    TTestFolder folder;
    TPreferences preferences;
    preferences.quickSearchAllArchives = true;
    QVERIFY(WritePreferences(PreferencesPath(), preferences));
    const QByteArray before = ReadBytes(PreferencesPath());
    // The temporary file cannot be made: a folder lies where it would go.
    QDir().mkpath(PreferencesPath() + QStringLiteral(".tmp/x"));
    // The value has to differ from the one on disk, or a write that got through would leave the
    // same bytes and go unnoticed.
    preferences.quickSearchAllArchives = false;
    QVERIFY(!WritePreferences(PreferencesPath(), preferences));
    QCOMPARE(ReadBytes(PreferencesPath()), before);
    // And no folder to write in at all.
    QVERIFY(!WritePreferences(QStringLiteral("/proc/lumetra-prova/Lumetra.ini"), preferences));
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
