#include "ExportFixtures.h"
#include "WriteFailure.h"
#include "output/Export.h"
#include "output/ExportGrid.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>

namespace {

std::vector<TExportCells> CellsOf(const std::vector<TExportRow> &rows)
{
    std::vector<TExportCells> cells;
    for (const TExportRow &row : rows)
        cells.push_back(row.cells);
    return cells;
}

TExportCells Cells(const QStringList &texts)
{
    TExportCells cells;
    for (int i = 0; i < kExportCells && i < texts.size(); ++i)
        cells[static_cast<std::size_t>(i)] = texts.at(i);
    return cells;
}

std::vector<TExportRow> NumberedRows(int count)
{
    std::vector<TExportRow> rows(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        rows[static_cast<std::size_t>(r)].number = QString::number(r + 1);
        rows[static_cast<std::size_t>(r)].cells =
            Cells({QStringLiteral("Titolo %1").arg(r + 1), QStringLiteral("Cat & co"), QStringLiteral("Io"),
                   QStringLiteral("01/01/2025"), QStringLiteral("<scopo>"), QString(), QStringLiteral("No")});
    }
    return rows;
}

QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void threeCardsWithEditsMatchTheFixture();
    void emptyArchiveExportsTheTenEmptyRows();
    void loadReadsEveryCardTrimmed();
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

void TestExport::threeCardsWithEditsMatchTheFixture()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, ExportFixtureCards());

    TExportGridModel grid;
    grid.SetRows(LoadExportRows(archive));
    QCOMPARE(grid.rowCount(), 3);
    // Edits in the grid, blanks typed at both ends; the archive keeps its texts.
    QVERIFY(grid.setData(grid.index(1, 1), QStringLiteral("  Piano lezioni rivisto\t")));
    QVERIFY(grid.setData(grid.index(2, 6), QStringLiteral(" pi\u00F9 chiaro ")));
    QCOMPARE(grid.index(1, 1).data().toString(), QStringLiteral("  Piano lezioni rivisto\t"));

    const QByteArray document = BuildExportDocument(CellsOf(grid.Rows()));
    QCOMPARE(document, FixtureBytes("export_three_cards.xls"));
    QVERIFY(document.contains("<td style=\"text-align: left;\">S\xEC</td></tr>"));
    QCOMPARE(LoadExportRows(archive)[1].cells[0], QStringLiteral("Piano lezioni"));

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
    const std::vector<TExportRow> loaded = LoadExportRows(archive);
    QVERIFY(loaded.empty());
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(BuildExportDocument(CellsOf(grid.Rows())), FixtureBytes("export_empty_archive.xls"));
    const QString path = folder.Path(QStringLiteral("Lumetra.xls"));
    QCOMPARE(WriteExportFile(path, grid.Rows()), TExportOutcome::Written);
    QCOMPARE(ReadBytes(path), FixtureBytes("export_empty_archive.xls"));
}

void TestExport::loadReadsEveryCardTrimmed()
{
    TTestFolder folder;
    const QString archive = folder.Path(QStringLiteral("Prompt.gpt"));
    WriteArchive(archive, ExportFixtureCards());
    // A trailing piece shorter than a card is not a card.
    QByteArray bytes = ReadBytes(archive);
    bytes.append(100, 'x');
    // A title with no terminator reads as the field's whole width.
    std::memset(bytes.data() + kCardSize, 'T', 121);
    WriteBytes(archive, bytes);

    const std::vector<TExportRow> rows = LoadExportRows(archive);
    QCOMPARE(rows.size(), std::size_t(3));
    QCOMPARE(rows[0].number, QStringLiteral("1"));
    QCOMPARE(rows[2].number, QStringLiteral("3"));
    QCOMPARE(rows[0].cells, Cells({QStringLiteral("Riassunto articolo"), QStringLiteral("Scrittura"),
                                   QStringLiteral("Anna Neri"), QStringLiteral("03/02/2025"),
                                   QStringLiteral("Sintesi di testi lunghi"), QString(), QStringLiteral("S\u00EC")}));
    QCOMPARE(rows[1].cells[0], QString(121, QLatin1Char('T')));
    QCOMPARE(rows[2].cells, Cells({QStringLiteral("Traduzione tecnica"), QStringLiteral("Lingue"),
                                   QStringLiteral("Anna Neri"), QStringLiteral("15/04/2025"),
                                   QStringLiteral("Manuali d'uso"), QStringLiteral("note"), QStringLiteral("No")}));
}

void TestExport::loadFindsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fileAfter");
    QTest::newRow("empty file") << "empty" << true;
    QTest::newRow("shorter than a card") << "short" << true;
    QTest::newRow("missing file is created empty") << "missing" << true;
    QTest::newRow("a folder in its place") << "folder" << false;
    QTest::newRow("missing folder") << "nofolder" << false;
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
    QVERIFY(LoadExportRows(archive).empty());
    QCOMPARE(QFileInfo(archive).isFile(), fileAfter);
    if (kind == QLatin1String("missing"))
        QCOMPARE(QFileInfo(archive).size(), 0);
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
    QVERIFY(!document.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(document.count("<tr>"), 3);
}

void TestExport::byteCountRule_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("cellBytes");
    QTest::newRow("no row") << QList<QStringList>() << 0;
    QTest::newRow("one empty row") << QList<QStringList>{{}} << 0;
    QTest::newRow("plain texts") << QList<QStringList>{{"Titolo", "Cat", "Io", "01/01/2025", "Scopo", "Note", "No"}}
                                 << 6 + 3 + 2 + 10 + 5 + 4 + 2;
    QTest::newRow("escapes and accents") << QList<QStringList>{{"A & B", "<x>", "", "", "", "citt\u00E0", "S\u00EC"},
                                                               {" ", "\t>\t"}}
                                         << (9 + 9 + 5 + 2) + (0 + 4);
    QTest::newRow("character the code page lacks") << QList<QStringList>{{"\u03A9mega"}} << 5;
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
    QCOMPARE(document.size(), head + 254 * rows.size() + cellBytes + 22);
    QVERIFY(document.endsWith("</table></body></html>"));
}

void TestExport::cellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("escaped") << QStringLiteral("Q&A <bozza>") << QByteArray("Q&amp;A &lt;bozza&gt;");
    QTest::newRow("a reference is escaped again") << QStringLiteral("&amp;") << QByteArray("&amp;amp;");
    QTest::newRow("completed") << QStringLiteral("S\u00EC") << QByteArray("S\xEC");
    QTest::newRow("euro and quotes") << QStringLiteral("\u20AC \u201Cx\u201D \"y\"")
                                     << QByteArray("\x80 \x93x\x94 \"y\"");
    QTest::newRow("outside the code page") << QStringLiteral("\u03A9") << QByteArray("?");
    QTest::newRow("outside the plane, one substitute") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("bytes the code page leaves undefined")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << QByteArray("\x81\x8D\x8F\x90\x9D");
    QTest::newRow("trimmed at both ends") << QStringLiteral(" \t\r\n a  b \x01\x1F ") << QByteArray("a  b");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0x\u00A0") << QByteArray("\xA0x\xA0");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QByteArray();
    QTest::newRow("inner line breaks keep the file one line")
        << QStringLiteral("riga 1\r\nriga 2\nriga 3") << QByteArray("riga 1  riga 2 riga 3");
}

void TestExport::cellText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    const QByteArray document = BuildExportDocument({Cells({QString(), QString(), QString(), QString(), text})});
    const QByteArray empty = "<td style=\"text-align: left;\"></td>";
    const QByteArray expected = "<tr>" + empty.repeated(4) + "<td style=\"text-align: left;\">" + written + "</td>" +
                                empty.repeated(2) + "</tr></table>";
    QVERIFY2(document.endsWith(expected + "</body></html>"), document.right(400).constData());
}

void TestExport::writeInChunksWithProgress()
{
    TTestFolder folder;
    const QString path = ExportFilePath();
    const std::vector<TExportRow> rows = NumberedRows(2 * kExportChunkRows + 500);
    QList<int> reports;
    const auto outcome = WriteExportFile(path, rows, [&](int done) {
        reports << done;
        return true;
    });
    QCOMPARE(outcome, TExportOutcome::Written);
    QCOMPARE(reports, (QList<int>{kExportChunkRows, 2 * kExportChunkRows, 2 * kExportChunkRows + 500}));
    QCOMPARE(ReadBytes(path), BuildExportDocument(CellsOf(rows)));
    QCOMPARE(FolderEntries(folder.Path()), QStringList{QStringLiteral("Lumetra.xls")});
}

void TestExport::writeReplacesAnEarlierFile()
{
    TTestFolder folder;
    const QString path = ExportFilePath();
    WriteBytes(path, QByteArray(100000, 'v'));
    const std::vector<TExportRow> rows = NumberedRows(3);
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
        WriteBytes(path + QStringLiteral("/inside.txt"), "kept");
    } else if (kind == QLatin1String("nofolder")) {
        path = folder.Path(QStringLiteral("manca/Lumetra.xls"));
    } else {
        path = folder.Path(QString(300, QLatin1Char('x')) + QStringLiteral(".xls"));
    }
    QCOMPARE(WriteExportFile(path, NumberedRows(3)), TExportOutcome::Failed);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(ReadBytes(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
        QCOMPARE(FolderEntries(folder.Path()), QStringList{QStringLiteral("Lumetra.xls")});
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
}

void TestExport::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("limit");
    // Failing in the first chunk, in a later chunk, and on the document's last bytes.
    QTest::newRow("first chunk") << 3 << 500;
    QTest::newRow("later chunk") << 3 * kExportChunkRows << 400000;
    const int whole = int(BuildExportDocument(CellsOf(NumberedRows(5))).size());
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
        TFileSizeLimit full(static_cast<rlim_t>(limit));
        outcome = WriteExportFile(path, NumberedRows(rows));
    }
    QCOMPARE(outcome, TExportOutcome::Failed);
    QCOMPARE(ReadBytes(path), earlier);
    QCOMPARE(FolderEntries(folder.Path()), QStringList{QStringLiteral("Lumetra.xls")});
}

void TestExport::exportFileLiesInTheProgramFolder()
{
    TTestFolder folder;
    QCOMPARE(ExportFilePath(), QDir(folder.Path()).filePath(QStringLiteral("Lumetra.xls")));
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
