/*
 * Exercises the password store against real files: checking an entry, changing the password, and
 * the two forms in which it may be stored, scrambled text and a salted Argon2id hash. Most cases
 * are rows of one table that a single test runs: it writes the row's file into a test folder, does
 * the check or change, compares the outcome and the file, then tries further entries. A hash made
 * once at the start serves several rows. The last test looks at the file the build itself
 * produces.
 */
#include "CardFixtures.h"
#include "WriteFailure.h"
#include "access/Crypt.h"
#include "access/IniText.h"
#include "access/PasswordStore.h"
#include "base/ProgramFolder.h"
#include "storage/Text.h"

#include <QFile>
#include <QtTest>

#include <optional>

namespace {

QByteArray PasswordFile(const QString &value)
{
    return "[Accesso]\r\nValore=" + value.toLatin1() + "\r\n";
}

// The file as the installation supplies it, for any password.
QByteArray ScrambledFile(const QString &password)
{
    // The password is normalised before it is scrambled, so the file holds the same form that a
    // typed entry is brought to.
    return PasswordFile(Scramble(NormalizePassword(password)));
}

// Reads the value straight from the file with IniValue, so that what the store reports can be held
// against what is on disk.
QString StoredValue(const QString &path)
{
    return IniValue(ReadBytes(path), QStringLiteral("Accesso"), QStringLiteral("Valore"));
}

// In small letters on purpose: the files hold it in capitals, so each use also goes through the
// normalising.
const QString kInitial = QStringLiteral("lampadinaverde");

} // namespace

class TestPasswordStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filePathIsInTheProgramFolder();
    void normalize_data();
    void normalize();
    void rules_data();
    void rules();
    void changeKeepsTheRestOfTheFile();
    void hashIsSaltedAndVerified();
    void installationFileAcceptsTheInitialPassword();

private:
    // A whole file whose value is the hash of "segreto". It is made once because hashing is slow
    // by design, and rows that need a variant change a copy.
    QByteArray m_hashedSecret;
};

// Qt Test runs this before the first test and its data function, so rules_data finds the hash
// ready.
void TestPasswordStore::initTestCase()
{
    m_hashedSecret = PasswordFile(HashPassword(QStringLiteral("segreto")));
}

void TestPasswordStore::filePathIsInTheProgramFolder()
{
    TTestFolder folder;
    // The file holds INI text in spite of its .dll name.
    QCOMPARE(PasswordFilePath(), folder.Path(QStringLiteral("unins000.dll")));
}

void TestPasswordStore::normalize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("ASCII letters") << "LampadinaVerde"
                                   << "LAMPADINAVERDE";
    // Blanks and control characters go from both ends, while the blank between the words stays.
    // The hex escape ends at the p; a word beginning with a letter from a to f would be taken as
    // part of it.
    QTest::newRow("blanks and controls around") << " \t\x01pass word\r\n"
                                                << "PASS WORD";
    // Only the letters a to z are raised. The small accented letter stays small and the capital
    // one stays capital, so the two cases of an accented letter are different passwords.
    QTest::newRow("accented letters keep their case")
        << QStringLiteral("citt\u00E0 \u00C8") << QStringLiteral("CITT\u00E0 \u00C8");
    // The no-break space is neither a plain blank nor a control character, so it counts as part of
    // the password.
    QTest::newRow("no-break space is not trimmed")
        << QStringLiteral("\u00A0a\u00A0") << QStringLiteral("\u00A0A\u00A0");
    QTest::newRow("blank") << "   "
                           << "";
}

void TestPasswordStore::normalize()
{
    QFETCH(QString, typed);
    QFETCH(QString, normalized);
    QCOMPARE(NormalizePassword(typed), normalized);
}

// One table serves both operations, with op saying which one a row runs. The entries in
// acceptedAfter and refusedAfter are tried once the operation is over, to show which password is
// then in force.
void TestPasswordStore::rules_data()
{
    QTest::addColumn<QString>("op"); // "check" (a = entry) or "change" (a, b, c = old, new, confirmation)
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("acceptedAfter");
    QTest::addColumn<QStringList>("refusedAfter");

    const QByteArray initial = ScrambledFile(kInitial);
    const QString city = QStringLiteral("citt\u00E0");
    const QString cityUpper = QStringLiteral("CITT\u00C0");
    const QByteArray cityFile = ScrambledFile(city);
    const QStringList none;
    // Fills the columns a check does not use. The values must follow the order of the addColumn
    // calls above, since Qt Test matches them by position.
    auto check = [&](const char *name, const QByteArray &file, const QString &entry, const char *outcome) {
        QTest::newRow(name) << "check" << false << file << entry << QString() << QString() << false
                            << QString::fromLatin1(outcome) << none << none;
    };
    // Here a, b and c are the old password, the new one and its confirmation. Rows with a missing
    // file or a failing write are written out in full below, because this helper sets both flags
    // to false.
    auto change = [&](const char *name, const QByteArray &file, const QString &oldPassword, const QString &newPassword,
                      const QString &confirmation, const char *outcome, const QStringList &acceptedAfter,
                      const QStringList &refusedAfter) {
        QTest::newRow(name) << "change" << false << file << oldPassword << newPassword << confirmation << false
                            << QString::fromLatin1(outcome) << acceptedAfter << refusedAfter;
    };

    check("lower case", initial, kInitial, "accepted");
    check("upper case", initial, QStringLiteral("LAMPADINAVERDE"), "accepted");
    check("mixed case, blanks around", initial, QStringLiteral("  LampadinaVerde\t "), "accepted");
    check("wrong password", initial, QStringLiteral("lampadina"), "refused");
    // Blanks inside an entry are kept, so this one becomes LAMPADINA VERDE and does not match.
    check("blank inside", initial, QStringLiteral("lampadina verde"), "refused");
    check("blank entry", initial, QStringLiteral("   "), "refused");
    check("accented letter as set", cityFile, QStringLiteral("CiTt\u00E0"), "accepted");
    // The entry keeps its capital accented letter while the file holds the small one.
    check("accented letter in the other case", cityFile, cityUpper, "refused");
    check("lower-case digits in the file", PasswordFile(Scramble(QStringLiteral("LAMPADINAVERDE")).toLower()), kInitial,
          "accepted");
    // Blanks occur at two levels here: around the hex digits in the file, and inside the scrambled
    // text, where they show up only after unscrambling. Both must go before the comparison.
    check("blanks around the stored value",
          "[Accesso]\r\nValore = " + Scramble(QStringLiteral(" LAMPADINAVERDE\t")).toLatin1() + " \r\n", kInitial,
          "accepted");
    check("names in another case", "[accesso]\nvalore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1(),
          kInitial, "accepted");
    check("missing key", "[Accesso]\r\nAltro=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n",
          kInitial, "refused");
    check("key in another section",
          "[Altro]\r\nValore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n", kInitial, "refused");
    // The blank entry normalises to nothing, just like the stored value, and still must not match:
    // an empty value means that no password is set, not that an empty one is accepted.
    check("empty value, blank entry", PasswordFile(QString()), QStringLiteral(" "), "refused");
    // The same rule after unscrambling: two stored blanks are trimmed to nothing.
    check("stored value only blanks", PasswordFile(Scramble(QStringLiteral("  "))), QStringLiteral(" "), "refused");
    // A value that cannot be decoded is a read failure and not a refusal, so that a damaged file
    // can be told from a mistyped password.
    check("non-hex value", PasswordFile(QStringLiteral("16072FZZ3C")), kInitial, "read failure");
    // In pairs this reads 16, 07, then a blank with 2, and the third pair makes the whole value
    // unreadable.
    check("blank inside the value", PasswordFile(QStringLiteral("1607 2FE0")), kInitial, "read failure");
    check("hash form", m_hashedSecret, QStringLiteral(" Segreto "), "accepted");
    check("hash form, wrong password", m_hashedSecret, kInitial, "refused");
    check("damaged hash", PasswordFile(QStringLiteral("$argon2id$v=19$rotto")), QStringLiteral("segreto"),
          "read failure");
    // Costs that would make one check take gigabytes or minutes are refused unread.
    QByteArray greedy = m_hashedSecret;
    // The memory cost is counted in KiB: 65536 is 64 MiB and 4194304 is 4 GiB. The entry is the
    // right password, so if the replacement found nothing to replace, the row would come out as
    // accepted and fail.
    greedy.replace("m=65536,", "m=4194304,");
    check("hash asking for 4 GiB", greedy, QStringLiteral("segreto"), "read failure");
    QByteArray slow = m_hashedSecret;
    // The time cost goes from 2 passes to 4000000, two million times the work.
    slow.replace(",t=2,", ",t=4000000,");
    check("hash asking for millions of passes", slow, QStringLiteral("segreto"), "read failure");
    // Without a file there is no password to match, so the answer is a refusal and not a read
    // failure; the blank entry of the next row gets the same.
    QTest::newRow("missing file") << "check" << true << QByteArray() << kInitial << QString() << QString() << false
                                  << "refused" << none << none;
    QTest::newRow("missing file, blank entry")
        << "check" << true << QByteArray() << QString() << QString() << QString() << false << "refused" << none << none;

    change("changed", initial, kInitial, QStringLiteral("nuova"), QStringLiteral("nuova"), "changed",
           {QStringLiteral("nuova"), QStringLiteral(" NUOVA "), QStringLiteral("Nuova")}, {kInitial});
    change("old password in another case", initial, QStringLiteral(" LAMPADINAverde"), QStringLiteral("chiave"),
           QStringLiteral("chiave"), "changed", {QStringLiteral("CHIAVE")}, {kInitial});
    change("wrong old password", initial, QStringLiteral("lampadina"), QStringLiteral("nuova"), QStringLiteral("nuova"),
           "old refused", {kInitial}, {QStringLiteral("nuova")});
    // Both spellings would normalise to the same password, yet the confirmation must repeat the
    // new one letter for letter, case included.
    change("confirmation differs in case", initial, kInitial, QStringLiteral("Nuova"), QStringLiteral("nuova"),
           "not confirmed", {kInitial}, {QStringLiteral("nuova")});
    change("confirmation differs", initial, kInitial, QStringLiteral("nuova"), QStringLiteral("nuove"), "not confirmed",
           {kInitial}, {QStringLiteral("nuova")});
    // Blanks at the ends are dropped before the two are compared, so they do not count as a
    // difference.
    change("confirmation differs in blanks", initial, kInitial, QStringLiteral("nuova"), QStringLiteral("  nuova\t"),
           "changed", {QStringLiteral("NUOVA")}, {kInitial});
    change("accented letter", initial, kInitial, city, city, "changed", {city, QStringLiteral("CITT\u00E0")},
           {cityUpper, kInitial});
    change("same as the old one", initial, kInitial, kInitial, kInitial, "changed", {kInitial}, {});
    // The euro sign has code 20AC, above the 255 that a password character may have. Trying "euro"
    // afterwards shows that the password was not stored with the character cut off.
    change("character above 255", initial, kInitial, QStringLiteral("euro\u20AC"), QStringLiteral("euro\u20AC"),
           "not storable", {kInitial}, {QStringLiteral("euro\u20AC"), QStringLiteral("euro")});
    change("from a hash", m_hashedSecret, QStringLiteral("SEGRETO"), QStringLiteral("altra"), QStringLiteral("altra"),
           "changed", {QStringLiteral("altra")}, {QStringLiteral("segreto")});
    change("wrong old password against a hash", m_hashedSecret, kInitial, QStringLiteral("altra"),
           QStringLiteral("altra"), "old refused", {QStringLiteral("segreto")}, {QStringLiteral("altra")});
    // A blank old password must not open a file that has no password, or anyone could set the
    // first one.
    change("missing key", "[Accesso]\r\n", QStringLiteral(" "), QStringLiteral("nuova"), QStringLiteral("nuova"),
           "old refused", {}, {QStringLiteral("nuova")});
    // The old password cannot be read, so this is a failure and not a refusal. No entries are
    // tried afterwards, as they would end in a read failure, which belongs in neither list.
    change("non-hex value", PasswordFile(QStringLiteral("GG")), kInitial, QStringLiteral("nuova"),
           QStringLiteral("nuova"), "change failure", {}, {});
    QTest::newRow("missing file: nothing is created")
        << "change" << true << QByteArray() << QString() << QStringLiteral("nuova") << QStringLiteral("nuova") << false
        << "old refused" << none << QStringList{QStringLiteral("nuova")};
    // When the write fails the old password must still be in force, and the file must hold its
    // former bytes.
    QTest::newRow("file cannot be written")
        << "change" << false << initial << kInitial << QStringLiteral("nuova") << QStringLiteral("nuova") << true
        << "change failure" << QStringList{kInitial} << QStringList{QStringLiteral("nuova")};
}

void TestPasswordStore::rules()
{
    QFETCH(QString, op);
    QFETCH(bool, missing);
    QFETCH(QByteArray, file);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(bool, writeFails);
    QFETCH(QString, outcome);
    QFETCH(QStringList, acceptedAfter);
    QFETCH(QStringList, refusedAfter);

    // The folder object comes before the path is asked for, so that PasswordFilePath() points into
    // it, and it stays alive until the last entry has been tried.
    TTestFolder folder;
    const QString path = PasswordFilePath();
    if (!missing)
        WriteBytes(path, file);

    QString got;
    QString stored;
    if (op == QLatin1String("check")) {
        const TAccessCheckResult result = CheckAccessPassword(a);
        // An outcome not in the map gives an empty name, which matches no row, so the comparison
        // further down fails instead of passing unnoticed.
        static const QMap<TAccessCheck, QString> names = {{TAccessCheck::Accepted, "accepted"},
                                                          {TAccessCheck::Refused, "refused"},
                                                          {TAccessCheck::ReadFailure, "read failure"}};
        got = names.value(result.outcome);
        stored = result.stored;
        // The result must carry the text the file holds, trimmed. After a read failure this is not
        // required.
        if (result.outcome != TAccessCheck::ReadFailure)
            QCOMPARE(stored, TrimLow(StoredValue(path)));
    } else {
        static const QMap<TPasswordChange, QString> names = {{TPasswordChange::OldPasswordRefused, "old refused"},
                                                             {TPasswordChange::NotConfirmed, "not confirmed"},
                                                             {TPasswordChange::NotStorable, "not storable"},
                                                             {TPasswordChange::Changed, "changed"},
                                                             {TPasswordChange::ChangeFailure, "change failure"}};
        TPasswordChangeResult result;
        {
            // The optional lets the limit exist in failing rows alone, and the inner block ends
            // its life right after the change, before the test goes on to the files.
            std::optional<TFileSizeLimit> limit;
            if (writeFails)
                limit.emplace();
            result = ChangeAccessPassword(a, b, c);
        }
        got = names.value(result.outcome);
        stored = result.stored;
    }
    QCOMPARE(got, outcome);

    if (outcome == QLatin1String("changed")) {
        // The file holds a salted hash of the normalised password, never the password.
        QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")), qPrintable(stored));
        // The reported value must be the one on disk, so a caller may rely on it without reading
        // the file again.
        QCOMPARE(StoredValue(path), stored);
        QVERIFY(!ReadBytes(path).contains(NormalizePassword(b).toUtf8()));
        // The hash takes the old value's place directly after the equals sign, and the final line
        // break survives.
        QVERIFY(ReadBytes(path).startsWith("[Accesso]\r\nValore=$argon2id$"));
        QVERIFY(ReadBytes(path).endsWith("\r\n"));
    } else {
        // Any other outcome must leave the file as it was, byte for byte, and a missing file must
        // not have been created.
        QCOMPARE(QFile::exists(path), !missing);
        QCOMPARE(ReadBytes(path), file);
    }
    for (const QString &entry : acceptedAfter)
        QVERIFY2(CheckAccessPassword(entry).outcome == TAccessCheck::Accepted, qPrintable(entry));
    // The outcome must be a refusal: a read failure does not count, so the file has to be readable
    // as well.
    for (const QString &entry : refusedAfter)
        QVERIFY2(CheckAccessPassword(entry).outcome == TAccessCheck::Refused, qPrintable(entry));
}

void TestPasswordStore::changeKeepsTheRestOfTheFile()
{
    TTestFolder folder;
    // The key stands between two others, with a comment and another section before it. The last
    // section uses a bare LF, a byte above 127 and no final break, which would show if the file
    // were decoded and written out again.
    const QByteArray before = "; Lumetra\r\n[Altro]\r\nChiave=uno\r\n\r\n[Accesso]\r\nPrima=1\r\nValore=" +
                              Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\nDopo=2\r\n[Fine]\nX=\xE8";
    WriteBytes(PasswordFilePath(), before);
    const TPasswordChangeResult result =
        ChangeAccessPassword(kInitial, QStringLiteral("nuova"), QStringLiteral("nuova"));
    QCOMPARE(result.outcome, TPasswordChange::Changed);
    // The expected file is the old one with just the scrambled value exchanged for the hash the
    // change reported. The salt makes the hash different each time, so it cannot be written down
    // in advance.
    QByteArray expected = before;
    const QByteArray oldValue = Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1();
    expected.replace(oldValue, result.stored.toLatin1());
    QCOMPARE(ReadBytes(PasswordFilePath()), expected);
    QCOMPARE(CheckAccessPassword(QStringLiteral("nuova")).outcome, TAccessCheck::Accepted);
}

void TestPasswordStore::hashIsSaltedAndVerified()
{
    const QString first = HashPassword(QStringLiteral("segreto"));
    // HashPassword normalises by itself, so both calls hash SEGRETO, and the texts differ through
    // their salts alone. StoredPasswordMatches is given entries that are already normalised.
    const QString second = HashPassword(QStringLiteral(" SEGRETO "));
    QVERIFY(first != second);
    QVERIFY(IsHashForm(first));
    QVERIFY(StoredPasswordMatches(first, NormalizePassword(QStringLiteral("Segreto"))));
    QVERIFY(StoredPasswordMatches(second, NormalizePassword(QStringLiteral("segreto"))));
    QVERIFY(!StoredPasswordMatches(first, NormalizePassword(QStringLiteral("segreti"))));
    // An empty stored value matches nothing, not even an empty entry.
    QVERIFY(!StoredPasswordMatches(QString(), QString()));
}

void TestPasswordStore::installationFileAcceptsTheInitialPassword()
{
    // The folder is a string literal that the build passes in as a macro.
    const QString appDir = QStringLiteral(LUMETRA_APP_DIR);
    const QString path = appDir + QStringLiteral("/unins000.dll");
    QVERIFY2(QFile::exists(path), "build the whole project first: the build writes the password file");
    const QString stored = ReadStoredPassword(path);
    // Someone who changed the password in this folder has a hash there, which is a legitimate
    // state, so the test is skipped rather than failed. This comes before the program folder is
    // switched, and nothing has to be put back.
    if (IsHashForm(stored))
        QSKIP("the password of this build's program folder has been changed by hand");
    QCOMPARE(stored, Scramble(QStringLiteral("LAMPADINAVERDE")));
    // The program folder is shared by the whole process, so the former one is kept and set again
    // after the two checks.
    const QString previous = ProgramFolder();
    SetProgramFolder(appDir);
    QCOMPARE(CheckAccessPassword(QStringLiteral("lampadinaverde")).outcome, TAccessCheck::Accepted);
    // This entry has the same length and the same first nine letters as the right one, so a
    // comparison that stopped early would show here.
    QCOMPARE(CheckAccessPassword(QStringLiteral("lampadinarossa")).outcome, TAccessCheck::Refused);
    SetProgramFolder(previous);
}

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_passwordstore.moc"
