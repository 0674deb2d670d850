/*
 * Checks the export of a card archive to a worksheet, which is an HTML table in the windows-1252
 * code page. LoadExportRows reads the cards into rows, the grid model may edit them, and
 * WriteExportFile writes them to disk in chunks with a progress callback. BuildExportDocument
 * makes the same document from plain texts, and most file tests use it as the measure of the bytes
 * written. The remaining tests stop or break a write and check that the earlier file survives. A
 * test that calls ExportFilePath creates its TTestFolder first, because the path lies in that
 * folder.
 */
#include "ExportFixtures.h"
#include "WriteFailure.h"
#include "output/Export.h"
#include "output/ExportGrid.h"
#include "storage/InOutError.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>

namespace {

// The rows as the grid shows their texts, for the document built from texts.
std::vector<TExportCells> CellsOf(const TExportRows &rows)
{
    // Reading each cell back as text gives a second route to the document, apart from the one
    // WriteExportFile takes with the rows themselves. Comparing the two shows whether they agree.
    std::vector<TExportCells> cells;
    for (int r = 0; r < rows.Count(); ++r)
        cells.push_back(rows.Cells(r));
    return cells;
}

// Texts beyond kExportCells are ignored and missing ones leave their cells empty, so a test can
// name only the first few cells of a row.
TExportCells Cells(const QStringList &texts)
{
    TExportCells cells;
    for (int i = 0; i < kExportCells && i < texts.size(); ++i)
        cells[static_cast<std::size_t>(i)] = texts.at(i);
    return cells;
}

// Rows read from cards, as the grid holds an archive's.
TExportRows NumberedRows(int count)
{
    TExportRows rows;
    for (int r = 0; r < count; ++r) {
        // The ampersand and the angle brackets make each row need escaping. The fifth text, the
        // prompt, is not among the seven exported cells, so "<scopo>" lands in the fifth cell.
        rows.AppendCard(MakeCard({QStringLiteral("Titolo %1").arg(r + 1), QStringLiteral("Cat & co"),
                                  QStringLiteral("Io"), QStringLiteral("01/01/2025"), QStringLiteral("prompt"),
                                  QStringLiteral("<scopo>"), QString(), QStringLiteral("No")}));
    }
    return rows;
}

QStringList FolderEntries(const QString &folder)
{
    // Hidden entries are listed too, so a temporary file left behind by a write would show up.
    // Sorting by name makes the list comparable as a whole.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void threeCardsWithEditsMatchTheFixture();
    void emptyArchiveExportsTheTenEmptyRows();
    void loadReadsEveryCardTrimmed();
    void cardsWithReferencesGiveTheirCharacters();
    void storedBytesAreWrittenAsTheirTexts();
    void loadFindsNothing_data();
    void loadFindsNothing();
    void documentIsOneLineWithItsFixedPieces();
    void byteCountRule_data();
    void byteCountRule();
    void cellText_data();
    void cellText();
    void writeInChunksWithProgress();
    void writeReplacesAnEarlierFile();
    void abandonedWriteKeepsTheEarlierFile();
    void failedWrite_data();
    void failedWrite();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void exportFileLiesInTheProgramFolder();
};

// Follows three cards from the archive through edits in the grid to the finished file, and
// compares the result byte for byte with a stored fixture.
void TestExport::threeCardsWithEditsMatchTheFixture()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, ExportFixtureCards());

    TExportGridModel grid;
    // Grid columns are one ahead of the cells, with the title in column 1 and in cell 0. The edits
    // below therefore change the title of the second card and the notes of the third.
    grid.SetRows(LoadExportRows(archive));
    QCOMPARE(grid.rowCount(), 3);
    // Edits in the grid, blanks typed at both ends; the archive keeps its texts.
    QVERIFY(grid.setData(grid.index(1, 1), QStringLiteral("  Piano lezioni rivisto\t")));
    QVERIFY(grid.setData(grid.index(2, 6), QStringLiteral(" pi\u00F9 chiaro ")));
    // The grid keeps the typed blanks as they are; trimming happens only when the document is
    // made.
    QCOMPARE(grid.index(1, 1).data().toString(), QStringLiteral("  Piano lezioni rivisto\t"));

    const QByteArray document = BuildExportDocument(CellsOf(grid.Rows()));
    QCOMPARE(document, FixtureBytes("export_three_cards.xls"));
    QVERIFY(document.contains("<td style=\"text-align: left;\">S\xEC</td></tr>"));
    // Reading the archive again shows the old title, so an edit in the grid changes the export but
    // not the stored card.
    QCOMPARE(LoadExportRows(archive).Cell(1, 0), QStringLiteral("Piano lezioni"));

    // Written through the file, the same bytes.
    const QString path = folder.Path(QStringLiteral("Lumetra.xls"));
    QCOMPARE(WriteExportFile(path, grid.Rows()), TExportOutcome::Written);
    QCOMPARE(ReadBytes(path), document);
}

void TestExport::emptyArchiveExportsTheTenEmptyRows()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Vuoto.gpt"));
    WriteBytes(archive, QByteArray());
    TExportGridModel grid;
    // The loaded rows are empty and are not given to the grid. The ten rows come from a new model,
    // which starts with blank ones, and they are exported as empty table rows.
    QVERIFY(LoadExportRows(archive).IsEmpty());
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(BuildExportDocument(CellsOf(grid.Rows())), FixtureBytes("export_empty_archive.xls"));
    const QString path = folder.Path(QStringLiteral("Lumetra.xls"));
    QCOMPARE(WriteExportFile(path, grid.Rows()), TExportOutcome::Written);
    QCOMPARE(ReadBytes(path), FixtureBytes("export_empty_archive.xls"));
}

void TestExport::cardsWithReferencesGiveTheirCharacters()
{
    // A card whose fields hold references: the grid shows the characters, the
    // document has their references; a typed "&" stays an escaped "&".
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, {MakeListedCard(QStringLiteral(" Lancio \U0001F680 & \u4E2D "), QStringLiteral("&#38;#1"),
                                          QStringLiteral("\u0416")),
                           ExportFixtureCards().first()});
    const TExportRows rows = LoadExportRows(archive);
    QCOMPARE(rows.Cell(0, 0), QStringLiteral("Lancio \U0001F680 & \u4E2D"));
    // This text looks like a reference but was typed as such. Decoding it once too often would
    // show "&#1" instead.
    QCOMPARE(rows.Cell(0, 1), QStringLiteral("&#38;#1"));
    QCOMPARE(rows.Cell(0, 4), QStringLiteral("\u0416"));
    const QByteArray document = ExportDocumentOf(rows);
    // Characters that windows-1252 lacks become decimal references: U+1F680 is 128640 and U+4E2D
    // is 20013. The rocket takes two UTF-16 units but must give one reference, not two.
    QVERIFY(document.contains(">Lancio &#128640; &amp; &#20013;</td>"));
    QVERIFY(document.contains(">&amp;#38;#1</td>"));
    QVERIFY(document.contains(">&#1046;</td>"));
    // The other card, without references, is written from its bytes as before.
    QVERIFY(document.contains(">Riassunto articolo</td>"));
}

void TestExport::loadReadsEveryCardTrimmed()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, ExportFixtureCards());
    // A trailing piece shorter than a card is not a card.
    QByteArray bytes = ReadBytes(archive);
    // The bytes are added before the pointer is taken below, since growing the array may move its
    // storage.
    bytes.append(100, 'x');
    // A title with no terminator reads as the field's whole width.
    std::memset(bytes.data() + kCardSize, 'T', 121);
    WriteBytes(archive, bytes);

    const TExportRows rows = LoadExportRows(archive);
    // Three whole cards are counted and the 100 extra bytes ignored. Row numbers are texts that
    // start at 1, while the row index starts at 0.
    QCOMPARE(rows.Count(), 3);
    QCOMPARE(rows.Number(0), QStringLiteral("1"));
    QCOMPARE(rows.Number(2), QStringLiteral("3"));
    QCOMPARE(rows.Cells(0), Cells({QStringLiteral("Riassunto articolo"), QStringLiteral("Scrittura"),
                                   QStringLiteral("Anna Neri"), QStringLiteral("03/02/2025"),
                                   QStringLiteral("Sintesi di testi lunghi"), QString(), QStringLiteral("S\u00EC")}));
    QCOMPARE(rows.Cell(1, 0), QString(121, QLatin1Char('T')));
    QCOMPARE(rows.Cells(2), Cells({QStringLiteral("Traduzione tecnica"), QStringLiteral("Lingue"),
                                   QStringLiteral("Anna Neri"), QStringLiteral("15/04/2025"),
                                   QStringLiteral("Manuali d'uso"), QStringLiteral("note"), QStringLiteral("No")}));
}

void TestExport::storedBytesAreWrittenAsTheirTexts()
{
    // Every byte a field can hold, blanks and markup at the ends, in the cells
    // of loaded cards, next to an edited cell and blank rows: the worksheet
    // written from the stored bytes is the one built from the grid's texts.
    TCard every;
    // Clearing the card first ends each field with a zero byte, which the copies below rely on
    // where they bring none of their own.
    std::memset(&every, 0, sizeof every);
    // Bytes 1 to 250 go into the purpose, and the notes below hold 251 to 255, so together the two
    // fields have each byte value except the terminator 0.
    for (int b = 1; b <= 250; ++b)
        every.purpose[b - 1] = char(b);
    // The 14 bytes are 13 characters and the terminator. The blanks and line breaks around the
    // visible part must be gone from the exported cell.
    std::memcpy(every.notes, " \xFB\xFC\xFD\xFE\xFF&<>\r\n\t ", 14);
    std::memcpy(every.title, "\x01 <titolo> & \x80\x81\x9F\xA0 ", 17);
    std::memcpy(every.completed, "S\xEC", 2);
    TCard plain = every;
    std::memcpy(plain.category, "Categoria", 9);
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Byte.gpt"));
    WriteArchive(archive, {every, plain});

    TExportRows rows = LoadExportRows(archive);
    QCOMPARE(rows.Count(), 2);
    // The leading 0x01 and the blank are trimmed and the no-break space stays. Byte 0x80 reads as
    // the euro sign, while 0x81, which the code page leaves undefined, reads as U+0081 and can be
    // written back as the same byte.
    QCOMPARE(rows.Cell(0, 0), QStringLiteral("<titolo> & \u20AC\u0081\u0178\u00A0"));
    // An edited cell no longer matches its stored bytes. One character fits the code page and is
    // written as the byte 0xE9; the other does not and becomes &#937;.
    rows.SetCell(1, 2, QStringLiteral(" Jos\u00E9 \u03A9 "));
    rows.AppendBlankRows(2);
    const QString path = folder.Path(QStringLiteral("Lumetra.xls"));
    QCOMPARE(WriteExportFile(path, rows), TExportOutcome::Written);
    const QByteArray written = ReadBytes(path);
    // The same rows are compared over three routes: the file written to disk, the document built
    // from the texts and the document made from the rows in memory.
    QCOMPARE(written, BuildExportDocument(CellsOf(rows)));
    QCOMPARE(written, ExportDocumentOf(rows));
    QVERIFY(written.contains(">&lt;titolo&gt; &amp; \x80\x81\x9F\xA0</td>"));
    QVERIFY(written.contains(">\xFB\xFC\xFD\xFE\xFF&amp;&lt;&gt;</td>"));
    QVERIFY(written.contains(">Jos\xE9 &#937;</td>"));
}

// In each row, fileAfter tells whether a regular file is at the path after loading, and gone
// whether loading must raise an error instead of giving no rows. A folder in the archive's place
// gives no rows and no error.
void TestExport::loadFindsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fileAfter");
    QTest::addColumn<bool>("gone");
    QTest::newRow("empty file") << "empty" << true << false;
    QTest::newRow("shorter than a card") << "short" << true << false;
    QTest::newRow("missing file raises and is not made") << "missing" << false << true;
    QTest::newRow("a folder in its place") << "folder" << false << false;
    QTest::newRow("missing folder raises") << "nofolder" << false << true;
}

void TestExport::loadFindsNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, fileAfter);
    TTestFolder folder;
    QString archive = folder.Path(QStringLiteral("Prompt.gpt"));
    if (kind == QLatin1String("empty"))
        WriteBytes(archive, QByteArray());
    else if (kind == QLatin1String("short"))
        WriteBytes(archive, QByteArray(kCardSize - 1, 'a'));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(archive));
    else if (kind == QLatin1String("nofolder"))
        archive = folder.Path(QStringLiteral("manca/Prompt.gpt"));
    QFETCH(bool, gone);
    if (gone) {
        // The reader tells the window, which says the archive is gone.
        try {
            // QFAIL returns from the test at once, so reaching it means that no exception came. A
            // missing file and a missing folder must both give ENOENT.
            LoadExportRows(archive);
            QFAIL("a missing archive was read as an empty one");
        } catch (const EInOutError &error) {
            QCOMPARE(error.Code(), ENOENT);
        }
    } else {
        QVERIFY(LoadExportRows(archive).IsEmpty());
    }
    // Trying to read a missing archive must not create it, so no file may be there afterwards.
    QCOMPARE(QFileInfo(archive).isFile(), fileAfter);
    QVERIFY(gone || QFileInfo::exists(archive));
}

void TestExport::documentIsOneLineWithItsFixedPieces()
{
    const QByteArray document =
        BuildExportDocument({Cells({QStringLiteral("a"), QStringLiteral("b")}), Cells({QStringLiteral("c")})});
    QVERIFY(document.startsWith(
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\"><head>"));
    QVERIFY(document.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"));
    QVERIFY(document.contains("<x:Name>Lumetra</x:Name>"));
    QVERIFY(document.endsWith("</tr></table></body></html>"));
    QVERIFY(!document.contains('\r'));
    QVERIFY(!document.contains('\n'));
    // The document declares windows-1252, so it must not start with a UTF-8 byte order mark.
    QVERIFY(!document.startsWith("\xEF\xBB\xBF"));
    // Two data rows and the heading row.
    QCOMPARE(document.count("<tr>"), 3);
}

// The second column is the number of bytes the cell texts take once trimmed, escaped and encoded,
// without the markup around them.
void TestExport::byteCountRule_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("cellBytes");
    QTest::newRow("no row") << QList<QStringList>() << 0;
    QTest::newRow("one empty row") << QList<QStringList>{{}} << 0;
    QTest::newRow("plain texts") << QList<QStringList>{{"Titolo", "Cat", "Io", "01/01/2025", "Scopo", "Note", "No"}}
                                 << 6 + 3 + 2 + 10 + 5 + 4 + 2;
    // "A & B" becomes "A &amp; B" with 9 bytes, "<x>" becomes "&lt;x&gt;" with 9, and each
    // accented letter takes one byte, so 5 and 2 follow. In the second row the blank gives 0 and
    // the trimmed ">" gives 4.
    QTest::newRow("escapes and accents") << QList<QStringList>{{"A & B", "<x>", "", "", "", "citt\u00E0", "S\u00EC"},
                                                               {" ", "\t>\t"}}
                                         << (9 + 9 + 5 + 2) + (0 + 4);
    // The reference "&#937;" takes 6 bytes and "mega" takes 4.
    QTest::newRow("character the code page lacks, as its reference") << QList<QStringList>{{"\u03A9mega"}} << 10;
}

void TestExport::byteCountRule()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, cellBytes);
    std::vector<TExportCells> cells;
    for (const QStringList &row : rows)
        cells.push_back(Cells(row));
    const QByteArray document = BuildExportDocument(cells);
    const qsizetype head = BuildExportDocument({}).size() - 22;
    // The closing tags "</table></body></html>" take 22 bytes. A row takes 254 before its texts: 9
    // for its own tags and 7 * 35 for the empty cells. Any change to the markup of a row changes
    // that number.
    QCOMPARE(document.size(), head + 254 * rows.size() + cellBytes + 22);
    QVERIFY(document.endsWith("</table></body></html>"));
}

void TestExport::cellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("escaped") << QStringLiteral("Q&A <bozza>") << QByteArray("Q&amp;A &lt;bozza&gt;");
    // Text that already looks escaped is still plain text, so its ampersand is escaped again. The
    // ampersand of a reference the export makes itself, as for U+03A9, must not be.
    QTest::newRow("a reference is escaped again") << QStringLiteral("&amp;") << QByteArray("&amp;amp;");
    QTest::newRow("completed") << QStringLiteral("S\u00EC") << QByteArray("S\xEC");
    QTest::newRow("euro and quotes") << QStringLiteral("\u20AC \u201Cx\u201D \"y\"")
                                     << QByteArray("\x80 \x93x\x94 \"y\"");
    QTest::newRow("outside the code page, a reference") << QStringLiteral("\u03A9") << QByteArray("&#937;");
    QTest::newRow("outside the plane, one reference") << QStringLiteral("a\U0001F600b") << QByteArray("a&#128512;b");
    QTest::newRow("typed reference is text") << QStringLiteral("&#9731;") << QByteArray("&amp;#9731;");
    QTest::newRow("bytes the code page leaves undefined")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << QByteArray("\x81\x8D\x8F\x90\x9D");
    QTest::newRow("trimmed at both ends") << QStringLiteral(" \t\r\n a  b \x01\x1F ") << QByteArray("a  b");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0x\u00A0") << QByteArray("\xA0x\xA0");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QByteArray();
    // Each line break character becomes one blank, so the CR LF pair leaves two blanks and the
    // single LF one.
    QTest::newRow("inner line breaks keep the file one line")
        << QStringLiteral("riga 1\r\nriga 2\nriga 3") << QByteArray("riga 1  riga 2 riga 3");
}

void TestExport::cellText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    const QByteArray document = BuildExportDocument({Cells({QString(), QString(), QString(), QString(), text})});
    const QByteArray empty = "<td style=\"text-align: left;\"></td>";
    // The text goes into the fifth of seven cells, with four empty ones before it and two after.
    // Comparing the end of the document covers the whole row, so a text in the wrong cell fails
    // too.
    const QByteArray expected = "<tr>" + empty.repeated(4) + "<td style=\"text-align: left;\">" + written + "</td>" +
                                empty.repeated(2) + "</tr></table>";
    QVERIFY2(document.endsWith(expected + "</body></html>"), document.right(400).constData());
}

void TestExport::writeInChunksWithProgress()
{
    TTestFolder folder;
    const QString path = ExportFilePath();
    // Two full chunks and 500 rows more, so the last chunk is a partial one and must be written
    // and reported as well.
    const TExportRows rows = NumberedRows(2 * kExportChunkRows + 500);
    QList<int> reports;
    // The callback gets the running total of rows written, not the size of the chunk, and returns
    // true to go on.
    const auto outcome = WriteExportFile(path, rows, [&](int done) {
        reports << done;
        return true;
    });
    QCOMPARE(outcome, TExportOutcome::Written);
    QCOMPARE(reports, (QList<int>{kExportChunkRows, 2 * kExportChunkRows, 2 * kExportChunkRows + 500}));
    QCOMPARE(ReadBytes(path), BuildExportDocument(CellsOf(rows)));
    // Only the finished file may be in the folder; an intermediate file left over from the write
    // would fail here.
    QCOMPARE(FolderEntries(folder.Path()), QStringList{QStringLiteral("Lumetra.xls")});
}

void TestExport::writeReplacesAnEarlierFile()
{
    TTestFolder folder;
    const QString path = ExportFilePath();
    // Any of these 100000 old bytes left behind the end of the new document would break the
    // comparison.
    WriteBytes(path, QByteArray(100000, 'v'));
    const TExportRows rows = NumberedRows(3);
    QCOMPARE(WriteExportFile(path, rows), TExportOutcome::Written);
    QCOMPARE(ReadBytes(path), BuildExportDocument(CellsOf(rows)));
    // Twice in a row: the same content.
    QCOMPARE(WriteExportFile(path, rows), TExportOutcome::Written);
    QCOMPARE(ReadBytes(path), BuildExportDocument(CellsOf(rows)));
}

void TestExport::abandonedWriteKeepsTheEarlierFile()
{
    TTestFolder folder;
    const QString path = ExportFilePath();
    const QByteArray earlier = "<html>earlier export</html>";
    WriteBytes(path, earlier);
    int reports = 0;
    bool earlierIntact = true;
    const auto outcome = WriteExportFile(path, NumberedRows(3 * kExportChunkRows), [&](int) {
        // Part-way through, the earlier file is still whole.
        earlierIntact = earlierIntact && ReadBytes(path) == earlier;
        // The first report returns true and the second false, so the write stops after two of its
        // three chunks.
        return ++reports < 2;
    });
    QCOMPARE(outcome, TExportOutcome::Cancelled);
    QCOMPARE(reports, 2);
    QVERIFY(earlierIntact);
    QCOMPARE(ReadBytes(path), earlier);
    QCOMPARE(FolderEntries(folder.Path()), QStringList{QStringLiteral("Lumetra.xls")});
}

void TestExport::failedWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder named Lumetra.xls") << "folder";
    QTest::newRow("missing program folder") << "nofolder";
    QTest::newRow("path too long") << "long";
}

void TestExport::failedWrite()
{
    QFETCH(QString, kind);
    TTestFolder folder;
    QString path = ExportFilePath();
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
        // With a file inside, the folder cannot simply be removed to make room for the export, and
        // the checks below show that its content is kept.
        WriteBytes(path + QStringLiteral("/inside.txt"), "kept");
    } else if (kind == QLatin1String("nofolder")) {
        path = folder.Path(QStringLiteral("manca/Lumetra.xls"));
    } else {
        // The name has 304 characters, more than the 255 that common file systems allow.
        path = folder.Path(QString(300, QLatin1Char('x')) + QStringLiteral(".xls"));
    }
    QCOMPARE(WriteExportFile(path, NumberedRows(3)), TExportOutcome::Failed);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(ReadBytes(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
        QCOMPARE(FolderEntries(folder.Path()), QStringList{QStringLiteral("Lumetra.xls")});
    } else {
        // Nothing may appear at the path, so a missing program folder is not created for the
        // export.
        QVERIFY(!QFileInfo::exists(path));
    }
}

// The limit is the size in bytes at which writing fails. Three rows already take 762 bytes of
// markup, so a limit of 500 stops the first chunk.
void TestExport::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("limit");
    // Failing in the first chunk, in a later chunk, and on the document's last bytes.
    QTest::newRow("first chunk") << 3 << 500;
    QTest::newRow("later chunk") << 3 * kExportChunkRows << 400000;
    const int whole = int(BuildExportDocument(CellsOf(NumberedRows(5))).size());
    // Ten bytes short of the whole document, the limit falls inside the 22 bytes of closing tags,
    // so the write fails after the last row is done.
    QTest::newRow("last bytes") << 5 << whole - 10;
}

void TestExport::fullDiskKeepsTheEarlierFile()
{
    QFETCH(int, rows);
    QFETCH(int, limit);
    TTestFolder folder;
    const QString path = ExportFilePath();
    const QByteArray earlier = "<html>earlier export</html>";
    WriteBytes(path, earlier);
    TExportOutcome outcome;
    {
        // The limit holds as long as this object lives. The inner block ends it before the checks,
        // so that it does not affect the files of later tests.
        TFileSizeLimit full(static_cast<rlim_t>(limit));
        outcome = WriteExportFile(path, NumberedRows(rows));
    }
    QCOMPARE(outcome, TExportOutcome::Failed);
    QCOMPARE(ReadBytes(path), earlier);
    QCOMPARE(FolderEntries(folder.Path()), QStringList{QStringLiteral("Lumetra.xls")});
}

void TestExport::exportFileLiesInTheProgramFolder()
{
    // The test folder takes the place of the program folder while it exists, so it must be created
    // before ExportFilePath is called.
    TTestFolder folder;
    QCOMPARE(ExportFilePath(), QDir(folder.Path()).filePath(QStringLiteral("Lumetra.xls")));
}

// Nothing is drawn here, so a core application object is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
