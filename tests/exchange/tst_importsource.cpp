// Files made elsewhere, read into rows: the fixtures under tests/fixtures/import
// and the matching of column and key names.

#include "exchange/ImportSource.h"

#include <QtTest>

namespace {

// LUMETRA_FIXTURES has to be a string literal supplied by the build, because it is joined to the
// next literal at compile time. The name is read as Latin-1, so fixture file names should stay
// plain ASCII.
QString Fixture(const char *name)
{
    return QStringLiteral(LUMETRA_FIXTURES "/import/") + QLatin1String(name);
}

// Gathers what ForEach hands out into a list, so that tests can index and count. The visitor
// returns true for each record because false ends the walk, as visitCanStop checks.
QList<TImportRecord> Records(const TImportSource &source)
{
    QList<TImportRecord> records;
    source.ForEach([&records](const TImportRecord &record) {
        records.append(record);
        return true;
    });
    return records;
}

} // namespace

// QtTest runs each private slot as a test, except those ending in _data: such a slot fills the
// table for the test of the same name, which then runs once per row. The tests share no members,
// so they can be run singly or in another order.
class TestImportSource : public QObject {
    Q_OBJECT
private slots:
    void headerNames_data();
    void headerNames();
    void actPromptList();
    void spreadsheetInWindows1252();
    void englishNamesWithMark();
    void tabsAndColumnOrder();
    void jsonOfAnotherProgram();
    void unusable_data();
    void unusable();
    void formulaGuardIsUndone_data();
    void formulaGuardIsUndone();
    void rowsReadInWindows_data();
    void rowsReadInWindows();
    void largeFileReadFromDisk_data();
    void largeFileReadFromDisk();
    void visitCanStop();
};

// Each row pairs a column name with the field it must match, or -1 for no field. The enumerators
// are cast to int because the column is declared as int and -1 has to fit in it too.
void TestImportSource::headerNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("field");
    QTest::newRow("Titolo") << "Titolo" << int(kTitle);
    QTest::newRow("TITLE") << "TITLE" << int(kTitle);
    QTest::newRow("act") << "act" << int(kTitle);
    QTest::newRow("Categoria with blanks") << "  Categoria " << int(kCategory);
    QTest::newRow("Autore") << "Autore" << int(kCreator);
    QTest::newRow("author") << "author" << int(kCreator);
    QTest::newRow("Creator") << "Creator" << int(kCreator);
    // The next three rows must give the same field: an underscore counts like the blank, and
    // neither capitals nor a closing colon matter.
    QTest::newRow("Data creazione") << "Data creazione" << int(kDate);
    QTest::newRow("data_creazione") << "data_creazione" << int(kDate);
    QTest::newRow("DATA CREAZIONE:") << "DATA CREAZIONE:" << int(kDate);
    QTest::newRow("date") << "date" << int(kDate);
    QTest::newRow("Testo prompt") << "Testo prompt" << int(kPrompt);
    QTest::newRow("Prompt") << "Prompt" << int(kPrompt);
    QTest::newRow("text") << "text" << int(kPrompt);
    QTest::newRow("Scopo") << "Scopo" << int(kPurpose);
    QTest::newRow("purpose") << "purpose" << int(kPurpose);
    QTest::newRow("Description") << "Description" << int(kPurpose);
    QTest::newRow("Note") << "Note" << int(kNotes);
    QTest::newRow("notes") << "notes" << int(kNotes);
    // Accents are ignored in the comparison, so this matches the same field as the unaccented word
    // would.
    QTest::newRow("Completato with accents") << QStringLiteral("C\u00F3mpl\u00E8tato") << int(kCompleted);
    QTest::newRow("Scheda completata") << "Scheda completata" << int(kCompleted);
    QTest::newRow("completed") << "completed" << int(kCompleted);
    // Names that match nothing, the empty one included, give -1, which a caller has to check
    // before using the result as an index.
    QTest::newRow("number column") << "N." << -1;
    QTest::newRow("unknown") << "rating" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestImportSource::headerNames()
{
    QFETCH(QString, name);
    QFETCH(int, field);
    QCOMPARE(FieldOfHeaderName(name), field);
}

void TestImportSource::actPromptList()
{
    const TImportSource source = TImportSource::FromFile(Fixture("act_prompt.csv"));
    // The error is compared first: a failed QCOMPARE leaves the test, so a fixture that cannot be
    // read shows its message here instead of a puzzling record count below.
    QCOMPARE(source.Error(), QString());
    QCOMPARE(source.Kind(), TImportSource::Format::Csv);
    QCOMPARE(source.EncodingName(), QStringLiteral("UTF-8"));
    const QList<TImportRecord> records = Records(source);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].line, 2);
    QCOMPARE(records[0].values[kTitle], QStringLiteral("Linux Terminal"));
    QCOMPARE(records[0].values[kPrompt],
             QStringLiteral("I want you to act as a linux terminal. I will type commands and you will reply with what "
                            "the terminal should show.\nReply only with the output, in one code block."));
    QCOMPARE(records[1].line, 4);
    QCOMPARE(records[1].values[kPrompt],
             QStringLiteral("I want you to act as an English translator, spelling corrector "
                            "and improver. My first sentence is \"istanbulu cok seviyom\"."));
    QCOMPARE(records[2].values[kTitle], QStringLiteral("Travel Guide"));
    // A field the file does not supply is marked in present, and its value is still an empty
    // string, so values can be read without asking present first.
    QVERIFY(!records[2].present[kCategory]);
    QVERIFY(records[2].values[kCategory].isEmpty());
}

void TestImportSource::spreadsheetInWindows1252()
{
    const TImportSource source = TImportSource::FromFile(Fixture("spreadsheet_cp1252.csv"));
    QCOMPARE(source.Error(), QString());
    QCOMPARE(source.EncodingName(), QStringLiteral("Windows-1252"));
    QCOMPARE(source.Separator(), ';');
    const QList<TImportRecord> records = Records(source);
    // The row of bare separators is passed over.
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].values[kTitle], QStringLiteral("Riassunto perch\u00E9 breve"));
    QCOMPARE(records[0].values[kCreator], QStringLiteral("Jos\u00E9 Nu\u00F1ez"));
    // The CR LF inside the quoted cell is kept as it stands, not turned into a bare LF.
    QCOMPARE(records[0].values[kPrompt], QStringLiteral("Riassumi il testo; tieni le cifre.\r\nUsa l'elenco puntato."));
    QCOMPARE(records[0].values[kNotes], QStringLiteral("Pi\u00F9 chiaro"));
    QCOMPARE(records[0].values[kCompleted], QStringLiteral("S\u00EC"));
    QCOMPARE(records[1].line, 4);
    QCOMPARE(records[1].values[kPrompt], QStringLiteral("Scrivi una lettera formale al Comune di Forl\u00EC."));
    QCOMPARE(records[2].line, 6);
    // The euro sign, the curly quotes and the dash of the next check sit at bytes 0x80 to 0x9F in
    // Windows-1252, where Latin-1 has control characters. This row therefore fails if the text is
    // decoded as Latin-1.
    QCOMPARE(records[2].values[kTitle], QStringLiteral("Prezzi \u20AC e \u201Cvirgolette\u201D"));
    QCOMPARE(records[2].values[kPrompt], QStringLiteral("Calcola lo sconto \u2013 con attenzione"));
}

void TestImportSource::englishNamesWithMark()
{
    const TImportSource source = TImportSource::FromFile(Fixture("english_bom.csv"));
    QCOMPARE(source.Error(), QString());
    QCOMPARE(source.EncodingName(), QStringLiteral("UTF-8"));
    const QList<TImportRecord> records = Records(source);
    QCOMPARE(records.size(), 3);
    // A byte order mark left in the text would become part of the first column's name, so these
    // values also depend on its being dropped before names are matched.
    QCOMPARE(records[0].values[kTitle], QStringLiteral("Citt\u00E0 d'arte"));
    QCOMPARE(records[0].values[kCreator], QStringLiteral("Zo\u00EB"));
    QCOMPARE(records[0].values[kDate], QStringLiteral("2025-01-05"));
    // The last character lies outside the 16-bit range and takes two QChars in the string, so it
    // would show a decoder that handles only shorter UTF-8 sequences.
    QCOMPARE(records[0].values[kPrompt], QStringLiteral("Elenca le citt\u00E0 d'arte \u2192 con \u2713 e \U0001F600"));
    QCOMPARE(records[0].values[kPurpose], QStringLiteral("Idee"));
    QCOMPARE(records[0].values[kCompleted], QStringLiteral("yes"));
    // A record without a title, or without a prompt as in the next check, is still handed to the
    // visitor. Whoever uses the records must decide what to do with it.
    QVERIFY(records[1].values[kTitle].isEmpty());
    QVERIFY(records[2].values[kPrompt].isEmpty());
}

void TestImportSource::tabsAndColumnOrder()
{
    const TImportSource source = TImportSource::FromFile(Fixture("tabs_two_columns.tsv"));
    QCOMPARE(source.Error(), QString());
    const QList<TImportRecord> records = Records(source);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].values[kTitle], QStringLiteral("Poesia"));
    QCOMPARE(records[0].values[kPrompt], QStringLiteral("Scrivi una poesia"));
}

void TestImportSource::jsonOfAnotherProgram()
{
    const TImportSource source = TImportSource::FromFile(Fixture("cards.json"));
    QCOMPARE(source.Error(), QString());
    QCOMPARE(source.Kind(), TImportSource::Format::Json);
    const QList<TImportRecord> records = Records(source);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].values[kTitle], QStringLiteral("Revisione codice"));
    // Values are text for JSON as well: the completed state arrives as the string "true", just as
    // the CSV tests get "yes" or "Sì".
    QCOMPARE(records[0].values[kCompleted], QStringLiteral("true"));
    QVERIFY(records[0].present[kCompleted]);
    QVERIFY(!records[0].present[kNotes]);
    QCOMPARE(records[1].values[kCategory], QStringLiteral("Scuola, Scienze"));
    QCOMPARE(records[1].values[kNotes], QStringLiteral("Per la 3\u00AA B"));
    // Dates are passed on as text and not brought to one form: this one has slashes, while
    // englishNamesWithMark expects 2025-01-05.
    QCOMPARE(records[1].values[kDate], QStringLiteral("01/09/2025"));
    // Here the number equals the record's place counted from one: index 2 gives 3.
    QCOMPARE(records[2].line, 3);
    QVERIFY(!records[2].present[kTitle]);
}

// Only the start of each message is given, so details after it, such as the column of a JSON
// error, can vary without breaking the test.
void TestImportSource::unusable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("errorStart");
    QTest::newRow("empty file") << QByteArray() << false << "Il file non contiene righe";
    // An empty line and a row of bare separators do not count as rows, so this ends with the same
    // message as the empty file.
    QTest::newRow("only blank lines") << QByteArray("\r\n;;\r\n") << false << "Il file non contiene righe";
    QTest::newRow("no title column") << QByteArray("Categoria,Testo prompt\nx,y\n") << false
                                     << "Il file non ha una colonna per il titolo";
    // The first row is taken as the header, whatever it holds. Neither of these two cells is a
    // title name, so the file is refused instead of losing its first row unnoticed.
    QTest::newRow("no header at all") << QByteArray("Linux Terminal,act as a terminal\n") << false
                                      << "Il file non ha una colonna per il titolo";
    QTest::newRow("broken JSON") << QByteArray("[{\"title\": \"x\",]") << true
                                 << "Il file non contiene JSON valido: errore alla riga 1, colonna ";
    // Where the error is, as an editor shows it: line and column, accents one character each.
    QTest::newRow("broken JSON, third line")
        << QByteArray("[\n  {\"titolo\": \"Perch\xC3\xA9\"},\n  {\"titolo\": \"x\" \"prompt\": \"y\"}\n]") << true
        << "Il file non contiene JSON valido: errore alla riga 3, colonna ";
    QTest::newRow("JSON without a list") << QByteArray("{\"title\": \"x\"}") << true
                                         << "Il file non contiene un elenco di schede.";
    QTest::newRow("empty JSON list") << QByteArray("[]") << true << "Il file non contiene nessuna scheda da importare.";
    // A list may sit inside an object. Unlike the object two rows above, this one has a list, only
    // without entries, and so gets the other message.
    QTest::newRow("empty list in an object")
        << QByteArray("{\"prompts\": []}") << true << "Il file non contiene nessuna scheda da importare.";
    // The list has an entry here, but none with a prompt, which is a different message from the
    // one for an empty list.
    QTest::newRow("JSON without prompts")
        << QByteArray("[{\"title\": \"x\"}]") << true << "Il file non contiene schede";
}

void TestImportSource::unusable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, json);
    QFETCH(QString, errorStart);
    const TImportSource source =
        TImportSource::FromBytes(bytes, json ? TImportSource::Format::Json : TImportSource::Format::Csv);
    // The message received is printed on failure. An empty one, meaning that the bytes were
    // accepted, fails too, since every expected start has text.
    QVERIFY2(source.Error().startsWith(errorStart), qPrintable(source.Error()));
}

// One leading apostrophe is taken off when a formula character follows the apostrophes, as =, -
// and @ do here. From ''@nome one goes and one stays; 'ciao' and '' are left alone because no such
// character follows.
void TestImportSource::formulaGuardIsUndone_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("read");
    QTest::newRow("guarded formula") << "'=SOMMA(A1)"
                                     << "=SOMMA(A1)";
    QTest::newRow("guarded minus") << "'- elenco"
                                   << "- elenco";
    QTest::newRow("guarded apostrophe and at") << "''@nome"
                                               << "'@nome";
    QTest::newRow("apostrophe of a quotation") << "'ciao'"
                                               << "'ciao'";
    QTest::newRow("only apostrophes") << "''"
                                      << "''";
    QTest::newRow("plain") << "=x"
                           << "=x";
}

void TestImportSource::formulaGuardIsUndone()
{
    QFETCH(QString, cell);
    QFETCH(QString, read);
    QCOMPARE(UnguardedCell(cell), read);
}

void TestImportSource::rowsReadInWindows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A fixture that cannot be opened gives empty bytes. The test then stops at its check that
    // there are records, instead of comparing nothing with nothing and passing.
    const auto fixture = [](const char *name) {
        QFile file(Fixture(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTest::newRow("act,prompt list") << fixture("act_prompt.csv");
    QTest::newRow("spreadsheet in Windows-1252") << fixture("spreadsheet_cp1252.csv");
    QTest::newRow("English names with a mark") << fixture("english_bom.csv");
    QTest::newRow("tabs") << fixture("tabs_two_columns.tsv");
    // Mixes CR LF, CR CR LF, lone CR and LF, an empty line, doubled quotes and a quoted cell still
    // open at the end. Small windows can cut such pairs in two, so the reader has to carry its
    // state from one window to the next.
    QTest::newRow("breaks of every kind")
        << QByteArray("act,prompt\r\na,\"x\r\ny\"\r\r\nb,\"\"\"q\"\"\"\rc,z\n\n;,\nd,\"open");
    // After a quote inside a quoted cell only the next character tells whether the cell ends, the
    // quote is doubled or stray text follows, and that character may lie in the next window.
    QTest::newRow("text behind a closing quote") << QByteArray("act,prompt\n\"a\"b,\"c\"\"\"d\r\n\"e\",f");
    // A CR may be the first half of CR LF; here the input ends before that can be known.
    QTest::newRow("CR at the very end") << QByteArray("act,prompt\na,b\r");
}

// Compares reading in windows with reading the same bytes whole. It shows that both agree, not
// that the values are right; the fixture tests above check those.
void TestImportSource::rowsReadInWindows()
{
    QFETCH(QByteArray, bytes);
    const QList<TImportRecord> whole = Records(TImportSource::FromBytes(bytes, TImportSource::Format::Csv));
    QVERIFY(!whole.isEmpty());
    for (qsizetype window : {1, 2, 3, 5, 16}) {
        const QList<TImportRecord> read = Records(TImportSource::FromBytesInWindows(bytes, window));
        // The sizes must match before the loop, which indexes both lists by the length of one.
        QCOMPARE(read.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i) {
            QCOMPARE(read[i].line, whole[i].line);
            QCOMPARE(read[i].values, whole[i].values);
            QCOMPARE(read[i].present, whole[i].present);
        }
    }
}

void TestImportSource::largeFileReadFromDisk_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QString>("encoding");
    const QByteArray header = "Titolo;Testo prompt;Note\r\n";
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + header << QByteArray("Ultima;\"citt\xC3\xA0\";\r\n")
                                       << "UTF-8";
    // Only the last row tells that the file is not UTF-8.
    QTest::newRow("Windows-1252 known at the end")
        << header << QByteArray("Ultima;\"citt\xE0\";\r\n") << "Windows-1252";
    // The hint takes a line of its own before the header. The last row has no line break and ends
    // in a three-byte character, so the final cell must be completed by the end of the file alone.
    QTest::newRow("separator hint") << "sep=;\r\n" + header << QByteArray("Ultima;x;\xE2\x82\xAC") << "UTF-8";
}

void TestImportSource::largeFileReadFromDisk()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    QFETCH(QString, encoding);
    QByteArray bytes = start;
    // Builds a little over 5 MiB, about 6,000 rows. The run of letters goes from 700 to 999, so
    // rows start at shifting offsets, and each has a quoted line break and doubled quotes that a
    // block edge could split.
    for (int i = 0; bytes.size() < (5 << 20); ++i) {
        bytes += "Riga " + QByteArray::number(i) + ";\"" + QByteArray(700 + i % 300, 'p') + "\r\n\"\"q\"\"\";" +
                 (i % 2 ? "\xC3\xA8" : "") + "\r\n";
        // True for i = 0 as well, so a blank row comes right after the first record. It gives no
        // record but uses up a line, so line numbers only agree if both ways of reading count it.
        if (i % 1000 == 0)
            bytes += ";;\r\n"; // a blank row
    }
    bytes += end;
    // The folder and its file are deleted when this object goes. It is declared before the source
    // that reads from it, and so is destroyed after it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grande.csv"));
    {
        // The block ends the life of the QFile, which flushes and closes it before FromFile opens
        // the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const TImportSource fromDisk = TImportSource::FromFile(path);
    QCOMPARE(fromDisk.Error(), QString());
    QCOMPARE(fromDisk.EncodingName(), encoding);
    QCOMPARE(fromDisk.Separator(), ';');
    // The same bytes read from memory serve as the reference for the records read from disk.
    const TImportSource inMemory = TImportSource::FromBytes(bytes, TImportSource::Format::Csv);
    QCOMPARE(inMemory.EncodingName(), encoding);
    const QList<TImportRecord> read = Records(fromDisk);
    const QList<TImportRecord> whole = Records(inMemory);
    QCOMPARE(read.size(), whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QCOMPARE(read[i].line, whole[i].line);
        QCOMPARE(read[i].values, whole[i].values);
    }
    // Agreement alone would also hold if both stopped early, so this checks that the row appended
    // last was reached.
    QCOMPARE(read.last().values[kTitle], QStringLiteral("Ultima"));
}

void TestImportSource::visitCanStop()
{
    const TImportSource source = TImportSource::FromFile(Fixture("act_prompt.csv"));
    int visited = 0;
    // The first call returns 1 < 2, true, and the second 2 < 2, false. The fixture has three
    // records, so a ForEach that ignored the result would leave visited at 3.
    source.ForEach([&visited](const TImportRecord &) { return ++visited < 2; });
    QCOMPARE(visited, 2);
}

// The guiless main sets up a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImportSource)
#include "tst_importsource.moc"
