/*
 * Checks how DecideDataFolder picks the folder for the password file and the archives, by calling
 * it on a throwaway installation tree and comparing both its answer and the files on disk. The
 * cases for it build a TInstallTree, bend it into one situation, take a Snapshot where nothing may
 * change, and then ask for the decision. A TReadOnlyFolder has to be created after the files it
 * protects and destroyed before the tree, or the temporary root cannot be removed. The last case
 * goes through PrepareDataFolder instead, with TMessages standing in for the dialogs.
 */
#include "CardFixtures.h"
#include "base/DataFolder.h"
#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The two contents differ, so comparing bytes tells whether a password file came from the template
// or was already the user's.
const QByteArray kTemplate = "[Accesso]\r\nValore=4C414D50\r\n";
const QByteArray kChosen = "[Accesso]\r\nValore=$argon2id$scelta-dall-utente\r\n";
// Neither the user nor root can make anything here.
const QString kUnwritable = QStringLiteral("/proc/lumetra-prova");

// An executable's folder and the installation beside it (bin/ and
// share/lumetra/), plus a home, all in one temporary root.
struct TInstallTree {
    QTemporaryDir root;
    QString Bin() const { return root.path() + QStringLiteral("/usr/bin"); }
    QString Share() const { return root.path() + QStringLiteral("/usr/share/lumetra"); }
    QString Home() const { return root.path() + QStringLiteral("/home"); }
    QString UserData() const { return Home() + QStringLiteral("/.local/share/Lumetra"); }
    TInstallTree()
    {
        QDir().mkpath(Bin());
        QDir().mkpath(Share());
        QDir().mkpath(Home());
        // The template goes into share/lumetra and not into bin/, because a password file beside
        // the executable is what marks a portable copy.
        WriteBytes(Share() + QStringLiteral("/unins000.dll"), kTemplate);
    }
};

// Every entry under a folder with its size and content, to show that nothing changed.
QStringList Snapshot(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A folder ends in a slash and a file is followed by its bytes in hex, so a file holding
        // "x" becomes its path, a blank and 78. Turning a file into a folder, or changing one
        // byte, therefore changes the list; modes and times are not recorded.
        entries << path + (info.isDir() ? QStringLiteral("/")
                                        : QStringLiteral(" ") + QString::fromLatin1(ReadBytes(path).toHex()));
    }
    // QDirIterator promises no order, so two snapshots can be compared only once sorted.
    entries.sort();
    return entries;
}

// Makes a folder unwritable for real: its mode for an ordinary user; for root,
// who writes whatever the mode says, the file system's immutable flag where
// the system allows it. Undone when it goes.
class TReadOnlyFolder {
public:
    // Drops the write bits and then asks FolderIsWritable whether that was enough. For an ordinary
    // user it is, and the flag is left alone; for root the folder still takes files, so the
    // immutable flag is tried. Whether that worked is for the caller to learn from Works().
    explicit TReadOnlyFolder(const QString &path) : m_path(path)
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ExeGroup);
        if (FolderIsWritable(path))
            m_immutable = SetImmutable(true);
    }
    ~TReadOnlyFolder()
    {
        // The order matters: while the immutable flag is set the kernel refuses a change of mode,
        // so the flag has to go before the write bit comes back. Owner access is enough for
        // QTemporaryDir to delete the folder afterwards.
        if (m_immutable)
            SetImmutable(false);
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Asks again instead of relying on the constructor, since both the mode and the flag can fail
    // to take effect, for instance for root on a file system without the flag. Callers skip the
    // case when this is false.
    bool Works() const { return !FolderIsWritable(m_path); }

private:
    bool SetImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        // FS_IOC_SETFLAGS replaces the whole set, so the current flags are read first and one bit
        // is changed in them; without that step the folder's other flags would be lost. The write
        // fails without the privilege to change this flag, and the result is then false.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    QString m_path;
    bool m_immutable = false;
};

// Keeps the messages shown instead of showing them.
class TMessages : public IMessageDialogs {
public:
    // Registers itself for its own lifetime and passes null on the way out, so no pointer to a
    // destroyed object stays behind. With two of these alive together, the first to go would drop
    // the other's registration.
    TMessages() { SetDialogs(this); }
    ~TMessages() override { SetDialogs(nullptr); }
    void ShowWarning(const QString &text) override { shown << QStringLiteral("warning: ") + text; }
    void ShowInformation(const QString &text) override { shown << QStringLiteral("information: ") + text; }
    bool AskConfirmation(const QString &text) override
    {
        shown << QStringLiteral("confirmation: ") + text;
        return false;
    }
    TYesNoCancel AskYesNoCancel(const QString &text) override
    {
        shown << QStringLiteral("question: ") + text;
        return TYesNoCancel::Cancel;
    }
    void ShowError(const QString &text) override { shown << QStringLiteral("error: ") + text; }
    void ShowPlainMessage(const QString &text) override { shown << QStringLiteral("plain: ") + text; }
    void ShowUnhandledError(const QString &text) override { shown << QStringLiteral("unhandled: ") + text; }
    QStringList shown;
};

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void chooses_data();
    void chooses();
    void refuses_data();
    void refuses();
    void readOnlyDataFolderIsRefused();
    void firstStartCopiesTheTemplate();
    void neverCopiesOverAPasswordFile_data();
    void neverCopiesOverAPasswordFile();
    void installedFilesLieBesideTheExecutable_data();
    void installedFilesLieBesideTheExecutable();
    void writableIsTriedForReal_data();
    void writableIsTriedForReal();
    void startUpShowsTheMessageAndChangesNothing();
};

// The executable's folder decides between a portable and an installed copy.
void TestDataFolder::chooses_data()
{
    // The first column names the situation that chooses() builds. Portable needs a folder that is
    // writable and holds the password file: the second row lacks the file, the third the write
    // access, and the last two have no folder at all.
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("portable");
    QTest::newRow("writable, with the password file") << "password" << true;
    QTest::newRow("writable, without the password file") << "empty" << false;
    QTest::newRow("read-only, with the password file") << "read-only" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("a file in the way") << "file" << false;
}

void TestDataFolder::chooses()
{
    QFETCH(QString, executable);
    QFETCH(bool, portable);
    TInstallTree tree;
    QString exe = tree.Bin();
    if (executable == QLatin1String("password") || executable == QLatin1String("read-only"))
        WriteBytes(exe + QStringLiteral("/unins000.dll"), kChosen);
    // Beside bin/, so the installation in share/ is the same for every row.
    if (executable == QLatin1String("missing"))
        exe = tree.root.path() + QStringLiteral("/usr/manca");
    if (executable == QLatin1String("file")) {
        exe = tree.root.path() + QStringLiteral("/usr/un-file");
        WriteBytes(exe, "x");
    }
    // Declared after the tree and filled late, so it goes first: the folder gets its write access
    // back before the temporary root is deleted, also when QSKIP leaves the function early.
    std::unique_ptr<TReadOnlyFolder> readOnly;
    if (executable == QLatin1String("read-only")) {
        readOnly = std::make_unique<TReadOnlyFolder>(exe);
        if (!readOnly->Works())
            QSKIP("this system lets the process write into any folder");
    }

    const TDataFolderChoice choice = DecideDataFolder(exe, tree.UserData());
    QVERIFY2(choice.message.isEmpty(), qPrintable(choice.message));
    if (portable) {
        QCOMPARE(choice.kind, TDataFolderKind::Portable);
        QCOMPARE(choice.dataFolder, exe + QLatin1Char('/'));
        QCOMPARE(choice.installationFolder, exe + QLatin1Char('/'));
        // A portable copy keeps its own folder: nothing is made in the user's.
        QVERIFY(!QFileInfo::exists(tree.UserData()));
        QCOMPARE(ReadBytes(exe + QStringLiteral("/unins000.dll")), kChosen);
    } else {
        QCOMPARE(choice.kind, TDataFolderKind::Installed);
        QCOMPARE(choice.dataFolder, tree.UserData() + QLatin1Char('/'));
        QVERIFY(QFileInfo(tree.UserData()).isDir());
        QCOMPARE(ReadBytes(tree.UserData() + QStringLiteral("/unins000.dll")), kTemplate);
    }
}

// An installed copy whose data folder cannot be used: one message that names
// the folder and the cause, and nothing changed anywhere.
void TestDataFolder::refuses_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("cause");
    // The path lies several levels below anything that exists, and the cause names /proc, the
    // nearest folder that does.
    QTest::newRow("read-only home") << "read-only home"
                                    << "La cartella non pu\u00F2 essere creata in /proc:";
    QTest::newRow("a file where the folder goes") << "file"
                                                  << "Al posto della cartella c'\u00E8 un file";
    QTest::newRow("a file where a parent goes") << "parent file"
                                                << "/home/.local c'\u00E8 un file";
    QTest::newRow("the template missing") << "no template"
                                          << "Manca il file della password";
}

void TestDataFolder::refuses()
{
    QFETCH(QString, situation);
    QFETCH(QString, cause);
    TInstallTree tree;
    QString folder = tree.UserData();
    // This path is outside the tree, so here the snapshot shows that the refusal writes nothing
    // into the installation or the home instead.
    if (situation == QLatin1String("read-only home"))
        folder = kUnwritable + QStringLiteral("/.local/share/Lumetra");
    if (situation == QLatin1String("file")) {
        QDir().mkpath(QFileInfo(folder).path());
        WriteBytes(folder, "non una cartella");
    }
    if (situation == QLatin1String("parent file"))
        WriteBytes(tree.Home() + QStringLiteral("/.local"), "non una cartella");
    if (situation == QLatin1String("no template"))
        QFile::remove(tree.Share() + QStringLiteral("/unins000.dll"));
    const QStringList before = Snapshot(tree.root.path());

    const TDataFolderChoice choice = DecideDataFolder(tree.Bin(), folder);
    QCOMPARE(choice.kind, TDataFolderKind::Failed);
    QVERIFY(choice.dataFolder.isEmpty());
    QVERIFY2(choice.message.contains(QStringLiteral(":\r\n") + folder + QStringLiteral("\r\n\r\n")),
             qPrintable(choice.message));
    QVERIFY2(choice.message.contains(cause), qPrintable(choice.message));
    QVERIFY(choice.message.endsWith(QStringLiteral("Il programma verr\u00E0 chiuso.")));
    if (situation == QLatin1String("no template"))
        QVERIFY(choice.message.contains(tree.Share() + QStringLiteral("/unins000.dll")));
    // Also rules out leftovers of a half-finished attempt: without the template, no empty
    // .local/share/Lumetra may remain.
    QCOMPARE(Snapshot(tree.root.path()), before);
}

void TestDataFolder::readOnlyDataFolderIsRefused()
{
    TInstallTree tree;
    QDir().mkpath(tree.UserData());
    WriteBytes(tree.UserData() + QStringLiteral("/Ricette.gpt"), QByteArray(5740, 'a'));
    TReadOnlyFolder readOnly(tree.UserData());
    if (!readOnly.Works())
        QSKIP("this system lets the process write into any folder");
    const QStringList before = Snapshot(tree.root.path());
    const TDataFolderChoice choice = DecideDataFolder(tree.Bin(), tree.UserData());
    QCOMPARE(choice.kind, TDataFolderKind::Failed);
    QVERIFY2(choice.message.contains(QStringLiteral("Nella cartella non si pu\u00F2 scrivere")),
             qPrintable(choice.message));
    QCOMPARE(Snapshot(tree.root.path()), before);
}

void TestDataFolder::firstStartCopiesTheTemplate()
{
    TInstallTree tree;
    const TDataFolderChoice choice = DecideDataFolder(tree.Bin(), tree.UserData());
    QCOMPARE(choice.kind, TDataFolderKind::Installed);
    QCOMPARE(choice.installationFolder, tree.Share() + QLatin1Char('/'));
    const QString password = tree.UserData() + QStringLiteral("/unins000.dll");
    QCOMPARE(ReadBytes(password), kTemplate);
    // The user's own copy, writable for a password change, unreadable by others.
    const QFileDevice::Permissions mode = QFile::permissions(password);
    QVERIFY(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Qt also reports flags such as ReadUser for the current user, so the mode is masked to group
    // and others before it is compared with none.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(mode & others, QFileDevice::Permissions());
    // Only the password file: the decision leaves no probe behind.
    QCOMPARE(QDir(tree.UserData()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("unins000.dll")});
}

// A later start, an upgrade, a reinstalled template: the user's password file
// and archives stay as they are.
void TestDataFolder::neverCopiesOverAPasswordFile_data()
{
    // Without the template a first start is refused, but a folder that already has its password
    // file must still be accepted.
    QTest::addColumn<bool>("templatePresent");
    QTest::newRow("with the template") << true;
    QTest::newRow("without the template") << false;
}

void TestDataFolder::neverCopiesOverAPasswordFile()
{
    QFETCH(bool, templatePresent);
    TInstallTree tree;
    QDir().mkpath(tree.UserData());
    WriteBytes(tree.UserData() + QStringLiteral("/unins000.dll"), kChosen);
    WriteBytes(tree.UserData() + QStringLiteral("/Ricette.gpt"), QByteArray(5740, 'a'));
    if (!templatePresent)
        QFile::remove(tree.Share() + QStringLiteral("/unins000.dll"));
    const QStringList before = Snapshot(tree.UserData());
    // The second pass meets the folder as the first one left it, so a change that shows up one
    // start later is caught too.
    for (int start = 0; start < 2; ++start) {
        const TDataFolderChoice choice = DecideDataFolder(tree.Bin(), tree.UserData());
        QVERIFY2(choice.message.isEmpty(), qPrintable(choice.message));
        QCOMPARE(choice.kind, TDataFolderKind::Installed);
        QCOMPARE(Snapshot(tree.UserData()), before);
    }
}

void TestDataFolder::installedFilesLieBesideTheExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("installed");
    QTest::newRow("/usr") << "/usr/bin"
                          << "/usr/share/lumetra/";
    QTest::newRow("/usr/local, trailing slash") << "/usr/local/bin/"
                                                << "/usr/local/share/lumetra/";
    QTest::newRow("an unpacked package with blanks") << "/tmp/Il mio pacchetto/usr/bin"
                                                     << "/tmp/Il mio pacchetto/usr/share/lumetra/";
}

void TestDataFolder::installedFilesLieBesideTheExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, installed);
    // Works on the path alone; none of these folders is created here. The last part of the
    // executable's folder gives way to share/lumetra/, so /usr/local/bin/ with its trailing slash
    // must still give /usr/local/share/lumetra/ and not a folder inside bin.
    QCOMPARE(InstalledFilesFolder(executable), installed);
}

void TestDataFolder::writableIsTriedForReal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("writable");
    QTest::newRow("a temporary folder") << "folder" << true;
    // Root passes ordinary permission checks on /proc, yet creating a file there fails, so a look
    // at the mode alone would give the wrong answer.
    QTest::newRow("a folder nobody can write") << "proc" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("a file") << "file" << false;
}

void TestDataFolder::writableIsTriedForReal()
{
    QFETCH(QString, kind);
    QFETCH(bool, writable);
    QTemporaryDir dir;
    QString path = dir.path();
    if (kind == QLatin1String("proc"))
        path = QStringLiteral("/proc");
    if (kind == QLatin1String("missing"))
        path = dir.path() + QStringLiteral("/manca");
    if (kind == QLatin1String("file")) {
        path = dir.path() + QStringLiteral("/file");
        WriteBytes(path, "x");
    }
    QCOMPARE(FolderIsWritable(path), writable);
    // The attempt must clean up after itself: the scratch folder ends up empty, or with one entry
    // where the row put its own file there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             kind == QLatin1String("file") ? 1 : 0);
}

void TestDataFolder::startUpShowsTheMessageAndChangesNothing()
{
    // The test's own executable is no portable copy: its data folder is the
    // user's, here one that cannot be made.
    TTestFolder folder;
    const QString before = ProgramFolder();
    // On Linux QStandardPaths takes the user's data root from this variable, and the path expected
    // below is that root plus the application name. It must be set before PrepareDataFolder looks
    // and is removed right after, so later lookups do not see it.
    qputenv("XDG_DATA_HOME", kUnwritable.toLocal8Bit());
    TMessages messages;
    QVERIFY(!PrepareDataFolder());
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(messages.shown.size(), 1);
    const QString shown = messages.shown.first();
    QVERIFY2(shown.startsWith(QStringLiteral("error: Lumetra non pu\u00F2 usare la cartella dei dati:\r\n") +
                              kUnwritable + QLatin1Char('/') + QCoreApplication::applicationName()),
             qPrintable(shown));
    QCOMPARE(ProgramFolder(), before);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
