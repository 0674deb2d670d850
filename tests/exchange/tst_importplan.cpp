// What an import will do (the preview's counts), what it stores, how it stops
// part-way, and the round trip of the archive through CSV and JSON.

#include "CardFixtures.h"
#include "WriteFailure.h"
#include "exchange/Exporters.h"
#include "exchange/ImportPlan.h"
#include "storage/ArchiveFile.h"
#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <QRegularExpression>
#include <QtTest>

#include <cstring>

#include <cstdio>

namespace {

// A fixed day handed to the planner, the import and the card maker in place of the real date, so
// that a card without a date gets the same text, 30/06/2025, on whatever day the tests run.
const QDate kToday(2025, 6, 30);

// Sets title and prompt and leaves the other fields as CardTexts starts them, which is enough for
// a card that is there to be matched, overwritten or counted.
TCard Card(const QString &title, const QString &prompt)
{
    CardTexts texts;
    texts.title = title;
    texts.prompt = prompt;
    return MakeCard(texts);
}

// Cuts the archive's bytes into records of kCardSize in file order, so index 0 is the first card.
// Bytes at the end that are too few for a whole card are passed over without notice, which is why
// failurePartWay() checks the file's size as well.
QList<TCard> ReadCards(const QString &path)
{
    QList<TCard> cards;
    const QByteArray bytes = ReadBytes(path);
    for (qsizetype offset = 0; offset + kCardSize <= bytes.size(); offset += kCardSize) {
        TCard card;
        // Copied out rather than cast in place: the byte array promises no alignment for a TCard,
        // and the card has to outlive the array.
        std::memcpy(&card, bytes.constData() + offset, kCardSize);
        cards.append(card);
    }
    return cards;
}

// Bytes in memory have no file name to tell their format by, so it is stated here.
TImportSource Csv(const QByteArray &bytes)
{
    return TImportSource::FromBytes(bytes, TImportSource::Format::Csv);
}

// The card a row of texts becomes, as a JSON row's does.
TRowFacts MakeFromTexts(const TImportRecord &record, TCard &card)
{
    // The maker needs a source to be built, but an empty JSON list will do: the texts come from
    // row.record. The row borrows that pointer, so the record must live until Make() returns.
    const TImportSource none = TImportSource::FromBytes("[]", TImportSource::Format::Json);
    TCardMaker maker(none, kToday);
    TImportRow row;
    row.line = record.line;
    row.record = &record;
    return maker.Make(row, card);
}

// What a row's texts should become, worked out the plain way: every rule on a
// whole QString, then the code page.
TRowFacts ReferenceCard(const TImportRecord &record, TCard &card)
{
    // Serves as the second opinion for TCardMaker in cardStraightFromBytes(). It must stay
    // independent of the maker's own shortcuts, or both could be wrong in the same way. The steps
    // depend on their order: zeros go first, then line breaks, then the cut, and blankness is
    // judged on what is left.
    TRowFacts facts;
    TCardValues values;
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        QString value = record.values[i];
        // Zeros go before the line breaks are looked at: in CR, zero, LF the two breaks meet once
        // the zero is gone and count as one. A title of zeros and blanks likewise becomes a plain
        // blank one.
        value.remove(QChar(0));
        if (f == kPrompt) {
            // Folds CR LF and then lone CR into LF before expanding LF to CR LF. Expanding
            // straight away would turn an existing CR LF into CR CR LF.
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            // A prompt with text ends in a line break if the two bytes still fit. With the limit
            // of 5000, a prompt of 4998 bytes gets one and fills the field exactly; one of 4999
            // stays as it is, since a break must not cause a cut.
            if (!IsBlankLow(value) && !value.endsWith(QStringLiteral("\r\n")) &&
                StoredLength(value) + 2 <= ExchangeFieldLimit(f))
                value += QStringLiteral("\r\n");
        } else {
            // A run of breaks, however long, gives a single space: T, CR, LF, LF, x becomes "T x".
            value.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
        }
        // The width counts stored bytes; whole characters go until the rest fits.
        if (f != kCompleted && StoredLength(value) > ExchangeFieldLimit(f)) {
            // Records the length in stored bytes, not in characters, and before anything is
            // removed; zero in this array means the field was not cut. The completed mark is left
            // out because its text is replaced by a fixed one further down.
            facts.lengthBeforeCut[i] = StoredLength(value);
            // A quick first cut: a UTF-16 unit takes at least one stored byte, so nothing beyond
            // this many units could fit. The loop then removes from the end what is still too
            // wide, a surrogate pair in one go. A title of 112 letters, an emoji and an x takes
            // 112 + 9 + 1 = 122 bytes of 120; without the x it is still 121, so the emoji goes too
            // and 112 remain.
            value.truncate(ExchangeFieldLimit(f));
            while (StoredLength(value) > ExchangeFieldLimit(f))
                value.chop(value.size() > 1 && value.back().isLowSurrogate() ? 2 : 1);
        }
        values[i] = value;
    }
    // Tested on the values after the cut: a title of 130 blanks and a letter keeps 120 blanks and
    // counts as missing.
    facts.missingTitle = IsBlankLow(values[kTitle]);
    facts.missingPrompt = IsBlankLow(values[kPrompt]);
    facts.usable = !facts.missingTitle && !facts.missingPrompt;
    // Zeroes the whole record, so that the bytes behind the terminators are known and two cards
    // can be compared byte by byte. An unusable row leaves the card all zero.
    std::memset(&card, 0, sizeof card);
    if (!facts.usable)
        return facts;
    // A date that is blank after the cut is replaced by today's. Its recorded cut is taken back as
    // well, since nothing of the given text is stored: twelve blanks and "2025" end as 30/06/2025
    // with no cut reported.
    if (IsBlankLow(values[kDate])) {
        values[kDate] = kToday.toString(QStringLiteral("dd/MM/yyyy"));
        facts.datedToday = true;
        facts.lengthBeforeCut[kDate] = 0;
    }
    // Lacking a category or a purpose does not stop a row from being imported, but it rules out
    // the completed mark below.
    facts.incomplete = IsBlankLow(values[kCategory]) || IsBlankLow(values[kPurpose]);
    // A file without the column counts as saying yes, and the other fields then decide; a column
    // that is there must say yes itself. The text is read from the record at its full length, so a
    // word longer than the stored mark is still understood.
    const bool completed = !record.present[kCompleted] || FileMarksCompleted(record.values[kCompleted]);
    values[kCompleted] = CompletedText(completed && !facts.incomplete);
    FillCard(values, card);
    return facts;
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

// A CSV line of the given cells, each quoted.
QByteArray CsvLine(const QList<QByteArray> &cells)
{
    // Quoting every cell and doubling the quotes inside lets commas, line breaks and zeros reach
    // the reader as part of a cell instead of ending it.
    QByteArray line;
    for (const QByteArray &cell : cells) {
        // An empty first cell still adds its two quotes, so the line is empty only before the
        // first cell and no comma gets lost.
        if (!line.isEmpty())
            line += ',';
        line += '"' + QByteArray(cell).replace('"', "\"\"") + '"';
    }
    return line + "\r\n";
}

// A CSV file of over a megabyte, so that its rows are read from the disk.
QByteArray LargeCsv()
{
    // Stops at the first row that reaches 3 << 19 = 1,572,864 bytes, after some 1,550 rows of a
    // little over 1,000 bytes. The running number in the title keeps the rows from being
    // duplicates of one another.
    QByteArray file("act,prompt\r\n");
    for (int i = 0; file.size() < (3 << 19); ++i)
        file += "Titolo " + QByteArray::number(i) + ",\"" + QByteArray(1000, 'p') + "\"\r\n";
    return file;
}

} // namespace

// Lets QTest carry the list as a column of cardStraightFromBytes_data(). It stands outside the
// unnamed namespace because the macro specializes a Qt template and has to be used at global
// scope.
Q_DECLARE_METATYPE(QList<QByteArray>)

class TestImportPlan : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots through the meta-object and runs them in this order. A slot ending
    // in _data fills the table for the slot of the same name, which then runs once per row;
    // renaming one of the two without the other breaks the pair.
    void previewCounts();
    void storedCards();
    void duplicatesOnRequest();
    void completedMark_data();
    void completedMark();
    void promptLineBreaks_data();
    void promptLineBreaks();
    void storedTextIsWhatIsTested_data();
    void storedTextIsWhatIsTested();
    void cardStraightFromBytes_data();
    void cardStraightFromBytes();
    void failurePartWay();
    void fileChangedAfterPreview_data();
    void fileChangedAfterPreview();
    void unreadableArchive();
    void writerIgnoringTheLocks_data();
    void writerIgnoringTheLocks();
    void lostText_data();
    void lostText();
    void roundTrip_data();
    void roundTrip();
    void everyCharacterComesBack_data();
    void everyCharacterComesBack();
    void summaryText_data();
    void summaryText();
    void failureText_data();
    void failureText();
    void outcomeSaysWhatChanged_data();
    void outcomeSaysWhatChanged();
};

// Plans kMixedFile against an archive of two cards and checks the counts and the details of each
// finding. The matching card is put second, so that a position counted from zero or a fixed answer
// of 1 would show.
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
    // The position in the archive counts from one, and zero means that the match is in the file
    // itself. The title matches despite the blanks around it, and so does the prompt, though
    // category, purpose and date are not compared with anything.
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
    // With no title to show, the row is identified to the user by its prompt.
    QCOMPARE(plan.skipped[0].text, QStringLiteral("Senza titolo"));
    QCOMPARE(plan.skipped[1].line, 7);
    QCOMPARE(plan.skipped[1].reason, QStringLiteral("manca il testo del prompt"));

    QCOMPARE(plan.cuts.size(), std::size_t(1));
    QCOMPARE(plan.cuts[0].line, 9);
    QCOMPARE(plan.cuts[0].field, int(kTitle));
    // "Lungo " and 130 letters make 136 stored bytes, the length before the cut to 120.
    QCOMPARE(plan.cuts[0].length, qsizetype(136));
    QVERIFY(plan.unusedColumns.isEmpty());
    // Line 9 has no purpose; lines 3, 5 and 9 have no date.
    QCOMPARE(plan.incomplete, 1);
    QCOMPARE(plan.datedToday, 3);
    // Planning writes nothing.
    QCOMPARE(ReadCards(archive).size(), 2);
}

// Runs the same file through to the archive with duplicates left out, and compares the stored
// bytes rather than just the texts.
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

    const QList<TCard> cards = ReadCards(archive);
    QCOMPARE(cards.size(), 3);
    // Every byte behind the terminators is zero, as in a card the editor wrote.
    const TCard expected =
        MakeCard({QStringLiteral("Nuovo"), QStringLiteral("Cat"), QString(), QStringLiteral("01/01/2025"),
                  QStringLiteral("Testo nuovo\r\n"), QStringLiteral("Scopo"), QString(), QStringLiteral("S\u00EC")});
    // Comparing raw records also covers the padding, which a comparison of decoded texts would
    // miss.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&cards[1]), kCardSize),
             QByteArray(reinterpret_cast<const char *>(&expected), kCardSize));
    const TCard &cut = cards[2];
    // The field holds 120 bytes: six for "Lungo " and 114 of the 130 letters.
    QCOMPARE(DecodeField(cut.title), QStringLiteral("Lungo ") + QString(114, QLatin1Char('x')));
    QCOMPARE(DecodeField(cut.prompt), QStringLiteral("\u2192 \U0001F600 \u20AC\r\n"));
    // Shows the stored form behind the text above: the arrow and the emoji are not in Windows-1252
    // and become decimal references, while the euro sign has its own byte, 0x80.
    QCOMPARE(QByteArray(cut.prompt), QByteArray("&#8594; &#128512; \x80\r\n"));
    QCOMPARE(DecodeField(cut.date), QStringLiteral("30/06/2025"));
    // No purpose: not completed, whatever the file says.
    QCOMPARE(QByteArray(cut.completed, 3), QByteArray("No\0", 3));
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
    const QList<TCard> cards = ReadCards(archive);
    QCOMPARE(cards.size(), 5);
    // Blanks are ignored when looking for duplicates but not removed from what is stored; the
    // prompt below keeps its two as well, ahead of the added line break.
    QCOMPARE(DecodeField(cards[2].title), QStringLiteral("  Esistente "));
    QCOMPARE(DecodeField(cards[3].prompt), QStringLiteral("Testo nuovo  \r\n"));
}

// Two questions meet here: whether the file has a Completato column, and whether the card has both
// category and purpose. Without the column the fields alone decide.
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
    // An empty cell is not the same as a missing column: the column is there and does not say yes,
    // so the card is not completed although its four fields are filled.
    QTest::newRow("empty cell") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,\n")
                                << QStringLiteral("No");
    QTest::newRow("SI") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,SI\n")
                        << QStringLiteral("S\u00EC");
    QTest::newRow("true") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,true\n")
                          << QStringLiteral("S\u00EC");
    // Words that are not recognised as a yes count as a no and do not stop the row.
    QTest::newRow("something else") << QByteArray("Titolo,Categoria,Prompt,Scopo,Completato\nT,C,P,S,forse\n")
                                    << QStringLiteral("No");
}

void TestImportPlan::completedMark()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, mark);
    TImportSource source = Csv(file);
    TCardMaker maker(source, kToday);
    // Stays empty if no row is delivered, and then the comparison fails, since each expected mark
    // has text.
    QString stored;
    source.ForEachRow([&](const TImportRow &row) {
        TCard card;
        maker.Make(row, card);
        stored = DecodeField(card.completed);
        // Returning false ends the walk after the first row.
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
    // Adding CR LF would make 4999 + 2 = 5001 bytes, one more than the field takes, so the prompt
    // is stored without a closing break.
    QTest::newRow("full field: no break added") << QString(4999, QLatin1Char('p')) << QString(4999, QLatin1Char('p'));
}

// Feeds the prompt in as text, through MakeFromTexts(), and checks alongside that a break in the
// title turns into a space.
void TestImportPlan::promptLineBreaks()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    TImportRecord record;
    record.values[kTitle] = QStringLiteral("T\r\nsu due righe");
    record.values[kPrompt] = given;
    TCard card;
    const TRowFacts facts = MakeFromTexts(record, card);
    QCOMPARE(DecodeField(card.prompt), stored);
    // Changing breaks can make a prompt longer or leave it without the closing one; neither is
    // reported as a cut.
    QCOMPARE(facts.lengthBeforeCut[kPrompt], qsizetype(0));
    QCOMPARE(DecodeField(card.title), QStringLiteral("T su due righe"));
}

// The rows have texts that look different before and after zeros are removed and the width is
// applied. What counts as blank must be decided on the stored form, or an empty title could get
// into the archive.
void TestImportPlan::storedTextIsWhatIsTested_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("stored");
    // The letter is the 131st character, beyond the 120 that are kept, so what would be stored is
    // blank and the row is refused.
    QTest::newRow("title of blanks beyond the field")
        << int(kTitle) << QString(130, QLatin1Char(' ')) + "x" << false << "";
    // Unlike a title, a date that ends up blank does not cost the row: today's date steps in.
    QTest::newRow("date of blanks beyond the field")
        << int(kDate) << QString(12, QLatin1Char(' ')) + "2025" << true << "30/06/2025";
    QTest::newRow("zero inside the title")
        << int(kTitle) << QStringLiteral("Prima") + QChar(0) + "dopo" << true << "Primadopo";
    QTest::newRow("only zeros as date") << int(kDate) << QString(3, QChar(0)) << true << "30/06/2025";
    // The mark is judged on the whole word and then stored in its short form, so this is neither
    // cut nor refused.
    QTest::newRow("completed mark longer than its field")
        << int(kCompleted) << "completato" << true << QStringLiteral("S\u00EC");
}

void TestImportPlan::storedTextIsWhatIsTested()
{
    QFETCH(int, field);
    QFETCH(QString, given);
    QFETCH(bool, usable);
    QFETCH(QString, stored);
    TImportRecord record;
    // A row complete in every field that matters, so that the one field replaced below decides the
    // outcome.
    record.values = {QStringLiteral("T"), QStringLiteral("C"), QString(), QStringLiteral("01/01/2025"),
                     QStringLiteral("P"), QStringLiteral("S"), QString(), QStringLiteral("S\u00EC")};
    // Marks the columns as there in the file; otherwise the completed text would not be consulted.
    record.present.fill(true);
    record.values[static_cast<std::size_t>(field)] = given;
    TCard card;
    QCOMPARE(MakeFromTexts(record, card).usable, usable);
    // A refused row has no stored value to compare.
    if (usable)
        QCOMPARE(CardValues(card)[static_cast<std::size_t>(field)], stored);
}

// Each row is one CSV line as raw bytes. The limits in play are 120 bytes for a title and 5000 for
// a prompt; most cases sit on them, one short of them, or where a character, a break or a zero
// falls across them.
void TestImportPlan::cardStraightFromBytes_data()
{
    QTest::addColumn<bool>("windows1252");
    QTest::addColumn<QList<QByteArray>>("cells"); // titolo, categoria, data, testo, scopo, note, completato

    const QByteArray emoji = "\xF0\x9F\x98\x80";
    const QByteArray full = QByteArray(5000, 'p');
    QTest::newRow("plain") << false << QList<QByteArray>{"T", "C", "01/01/2025", "P", "S", "N", "s\xC3\xAC"};
    // The length is given because the zero would otherwise end the literal. With the zero gone, CR
    // and LF form a single break.
    QTest::newRow("zero between CR and LF")
        << false << QList<QByteArray>{"T", "C", "", QByteArray("a\r\0\nb", 5), "S", "", ""};
    QTest::newRow("breaks of every kind")
        << false << QList<QByteArray>{"T\r\n\nx", "C\rD", "", "a\rb\nc\r\n\r\rd\n", "S", "N\n", "No"};
    // 4998 + 2 = 5000, an exact fit with the closing break; the next case is one byte longer and
    // goes without it.
    QTest::newRow("line end fits just") << false << QList<QByteArray>{"T", "C", "", QByteArray(4998, 'p'), "S", "", ""};
    QTest::newRow("line end would cut") << false << QList<QByteArray>{"T", "C", "", QByteArray(4999, 'p'), "S", "", ""};
    // The 5000 letters fill the field, so the break and the word behind them are cut, and the
    // length reported is 5000 + 2 + 4 = 5006.
    QTest::newRow("prompt cut") << false << QList<QByteArray>{"T", "C", "", full + "\r\nmore", "S", "", ""};
    // In UTF-16 the limit of 120 falls between the two halves of the emoji, which must go as a
    // whole.
    QTest::newRow("pair across the cut") << false
                                         << QList<QByteArray>{QByteArray(119, 't') + emoji, "C", "", "P", "S", "", ""};
    // 118 letters and a pair are 120 UTF-16 units, yet the emoji is stored as a reference of nine
    // bytes. That makes 127, so the emoji is cut here too.
    QTest::newRow("pair within the limit")
        << false << QList<QByteArray>{QByteArray(118, 't') + emoji, "C", "", "P", "S", "", ""};
    QTest::newRow("blanks then a letter behind the cut")
        << false << QList<QByteArray>{QByteArray(130, ' ') + "x", "C", "", "P", "S", "", ""};
    QTest::newRow("only zeros and blanks")
        << false << QList<QByteArray>{QByteArray("\0 \0", 3), "C", "", "P", "S", "", ""};
    QTest::newRow("reference across the title's end")
        << false << QList<QByteArray>{QByteArray(112, 't') + emoji + "x", "C", "", "P", "S", "", ""};
    // 4990 + 9 + 9 = 5008 bytes: the second emoji goes and 4999 remain. No closing break is added,
    // as that is decided before the cut.
    QTest::newRow("prompt of emoji near its width")
        << false << QList<QByteArray>{"T", "C", "", QByteArray(4990, 'p') + emoji + emoji, "S", "", ""};
    // Text that already looks like a reference has to be kept apart from one made for a missing
    // character; everyCharacterComesBack() checks that it reads back as typed.
    QTest::newRow("typed references and ampersands")
        << false << QList<QByteArray>{"&#9731; & &#38;#1", "Q&A", "", "a&#65;b &#x1F600;", "&", "", ""};
    QTest::newRow("characters the code page lacks")
        << false
        << QList<QByteArray>{"\xD0\x96 ? \xE2\x82\xAC", "\xE2\x80\x9C\xC2\x81\xC2\x80", "", "P " + emoji, "S", "", ""};
    // A byte order mark inside a cell, not at the start of the file, and in front of text that
    // then has to be recognised, such as the yes in the last cell.
    QTest::newRow("mark at a cell's start")
        << false << QList<QByteArray>{"\xEF\xBB\xBF'=T", "\xEF\xBB\xBF\xEF\xBB\xBF", "", "P\xEF\xBB\xBF", "S", "",
                                      "\xEF\xBB\xBFsi"};
    // Cells that begin with an apostrophe, with and without a formula sign behind it. Both ways of
    // making a card have to agree on whether the apostrophe belongs to the text.
    QTest::newRow("formula guards") << false << QList<QByteArray>{"'=x", "''", "'-", "'''@a", "'+1", "'", "'x"};
    QTest::newRow("date of blanks") << false << QList<QByteArray>{"T", "C", QByteArray(15, ' '), "P", "S", "", "x"};
    QTest::newRow("date cut") << false << QList<QByteArray>{"T", "C", "2025-01-05T10:00", "P", "S", "", "yes"};
    QTest::newRow("no purpose") << false << QList<QByteArray>{"T", "C", "", "P", " ", "", "s\xC3\xAC"};
    QTest::newRow("no title") << false << QList<QByteArray>{" \r\n", "C", "", "P", "S", "", ""};
    QTest::newRow("no prompt") << false << QList<QByteArray>{"T", "C", "", "\r\n\r\n", "S", "", ""};
    // Four cells under seven headings: purpose, notes and mark have a column but no cell in this
    // row.
    QTest::newRow("short row") << false << QList<QByteArray>{"T", "C", "", "P"};
    // The bytes 0x81, 0x8D and 0x9D have no character assigned in Windows-1252, so they test more
    // than the ordinary accents and quotes around them.
    QTest::newRow("Windows-1252") << true
                                  << QList<QByteArray>{
                                         "Citt\xE0 \x80 \x81\x8D\x9D", "\x93x\x94", "", "a\rb\xFF", "S", "", "S\xEC"};
    // The zero does not count towards the width: 119 + 2 = 121 bytes, cut by one, so the "a" stays
    // and the "b" goes.
    QTest::newRow("Windows-1252 zero and cut")
        << true << QList<QByteArray>{QByteArray(119, '\xE8') + QByteArray("\0ab", 3), "C", "", "P", "S", "", ""};
}

// Makes the same row into a card twice, from the cells' bytes and from their texts, and holds both
// against ReferenceCard(). Whoever changes a storing rule has to change it in both the maker and
// the reference.
void TestImportPlan::cardStraightFromBytes()
{
    QFETCH(bool, windows1252);
    QFETCH(QList<QByteArray>, cells);
    // A byte that is not UTF-8 in another row makes the file Windows-1252.
    const QByteArray file = "Titolo,Categoria,Data creazione,Testo prompt,Scopo,Note,Completato\r\n" + CsvLine(cells) +
                            (windows1252 ? "x,\xFF\r\n" : "");
    const TImportSource source = Csv(file);
    QCOMPARE(source.EncodingName(), QLatin1String(windows1252 ? "Windows-1252" : "UTF-8"));
    TCardMaker maker(source, kToday);
    int rows = 0;
    source.ForEachRow([&](const TImportRow &row) {
        // Later rows are there for the encoding and are just counted, so the walk goes on instead
        // of stopping.
        if (rows++ > 0)
            return true;
        // From the cell's bytes, and from its texts as a JSON row gives them.
        const TImportRecord record = source.Record(row);
        // The same row in the form a JSON source delivers it: a line number and a pointer to the
        // texts. The record must outlive both calls of Make() below.
        TImportRow texts;
        texts.line = row.line;
        texts.record = &record;
        TCard expected;
        const TRowFacts reference = ReferenceCard(record, expected);
        for (const TImportRow &given : {row, texts}) {
            TCard made;
            // Filled with a byte other than zero, so that any byte Make() fails to write shows up
            // in the comparison.
            std::memset(&made, 0x55, sizeof made);
            const TRowFacts facts = maker.Make(given, made);
            // QCOMPARE leaves the enclosing function with a plain return when it fails, which does
            // not compile in a callback that returns bool. The inner lambda returns nothing and so
            // gives it a place to return from.
            [&] {
                QCOMPARE(facts.usable, reference.usable);
                QCOMPARE(facts.missingTitle, reference.missingTitle);
                QCOMPARE(facts.missingPrompt, reference.missingPrompt);
                QCOMPARE(facts.lengthBeforeCut, reference.lengthBeforeCut);
                QCOMPARE(facts.incomplete, reference.incomplete);
                QCOMPARE(facts.datedToday, reference.datedToday);
                // For a refused row just the facts matter; the contents of the card are not
                // compared.
                if (!reference.usable)
                    return;
                const QByteArray madeBytes(reinterpret_cast<const char *>(&made), kCardSize);
                const QByteArray expectedBytes(reinterpret_cast<const char *>(&expected), kCardSize);
                QCOMPARE(madeBytes, expectedBytes);
            }();
        }
        return true;
    });
    // One row, or two with the extra Windows-1252 line. A break inside a cell that split the row
    // would raise the count, and a row never delivered would leave it at zero, with nothing
    // compared.
    QCOMPARE(rows, 1 + int(windows1252));
}

// Lets the disk run out in the middle of a card. The cards written whole must stay, the half one
// must not, and the count told to the user must match the archive.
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

    // Declared outside the braces, which confine the size limit to the import, so that the result
    // is still there for the checks.
    TImportOutcome outcome;
    {
        // Room for the card there and two and a half more.
        TFileSizeLimit limit(rlim_t(kCardSize) * 3 + kCardSize / 2);
        outcome = RunImport(source, plan, archive, false, kToday);
    }
    QCOMPARE(outcome.added, 2);
    QVERIFY(!outcome.failure.isEmpty());
    // 1 + 2 whole cards and no remainder. The size is checked because ReadCards() would overlook
    // half a card at the end, and a remainder would shift the cards appended later.
    QCOMPARE(ReadBytes(archive).size(), qsizetype(3) * kCardSize);
    const QList<TCard> cards = ReadCards(archive);
    QCOMPARE(DecodeField(cards[2].title), QStringLiteral("Titolo 2"));
    QCOMPARE(DecodeField(cards[2].prompt), QStringLiteral("Prompt 2\r\n"));
    const QString message = ImportFailureText(outcome);
    QVERIFY2(message.contains(QStringLiteral("aggiunto all'archivio 2 schede")), qPrintable(message));
    // The reason for the failure must reach the user along with the count.
    QVERIFY2(message.contains(outcome.failure), qPrintable(message));
}

void TestImportPlan::fileChangedAfterPreview_data()
{
    QTest::addColumn<bool>("sameSize");
    QTest::newRow("a row added") << false;
    // Here the length gives nothing away, so a check of the size alone would let the changed file
    // through.
    QTest::newRow("rewritten, same size") << true;
}

// A large file is read again from the disk during the import, so rows changed since the preview
// could be stored unseen. The import has to notice the change and write nothing.
void TestImportPlan::fileChangedAfterPreview()
{
    QFETCH(bool, sameSize);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    const QString path = folder.Path(QStringLiteral("grande.csv"));
    const QByteArray bytes = LargeCsv();
    WriteBytes(path, bytes);
    const TImportSource source = TImportSource::FromFile(path);
    QCOMPARE(source.Error(), QString());
    // The archive does not exist yet, and that is no error: planning goes ahead as for an empty
    // one.
    const TImportPlan plan = PlanImport(source, archive, kToday);
    QCOMPARE(plan.error, QString());
    QVERIFY(plan.usable > 100);

    // The user edits the file while the preview is open.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (sameSize) {
            // Overwrites eight bytes with eight others in the title of one row, so that the file
            // keeps its length.
            QVERIFY(file.seek(bytes.indexOf("Titolo 5")));
            QCOMPARE(file.write("Titolo X"), qint64(8));
        } else {
            QVERIFY(file.seek(file.size()));
            QVERIFY(file.write("Nuovo,Testo\r\n") > 0);
        }
        file.close();
        // The file is closed first so that the written data cannot touch the time again
        // afterwards. Five seconds are added because a quick edit might otherwise carry the same
        // time as the original on a file system with coarse times; setting it needs the file open.
        const QDateTime modified = QFileInfo(path).lastModified().addSecs(5);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const TImportOutcome outcome = RunImport(source, plan, archive, false, kToday);
    QCOMPARE(outcome.added, 0);
    QVERIFY2(outcome.failure.contains(QStringLiteral("grande.csv \u00E8 stato modificato")),
             qPrintable(outcome.failure));
    QCOMPARE(ReadBytes(archive).size(), qsizetype(0));
}

// An archive that exists but cannot be read must stop the plan with a message, whereas a missing
// one passes for empty.
void TestImportPlan::unreadableArchive()
{
    TTestFolder folder;
    // A folder where the archive should be.
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("a.gpt")));
    const TImportPlan plan = PlanImport(Csv("act,prompt\nT,P\n"), folder.Path(QStringLiteral("a.gpt")), kToday);
    QVERIFY2(plan.error.startsWith(QStringLiteral("Attenzione: il sistema non permette di leggere l'archivio.")),
             qPrintable(plan.error));
}

void TestImportPlan::writerIgnoringTheLocks_data()
{
    // What another computer does to the archive right after the import's first
    // block (of 182 cards), on a share where neither lock reaches it.
    QTest::addColumn<QString>("meddling");
    // The 400 rows go out as 182 + 182 + 36 cards behind the one already there, which makes 401
    // without interference. Added and lost together give 400 as long as the import runs to its
    // end.
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("cardsInArchive");
    QTest::addColumn<bool>("failed");
    // 400 - 5 = 395 remain. The archive keeps its 401 records, since the foreign cards take the
    // places of ours.
    QTest::newRow("overwrites five appended cards") << "overwrite 5" << 395 << 5 << 401 << false;
    QTest::newRow("overwrites one") << "overwrite 1" << 399 << 1 << 401 << false;
    // Its cards go behind ours, and ours behind its: nothing lost.
    QTest::newRow("appends three of its own") << "append 3" << 400 << 0 << 404 << false;
    // Going back to one card loses the first block of 182. The other 182 + 36 = 218 are appended
    // after that, for 219 in all.
    QTest::newRow("cuts the archive back") << "truncate" << 218 << 182 << 219 << false;
    // The 364 lost are two blocks of 182. Cards written to the old file are not in the new one, so
    // none counts as added, and the import ends as failed with just the foreign card in the
    // archive.
    QTest::newRow("puts another archive in its place") << "replace" << 0 << 364 << 1 << true;
}

// Uses the progress callback to interfere at a known moment, between two blocks, and then compares
// what the import reports with what the archive really holds.
void TestImportPlan::writerIgnoringTheLocks()
{
    QFETCH(QString, meddling);
    QFETCH(int, added);
    QFETCH(int, lost);
    QFETCH(int, cardsInArchive);
    QFETCH(bool, failed);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    const QString lockPath = folder.Path(QStringLiteral(".a.gpt.lock"));
    WriteArchive(archive, {Card(QStringLiteral("Prima"), QStringLiteral("x\r\n"))});
    QByteArray file("act,prompt\n");
    for (int i = 1; i <= 400; ++i)
        file += "Titolo " + QByteArray::number(i) + ",Prompt " + QByteArray::number(i) + "\n";
    const TImportSource source = Csv(file);
    const TImportPlan plan = PlanImport(source, archive, kToday);
    QCOMPARE(plan.ToAdd(false), 400);

    const TCard theirs = Card(QStringLiteral("Altro computer"), QStringLiteral("sua\r\n"));
    QList<int> progress;
    // Once false it stays false, so one call without the lock file is enough to fail the check
    // after the import.
    bool lockedMeanwhile = true;
    const auto meddle = [&](int addedSoFar) {
        progress += addedSoFar;
        lockedMeanwhile = lockedMeanwhile && QFile::exists(lockPath);
        // Interferes on the first call and merely records the later ones.
        if (progress.size() != 1)
            return;
        // Straight into the file, past both locks.
        QFile other(archive);
        QVERIFY(other.open(QIODevice::ReadWrite));
        const QStringList words = meddling.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("overwrite")) {
            for (int i = 0; i < words[1].toInt(); ++i) {
                // Takes records 2, 5, 8, 11 and 14, counted from zero: inside the first block,
                // past the old card and with ours left between them. The loss has to be found card
                // by card, not from the size or the last record.
                QVERIFY(other.seek(qint64(2 + i * 3) * kCardSize));
                QCOMPARE(other.write(reinterpret_cast<const char *>(&theirs), kCardSize), qint64(kCardSize));
            }
        } else if (words[0] == QLatin1String("append")) {
            QVERIFY(other.seek(other.size()));
            for (int i = 0; i < words[1].toInt(); ++i)
                QCOMPARE(other.write(reinterpret_cast<const char *>(&theirs), kCardSize), qint64(kCardSize));
        } else if (words[0] == QLatin1String("truncate")) {
            QVERIFY(other.resize(kCardSize)); // only the card that was there
        } else {
            WriteArchive(folder.Path(QStringLiteral("copia.gpt")), {theirs});
            // The system's rename() replaces an existing file, which QFile::rename() refuses to
            // do. A program that has the old file open goes on writing to it, out of reach of the
            // archive's name.
            QVERIFY(::rename(QFile::encodeName(folder.Path(QStringLiteral("copia.gpt"))).constData(),
                             QFile::encodeName(archive).constData()) == 0);
        }
    };
    const TImportOutcome outcome = RunImport(source, plan, archive, false, kToday, meddle);
    QVERIFY(lockedMeanwhile);
    // The lock file must be gone afterwards, after a failed import too.
    QVERIFY(!QFile::exists(lockPath));
    QCOMPARE(outcome.added, added);
    QCOMPARE(outcome.lost, lost);
    QCOMPARE(!outcome.failure.isEmpty(), failed);
    QCOMPARE(ReadBytes(archive).size(), qsizetype(cardsInArchive) * kCardSize);

    // What the user is told counts only the cards in the archive.
    const QString text = failed     ? ImportFailureText(outcome)
                         : lost > 0 ? ImportLostText(outcome)
                                    : ImportSummaryText(outcome);
    // The stem "trov" covers both "trova" and "trovano", so one check serves singular and plural.
    // It also applies to the failed case, whose message has to mention the lost cards.
    if (lost > 0) {
        QVERIFY2(text.contains(QStringLiteral("%1 non si trov")
                                   .arg(lost == 1 ? QStringLiteral("1 scheda importata")
                                                  : QStringLiteral("%1 schede importate").arg(lost))),
                 qPrintable(text));
    }
    if (!failed)
        QVERIFY2(text.contains(QStringLiteral("Importate %1 schede,").arg(added)), qPrintable(text));
    else
        QVERIFY2(text.contains(QStringLiteral("all'archivio 0 schede complete")), qPrintable(text));
}

void TestImportPlan::lostText_data()
{
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1
                         << "Attenzione: 1 scheda importata non si trova pi\u00F9 nell'archivio: \u00E8 stata "
                            "sovrascritta o cancellata da un altro programma o da un altro computer durante "
                            "l'importazione.\r\n\r\nImportate 2 schede, 0 duplicati saltati, 0 righe scartate.";
    QTest::newRow("many") << 2340
                          << "Attenzione: 2340 schede importate non si trovano pi\u00F9 nell'archivio: sono state "
                             "sovrascritte o cancellate da un altro programma o da un altro computer durante "
                             "l'importazione.\r\n\r\nImportate 2 schede, 0 duplicati saltati, 0 righe scartate.";
}

// Builds the outcome by hand to check the whole wording, including the ordinary summary that
// follows the warning.
void TestImportPlan::lostText()
{
    QFETCH(int, lost);
    QFETCH(QString, text);
    TImportOutcome outcome;
    outcome.added = 2;
    outcome.lost = lost;
    QCOMPARE(ImportLostText(outcome), text);
    // A failure part-way says the same of the cards it lost.
    outcome.failure = QStringLiteral("disco pieno");
    // "Attenzione: " is 12 characters long. What is taken from there to the first CR is the
    // sentence about the loss, without the summary, and it must close the failure message as a
    // paragraph of its own.
    QVERIFY(ImportFailureText(outcome).endsWith(QStringLiteral("\r\n\r\n") + text.mid(12, text.indexOf('\r') - 12)));
}

void TestImportPlan::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rounds");
    QTest::newRow("CSV") << "giro.csv" << 1;
    QTest::newRow("JSON") << "giro.json" << 1;
    // Over a megabyte: the rows are read from the file a block at a time.
    QTest::newRow("large CSV") << "giro.csv" << 300;
}

// Exports an archive and imports the result into a new one, which must equal the first byte for
// byte. The cards therefore have dates and prompts that end in a break: the import would fill in
// both and the files would differ.
void TestImportPlan::roundTrip()
{
    QFETCH(QString, file);
    QFETCH(int, rounds);
    TTestFolder folder;
    const QString source = folder.Path(QStringLiteral("origine.gpt"));
    // Holds what CSV and JSON must quote or escape: quotes, a comma, a tab and line breaks, with a
    // blank line at the end that must not be trimmed.
    const QString prompt = QStringLiteral("Riga uno, con \"virgolette\" e ; punto e virgola.\r\n"
                                          "\tRiga due \u20AC \u201Cperch\u00E9\u201D\r\n\r\n");
    QList<TCard> cards;
    for (int round = 0; round < rounds; ++round) {
        // Each round's titles differ, or its cards would be duplicates.
        const QString n = round > 0 ? QString::number(round) : QString();
        cards += MakeCard({QStringLiteral("  Titolo con blank ") + n, QStringLiteral("Scrittura"),
                           QStringLiteral("Jos\u00E9"), QStringLiteral("03/02/2025"), prompt,
                           QStringLiteral("Q&A <bozza>, \"test\""), QStringLiteral("note\\con\\barre"),
                           QStringLiteral("S\u00EC")});
        // Fields that a spreadsheet would take for formulas, and others that start with an
        // apostrophe of their own. The date is no date and the mark is No despite a category and
        // purpose; both must come back as they are.
        cards += MakeCard({QStringLiteral("=SOMMA(A1:A3)") + n, QStringLiteral("-meno"), QStringLiteral("@nome"),
                           QStringLiteral("+39"), QStringLiteral("'- elenco\r\n"), QStringLiteral("''=doppio"),
                           QString(), QStringLiteral("No")});
        // Fields filled to their limits, which must pass without a cut. The number goes in front
        // of the title because left(120) would drop it from the end, and the titles would then no
        // longer differ between rounds.
        cards += MakeCard({(n + QString(120, QLatin1Char('T'))).left(120), QString(50, QChar(0x00E8)),
                           QStringLiteral("\x01\x1F"), QStringLiteral("ieri"),
                           QString(4998, QLatin1Char('p')) + QStringLiteral("\r\n"), QString(250, QLatin1Char('s')),
                           QString(250, QLatin1Char('n')), QStringLiteral("No")});
    }
    WriteArchive(source, cards);

    const QString exported = folder.Path(file);
    const TExportResult result = ExportArchive(source, exported, FormatOfPath(exported), QStringLiteral("origine"));
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.cards, 3 * rounds);

    const QString target = folder.Path(QStringLiteral("nuovo.gpt"));
    const TImportSource imported = TImportSource::FromFile(exported);
    QCOMPARE(imported.Error(), QString());
    const TImportPlan plan = PlanImport(imported, target, kToday);
    QCOMPARE(plan.cuts.size(), std::size_t(0));
    QCOMPARE(plan.skipped.size(), std::size_t(0));
    const TImportOutcome outcome = RunImport(imported, plan, target, false, kToday);
    QCOMPARE(outcome.added, 3 * rounds);
    // Comparing whole files covers the order of the cards and the padding as well as the texts.
    QCOMPARE(ReadBytes(target), ReadBytes(source));
}

void TestImportPlan::everyCharacterComesBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    // Thirteen texts in two formats give 26 rows. The combining accent must not be merged with its
    // letter, and the typed references must not turn into the characters they name.
    const QList<QPair<const char *, QString>> texts = {
        {"emoji", QStringLiteral("Lancio \U0001F680 fatto \u2705")},
        {"flag", QStringLiteral("Italia \U0001F1EE\U0001F1F9")},
        {"greek", QStringLiteral("\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1")},
        {"cyrillic", QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440")},
        {"chinese", QStringLiteral("\u7FFB\u8BD1\u52A9\u624B")},
        {"turkish", QStringLiteral("Beyo\u011Flu \u0130stanbul")},
        {"vietnamese", QStringLiteral("Ti\u1EBFng Vi\u1EC7t")},
        {"combining accent", QStringLiteral("cafe\u0301")},
        {"code page punctuation", QStringLiteral("\u20AC \u201Cs\u00EC\u201D \u2026 \u2013")},
        {"typed &#65;", QStringLiteral("&#65;")},
        {"typed &#x1F600;", QStringLiteral("&#x1F600;")},
        {"typed &#9731;", QStringLiteral("HTML &#9731; qui")},
        {"typed &#38;#9731;", QStringLiteral("&#38;#9731;")},
    };
    for (const auto &[name, text] : texts) {
        for (const char *format : {"csv", "json"})
            QTest::addRow("%s, %s", name, format) << text << QString::fromLatin1(format);
    }
}

void TestImportPlan::everyCharacterComesBack()
{
    // Saved, read, exported and imported back: the same text, the same bytes.
    QFETCH(QString, text);
    QFETCH(QString, format);
    TTestFolder folder;
    const QString source = folder.Path(QStringLiteral("origine.gpt"));
    const TCard card = MakeCard({text, text, text, QStringLiteral("01/02/2025"), text + QStringLiteral("\r\n"), text,
                                 text, QStringLiteral("S\u00EC")});
    // Checks the stored form by itself first, so that a fault in saving is not taken for one in
    // the export or import.
    const TCardValues values = CardValues(card);
    QCOMPARE(values[kTitle], text);
    QCOMPARE(values[kPrompt], text + QStringLiteral("\r\n"));
    QCOMPARE(values[kNotes], text);
    WriteArchive(source, {card});

    const QString exported = folder.Path(QStringLiteral("giro.") + format);
    QCOMPARE(ExportArchive(source, exported, FormatOfPath(exported), QStringLiteral("origine")).failure, QString());
    // The export must contain the characters themselves in UTF-8, not the references that stand
    // for them in the archive.
    QVERIFY(ReadBytes(exported).contains(text.toUtf8()));
    const QString target = folder.Path(QStringLiteral("nuovo.gpt"));
    const TImportSource imported = TImportSource::FromFile(exported);
    const TImportPlan plan = PlanImport(imported, target, kToday);
    QVERIFY(plan.cuts.empty());
    QCOMPARE(RunImport(imported, plan, target, false, kToday).added, 1);
    QCOMPARE(ReadBytes(target), ReadBytes(source));

    // The Markdown export holds the text as it is, too.
    const QString markdown = folder.Path(QStringLiteral("giro.md"));
    QCOMPARE(ExportArchive(source, markdown, TExchangeFormat::Markdown, QStringLiteral("origine")).failure, QString());
    QVERIFY(QString::fromUtf8(ReadBytes(markdown)).contains(text));
}

// The three counts appear even when they are zero; cut cards and unused columns are mentioned only
// if there are any. Zero takes the plural, and one has its own wording in each part.
void TestImportPlan::summaryText_data()
{
    QTest::addColumn<QList<int>>("counts"); // added, duplicates, rows, cut cards
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QList<int>{12, 3, 2, 0} << QStringList()
                           << "Importate 12 schede, 3 duplicati saltati, 2 righe scartate.";
    QTest::newRow("nothing") << QList<int>{0, 0, 0, 0} << QStringList()
                             << "Importate 0 schede, 0 duplicati saltati, 0 righe scartate.";
    QTest::newRow("singulars") << QList<int>{1, 1, 1, 1} << QStringList{"tags"}
                               << "Importata 1 scheda, 1 duplicato saltato, 1 riga scartata; 1 scheda con campi "
                                  "tagliati; colonna non usata: tags.";
    QTest::newRow("every part") << QList<int>{7, 2, 1, 3} << QStringList{"tags", "favorite"}
                                << "Importate 7 schede, 2 duplicati saltati, 1 riga scartata; 3 schede con campi "
                                   "tagliati; colonne non usate: tags, favorite.";
}

void TestImportPlan::summaryText()
{
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, columns);
    QFETCH(QString, text);
    TImportOutcome outcome;
    outcome.added = counts[0];
    outcome.duplicatesSkipped = counts[1];
    outcome.rowsSkipped = counts[2];
    outcome.cardsCut = counts[3];
    outcome.unusedColumns = columns;
    QCOMPARE(ImportSummaryText(outcome), text);
}

void TestImportPlan::failureText_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("failure");
    // Each count agrees with its number: 0 and 2 as plurals, 1 alone.
    QTest::newRow("0") << 0 << "all'archivio 0 schede complete.";
    QTest::newRow("1") << 1 << "all'archivio 1 scheda completa.";
    QTest::newRow("2") << 2 << "all'archivio 2 schede complete.";
}

void TestImportPlan::failureText()
{
    QFETCH(int, added);
    QFETCH(QString, failure);
    TImportOutcome outcome;
    outcome.added = added;
    // The %1 in the reason must come out untouched. A message put together by filling placeholders
    // in turn could take it for one of its own and replace it.
    outcome.failure = QStringLiteral("disco pieno %1");
    QCOMPARE(ImportFailureText(outcome),
             QStringLiteral("Attenzione: l'importazione si \u00E8 interrotta dopo aver aggiunto ") + failure +
                 QStringLiteral("\r\n\r\nMotivo: disco pieno %1"));
}

void TestImportPlan::outcomeSaysWhatChanged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("withDuplicates");
    QTest::addColumn<QString>("summary");
    QTest::newRow("mixed, duplicates left out")
        << kMixedFile << false << false
        << "Importate 2 schede, 2 duplicati saltati, 2 righe scartate; 1 scheda con campi tagliati.";
    QTest::newRow("mixed, duplicates too")
        << kMixedFile << false << true
        << "Importate 4 schede, 0 duplicati saltati, 2 righe scartate; 1 scheda con campi tagliati.";
    // A character the code page lacks is kept (as a reference): nothing to report.
    QTest::newRow("a character beyond the code page, twice")
        << QByteArray("Titolo,Testo prompt\nUno,\xE2\x86\x92 testo\nUno,\xE2\x86\x92 testo\n") << false << false
        << "Importata 1 scheda, 1 duplicato saltato, 0 righe scartate.";
    // A rocket is stored as a reference of nine bytes, so 600 of them take 5400 of the 5000
    // available, although they are just 1200 UTF-16 units. The cut has to go by the stored size.
    QTest::newRow("a prompt of emoji longer than its field")
        << QByteArray("act,prompt\nLungo,") + QByteArray("\xF0\x9F\x9A\x80").repeated(600) + "\n"
        << false << false << "Importata 1 scheda, 0 duplicati saltati, 0 righe scartate; 1 scheda con campi tagliati.";
    // "act" has already supplied the title, so the second title column is reported as unused, at
    // its place in the order of the file.
    QTest::newRow("unknown columns, twice a title")
        << QByteArray("act,prompt,tags,Title,favorite\nA,B,x,C,1\n") << false << false
        << "Importata 1 scheda, 0 duplicati saltati, 0 righe scartate; colonne non usate: tags, Title, favorite.";
    // "notes" is a known key and stays off the list even when null. The others are named in
    // alphabetical order, not in the order of the file.
    QTest::newRow("unknown JSON keys")
        << QByteArray("[{\"title\": \"A\", \"prompt\": \"B\", \"tags\": [\"x\"], \"favorite\": true, "
                      "\"notes\": null, \"meta\": {\"id\": 1}}]")
        << true << false
        << "Importata 1 scheda, 0 duplicati saltati, 0 righe scartate; colonne non usate: favorite, meta, tags.";
    QTest::newRow("a prompt longer than its field")
        << QByteArray("act,prompt\nLungo,") + QByteArray(6000, 'p') + "\n"
        << false << false << "Importata 1 scheda, 0 duplicati saltati, 0 righe scartate; 1 scheda con campi tagliati.";
}

// Runs a file from plan to archive and requires the same sentence before and after, so that the
// preview promises what the import then does.
void TestImportPlan::outcomeSaysWhatChanged()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, json);
    QFETCH(bool, withDuplicates);
    QFETCH(QString, summary);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {Card(QStringLiteral("Esistente"), QStringLiteral("Prompt esistente\r\n"))});
    const TImportSource source =
        TImportSource::FromBytes(file, json ? TImportSource::Format::Json : TImportSource::Format::Csv);
    const TImportPlan plan = PlanImport(source, archive, kToday);
    QCOMPARE(plan.error, QString());
    // The preview's last line says beforehand what the import says when done.
    QCOMPARE(ImportSummaryText(PlannedOutcome(plan, withDuplicates)), summary);
    const TImportOutcome outcome = RunImport(source, plan, archive, withDuplicates, kToday);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(ImportSummaryText(outcome), summary);
}

// Provides a main() without a graphical application, so no display is needed. The .moc file has to
// be included after the class because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestImportPlan)
#include "tst_importplan.moc"
