/*
 * Checks how archives are found, ordered, named, created and deleted in a folder, against real
 * files in a temporary folder that each test makes for itself. Expected refusals of a new name
 * come back as an outcome, while failures of the file system are thrown as EInOutError with an
 * errno code; deletion returns its errno instead. The creation tests compare the folder's entries
 * as well as the result, so a stray or half-made file shows up. Slots ending in _data supply the
 * rows that Qt Test feeds one by one to the slot of the same name.
 */
#include "CardFixtures.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// The creation rows carry the outcome in a typed column, and QTest::addColumn and QFETCH can only
// handle types known to the meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TArchiveCreation::Outcome)

namespace {

// An existing file is emptied first. The QFile closes on return, so the bytes are on file before
// the caller goes on. A failing QVERIFY returns from this helper only, not from the test that
// called it.
void Touch(const QString &path, const QByteArray &bytes = QByteArray())
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every entry of the folder, "." and ".." aside, hidden ones included.
QStringList Entries(const QString &folder)
{
    // QDir::System is what brings in dangling links and pipes, which entryList otherwise leaves
    // out. A leftover of that kind would go unnoticed without it.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

class TestArchiveCatalog : public QObject {
    Q_OBJECT
private slots:
    void listsOnlyArchiveFiles();
    void listingAMissingFolderFails();
    void orderingRule_data();
    void orderingRule();
    void listIsSortedByTheRule();
    void pathAndDisplayName_data();
    void pathAndDisplayName();
    void rejectedCharacters();
    void createArchive_data();
    void createArchive();
    void secondCreationLeavesTheFirstFile();
    void takenNameIsNeverTruncated_data();
    void takenNameIsNeverTruncated();
    void creationFailures_data();
    void creationFailures();
    void creationInAReadOnlyFolder();
    void deleteArchive();
};

void TestArchiveCatalog::listsOnlyArchiveFiles()
{
    TTestFolder folder;
    // The extension counts in either case and only at the very end: "b.GPT" is in, "d.gpt.bak" and
    // "e.gpta" are out. ".gpt" is an archive with an empty name, while "gpt" has no dot and is
    // none.
    for (const char *name : {"b.GPT", "a.gpt", "C.gpt", "notes.txt", ".gpt", "d.gpt.bak", "e.gpta", "gpt"})
        Touch(folder.Path(QLatin1String(name)));
    QVERIFY(QDir().mkdir(folder.Path(QStringLiteral("x.gpt"))));
    Touch(folder.Path(QStringLiteral("x.gpt/inside.gpt"))); // subfolders are not searched
    // The name alone is not enough: a folder, a link to nothing and a pipe all end in .gpt and
    // must be left out. A link to a regular file is listed under its own name.
    QVERIFY(QFile::link(folder.Path(QStringLiteral("missing")), folder.Path(QStringLiteral("dangling.gpt"))));
    QVERIFY(QFile::link(folder.Path(QStringLiteral("a.gpt")), folder.Path(QStringLiteral("link.gpt"))));
    QCOMPARE(::mkfifo(QFile::encodeName(folder.Path(QStringLiteral("pipe.gpt"))).constData(), 0600), 0);

    const QStringList names = ListArchives(folder.Path());
    QCOMPARE(names, QStringList({".gpt", "a.gpt", "b.GPT", "C.gpt", "link.gpt"}));
}

void TestArchiveCatalog::listingAMissingFolderFails()
{
    TTestFolder folder;
    try {
        // A folder that cannot be read must not look like one without archives: the first raises
        // ENOENT, the second, checked at the end, gives an empty list.
        ListArchives(folder.Path(QStringLiteral("nowhere/")));
        QFAIL("listing a missing folder must fail");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), ENOENT);
    }
    QVERIFY(ListArchives(folder.Path()).isEmpty());
}

void TestArchiveCatalog::orderingRule_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("letters folded") << QStringLiteral("a.gpt") << QStringLiteral("B.gpt");
    // 'B' is 0x42 and '_' is 0x5F, so 'B' comes first. Folding to lower case would turn this
    // round, since 'b' is 0x62.
    QTest::newRow("folded to upper case: 'B' before '_'") << QStringLiteral("aB.gpt") << QStringLiteral("a_.gpt");
    QTest::newRow("prefix first") << QStringLiteral("Ricette.gpt") << QStringLiteral("Ricette.gpt.gpt");
    // After "AB" the rule compares '.' (0x2E) with 'C' (0x43). The extension takes part in the
    // comparison like any other text.
    QTest::newRow("dot before letters") << QStringLiteral("ab.gpt") << QStringLiteral("abc.gpt");
    QTest::newRow("digits by code, not by value") << QStringLiteral("10.gpt") << QStringLiteral("9.gpt");
    QTest::newRow("blank first") << QStringLiteral(" z.gpt") << QStringLiteral("a.gpt");
    QTest::newRow("empty name first") << QStringLiteral(".gpt") << QStringLiteral("0.gpt");
    QTest::newRow("accented after ASCII") << QStringLiteral("zeta.gpt") << QStringLiteral("\u00E0ncora.gpt");
    // Only ASCII letters are folded: U+00C8 stays above 'E' (0x45) and is not treated as an
    // accented E.
    QTest::newRow("accented not folded") << QStringLiteral("elite.gpt") << QStringLiteral("\u00C8lite.gpt");
    QTest::newRow("accented capital before small")
        << QStringLiteral("\u00C8lite.gpt") << QStringLiteral("\u00E8lite.gpt");
    // Without this second step the two names would count as equal, and their order in the list
    // would depend on the order they arrived in.
    QTest::newRow("same under folding: exact order decides") << QStringLiteral("A.gpt") << QStringLiteral("a.gpt");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u00FF.gpt") << QStringLiteral("\u0100.gpt");
}

void TestArchiveCatalog::orderingRule()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // A sort needs a strict comparison: true one way, false the other way, and false for a name
    // against itself. A "less or equal" would pass the first check and fail the third.
    QVERIFY(ArchiveNameLess(first, second));
    QVERIFY(!ArchiveNameLess(second, first));
    QVERIFY(!ArchiveNameLess(first, first));
}

void TestArchiveCatalog::listIsSortedByTheRule()
{
    TTestFolder folder;
    // By code unit: '.' < digits < folded letters < '_' < \u00C8 < \u00E0 < \u00E8.
    const QStringList expected = {".gpt",     "10.gpt",         "9.gpt",           "a.gpt",         "aB.gpt",
                                  "a_.gpt",   "elite.gpt",      "Ricette.gpt",     "ricette.gpt",   "Ricette.gpt.gpt",
                                  "zeta.gpt", "\u00C8lite.gpt", "\u00E0ncora.gpt", "\u00E8lite.gpt"};
    QStringList shuffled = expected;
    // Files are made and names handed over in reverse, so neither the order of creation nor that
    // of the input can give the right answer by chance.
    std::reverse(shuffled.begin(), shuffled.end());
    // Ricette.gpt and ricette.gpt are two files here, which takes a file system that tells
    // capitals from small letters.
    for (const QString &name : shuffled)
        Touch(folder.Path(name));
    QCOMPARE(ListArchives(folder.Path()), expected);
    SortArchiveNames(shuffled);
    QCOMPARE(shuffled, expected);
}

void TestArchiveCatalog::pathAndDisplayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("display");
    QTest::newRow("plain") << "Ricette.gpt"
                           << "/prog/Ricette.gpt"
                           << "Ricette";
    QTest::newRow("extension in capitals") << "Ricette.GPT"
                                           << "/prog/Ricette.GPT"
                                           << "Ricette";
    QTest::newRow("only the extension") << ".gpt"
                                        << "/prog/.gpt"
                                        << "";
    // One extension comes off, not all of them, so this archive can be told from Ricette.gpt on
    // screen.
    QTest::newRow("double extension") << "Ricette.gpt.gpt"
                                      << "/prog/Ricette.gpt.gpt"
                                      << "Ricette.gpt";
    QTest::newRow("display name untrimmed") << " Le mie ricette .gpt"
                                            << "/prog/ Le mie ricette .gpt"
                                            << " Le mie ricette ";
    QTest::newRow("accents") << "Poesie \u00E0 \u00E8.gpt"
                             << "/prog/Poesie \u00E0 \u00E8.gpt"
                             << "Poesie \u00E0 \u00E8";
}

void TestArchiveCatalog::pathAndDisplayName()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, display);
    // The folder is passed with its closing slash, and the path is the two strings joined with
    // nothing added.
    QCOMPARE(ArchivePath(QStringLiteral("/prog/"), name), path);
    QCOMPARE(ArchiveDisplayName(name), display);
}

void TestArchiveCatalog::rejectedCharacters()
{
    const QString rejected = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");
    QString found;
    // The characters are collected in rising code order, so the expected string must list them in
    // that order too. Starting at 0 also shows that control characters are not in this set.
    for (char16_t c = 0; c < 0x3000; ++c) {
        if (IsRejectedNameChar(QChar(c)))
            found += QChar(c);
    }
    QCOMPARE(found, rejected);
    QVERIFY(!IsRejectedNameChar(QLatin1Char('|')));
    QCOMPARE(WithoutRejectedChars(QStringLiteral("a/b|c") + rejected + QStringLiteral("\u00E9")),
             QStringLiteral("ab|c\u00E9"));
}

void TestArchiveCatalog::createArchive_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<TArchiveCreation::Outcome>("outcome");
    QTest::addColumn<QString>("file");

    QTest::newRow("plain") << "Ricette" << TArchiveCreation::Created << "Ricette.gpt";
    // Blanks around the name, line breaks included, are cut before the extension is added.
    QTest::newRow("blanks around") << "  \tRicette \r\n" << TArchiveCreation::Created << "Ricette.gpt";
    QTest::newRow("inner blanks kept") << " Le mie ricette " << TArchiveCreation::Created << "Le mie ricette.gpt";
    // The extension is added even when it was typed, so the field's text is always taken as the
    // bare name.
    QTest::newRow("double extension") << "Ricette.gpt" << TArchiveCreation::Created << "Ricette.gpt.gpt";
    QTest::newRow("vertical bar") << "a|b" << TArchiveCreation::Created << "a|b.gpt";
    QTest::newRow("accents") << "Poesie \u00E0\u00E8\u00EC\u00F2\u00F9" << TArchiveCreation::Created
                             << "Poesie \u00E0\u00E8\u00EC\u00F2\u00F9.gpt";
    // With the extension added, ".." becomes the ordinary file name "...gpt" and no longer means
    // the parent folder.
    QTest::newRow("two dots stay in the folder") << ".." << TArchiveCreation::Created << "...gpt";
    QTest::newRow("empty") << "" << TArchiveCreation::EmptyName << "";
    QTest::newRow("blanks only") << " \t\r\n " << TArchiveCreation::EmptyName << "";
    const QString rejected = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");
    // One row for each character, labelled by its code, such as "rejected U+002A". Creation
    // refuses the name outright and does not strip the character as WithoutRejectedChars does.
    for (QChar c : rejected) {
        QTest::addRow("rejected U+%04X", c.unicode())
            << QStringLiteral("a%1b").arg(c) << TArchiveCreation::RefusedName << "";
    }
    QTest::newRow("parent folder") << "../x" << TArchiveCreation::RefusedName << "";
    QTest::newRow("absolute path") << "/tmp/x" << TArchiveCreation::RefusedName << "";
    // A C string ends at the first NUL, so such a name passed on to the system would mean the file
    // "a".
    QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << TArchiveCreation::RefusedName
                                << "";
    // IsRejectedNameChar accepts a tab, so creation needs a rule of its own for control characters
    // inside a name. Around a name they are merely trimmed.
    QTest::newRow("tab inside") << "a\tb" << TArchiveCreation::RefusedName << "";
    QTest::newRow("line break inside") << "a\r\nb" << TArchiveCreation::RefusedName << "";
    // The literal is split because a hex escape takes every hex digit that follows: "\x7fb" would
    // be read as one oversized character.
    QTest::newRow("DEL inside") << "a\x7f"
                                   "b"
                                << TArchiveCreation::RefusedName << "";
    QTest::newRow("C1 control inside") << "a\u0085b" << TArchiveCreation::RefusedName << "";
}

void TestArchiveCatalog::createArchive()
{
    QFETCH(QString, field);
    QFETCH(TArchiveCreation::Outcome, outcome);
    QFETCH(QString, file);
    TTestFolder folder;
    const TArchiveCreation result = CreateArchiveFile(folder.Path(), field);
    QCOMPARE(result.outcome, outcome);
    // An empty file column means nothing may have been made: the path stays empty and so does the
    // folder.
    if (file.isEmpty()) {
        QCOMPARE(result.path, QString());
        QCOMPARE(Entries(folder.Path()), QStringList());
    } else {
        QCOMPARE(result.path, folder.Path(file));
        QCOMPARE(Entries(folder.Path()), QStringList({file}));
        QCOMPARE(QFileInfo(result.path).size(), 0);
        QVERIFY(QFileInfo(result.path).isFile());
    }
}

void TestArchiveCatalog::secondCreationLeavesTheFirstFile()
{
    TTestFolder folder;
    const TArchiveCreation first = CreateArchiveFile(folder.Path(), QStringLiteral("Ricette"));
    QCOMPARE(first.outcome, TArchiveCreation::Created);
    const TCard card = MakeCard({QStringLiteral("Titolo"), QStringLiteral("Cat"), {}, {}, {}, {}, {}});
    // The archive gets real content first, because truncating an empty file would leave no trace.
    WriteArchive(first.path, {card});
    const QByteArray before = ReadBytes(first.path);

    // Both spellings trim to the same name, so the second must meet the same file.
    for (const char *again : {"Ricette", "  Ricette  "}) {
        const TArchiveCreation second = CreateArchiveFile(folder.Path(), QLatin1String(again));
        QCOMPARE(second.outcome, TArchiveCreation::AlreadyUsed);
        QCOMPARE(second.path, first.path);
        QCOMPARE(ReadBytes(first.path), before);
    }
    QCOMPARE(Entries(folder.Path()), QStringList({"Ricette.gpt"}));
}

void TestArchiveCatalog::takenNameIsNeverTruncated_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    QTest::newRow("link to a file") << "link";
    QTest::newRow("dangling link") << "dangling";
}

// Whatever holds the name (a file, a link made meanwhile), creation neither
// truncates it nor follows the link.
void TestArchiveCatalog::takenNameIsNeverTruncated()
{
    QFETCH(QString, kind);
    TTestFolder folder;
    // The link's target lies in another folder, so the program folder holds nothing but the link.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/target");
    const QString path = folder.Path(QStringLiteral("Ricette.gpt"));
    if (kind == QLatin1String("file")) {
        Touch(path, "contenuto");
    } else {
        if (kind == QLatin1String("link"))
            Touch(target, "contenuto");
        // In the dangling case the target is never made. A plain creating open would follow the
        // link and make it, which the last check would catch.
        QVERIFY(QFile::link(target, path));
    }
    const TArchiveCreation result = CreateArchiveFile(folder.Path(), QStringLiteral("Ricette"));
    QCOMPARE(result.outcome, TArchiveCreation::AlreadyUsed);
    if (kind == QLatin1String("file"))
        QCOMPARE(ReadBytes(path), QByteArray("contenuto"));
    else if (kind == QLatin1String("link"))
        QCOMPARE(ReadBytes(target), QByteArray("contenuto"));
    else
        QVERIFY(!QFileInfo::exists(target));
}

void TestArchiveCatalog::creationFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // A folder holding the name is an error with its own message, unlike a file or link, which
    // gives AlreadyUsed.
    QTest::newRow("folder of that name") << "folder"
                                         << "Ricette" << int(EISDIR)
                                         << QStringLiteral("Esiste gi\u00E0 una cartella con questo nome.");
    QTest::newRow("program folder gone") << "gone"
                                         << "Ricette" << int(ENOENT)
                                         << QStringLiteral("Impossibile trovare il file specificato.");
    // 250 letters and ".gpt" make 254 characters, which fits the usual 255 for one name. It is the
    // folder in front that makes the path too long.
    QTest::newRow("path too long") << "" << QString(250, QLatin1Char('x')) << int(ENAMETOOLONG)
                                   << QStringLiteral("Il nome del file o il percorso \u00E8 troppo lungo.");
}

void TestArchiveCatalog::creationFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, text);
    TTestFolder folder;
    QString programFolder = folder.Path();
    if (setup == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(folder.Path(QStringLiteral("Ricette.gpt"))));
    if (setup == QLatin1String("gone"))
        programFolder = folder.Path(QStringLiteral("gone/"));
    // Taken after the setup, so the folder made for the first row counts as already there.
    const QStringList before = Entries(folder.Path());
    try {
        CreateArchiveFile(programFolder, name);
        QFAIL("the creation must fail");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Code(), code);
        QCOMPARE(QString::fromUtf8(error.what()), text);
    }
    QCOMPARE(Entries(folder.Path()), before);
}

void TestArchiveCatalog::creationInAReadOnlyFolder()
{
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root");
    TTestFolder folder;
    QVERIFY(QFile::setPermissions(folder.Path(), QFile::ReadOwner | QFile::ExeOwner));
    try {
        CreateArchiveFile(folder.Path(), QStringLiteral("Ricette"));
        // QFAIL returns at once, so write permission must come back before it, as it does first
        // thing in the handler.
        QFile::setPermissions(folder.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFAIL("the creation must fail");
    } catch (const EInOutError &error) {
        QFile::setPermissions(folder.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(error.Code(), EACCES);
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Accesso negato."));
    }
}

void TestArchiveCatalog::deleteArchive()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Ricette.gpt"));
    Touch(path, "dati");
    QCOMPARE(DeleteArchiveFile(path), 0);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(DeleteArchiveFile(path), ENOENT);
    // Deleting is for files only: even an empty folder of that name is refused and stays.
    QVERIFY(QDir().mkdir(path));
    QCOMPARE(DeleteArchiveFile(path), EISDIR);
    QVERIFY(QFileInfo(path).isDir());
}

// The tests need no window system, only a QCoreApplication. Since the class with Q_OBJECT stands
// in a .cpp file, its moc output has to be included below.
QTEST_GUILESS_MAIN(TestArchiveCatalog)
#include "tst_archivecatalog.moc"
