// Opens exported files with a real spreadsheet program (LibreOffice Calc,
// headless) and reads the cells back; skipped where it is not installed.

#include "ExportFixtures.h"
#include "LibreOffice.h"
#include "output/Export.h"

#include <QtTest>

namespace {

// The worksheet's cells, one line per row, as LibreOffice writes them to CSV
// in UTF-8.
QStringList CsvLines(const QString &csvPath)
{
    QString text = QString::fromUtf8(ReadBytes(csvPath));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

const QString kHeader =
    QStringLiteral("\"Titolo\",\"Categoria\",\"Creatore\",\"Data creazione\",\"Scopo\",\"Note\",\"Scheda completata\"");

} // namespace

class TestExportLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void opensAsAWorksheet();
};

void TestExportLibreOffice::opensAsAWorksheet()
{
    const QString office = LibreOfficeProgram();
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");

    TTestFolder folder;
    // The fixture of three cards, and a file written by the export itself.
    const QString fixture = folder.Path(QStringLiteral("Tre.xls"));
    WriteBytes(fixture, FixtureBytes("export_three_cards.xls"));

    TExportRows rows;
    rows.AppendRow({QStringLiteral(" Prezzi \u20AC & <sconti> "), QStringLiteral("Vendite"),
                    QStringLiteral("Jos\u00E9"), QStringLiteral("31/12/2024"),
                    QStringLiteral("Perch\u00E9 \"cos\u00EC\""), QStringLiteral("a > b"), QStringLiteral("S\u00EC")});
    rows.AppendRow({}); // the middle one empty
    rows.AppendRow({QStringLiteral("Ultima")});
    // Characters the code page lacks go as their references.
    rows.AppendRow({QStringLiteral("Lancio \U0001F680 \u4E2D\u6587"), QStringLiteral("\u041F\u0440\u0438"),
                    QStringLiteral("&#9731;")});
    const QString exported = ExportFilePath();
    QCOMPARE(WriteExportFile(exported, rows), TExportOutcome::Written);

    const QString csvFolder = folder.Path(QStringLiteral("csv"));
    const QString failure = ConvertToCsv(office, folder, csvFolder, {fixture, exported});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(CsvLines(csvFolder + QStringLiteral("/Tre.csv")),
             (QStringList{kHeader,
                          QStringLiteral("\"Riassunto articolo\",\"Scrittura\",\"Anna Neri\",\"03/02/2025\","
                                         "\"Sintesi di testi lunghi\",,\"S\u00EC\""),
                          QStringLiteral("\"Piano lezioni rivisto\",\"Scuola\",\"Marco\",\"10/03/2025\","
                                         "\"Q&A <bozza>\",\"Da rivedere\",\"No\""),
                          QStringLiteral("\"Traduzione tecnica\",\"Lingue\",\"Anna Neri\",\"15/04/2025\","
                                         "\"Manuali d'uso\",\"pi\u00F9 chiaro\",\"No\"")}));
    QCOMPARE(
        CsvLines(csvFolder + QStringLiteral("/Lumetra.csv")),
        (QStringList{kHeader,
                     QStringLiteral("\"Prezzi \u20AC & <sconti>\",\"Vendite\",\"Jos\u00E9\",\"31/12/2024\","
                                    "\"Perch\u00E9 \"\"cos\u00EC\"\"\",\"a > b\",\"S\u00EC\""),
                     QStringLiteral(",,,,,,"), QStringLiteral("\"Ultima\",,,,,,"),
                     QStringLiteral("\"Lancio \U0001F680 \u4E2D\u6587\",\"\u041F\u0440\u0438\",\"&#9731;\",,,,")}));
}

QTEST_GUILESS_MAIN(TestExportLibreOffice)
#include "tst_export_libreoffice.moc"
