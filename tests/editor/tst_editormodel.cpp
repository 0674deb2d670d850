#include "CardFixtures.h"
#include "editor/EditorModel.h"
#include "storage/Text.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(NavCommand)

// The editor's state without its window: what the arrows, the save and a new
// card do to the card on screen and to the archive.
class TestEditorModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void stepsAtBothEnds_data();
    void stepsAtBothEnds();
    void nextOnAnEmptyArchiveForgetsTheCard();
    void saveOfANewCard();
    void saveOverTheCardOnScreen();
    void archiveShortenedMeanwhile();
    void archiveThatCannotBeOpened();
    void goneArchiveIsNeverMadeAgain_data();
    void goneArchiveIsNeverMadeAgain();
    void archiveMissingWhenOpenedIsMadeOnce();
    void saveTakesTheStepBeforeTheChangeFirst_data();
    void saveTakesTheStepBeforeTheChangeFirst();

private:
    // Shows card position as the window does after a step: read, then put on screen.
    void ShowAt(int position);
    TCardTexts Texts(const QString &title) const;

    QTemporaryDir m_dir;
    QString m_path;
    std::optional<TEditorModel> m_model;
};

namespace {
// The process's open files, to see that an action closed the archive.
int OpenFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

TCard Numbered(int number)
{
    return MakeListedCard(QStringLiteral("Titolo %1").arg(number), QStringLiteral("Categoria"),
                          QStringLiteral("Scopo"));
}

QList<TCard> Cards(int count)
{
    QList<TCard> cards;
    for (int i = 1; i <= count; ++i)
        cards << Numbered(i);
    return cards;
}
} // namespace

void TestEditorModel::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Prompt.gpt"));
    QDir().rmdir(m_path);
    WriteArchive(m_path, Cards(3));
    m_model.emplace();
    m_model->OpenArchive({QStringLiteral(" ") + m_path + QStringLiteral("\t"), QStringLiteral("Prompt")});
}

TCardTexts TestEditorModel::Texts(const QString &title) const
{
    TCardTexts texts;
    texts.title = title;
    texts.category = QStringLiteral("Categoria");
    texts.prompt = QStringLiteral("Testo\r\n");
    texts.purpose = QStringLiteral("Scopo");
    return texts;
}

void TestEditorModel::ShowAt(int position)
{
    if (position == 0) {
        m_model->PutNewCard(TCardTexts());
        return;
    }
    m_model->PutCard(position, Texts(QStringLiteral("Titolo %1").arg(position)));
}

void TestEditorModel::stepsAtBothEnds_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<NavCommand>("command");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("after");
    const int show = NavDecision::ShowCard, nothing = NavDecision::Nothing;
    QTest::newRow("previous on the first card") << 1 << NavCommand::Previous << nothing << 1;
    QTest::newRow("next on the last card") << 3 << NavCommand::Next << nothing << 3;
    QTest::newRow("first on the first card") << 1 << NavCommand::First << show << 1;
    QTest::newRow("last on the last card") << 3 << NavCommand::Last << show << 3;
    QTest::newRow("next before the last card") << 2 << NavCommand::Next << show << 3;
    QTest::newRow("previous after the first card") << 2 << NavCommand::Previous << show << 1;
    QTest::newRow("previous from a new card") << 0 << NavCommand::Previous << show << 1;
    QTest::newRow("next from a new card") << 0 << NavCommand::Next << show << 1;
    QTest::newRow("last from a new card") << 0 << NavCommand::Last << show << 3;
}

void TestEditorModel::stepsAtBothEnds()
{
    QFETCH(int, before);
    QFETCH(NavCommand, command);
    QFETCH(int, kind);
    QFETCH(int, after);
    ShowAt(before);
    const int openBefore = OpenFiles();
    QVERIFY(openBefore >= 3); // standard input, output and error at least: the count sees open files
    const NavDecision decision = m_model->Decide(command);
    QCOMPARE(int(decision.kind), kind);
    QCOMPARE(m_model->Count(), 3);
    if (decision.kind == NavDecision::ShowCard) {
        TCard card{};
        const int position = m_model->ReadDecided(decision.card, card);
        QCOMPARE(position, after);
        QCOMPARE(DecodeField(card.title), QStringLiteral("Titolo %1").arg(after));
        m_model->PutCard(position, Texts(DecodeField(card.title)));
    }
    QCOMPARE(m_model->Position(), after);
    QCOMPARE(m_model->PositionText(), QString::number(after));
    // Every step leaves the archive closed, whether it read a card or not.
    QCOMPARE(OpenFiles(), openBefore);
}

void TestEditorModel::nextOnAnEmptyArchiveForgetsTheCard()
{
    ShowAt(2);
    WriteBytes(m_path, QByteArray());
    const NavDecision first = m_model->Decide(NavCommand::First);
    QCOMPARE(int(first.kind), int(NavDecision::EmptyArchive));
    QCOMPARE(m_model->Position(), 2);
    const NavDecision next = m_model->Decide(NavCommand::Next);
    QCOMPARE(int(next.kind), int(NavDecision::EmptyArchive));
    QCOMPARE(m_model->Position(), 0);
    QCOMPARE(m_model->PositionText(), QString());
    QCOMPARE(m_model->Count(), 0);
    // The fields put on screen stay what "changed" is measured against.
    QVERIFY(!m_model->IsChanged(Texts(QStringLiteral("Titolo 2"))));
}

void TestEditorModel::saveOfANewCard()
{
    const QByteArray before = ReadBytes(m_path);
    TCardTexts blank;
    blank.date = QStringLiteral("05/03/2025");
    m_model->PutNewCard(blank);
    QCOMPARE(m_model->PositionText(), QString());
    const TCardTexts typed = Texts(QStringLiteral("  Nuovo "));
    QVERIFY(m_model->IsChanged(typed));

    QVERIFY(m_model->Save(typed));
    QCOMPARE(m_model->Position(), 4);
    QCOMPARE(m_model->PositionText(), QStringLiteral("4"));
    QCOMPARE(m_model->Count(), 4);
    QVERIFY(!m_model->IsChanged(typed));
    QVERIFY(!m_model->Shown().IsNewCard());
    QCOMPARE(ReadBytes(m_path).size(), 4 * kCardSize);

    // A second save of the same card overwrites it: the archive grows by one card only.
    TCardTexts edited = typed;
    edited.notes = QStringLiteral("Note");
    QVERIFY(m_model->IsChanged(edited));
    QVERIFY(!m_model->Save(edited));
    QCOMPARE(m_model->Position(), 4);
    QCOMPARE(ReadBytes(m_path).size(), 4 * kCardSize);
    const QByteArray fourth = ReadBytes(m_path).mid(3 * kCardSize);
    QVERIFY(fourth.startsWith(QByteArray("  Nuovo \0", 9)));
    QVERIFY(fourth.contains(QByteArray("\0Note\0", 6)));
    QCOMPARE(ReadBytes(m_path).left(3 * kCardSize), before);
}

void TestEditorModel::saveOverTheCardOnScreen()
{
    const QByteArray before = ReadBytes(m_path);
    ShowAt(2);
    QVERIFY(!m_model->Save(Texts(QStringLiteral("Secondo"))));
    QCOMPARE(m_model->Position(), 2);
    const QByteArray after = ReadBytes(m_path);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(kCardSize), before.left(kCardSize));
    QCOMPARE(after.mid(2 * kCardSize), before.mid(2 * kCardSize));
    QVERIFY(after.mid(kCardSize).startsWith(QByteArray("Secondo\0", 8)));
}

void TestEditorModel::archiveShortenedMeanwhile()
{
    WriteArchive(m_path, Cards(5));
    ShowAt(5);
    // Another program leaves two cards.
    WriteArchive(m_path, Cards(2));
    const QByteArray shortened = ReadBytes(m_path);

    // Next has nowhere to go; previous decides on card 4, which is gone.
    QCOMPARE(int(m_model->Decide(NavCommand::Next).kind), int(NavDecision::Nothing));
    const NavDecision previous = m_model->Decide(NavCommand::Previous);
    QCOMPARE(int(previous.kind), int(NavDecision::ShowCard));
    QCOMPARE(previous.card, 4);
    TCard card{};
    QVERIFY_THROWS_EXCEPTION(std::exception, m_model->ReadDecided(previous.card, card));
    QCOMPARE(m_model->Position(), 5);
    QCOMPARE(m_model->Count(), 2);

    // A save over card 5 would leave a hole of two cards: refused, nothing changes.
    const TCardTexts typed = Texts(QStringLiteral("Quinto"));
    QVERIFY_THROWS_EXCEPTION(std::exception, m_model->Save(typed));
    QCOMPARE(m_model->Position(), 5);
    QVERIFY(m_model->IsChanged(typed));
    QCOMPARE(ReadBytes(m_path), shortened);

    // The last card is found again.
    const NavDecision last = m_model->Decide(NavCommand::Last);
    QCOMPARE(last.card, 2);
    QCOMPARE(m_model->ReadDecided(last.card, card), 2);
    QCOMPARE(DecodeField(card.title), QStringLiteral("Titolo 2"));
}

void TestEditorModel::archiveThatCannotBeOpened()
{
    ShowAt(2);
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QDir().mkdir(m_path)); // a folder where the archive should be
    QVERIFY_THROWS_EXCEPTION(std::exception, m_model->Decide(NavCommand::Last));
    QVERIFY_THROWS_EXCEPTION(std::exception, m_model->Save(Texts(QStringLiteral("Secondo"))));
    QCOMPARE(m_model->Position(), 2);
    QVERIFY(!m_model->IsChanged(Texts(QStringLiteral("Titolo 2"))));
}

void TestEditorModel::goneArchiveIsNeverMadeAgain_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("new card") << 0;
    QTest::newRow("card 1") << 1;
    QTest::newRow("card 2") << 2;
}

// Deleted by another computer while on screen: neither a step nor a save
// makes the archive again (it once came back empty, or as one card), and the
// save says the archive is gone, with the card still on screen unsaved.
void TestEditorModel::goneArchiveIsNeverMadeAgain()
{
    QFETCH(int, position);
    ShowAt(position);
    QVERIFY(QFile::remove(m_path));
    for (const NavCommand command : {NavCommand::First, NavCommand::Next, NavCommand::Last}) {
        try {
            m_model->Decide(command);
            QFAIL("a step found a deleted archive");
        } catch (const EInOutError &error) {
            QVERIFY(ArchiveIsGone(error.Code()));
        }
    }
    const TCardTexts typed = Texts(QStringLiteral("Secondo"));
    QVERIFY_THROWS_EXCEPTION(EInOutError, m_model->Save(typed));
    QStringList steps;
    m_model->SetBeforeChange([&](const QString &archivePath) {
        steps << archivePath;
        return QString();
    });
    const TSaveOutcome outcome = m_model->SaveCard(typed);
    QVERIFY(outcome.archiveGone);
    QVERIFY(!outcome.saved);
    QCOMPARE(steps, QStringList{m_path});
    QVERIFY(!QFile::exists(m_path));
    QCOMPARE(m_model->Position(), position);
    QVERIFY(m_model->IsChanged(typed));
    // Without a way to bring it back handed in, there is no copy to offer.
    QCOMPARE(int(m_model->BringBack()), int(TBringBack::NoCopy));

    // Brought back (as a restore would), the same save goes through.
    WriteArchive(m_path, Cards(3));
    const TSaveOutcome again = m_model->SaveCard(typed);
    QVERIFY(again.saved);
    QVERIFY(!again.archiveGone);
    QCOMPARE(ReadBytes(m_path).size(), (position == 0 ? 4 : 3) * kCardSize);
}

// A new archive whose file is not there yet when it is opened is made by the
// first action, as before; once made, it is never made again.
void TestEditorModel::archiveMissingWhenOpenedIsMadeOnce()
{
    const QString fresh = m_dir.filePath(QStringLiteral("Nuovo.gpt"));
    QVERIFY(!QFile::exists(fresh));
    m_model->OpenArchive({fresh, QStringLiteral("Nuovo")});
    m_model->PutNewCard(TCardTexts());
    const TSaveOutcome first = m_model->SaveCard(Texts(QStringLiteral("Primo")));
    QVERIFY(first.saved);
    QCOMPARE(ReadBytes(fresh).size(), kCardSize);

    QVERIFY(QFile::remove(fresh));
    const TSaveOutcome second = m_model->SaveCard(Texts(QStringLiteral("Ancora")));
    QVERIFY(second.archiveGone);
    QVERIFY(!QFile::exists(fresh));
}

void TestEditorModel::saveTakesTheStepBeforeTheChangeFirst_data()
{
    QTest::addColumn<bool>("withStep");
    QTest::addColumn<QString>("stepSays");
    QTest::addColumn<bool>("fileRefuses");
    QTest::addColumn<bool>("saved");

    QTest::newRow("no step handed in") << false << QString() << false << true;
    QTest::newRow("copy taken") << true << QString() << false << true;
    QTest::newRow("copy failed, the save goes on") << true << QStringLiteral("copia non riuscita") << false << true;
    QTest::newRow("file refuses, the copy still reported")
        << true << QStringLiteral("copia non riuscita") << true << false;
    QTest::newRow("file refuses after a good copy") << true << QString() << true << false;
}

// The step runs once, before anything of the archive changes, with the
// archive's trimmed path; what it says comes back whether the save went
// through or not.
void TestEditorModel::saveTakesTheStepBeforeTheChangeFirst()
{
    QFETCH(bool, withStep);
    QFETCH(QString, stepSays);
    QFETCH(bool, fileRefuses);
    QFETCH(bool, saved);

    ShowAt(2);
    if (fileRefuses) {
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QDir().mkdir(m_path));
    }
    const QByteArray before = fileRefuses ? QByteArray() : ReadBytes(m_path);
    QStringList calls;
    QByteArray seen;
    if (withStep) {
        m_model->SetBeforeChange([&](const QString &archivePath) {
            calls << archivePath;
            if (!fileRefuses)
                seen = ReadBytes(archivePath);
            return stepSays;
        });
    }

    const TCardTexts typed = Texts(QStringLiteral("Secondo"));
    const TSaveOutcome outcome = m_model->SaveCard(typed);
    QCOMPARE(outcome.saved, saved);
    QVERIFY(!outcome.appended);
    QCOMPARE(outcome.beforeChangeWarning, stepSays);
    QCOMPARE(calls, withStep ? QStringList{m_path} : QStringList());
    QCOMPARE(seen, withStep ? before : QByteArray());
    QCOMPARE(m_model->Position(), 2);
    QCOMPARE(m_model->IsChanged(typed), !saved);
    if (saved)
        QVERIFY(ReadBytes(m_path).mid(kCardSize).startsWith(QByteArray("Secondo\0", 8)));
}

QTEST_GUILESS_MAIN(TestEditorModel)
#include "tst_editormodel.moc"
