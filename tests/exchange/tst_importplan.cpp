// What an import will do (the preview's counts), what it stores, how it stops
// part-way, and the round trip of the archive through CSV and JSON.

#include "CardFixtures.h"
#include "WriteFailure.h"
#include "exchange/Exporters.h"
#include "exchange/ImportPlan.h"
#include "storage/ArchiveFile.h"

#include <QtTest>

namespace {

const QDate kToday(2025, 6, 30);

TScheda Card(const QString &title, const QString &prompt)
{
    CardTexts texts;
    texts.parola = title;
    texts.spiegazione = prompt;
    return MakeCard(texts);
}

QList<TScheda> ReadCards(const QString &path)
{
    QList<TScheda> cards;
    const QByteArray bytes = ReadBytes(path);
    for (qsizetype offset = 0; offset + kCardSize <= bytes.size(); offset += kCardSize) {
        TScheda card;
        std::memcpy(&card, bytes.constData() + offset, kCardSize);
        cards.append(card);
    }
    return cards;
}

TImportSource Csv(const QByteArray &bytes)
{
    return TImportSource::FromBytes(bytes, TImportSource::Format::Csv);
}

// Two cards in the archive, then a file that repeats one of them, repeats its
// own row, lacks a title or a prompt, and overflows and mis-encodes fields.
const QByteArray kMixedFile = "Titolo,Categoria,Testo prompt,Scopo,Data creazione,Completato\r\n" // 1
                              "Nuovo,Cat,Testo nuovo,Scopo,01/01/2025,S\xC3\xAC\r\n"              // 2: added
                              "  Esistente ,Cat,\"Prompt esistente\r\n\",Scopo,,No\r\n"           // 3-4: repeats card 2
                              "Nuovo,Altra,Testo nuovo  ,Altro,,\r\n"                             // 5: repeats line 2
                              ",Cat,Senza titolo,Scopo,,\r\n"                                     // 6: skipped
                              "Senza testo,Cat,  ,Scopo,,\r\n"                                    // 7: skipped
                              "\r\n"                                                              // blank, not a row
                              "Lungo " +
                              QByteArray(130, 'x') +
                              ",Cat,\xE2\x86\x92 \xF0\x9F\x98\x80 \xE2\x82\xAC,,,s\xC3\xAC\r\n"; // 9

} // namespace

class TestImportPlan : public QObject {
    Q_OBJECT
private slots:
    void previewCounts();
    void storedCards();
    void duplicatesOnRequest();
    void completedMark_data();
    void completedMark();
    void promptLineBreaks_data();
    void promptLineBreaks();
    void storedTextIsWhatIsTested_data();
    void storedTextIsWhatIsTested();
    void failurePartWay();
    void unreadableArchive();
    void roundTrip_data();
    void roundTrip();
    void summaryText();
};

void TestImportPlan::previewCounts()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("Altro"), QStringLiteral("x\r\n")),
                           Card(QStringLiteral("Esistente"), QStringLiteral("Prompt esistente\r\n"))});

    const TImportPlan plan = PlanImport(Csv(kMixedFile), archive, kToday);
    QCOMPARE(plan.error, QString());
    QCOMPARE(plan.rows, 6);
    QCOMPARE(plan.usable, 4);
    QCOMPARE(plan.duplicate, (std::vector<bool>{false, true, true, false}));
    QCOMPARE(plan.duplicates.size(), std::size_t(2));
    QCOMPARE(plan.duplicates[0].line, 3);
    QCOMPARE(plan.duplicates[0].card, 2);
    QCOMPARE(plan.duplicates[0].sameLine, 0);
    QCOMPARE(plan.duplicates[1].line, 5);
    QCOMPARE(plan.duplicates[1].card, 0);
    QCOMPARE(plan.duplicates[1].sameLine, 2);
    QCOMPARE(plan.ToAdd(false), 2);
    QCOMPARE(plan.ToAdd(true), 4);

    QCOMPARE(plan.skipped.size(), std::size_t(2));
    QCOMPARE(plan.skipped[0].line, 6);
    QCOMPARE(plan.skipped[0].reason, QStringLiteral("manca il titolo"));
    QCOMPARE(plan.skipped[0].text, QStringLiteral("Senza titolo"));
    QCOMPARE(plan.skipped[1].line, 7);
    QCOMPARE(plan.skipped[1].reason, QStringLiteral("manca il testo del prompt"));

    QCOMPARE(plan.cuts.size(), std::size_t(1));
    QCOMPARE(plan.cuts[0].line, 9);
    QCOMPARE(plan.cuts[0].field, int(kTitolo));
    QCOMPARE(plan.cuts[0].length, qsizetype(136));
    // The arrow and the face: the euro sign is in the code page.
    QCOMPARE(plan.unencodable, qsizetype(2));
    // Line 9 has no purpose; lines 3, 5 and 9 have no date.
    QCOMPARE(plan.incomplete, 1);
    QCOMPARE(plan.datedToday, 3);
    // Planning writes nothing.
    QCOMPARE(ReadCards(archive).size(), 2);
}

void TestImportPlan::storedCards()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("Esistente"), QStringLiteral("Prompt esistente\r\n"))});
    const TImportSource source = Csv(kMixedFile);
    const TImportPlan plan = PlanImport(source, archive, kToday);
    const TImportOutcome outcome = RunImport(source, plan, archive, false, kToday);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.added, 2);
    QCOMPARE(outcome.duplicatesSkipped, 2);
    QCOMPARE(outcome.rowsSkipped, 2);

    const QList<TScheda> cards = ReadCards(archive);
    QCOMPARE(cards.size(), 3);
    // Every byte behind the terminators is zero, as in a card the editor wrote.
    const TScheda expected =
        MakeCard({QStringLiteral("Nuovo"), QStringLiteral("Cat"), QString(), QStringLiteral("01/01/2025"),
                  QStringLiteral("Testo nuovo\r\n"), QStringLiteral("Scopo"), QString(), QStringLiteral("S\u00EC")});
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&cards[1]), kCardSize),
             QByteArray(reinterpret_cast<const char *>(&expected), kCardSize));
    const TScheda &cut = cards[2];
    QCOMPARE(DecodeField(cut.Parola), QStringLiteral("Lungo ") + QString(114, QLatin1Char('x')));
    QCOMPARE(DecodeField(cut.Spiegazione), QStringLiteral("? ? \u20AC\r\n"));
    QCOMPARE(DecodeField(cut.Anno), QStringLiteral("30/06/2025"));
    // No purpose: not completed, whatever the file says.
    QCOMPARE(QByteArray(cut.Completato, 3), QByteArray("No\0", 3));
}

void TestImportPlan::duplicatesOnRequest()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("Esistente"), QStringLiteral("Prompt esistente\r\n"))});
    const TImportSource source = Csv(kMixedFile);
    const TImportPlan plan = PlanImport(source, archive, kToday);
    const TImportOutcome outcome = RunImport(source, plan, archive, true, kToday);
    QCOMPARE(outcome.added, 4);
    QCOMPARE(outcome.duplicatesSkipped, 0);
    const QList<TScheda> cards = ReadCards(archive);
    QCOMPARE(cards.size(), 5);
    QCOMPARE(DecodeField(cards[2].Parola), QStringLiteral("  Esistente "));
    QCOMPARE(DecodeField(cards[3].Spiegazione), QStringLiteral("Testo nuovo  \r\n"));
}

void TestImportPlan::completedMark_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("mark");
    QTest::newRow("no column, all four fields")
        << QByteArray("Titolo,Categoria,Prompt,Scopo\nT,C,P,S\n") << QStringLiteral("S\u00EC");
    QTest::newRow("no column, no category") << QByteArray("Titolo,Prompt,Scopo\nT,P,S\n") << QStringLiteral("No");
    QTest::newRow("no column, blank purpose")
        << QByteArray("Titolo,Categoria,Prompt,Scopo\nT,C,P,\" \"\n") << QStringLiteral("No");
    QTest::newRow("act,prompt") << QByteArray("act,prompt\nT,P\n") << QStringLiteral("No");
    QTest::newRow("says no") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,No\n")
                             << QStringLiteral("No");
    QTest::newRow("empty cell") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,\n")
                                << QStringLiteral("No");
    QTest::newRow("SI") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,SI\n")
                        << QStringLiteral("S\u00EC");
    QTest::newRow("true") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,true\n")
                          << QStringLiteral("S\u00EC");
    QTest::newRow("something else") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,forse\n")
                                    << QStringLiteral("No");
}

void TestImportPlan::completedMark()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, mark);
    TImportSource source = Csv(file);
    QString stored;
    source.ForEach([&stored](const TImportRecord &record) {
        stored = PrepareRow(record, kToday).values[kCompletato];
        return false;
    });
    QCOMPARE(stored, mark);
}

void TestImportPlan::promptLineBreaks_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one line") << "abc"
                              << "abc\r\n";
    QTest::newRow("LF") << "a\nb"
                        << "a\r\nb\r\n";
    QTest::newRow("CR") << "a\rb\r"
                        << "a\r\nb\r\n";
    QTest::newRow("CR LF kept") << "a\r\nb\r\n"
                                << "a\r\nb\r\n";
    QTest::newRow("full field: no break added") << QString(4999, QLatin1Char('p')) << QString(4999, QLatin1Char('p'));
}

void TestImportPlan::promptLineBreaks()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    TImportRecord record;
    record.values[kTitolo] = QStringLiteral("T\r\nsu due righe");
    record.values[kTesto] = given;
    const TPreparedRow row = PrepareRow(record, kToday);
    QCOMPARE(row.values[kTesto], stored);
    QCOMPARE(row.lengthBeforeCut[kTesto], qsizetype(0));
    QCOMPARE(row.values[kTitolo], QStringLiteral("T su due righe"));
}

void TestImportPlan::storedTextIsWhatIsTested_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("stored");
    QTest::newRow("title of blanks beyond the field")
        << int(kTitolo) << QString(130, QLatin1Char(' ')) + "x" << false << "";
    QTest::newRow("date of blanks beyond the field")
        << int(kData) << QString(12, QLatin1Char(' ')) + "2025" << true << "30/06/2025";
    QTest::newRow("zero inside the title")
        << int(kTitolo) << QStringLiteral("Prima") + QChar(0) + "dopo" << true << "Primadopo";
    QTest::newRow("only zeros as date") << int(kData) << QString(3, QChar(0)) << true << "30/06/2025";
    QTest::newRow("completed mark longer than its field")
        << int(kCompletato) << "completato" << true << QStringLiteral("S\u00EC");
}

void TestImportPlan::storedTextIsWhatIsTested()
{
    QFETCH(int, field);
    QFETCH(QString, given);
    QFETCH(bool, usable);
    QFETCH(QString, stored);
    TImportRecord record;
    record.values = {QStringLiteral("T"), QStringLiteral("C"), QString(), QStringLiteral("01/01/2025"),
                     QStringLiteral("P"), QStringLiteral("S"), QString(), QStringLiteral("S\u00EC")};
    record.present.fill(true);
    record.values[static_cast<std::size_t>(field)] = given;
    const TPreparedRow row = PrepareRow(record, kToday);
    QCOMPARE(row.usable, usable);
    if (usable)
        QCOMPARE(row.values[static_cast<std::size_t>(field)], stored);
}

void TestImportPlan::failurePartWay()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("Prima"), QStringLiteral("x\r\n"))});
    QByteArray file("act,prompt\n");
    for (int i = 1; i <= 5; ++i)
        file += "Titolo " + QByteArray::number(i) + ",Prompt " + QByteArray::number(i) + "\n";
    const TImportSource source = Csv(file);
    const TImportPlan plan = PlanImport(source, archive, kToday);
    QCOMPARE(plan.ToAdd(false), 5);

    TImportOutcome outcome;
    {
        // Room for the card there and two and a half more.
        TFileSizeLimit limit(rlim_t(kCardSize) * 3 + kCardSize / 2);
        outcome = RunImport(source, plan, archive, false, kToday);
    }
    QCOMPARE(outcome.added, 2);
    QVERIFY(!outcome.failure.isEmpty());
    QCOMPARE(ReadBytes(archive).size(), qsizetype(3) * kCardSize);
    const QList<TScheda> cards = ReadCards(archive);
    QCOMPARE(DecodeField(cards[2].Parola), QStringLiteral("Titolo 2"));
    QCOMPARE(DecodeField(cards[2].Spiegazione), QStringLiteral("Prompt 2\r\n"));
    const QString message = ImportFailureText(outcome);
    QVERIFY2(message.contains(QStringLiteral("aggiunto all'archivio 2 schede")), qPrintable(message));
    QVERIFY2(message.contains(outcome.failure), qPrintable(message));
}

void TestImportPlan::unreadableArchive()
{
    TTestFolder folder;
    // A folder where the archive should be.
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("a.gpt")));
    const TImportPlan plan = PlanImport(Csv("act,prompt\nT,P\n"), folder.Path(QStringLiteral("a.gpt")), kToday);
    QVERIFY2(plan.error.startsWith(QStringLiteral("Attenzione: il sistema non permette di leggere l'archivio.")),
             qPrintable(plan.error));
}

void TestImportPlan::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("CSV") << "giro.csv";
    QTest::newRow("JSON") << "giro.json";
}

void TestImportPlan::roundTrip()
{
    QFETCH(QString, file);
    TTestFolder folder;
    const QString source = folder.Path(QStringLiteral("origine.gpt"));
    const QString prompt = QStringLiteral("Riga uno, con \"virgolette\" e ; punto e virgola.\r\n"
                                          "\tRiga due \u20AC \u201Cperch\u00E9\u201D\r\n\r\n");
    WriteArchive(
        source,
        {MakeCard({QStringLiteral("  Titolo con blank "), QStringLiteral("Scrittura"), QStringLiteral("Jos\u00E9"),
                   QStringLiteral("03/02/2025"), prompt, QStringLiteral("Q&A <bozza>, \"test\""),
                   QStringLiteral("note\\con\\barre"), QStringLiteral("S\u00EC")}),
         MakeCard({QStringLiteral("=SOMMA(A1:A3)"), QStringLiteral("-meno"), QStringLiteral("@nome"),
                   QStringLiteral("+39"), QStringLiteral("'- elenco\r\n"), QStringLiteral("''=doppio"), QString(),
                   QStringLiteral("No")}),
         MakeCard({QString(120, QLatin1Char('T')), QString(50, QChar(0x00E8)), QStringLiteral("\x01\x1F"),
                   QStringLiteral("ieri"), QString(4998, QLatin1Char('p')) + QStringLiteral("\r\n"),
                   QString(250, QLatin1Char('s')), QString(250, QLatin1Char('n')), QStringLiteral("No")})});

    const QString exported = folder.Path(file);
    const TExportResult result = ExportArchive(source, exported, FormatOfPath(exported), QStringLiteral("origine"));
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.cards, 3);

    const QString target = folder.Path(QStringLiteral("nuovo.gpt"));
    const TImportSource imported = TImportSource::FromFile(exported);
    QCOMPARE(imported.Error(), QString());
    const TImportPlan plan = PlanImport(imported, target, kToday);
    QCOMPARE(plan.cuts.size(), std::size_t(0));
    QCOMPARE(plan.skipped.size(), std::size_t(0));
    const TImportOutcome outcome = RunImport(imported, plan, target, false, kToday);
    QCOMPARE(outcome.added, 3);
    QCOMPARE(ReadBytes(target), ReadBytes(source));
}

void TestImportPlan::summaryText()
{
    TImportOutcome outcome;
    outcome.added = 12;
    outcome.duplicatesSkipped = 3;
    outcome.rowsSkipped = 1;
    QCOMPARE(ImportSummaryText(outcome), QStringLiteral("Importate 12 schede, 3 duplicati saltati, 1 righe scartate."));
}

QTEST_GUILESS_MAIN(TestImportPlan)
#include "tst_importplan.moc"
