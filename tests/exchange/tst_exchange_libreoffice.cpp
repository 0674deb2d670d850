// The CSV and the .xlsx export opened by a real spreadsheet program
// (LibreOffice Calc, headless) and read back cell by cell; skipped where it
// is not installed.

#include "CardFixtures.h"
#include "LibreOffice.h"
#include "exchange/CsvReader.h"
#include "exchange/ExchangeFields.h"
#include "exchange/Exporters.h"

#include <QtTest>

namespace {

using TRows = QList<QStringList>;

// The cells as LibreOffice wrote them to a UTF-8 CSV; line breaks inside a cell as LF.
TRows CellsOf(const QString &csvPath)
{
    const TImportText text = PrepareImportText(ReadBytes(csvPath));
    TCsvReader reader(text.bytes.constData(), text.bytes.size(), ',');
    TRows rows;
    std::vector<QByteArray> fields;
    while (reader.Next(fields)) {
        QStringList row;
        for (const QByteArray &field : fields)
            row << QString::fromUtf8(field);
        rows << row;
    }
    return rows;
}

TRows Expected(const QList<TCard> &cards)
{
    TRows rows;
    QStringList header;
    for (int f = 0; f < kExchangeFieldCount; ++f)
        header << ExchangeFieldName(f);
    rows << header;
    for (const TCard &card : cards) {
        QStringList row;
        for (QString value : CardValues(card)) {
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            row << value;
        }
        rows << row;
    }
    return rows;
}

// A prompt's last line break is where a spreadsheet cell may keep it or not.
TRows WithoutFinalBreaks(TRows rows)
{
    for (QStringList &row : rows) {
        for (QString &cell : row) {
            while (cell.endsWith(QLatin1Char('\n')))
                cell.chop(1);
        }
    }
    return rows;
}

} // namespace

class TestExchangeLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void sameCells();
};

void TestExchangeLibreOffice::sameCells()
{
    const QString office = LibreOfficeProgram();
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");

    TTestFolder folder;
    const QList<TCard> cards = {
        MakeCard({QStringLiteral("Riassunto perch\u00E9 breve"), QStringLiteral("Scrittura; testi"),
                  QStringLiteral("Jos\u00E9 Nu\u00F1ez"), QStringLiteral("03/02/2025"),
                  QStringLiteral("Riassumi, con \"virgolette\" e \u20AC.\r\nSeconda riga \u201Cbella\u201D.\r\n"),
                  QStringLiteral("Sintesi, rapida"), QString(), QStringLiteral("S\u00EC")}),
        MakeCard({QStringLiteral("Lettera al Comune"), QStringLiteral("Ufficio"), QString(), QStringLiteral("ieri"),
                  QStringLiteral("Scrivi una lettera formale al Comune di Forl\u00EC.\r\n"), QStringLiteral("Lettere"),
                  QStringLiteral("Da rivedere < subito >"), QStringLiteral("No")}),
    };
    const QString archive = folder.Path(QStringLiteral("Prove.gpt"));
    WriteArchive(archive, cards);
    const QString xlsx = folder.Path(QStringLiteral("Prove.xlsx"));
    const QString csv = folder.Path(QStringLiteral("Elenco.csv"));
    QCOMPARE(ExportArchive(archive, xlsx, TExchangeFormat::Xlsx, QString()).failure, QString());
    QCOMPARE(ExportArchive(archive, csv, TExchangeFormat::Csv, QString()).failure, QString());

    const QString out = folder.Path(QStringLiteral("letti"));
    const auto convert = [&](const QString &file, const QStringList &extra) {
        const QString failure = ConvertToCsv(office, folder, out, {file}, extra);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    };
    convert(xlsx, {});
    // Every column read as text: a spreadsheet would otherwise turn 03/02/2025
    // into a date of its own format, which is its reading, not the file's content.
    convert(csv, {QStringLiteral("--infilter=CSV:44,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2")});

    const TRows expected = Expected(cards);
    QCOMPARE(WithoutFinalBreaks(CellsOf(out + QStringLiteral("/Prove.csv"))), WithoutFinalBreaks(expected));
    QCOMPARE(WithoutFinalBreaks(CellsOf(out + QStringLiteral("/Elenco.csv"))), WithoutFinalBreaks(expected));
}

QTEST_GUILESS_MAIN(TestExchangeLibreOffice)
#include "tst_exchange_libreoffice.moc"
