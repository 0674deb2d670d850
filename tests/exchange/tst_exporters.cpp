// The export files: their bytes, their shape, and what a failure leaves behind.

#include "CardFixtures.h"
#include "ExportFixtures.h"
#include "WriteFailure.h"
#include "exchange/ExportParts.h"
#include "exchange/Exporters.h"
#include "exchange/WorkbookCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstring>

namespace {

// One card that touches the rules of each format: a comma in the title, quotes and CR LF in the
// prompt, a formula sign in the purpose and an empty note. The texts are in the order of the CSV
// header.
TCard SampleCard()
{
    return MakeCard({QStringLiteral("Prezzi, sconti"), QStringLiteral("Vendite"), QStringLiteral("Jos\u00E9"),
                     QStringLiteral("03/02/2025"), QStringLiteral("Di' \"ciao\"\r\nSeconda riga\r\n"),
                     QStringLiteral("=SCONTO()"), QString(), QStringLiteral("S\u00EC")});
}

// Cards of every shape the CSV writer treats apart, told apart by number.
TCard VariedCard(int n)
{
    static const QString kTexts[] = {
        QStringLiteral("Scrivi un testo chiaro e ordinato sull'argomento indicato, in tre parti."),
        QStringLiteral("Di' \"ciao\", poi\r\nvai a capo"),
        QStringLiteral("=SOMMA(A1:A3)"),
        QStringLiteral("citt\u00E0, perch\u00E9 \u20AC \u0152 \u00FF"),
        QString(),
    };
    // For n = 7 the text is the formula, repeated 8 times in the prompt and cut to 7 characters in
    // the note, and the card is not completed. Every fifth card, from n = 4 on, has an empty text,
    // so only its number, author, date and completion are filled.
    const QString text = kTexts[n % 5];
    return MakeCard({QStringLiteral("Scheda %1").arg(n), text.left(50), QStringLiteral("Autore %1").arg(n % 7),
                     QStringLiteral("01/02/2025"), text.repeated(1 + n % 40), text, text.left(n % 60),
                     CompletedText(n % 2 == 0)});
}

QStringList FilesIn(const QString &folder)
{
    // Sorted by name, so the result can be compared with a fixed list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The tests that write files each make a TTestFolder of their own, so no row sees what another
// left behind.
class TestExporters : public QObject {
    Q_OBJECT
private slots:
    void formatOfPath_data();
    void formatOfPath();
    void csvBytes();
    void csvQuoting_data();
    void csvQuoting();
    void csvAgreesWithStoredText_data();
    void csvAgreesWithStoredText();
    void csvFieldAtFullWidth();
    void csvOfManyCards_data();
    void csvOfManyCards();
    void jsonShape();
    void jsonOfEmptyArchive();
    void markdownDocument();
    void markdownFenceOutgrowsBackticks();
    void xlsxIsAWorkbook();
    void worksheetStaysAsItWas();
    void failureKeepsEarlierFile_data();
    void failureKeepsEarlierFile();
    void missingFolder_data();
    void missingFolder();
    void missingArchiveIsNotCreated_data();
    void missingArchiveIsNotCreated();
    void workbookCheck();
};

void TestExporters::formatOfPath_data()
{
    QTest::addColumn<QString>("path");
    // The format passes through the table as an int, which QCOMPARE can print when it differs.
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << "/a/b.csv" << int(TExchangeFormat::Csv);
    // The ending is compared without regard to case.
    QTest::newRow("CSV") << "B.CSV" << int(TExchangeFormat::Csv);
    QTest::newRow("json") << "b.json" << int(TExchangeFormat::Json);
    QTest::newRow("md") << "b.md" << int(TExchangeFormat::Markdown);
    QTest::newRow("xlsx") << "b.xlsx" << int(TExchangeFormat::Xlsx);
    QTest::newRow("xls") << "Lumetra.xls" << int(TExchangeFormat::Xls);
    QTest::newRow("txt") << "b.txt" << int(TExchangeFormat::Unknown);
    // A path without an ending gives Unknown, the same as an ending that is not among the formats.
    QTest::newRow("none") << "b" << int(TExchangeFormat::Unknown);
}

void TestExporters::formatOfPath()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QCOMPARE(int(FormatOfPath(path)), format);
}

void TestExporters::csvBytes()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    // The second card has a title alone, so its line shows that empty fields still get their
    // separators: seven commas for eight fields.
    WriteArchive(archive, {SampleCard(), MakeCard({QStringLiteral("Due"), {}, {}, {}, {}, {}, {}, {}})});
    const QString path = folder.Path(QStringLiteral("a.csv"));
    const TExportResult result = ExportArchive(archive, path, TExchangeFormat::Csv, QString());
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.cards, 2);
    // The file opens with the UTF-8 mark, the CR LF inside the prompt stays as it is within
    // quotes, and =SCONTO() gets an apostrophe so that a spreadsheet takes it as text. The empty
    // note leaves two commas side by side.
    QCOMPARE(ReadBytes(path),
             QByteArray("\xEF\xBB\xBFTitolo,Categoria,Creatore,Data creazione,Testo prompt,Scopo,Note,Completato\r\n"
                        "\"Prezzi, sconti\",Vendite,Jos\xC3\xA9,03/02/2025,\"Di' \"\"ciao\"\"\r\nSeconda riga\r\n\","
                        "'=SCONTO(),,S\xC3\xAC\r\n"
                        "Due,,,,,,,\r\n"));
}

void TestExporters::csvQuoting_data()
{
    QTest::addColumn<QString>("text");
    // The expected bytes include the comma that ends the field.
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "abc" << QByteArray("abc,");
    QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\",");
    QTest::newRow("quote") << "5\" disk" << QByteArray("\"5\"\" disk\",");
    QTest::newRow("LF") << "a\nb" << QByteArray("\"a\nb\",");
    // The fields that get quotes here hold a comma, a quote, a CR or an LF.
    QTest::newRow("semicolon needs nothing") << "a;b" << QByteArray("a;b,");
    QTest::newRow("formula") << "=1+1" << QByteArray("'=1+1,");
    // The apostrophe belongs to the field's text, so it goes inside the quotes.
    QTest::newRow("formula with comma") << "=A1,B1" << QByteArray("\"'=A1,B1\",");
    QTest::newRow("minus") << "-x" << QByteArray("'-x,");
    QTest::newRow("at") << "@x" << QByteArray("'@x,");
    // Apostrophes in front do not hide a formula sign: one more is added, making three out of two.
    QTest::newRow("plus behind apostrophes") << "''+x" << QByteArray("'''+x,");
    // No formula sign follows the apostrophe, so the text is left alone.
    QTest::newRow("apostrophe alone") << "'x" << QByteArray("'x,");
    QTest::newRow("euro") << QStringLiteral("\u20AC") << QByteArray("\xE2\x82\xAC,");
    // Longer texts, whose plain runs are copied several bytes at a time.
    QTest::newRow("long, accents only") << QStringLiteral("perch\u00E9 abcdefghij \u20AC")
                                        << QByteArray("perch\xC3\xA9 abcdefghij \xE2\x82\xAC,");
    // Each quote is doubled by itself, so two in a row become four.
    QTest::newRow("long, quotes inside") << QStringLiteral("Scrivi un \"testo\" lungo \"\"citt\u00E0")
                                         << QByteArray("\"Scrivi un \"\"testo\"\" lungo \"\"\"\"citt\xC3\xA0\",");
    // The comma comes after 13 plain bytes, yet the opening quote has to stand before them all.
    QTest::newRow("long, comma far in") << "abcdefghijklm,n" << QByteArray("\"abcdefghijklm,n\",");
    // The CR is the seventeenth byte, just behind a run of sixteen plain ones.
    QTest::newRow("long, CR at the end") << "abcdefghijklmnop\r" << QByteArray("\"abcdefghijklmnop\r\",");
}

void TestExporters::csvQuoting()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    CardTexts texts;
    texts.title = text;
    // Emptied so that only the title has content and the rest of the line is bare separators.
    texts.completed = QString();
    QByteArray out;
    AppendCsvCard(out, MakeCard(texts));
    // The row's field brings its own comma; six more separate the other seven fields, which are
    // empty.
    QCOMPARE(out, field + ",,,,,,\r\n");
}

// A quote, a separator, a line break or a byte above ASCII at every place
// around the steps in which plain text is copied several bytes at a time.
void TestExporters::csvAgreesWithStoredText_data()
{
    QTest::addColumn<QString>("text");
    const QList<QPair<const char *, QString>> specials = {
        {"quote", QStringLiteral("\"")},
        {"comma", QStringLiteral(",")},
        {"CR", QStringLiteral("\r")},
        {"LF", QStringLiteral("\n")},
        {"a grave", QStringLiteral("\u00E0")},
        {"euro", QStringLiteral("\u20AC")},
        {"y diaeresis", QStringLiteral("\u00FF")},
        {"semicolon", QStringLiteral(";")},
        {"emoji", QStringLiteral("\U0001F680")},
        {"cyrillic", QStringLiteral("\u0416")},
        {"typed reference", QStringLiteral("&#9731;")},
        {"quote after a reference", QStringLiteral("\u4E2D\"")},
    };
    for (const auto &[name, special] : specials) {
        // The special text moves through 48 plain characters. The places lie at the start, at 7
        // and 8, and on both sides of 16 and 32, with 47 leaving one letter behind it.
        for (int at : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 47}) {
            const QString text = QString(at, QLatin1Char('a')) + special + QString(48 - at, QLatin1Char('b'));
            QTest::addRow("%s at %d", name, at) << text;
        }
        // Fifteen letters between the two put a one-character special at index 2 and again at
        // index 18.
        QTest::addRow("%s twice, 16 apart", name)
            << QStringLiteral("xx") + special + QString(15, QLatin1Char('y')) + special + QStringLiteral("zz");
    }
    // Plain texts of one byte less than 16, exactly 16, one more, and then 32 and 33.
    for (int length : {15, 16, 17, 32, 33})
        QTest::addRow("plain, %d bytes", length) << QString(length, QLatin1Char('p'));
    QTest::newRow("formula, long") << QStringLiteral("''-") + QString(40, QLatin1Char('q'));
}

void TestExporters::csvAgreesWithStoredText()
{
    QFETCH(QString, text);
    CardTexts texts;
    texts.title = text;
    // Three copies put the same special text at further offsets in a longer field.
    texts.prompt = text.repeated(3);
    texts.completed = QString();
    const TCard card = MakeCard(texts);
    // Works out the expected field by the plain rules, one step after the other over the whole
    // text, as a measure for AppendCsvCard. A change of the CSV rules has to be made in both.
    const auto csvField = [](const QString &stored) {
        QByteArray field = stored.toUtf8();
        // Decided on the stored bytes, before quotes are doubled and the apostrophe is added;
        // neither step brings in a reason for quoting that was not there.
        const bool quote = field.contains(',') || field.contains('"') || field.contains('\r') || field.contains('\n');
        field.replace("\"", "\"\"");
        int i = 0;
        while (i < field.size() && field[i] == '\'')
            ++i;
        // In "''-qqq" the loop stops at index 2 on the minus, so an apostrophe goes in front and
        // there are three. A text that is empty or all apostrophes runs i to the end, and the
        // bounds check keeps it from being read past its last byte.
        if (i < field.size() && QByteArray("=+-@").contains(field[i]))
            field.prepend('\'');
        return quote ? '"' + field + '"' : field;
    };
    QByteArray out;
    AppendCsvCard(out, card);
    // The expected fields are decoded from the card and not taken from the row's text, so the
    // comparison is with what the card really holds. The prompt is the fifth field: four commas
    // before it and three after.
    QCOMPARE(out, csvField(DecodeField(card.title)) + ",,,," + csvField(DecodeField(card.prompt)) + ",,,\r\n");
}

// A field without its terminator fills the whole width.
void TestExporters::csvFieldAtFullWidth()
{
    TCard card = MakeCard({});
    // Every byte of the field is filled, so no zero byte marks the end, and the writer must stop
    // at the field's size instead of running on into the next one.
    std::memset(card.title, 'x', sizeof card.title);
    std::memset(card.completed, 'S', sizeof card.completed);
    QByteArray out;
    AppendCsvCard(out, card);
    // The title gives all of its 121 bytes and the last field its 3; the six fields between are
    // empty.
    QCOMPARE(out, QByteArray(121, 'x') + ",,,,,,,SSS\r\n");
}

// The export is written in stretches converted apart: around the stretches'
// borders, every card is there once and in order.
void TestExporters::csvOfManyCards_data()
{
    QTest::addColumn<int>("count");
    // The counts lie one below, at and one above 512, at twice 512, and at 2600, which is five
    // times 512 and 40 more. With 0 cards the file is the header alone.
    for (int count : {0, 1, 511, 512, 513, 1024, 2600})
        QTest::addRow("%d cards", count) << count;
}

void TestExporters::csvOfManyCards()
{
    QFETCH(int, count);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    QList<TCard> cards;
    // The expected file is the header and then card after card from AppendCsvCard, the same
    // function tested above. This checks the order and the joints, not the form of a field.
    QByteArray expected = CsvHeader();
    for (int n = 1; n <= count; ++n) {
        cards.append(VariedCard(n));
        AppendCsvCard(expected, cards.last());
    }
    WriteArchive(archive, cards);
    const QString path = folder.Path(QStringLiteral("a.csv"));
    const TExportResult result = ExportArchive(archive, path, TExchangeFormat::Csv, QString());
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.cards, count);
    const QByteArray written = ReadBytes(path);
    // A missing or doubled card shows here as two sizes; the contents are then only checked for
    // equality, without printing them.
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

void TestExporters::jsonShape()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    // A control character may not stand bare in a JSON string, so this title must be escaped in
    // the file and come back unchanged.
    WriteArchive(archive, {SampleCard(), MakeCard({QStringLiteral("Due\x01"), {}, {}, {}, {}, {}, {}, {}})});
    const QString path = folder.Path(QStringLiteral("a.json"));
    QCOMPARE(ExportArchive(archive, path, TExchangeFormat::Json, QString()).failure, QString());
    const QByteArray bytes = ReadBytes(path);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray cards = document.array();
    QCOMPARE(cards.size(), 2);
    const QJsonObject first = cards.at(0).toObject();
    // The cards are numbered from 1, in the order of the archive.
    QCOMPARE(first.value(QLatin1String("numero")).toInt(), 1);
    QCOMPARE(first.value(QLatin1String("titolo")).toString(), QStringLiteral("Prezzi, sconti"));
    QCOMPARE(first.value(QLatin1String("creatore")).toString(), QStringLiteral("Jos\u00E9"));
    // Quotes and CR LF survive the round trip, and the line break is not turned into LF as it is
    // in Markdown.
    QCOMPARE(first.value(QLatin1String("testo_prompt")).toString(), QStringLiteral("Di' \"ciao\"\r\nSeconda riga\r\n"));
    QCOMPARE(first.value(QLatin1String("completato")).toString(), QStringLiteral("S\u00EC"));
    // The number and the eight fields of the card.
    QCOMPARE(first.size(), 9);
    QCOMPARE(cards.at(1).toObject().value(QLatin1String("numero")).toInt(), 2);
    QCOMPARE(cards.at(1).toObject().value(QLatin1String("titolo")).toString(), QStringLiteral("Due\x01"));
    // The keys in card order, as a reader of the file sees them.
    const QList<QByteArray> order = {"\"numero\"",   "\"titolo\"",         "\"categoria\"",
                                     "\"creatore\"", "\"data_creazione\"", "\"testo_prompt\"",
                                     "\"scopo\"",    "\"note\"",           "\"completato\""};
    // QJsonObject keeps its keys sorted, so their order can only be seen in the raw bytes. The
    // first key lies beyond 0 because the array's bracket stands before it.
    qsizetype at = 0;
    for (const QByteArray &key : order) {
        // The search starts from the key before, so positions have to grow; a key that is not
        // found gives -1 and fails the same check.
        const qsizetype found = bytes.indexOf(key, at);
        QVERIFY2(found > at, key.constData());
        at = found;
    }
}

void TestExporters::jsonOfEmptyArchive()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("a.json"));
    // A file of no bytes is an archive without cards, which exports normally; an archive that does
    // not exist is a failure.
    WriteBytes(folder.Path(QStringLiteral("nuovo.gpt")), QByteArray());
    const TExportResult result =
        ExportArchive(folder.Path(QStringLiteral("nuovo.gpt")), path, TExchangeFormat::Json, QString());
    QCOMPARE(result.cards, 0);
    // Even without cards the file is a complete JSON array.
    QCOMPARE(ReadBytes(path), QByteArray("[\n]\n"));
}

void TestExporters::markdownDocument()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {SampleCard()});
    const QString path = folder.Path(QStringLiteral("a.md"));
    // The title holds an underscore and asterisks, which Markdown would read as emphasis.
    QCOMPARE(ExportArchive(archive, path, TExchangeFormat::Markdown, QStringLiteral("Prompt_di *prova*")).failure,
             QString());
    // The title's special characters are escaped, CR LF becomes LF, and =SCONTO() has no
    // apostrophe, which belongs to the CSV alone. An empty note leaves no blank after its label.
    // The prompt comes last, in a fence of three backticks, and its own final break is not doubled
    // before the closing fence.
    QCOMPARE(QString::fromUtf8(ReadBytes(path)), QStringLiteral("# Prompt\\_di \\*prova\\*\n\n"
                                                                "## 1. Prezzi, sconti\n\n"
                                                                "- **Categoria:** Vendite\n"
                                                                "- **Creatore:** Jos\u00E9\n"
                                                                "- **Data creazione:** 03/02/2025\n"
                                                                "- **Scopo:** =SCONTO()\n"
                                                                "- **Note:**\n"
                                                                "- **Completato:** S\u00EC\n"
                                                                "\n"
                                                                "```text\n"
                                                                "Di' \"ciao\"\n"
                                                                "Seconda riga\n"
                                                                "```\n\n"));
}

void TestExporters::markdownFenceOutgrowsBackticks()
{
    CardTexts texts;
    texts.title = QStringLiteral("Codice");
    // The prompt has fences of four backticks, which would close an outer fence of three or four,
    // and it does not end in a line break.
    texts.prompt = QStringLiteral("Esempio:\r\n````cpp\r\nint x;\r\n````");
    QByteArray out;
    AppendMarkdownCard(out, MakeCard(texts), 7);
    const QString text = QString::fromUtf8(out);
    // The outer fence has five backticks, one more than the longest run inside, and a break is
    // added so that the closing fence starts a line of its own.
    QVERIFY2(text.contains(QStringLiteral("\n`````text\nEsempio:\n````cpp\nint x;\n````\n`````\n")), qPrintable(text));
    // The number passed in goes into the heading as it is.
    QVERIFY(text.startsWith(QStringLiteral("## 7. Codice\n")));
}

void TestExporters::xlsxIsAWorkbook()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {SampleCard(), SampleCard()});
    const QString path = folder.Path(QStringLiteral("a.xlsx"));
    const TExportResult result = ExportArchive(archive, path, TExchangeFormat::Xlsx, QString());
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.cards, 2);
    // These four bytes open a ZIP file, which is what an .xlsx file is.
    QVERIFY(ReadBytes(path).startsWith("PK\x03\x04"));
    // Temporary files are commonly created for their owner alone, and moving one into place keeps
    // its permissions; the finished workbook must be readable by others too.
    QVERIFY(QFileInfo(path).permission(QFileDevice::ReadOther));
    // Nothing of the temporary file is left.
    QCOMPARE(FilesIn(folder.Path()), (QStringList{QStringLiteral("a.gpt"), QStringLiteral("a.xlsx")}));
}

void TestExporters::worksheetStaysAsItWas()
{
    TTestFolder folder;
    const QString path = folder.Path(QStringLiteral("Lumetra.xls"));
    WriteBytes(folder.Path(QStringLiteral("vuoto.gpt")), QByteArray());
    QCOMPARE(ExportArchive(folder.Path(QStringLiteral("vuoto.gpt")), path, TExchangeFormat::Xls, QString()).failure,
             QString());
    // Compared byte for byte with a stored file, so anything that varies between runs, such as a
    // time of writing, would fail here.
    QCOMPARE(ReadBytes(path), FixtureBytes("export_empty_archive.xls"));
}

void TestExporters::failureKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cards");
    // The largest size in bytes that a file may reach during the export.
    QTest::addColumn<int>("limit");
    // The header and the first card together already pass 100 bytes, so the limit is hit near the
    // start.
    QTest::newRow("csv") << "out.csv" << 20 << 100;
    // The write fails while later stretches are being converted.
    QTest::newRow("csv, many stretches in") << "out.csv" << 3000 << (1 << 20);
    // The same small limit is put on each of the other formats, since all of them owe the same
    // promise about the earlier file.
    QTest::newRow("json") << "out.json" << 20 << 100;
    QTest::newRow("md") << "out.md" << 20 << 100;
    QTest::newRow("xlsx") << "out.xlsx" << 20 << 100;
    // Larger limits stop the library's own temporary files, which it never
    // checks, or the workbook's last parts: the workbook read back tells.
    for (int limit : {4000, 16000, 40000, 80000, 160000})
        QTest::newRow(qPrintable(QStringLiteral("xlsx, %1 bytes").arg(limit))) << "out.xlsx" << 300 << limit;
    QTest::newRow("xls") << "out.xls" << 20 << 100;
}

void TestExporters::failureKeepsEarlierFile()
{
    QFETCH(QString, name);
    QFETCH(int, cards);
    QFETCH(int, limit);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    QList<TCard> list;
    for (int i = 0; i < cards; ++i)
        list.append(i < 20 ? SampleCard() : VariedCard(i)); // the varied ones make the file outgrow the limit
    // Written before the limit is set, so the archive itself is whole.
    WriteArchive(archive, list);
    const QString path = folder.Path(name);
    // Stands for the result of an earlier export, which a failed one must leave as it was.
    WriteBytes(path, "earlier");
    TExportResult result;
    {
        // Declared in a block of its own so that the limit covers the export and not the reading
        // and comparing after it.
        TFileSizeLimit sizeLimit{rlim_t(limit)};
        result = ExportArchive(archive, path, FormatOfPath(path), QString());
    }
    QVERIFY(!result.failure.isEmpty());
    // The message has to name the file that could not be written.
    QVERIFY2(result.failure.contains(name), qPrintable(result.failure));
    QCOMPARE(ReadBytes(path), QByteArray("earlier"));
    // The target still holds its old bytes and nothing lies beside it, so the new content cannot
    // have been written straight into the target, and a partly written file has been removed.
    QCOMPARE(FilesIn(folder.Path()), (QStringList{QStringLiteral("a.gpt"), name}));
}

void TestExporters::missingFolder_data()
{
    QTest::addColumn<QString>("name");
    for (const char *format : {"csv", "json", "md", "xlsx", "xls"})
        QTest::newRow(format) << QStringLiteral("out.") + QLatin1String(format);
}

void TestExporters::missingFolder()
{
    QFETCH(QString, name);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    WriteArchive(archive, {SampleCard()});
    // The subfolder is never made, so the export has no place to put its file.
    const QString path = folder.Path(QStringLiteral("manca/") + name);
    const TExportResult result = ExportArchive(archive, path, FormatOfPath(path), QString());
    QVERIFY(!result.failure.isEmpty());
    // The failure must leave no file at the path.
    QVERIFY(!QFile::exists(path));
}

void TestExporters::missingArchiveIsNotCreated_data()
{
    // The same rows serve both tests: one file name for each format, with the column that holds
    // it.
    missingFolder_data();
}

void TestExporters::missingArchiveIsNotCreated()
{
    QFETCH(QString, name);
    TTestFolder folder;
    // No archive is written under this name, so the file is missing when the export starts.
    const QString archive = folder.Path(QStringLiteral("Prvoa.gpt"));
    const QString path = folder.Path(name);
    WriteBytes(path, "earlier");
    const TExportResult result = ExportArchive(archive, path, FormatOfPath(path), QString());
    // The message gives the archive's whole path, so that a mistyped name can be recognised in it.
    QCOMPARE(result.failure,
             QStringLiteral("L'archivio %1 non esiste: non \u00E8 stato esportato nulla.").arg(archive));
    QCOMPARE(result.cards, 0);
    QCOMPARE(ReadBytes(path), QByteArray("earlier"));
    // The file from before is alone in the folder: opening the missing archive must not have
    // created an empty one, which would then have been exported as having no cards.
    QCOMPARE(FilesIn(folder.Path()), QStringList{name});
}

// Exports one good workbook, then damages copies of its bytes and expects each damage to be found.
void TestExporters::workbookCheck()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("a.gpt"));
    QList<TCard> list;
    for (int i = 0; i < 60; ++i)
        list.append(VariedCard(i));
    WriteArchive(archive, list);
    const QString path = folder.Path(QStringLiteral("a.xlsx"));
    QCOMPARE(ExportArchive(archive, path, TExchangeFormat::Xlsx, QString()).failure, QString());
    // The reference for all damaged copies below. The cuts at its end grow by about a third each
    // time, 1, 2, 3, 5, 7, 10 bytes and so on, so small losses are tried closely and large ones in
    // few steps.
    const QByteArray whole = ReadBytes(path);
    // The same workbook is accepted both from its path and from its bytes; without this, a check
    // that refused everything would pass the rest of the test.
    QVERIFY(WorkbookIsComplete(path));
    QVERIFY(WorkbookBytesAreComplete(whole));
    // Any piece missing at the end, or a byte of the sheet changed, is found.
    for (qsizetype cut = 1; cut < whole.size(); cut += 1 + cut / 3)
        QVERIFY2(!WorkbookBytesAreComplete(whole.left(whole.size() - cut)), qPrintable(QString::number(cut)));
    // Within the sheet's packed data, which runs up to its data descriptor
    // before the next member's header.
    const qsizetype sheet = whole.indexOf("xl/worksheets/sheet1.xml");
    // The first place with the sheet's name is in the header before its data, so the next header
    // signature marks where that member ends.
    const qsizetype next = whole.indexOf("PK\x03\x04", sheet);
    // Both places must be found, and far enough apart for the loop below to try at least five
    // bytes.
    QVERIFY(sheet > 0 && next > sheet + 2000);
    // The name is 24 bytes long, so 64 bytes from its start lies beyond it, and stopping 24 bytes
    // before the next header leaves out the descriptor behind the data.
    for (qsizetype at = sheet + 64; at < next - 24; at += 397) {
        // A fresh copy each time, so that exactly one byte is wrong and no earlier change helps to
        // reveal it.
        QByteArray changed = whole;
        // Flipping one bit makes sure that the byte really differs, whatever its value was.
        changed[at] = char(changed[at] ^ 0x20);
        QVERIFY2(!WorkbookBytesAreComplete(changed), qPrintable(QString::number(at)));
    }
    // No bytes at all and a file that does not exist both count as incomplete.
    QVERIFY(!WorkbookBytesAreComplete(QByteArray()));
    QVERIFY(!WorkbookIsComplete(folder.Path(QStringLiteral("manca.xlsx"))));
}

QTEST_GUILESS_MAIN(TestExporters)
#include "tst_exporters.moc"
