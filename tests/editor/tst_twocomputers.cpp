/*
 * Plays two computers on one shared archive, with two editor models in one process that open the
 * same file and write to the same journal. Both show a card, one changes the file, and then the
 * other saves or its follower checks. The tests look at what the save reports, what the archive
 * holds afterwards and which replaced cards the journal kept. The order matters: a conflict arises
 * only if the card was shown before the other side changed it.
 */
#include "CardFixtures.h"
#include "editor/ArchiveFollower.h"
#include "editor/EditorModel.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
#include "storage/VersionJournal.h"

#include <QDir>
#include <QtTest>

#include <optional>

// Two editors on one archive, as two computers sharing a folder have them:
// what a save over a card the other one changed, or an archive the other one
// shortened, writes and reports; and what the follower of the card on screen
// notices.
class TestTwoComputers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void saveOverACardChangedElsewhere_data();
    void saveOverACardChangedElsewhere();
    void requiredEntryRefusedWritesNothing();
    void followerNotices_data();
    void followerNotices();

private:
    // Each computer shows card k as it reads it from the archive.
    void Show(TEditorModel &model, int k);
    TCardTexts Texts(const QString &title) const;
    QString Title(int k) const;

    QTemporaryDir m_dir;
    QString m_path;
    QString m_journal;
    // Optional, so that init() can build a new model for each test and row, and nothing shown or
    // saved earlier carries over.
    std::optional<TEditorModel> m_here;
    std::optional<TEditorModel> m_there;
};

void TestTwoComputers::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Prompt.gpt"));
    m_journal = m_dir.filePath(QStringLiteral("cronologia.journal"));
    // The folder lives as long as the test object, so the journal of the previous row is still
    // there. It may be a file or, after the test that blocks it, a folder; each of the two calls
    // removes one kind.
    QFile::remove(m_journal);
    QDir(m_journal).removeRecursively();
    QList<TCard> cards;
    for (int k = 1; k <= 3; ++k)
        cards << MakeListedCard(QStringLiteral("Titolo %1").arg(k), QStringLiteral("Categoria"),
                                QStringLiteral("Scopo"));
    WriteArchive(m_path, cards);
    for (std::optional<TEditorModel> *model : {&m_here, &m_there}) {
        model->emplace();
        (*model)->OpenArchive({m_path, QStringLiteral("Prompt")});
        (*model)->SetJournal([this](const QString &, int &) { return m_journal; },
                             [](int error, bool required) {
                                 // Turns a journal failure into a text that shows whether the
                                 // entry was required, such as "richiesta" followed by the error
                                 // number, so a test can tell the two kinds apart by the first
                                 // word.
                                 return QStringLiteral("%1 %2").arg(required ? "richiesta" : "facoltativa").arg(error);
                             });
    }
}

// Reads the card afresh and gives the model the raw record along with its texts. The conflicts
// expected below depend on what the archive held at this moment, so call it before the other side
// acts.
void TestTwoComputers::Show(TEditorModel &model, int k)
{
    TCard card{};
    TArchiveFile file;
    file.OpenForReading(m_path);
    file.ReadAt(k, card);
    file.Close();
    model.PutCard(k, TextsOfCard(card), card);
}

TCardTexts TestTwoComputers::Texts(const QString &title) const
{
    TCardTexts texts;
    texts.title = title;
    texts.category = QStringLiteral("Categoria");
    texts.prompt = QStringLiteral("Testo\r\n");
    texts.purpose = QStringLiteral("Scopo");
    return texts;
}

QString TestTwoComputers::Title(int k) const
{
    TCard card{};
    TArchiveFile file;
    file.OpenForReading(m_path);
    // Asked about a card past the end, it answers with a marker instead of reading, so the tables
    // can also state that a card does not exist.
    if (file.Count() < k)
        return QStringLiteral("(nessuna)");
    file.ReadAt(k, card);
    return DecodeField(card.title);
}

void TestTwoComputers::saveOverACardChangedElsewhere_data()
{
    // What the other computer does to card 2 after both showed it; then this
    // one saves, and answers a conflict with its own version when asked.
    QTest::addColumn<QString>("there");
    QTest::addColumn<bool>("saveMine");
    QTest::addColumn<QString>("conflict");   // "", "changed", "missing"
    // Card 4 shows whether a save added a card to the three instead of overwriting one.
    QTest::addColumn<QStringList>("titles"); // cards 2 and 4 afterwards
    QTest::addColumn<QStringList>("journalled");

    QTest::newRow("nothing elsewhere: saved")
        << "" << false << "" << QStringList{"Mia", "(nessuna)"} << QStringList{"Titolo 2"};
    // The journal keeps the card that a save replaces. "Titolo 2" comes from the other computer's
    // save here; the refused save adds nothing.
    QTest::newRow("changed elsewhere: nothing written")
        << "save" << false << "changed" << QStringList{"Altrui", "(nessuna)"} << QStringList{"Titolo 2"};
    QTest::newRow("changed elsewhere, mine saved over it")
        << "save" << true << "" << QStringList{"Mia", "(nessuna)"} << QStringList{"Titolo 2", "Altrui"};
    // The journal gets "Titolo 2" when "Altrui" is saved and "Altrui" when "Altrui ancora" is.
    // This computer's version is refused both times, so it replaces nothing and leaves no entry.
    QTest::newRow("changed again while asked: asked again")
        << "save twice" << true << "changed" << QStringList{"Altrui ancora", "(nessuna)"}
        << QStringList{"Titolo 2", "Altrui"};
    QTest::newRow("shortened elsewhere: nothing written")
        << "shorten" << false << "missing" << QStringList{"(nessuna)", "(nessuna)"} << QStringList();
    // One card is left, so the new one becomes card 2. It replaces nothing, hence the empty
    // journal.
    QTest::newRow("shortened elsewhere, mine added at the end")
        << "shorten" << true << "" << QStringList{"Mia", "(nessuna)"} << QStringList();
}

void TestTwoComputers::saveOverACardChangedElsewhere()
{
    QFETCH(QString, there);
    QFETCH(bool, saveMine);
    QFETCH(QString, conflict);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, journalled);

    Show(*m_here, 2);
    Show(*m_there, 2);
    if (there.startsWith(QLatin1String("save")))
        QVERIFY(m_there->SaveCard(Texts(QStringLiteral("Altrui"))).saved);
    // Cutting the file to the size of one card leaves only card 1, so the card on both screens is
    // gone.
    if (there == QLatin1String("shorten"))
        QVERIFY(QFile::resize(m_path, kCardSize));

    TSaveOutcome outcome = m_here->SaveCard(Texts(QStringLiteral("Mia")));
    if (saveMine) {
        QVERIFY(outcome.conflict.Any());
        QVERIFY(!outcome.saved);
        if (outcome.conflict.changed)
            QCOMPARE(DecodeField(outcome.conflict.disk.title), QStringLiteral("Altrui"));
        // The other computer saves between the question and the answer, so the conflict passed on
        // below describes a card that is no longer on disk.
        if (there == QLatin1String("save twice"))
            QVERIFY(m_there->SaveCard(Texts(QStringLiteral("Altrui ancora"))).saved);
        // Passing the conflict back states which version on disk may be overwritten. If the card
        // has changed since, the save must report a new conflict, not write.
        outcome = m_here->SaveOverConflict(Texts(QStringLiteral("Mia")), outcome.conflict);
    }
    QCOMPARE(outcome.conflict.changed, conflict == QLatin1String("changed"));
    QCOMPARE(outcome.conflict.missing, conflict == QLatin1String("missing"));
    QCOMPARE(outcome.saved, conflict.isEmpty());
    if (there == QLatin1String("save twice"))
        QCOMPARE(DecodeField(outcome.conflict.disk.title), QStringLiteral("Altrui ancora"));
    // A card the archive no longer reached comes back as a new one at its
    // end, which after the shortening is its old place again.
    QCOMPARE(Title(2), titles.at(0));
    QCOMPARE(Title(4), titles.at(1));
    if (outcome.saved)
        QCOMPARE(m_here->Position(), 2);
    QStringList kept;
    // Entries are compared in the order they are read, so the expected titles run from the oldest
    // replacement to the newest.
    for (const TJournalEntry &entry : VersionJournal::Read(m_journal))
        kept << DecodeField(entry.replaced.title);
    QCOMPARE(kept, journalled);
}

void TestTwoComputers::requiredEntryRefusedWritesNothing()
{
    Show(*m_here, 2);
    Show(*m_there, 2);
    QVERIFY(m_there->SaveCard(Texts(QStringLiteral("Altrui"))).saved);
    const TSaveOutcome conflict = m_here->SaveCard(Texts(QStringLiteral("Mia")));
    QVERIFY(conflict.conflict.changed);
    // The journal cannot take the other computer's card: it must not be lost.
    QFile::remove(m_journal);
    // A folder under the journal's name makes writing an entry fail. The file from the other
    // computer's save has to go first, since mkdir fails while the name is taken.
    QVERIFY(QDir().mkdir(m_journal));
    const TSaveOutcome outcome = m_here->SaveOverConflict(Texts(QStringLiteral("Mia")), conflict.conflict);
    QVERIFY(!outcome.saved);
    // The card on disk is still the one in the conflict, so it is the journal alone that stops
    // this save, and the warning has to say so.
    QVERIFY(!outcome.conflict.Any());
    QVERIFY2(outcome.journalWarning.startsWith(QStringLiteral("richiesta ")), qPrintable(outcome.journalWarning));
    QCOMPARE(Title(2), QStringLiteral("Altrui"));
}

void TestTwoComputers::followerNotices_data()
{
    QTest::addColumn<QString>("there");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("gone");
    QTest::newRow("nothing") << "" << 0 << 0;
    QTest::newRow("another card saved") << "card 3" << 0 << 0;
    // Writing the same bytes back touches the file but not the card's contents, so no signal is
    // expected.
    QTest::newRow("the same texts saved again") << "same" << 0 << 0;
    QTest::newRow("card saved") << "card 2" << 1 << 0;
    // Overwriting a card keeps the file size, and this row also puts the old time back. Only a
    // comparison of the card's contents can reveal the change.
    QTest::newRow("card saved, same size and time") << "card 2 same time" << 1 << 0;
    QTest::newRow("shortened") << "shorten" << 0 << 1;
}

void TestTwoComputers::followerNotices()
{
    QFETCH(QString, there);
    QFETCH(int, changed);
    QFETCH(int, gone);
    Show(*m_here, 2);
    TArchiveFollower follower;
    QStringList changes;
    int gones = 0;
    connect(&follower, &TArchiveFollower::cardChanged, this,
            [&changes](const TCard &disk) { changes << DecodeField(disk.title); });
    connect(&follower, &TArchiveFollower::cardGone, this, [&gones] { ++gones; });
    TCard stored{};
    {
        TArchiveFile file;
        file.OpenForReading(m_path);
        file.ReadAt(2, stored);
    }
    // The record read just before is the starting point: the follower reports differences from it,
    // so it must be read before the other side acts.
    follower.Follow(m_path, 2, stored);
    // Taken before anything changes, so that the row with the same time can restore it after the
    // save.
    const QDateTime modified = QFileInfo(m_path).lastModified();
    if (there == QLatin1String("card 3")) {
        Show(*m_there, 3);
        QVERIFY(m_there->SaveCard(Texts(QStringLiteral("Altrui"))).saved);
    } else if (there == QLatin1String("same")) {
        TArchiveFile file;
        file.OpenOrCreate(m_path);
        file.WriteAt(2, stored);
    } else if (there.startsWith(QLatin1String("card 2"))) {
        // Covers both rows that begin with "card 2"; they differ only in the time set back below.
        Show(*m_there, 2);
        QVERIFY(m_there->SaveCard(Texts(QStringLiteral("Altrui"))).saved);
        if (there.endsWith(QLatin1String("same time"))) {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    } else if (there == QLatin1String("shorten")) {
        QVERIFY(QFile::resize(m_path, kCardSize));
    }
    // Two checks: a change is said once.
    follower.CheckNow();
    // No event loop runs in between, so the counts rely on the signals arriving before CheckNow()
    // returns. The second check finds the same state as the first and must stay silent.
    follower.CheckNow();
    QCOMPARE(changes.size(), changed);
    QCOMPARE(gones, gone);
    if (changed)
        QCOMPARE(changes.first(), QStringLiteral("Altrui"));
}

QTEST_GUILESS_MAIN(TestTwoComputers)
#include "tst_twocomputers.moc"
