#include "output/Export.h"

#include "base/ProgramFolder.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QSaveFile>

#include <algorithm>

namespace {

// Pieces 1 to 28: the document head, Excel's worksheet settings and the header row.
const char kHead[] =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>Lumetra</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"
    "<tr>"
    "<td style=\"text-align: left; font-weight: bold;\" width=300>Titolo</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=250>Categoria</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=250>Creatore</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=180>Data creazione</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=500>Scopo</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=500>Note</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=200>Scheda completata</td>"
    "</tr>";

// Pieces 30 to 32.
const char kTail[] = "</table></body></html>";

const char kCellStart[] = "<td style=\"text-align: left;\">";

// The row pieces take 254 bytes; the cells' texts come on top.
constexpr qsizetype kRowBytes = 254;
constexpr qsizetype kCellGuess = 24;

void AppendEscaped(QByteArray &document, const QByteArray &text)
{
    // Windows-1252 keeps & < > as their ASCII bytes and never produces them
    // for another character, so the references can be made on the bytes.
    // A line break inside a cell (a card written by another program) reads as
    // a blank in an HTML cell anyway; as a blank it keeps the file one line.
    const char *from = text.constData();
    const char *const end = from + text.size();
    while (from < end) {
        const char *special =
            std::find_if(from, end, [](char c) { return c == '&' || c == '<' || c == '>' || c == '\r' || c == '\n'; });
        document.append(from, special - from);
        if (special == end)
            break;
        switch (*special) {
        case '&':
            document += "&amp;";
            break;
        case '<':
            document += "&lt;";
            break;
        case '>':
            document += "&gt;";
            break;
        default:
            document += ' ';
            break;
        }
        from = special + 1;
    }
}

void ReserveRows(QByteArray &document, qsizetype rows)
{
    document.reserve(document.size() + rows * (kRowBytes + kExportCells * kCellGuess) + qsizetype(sizeof kTail));
}

} // namespace

std::vector<TExportRow> LoadExportRows(const QString &archivePath)
{
    std::vector<TExportRow> rows;
    TArchiveFile file;
    TScheda card;
    try {
        file.OpenOrCreate(archivePath);
        const int count = file.Count();
        if (count == 0) {
            file.Close();
            return rows;
        }
        rows.resize(static_cast<std::size_t>(count));
        for (int r = 0; r < count && !file.AtEnd(); ++r) {
            file.ReadNext(card);
            TExportRow &row = rows[static_cast<std::size_t>(r)];
            row.number = QString::number(r + 1);
            row.cells = {TrimLow(DecodeField(card.Parola)),      TrimLow(DecodeField(card.Settore)),
                         TrimLow(DecodeField(card.Creatore)),    TrimLow(DecodeField(card.Anno)),
                         TrimLow(DecodeField(card.Definizione)), TrimLow(DecodeField(card.Note)),
                         TrimLow(DecodeField(card.Completato))};
        }
        file.Close();
    } catch (const std::exception &) {
        // The grid keeps what was read so far.
    }
    return rows;
}

QByteArray ExportDocumentHead()
{
    return QByteArray(kHead, qsizetype(sizeof kHead) - 1);
}

QByteArray ExportDocumentTail()
{
    return QByteArray(kTail, qsizetype(sizeof kTail) - 1);
}

void AppendExportRow(QByteArray &document, const TExportCells &cells)
{
    document += "<tr>";
    for (const QString &cell : cells) {
        document += kCellStart;
        AppendEscaped(document, ToCp1252(TrimLow(cell)));
        document += "</td>";
    }
    document += "</tr>";
}

QByteArray BuildExportDocument(const std::vector<TExportCells> &rows)
{
    QByteArray document = ExportDocumentHead();
    ReserveRows(document, static_cast<qsizetype>(rows.size()));
    for (const TExportCells &cells : rows)
        AppendExportRow(document, cells);
    document += kTail;
    return document;
}

QString ExportFilePath()
{
    return ProgramFolder() + QStringLiteral("Lumetra.xls");
}

TExportOutcome WriteExportFile(const QString &path, const std::vector<TExportRow> &rows,
                               const TExportProgress &progress)
{
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only when commit() flushes it
    // would still be committed, replacing the earlier file with a short one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return TExportOutcome::Failed;
    const int total = static_cast<int>(rows.size());
    QByteArray chunk = ExportDocumentHead();
    ReserveRows(chunk, std::min(total, kExportChunkRows));
    int done = 0;
    for (;;) {
        const int end = std::min(total, done + kExportChunkRows);
        for (; done < end; ++done)
            AppendExportRow(chunk, rows[static_cast<std::size_t>(done)].cells);
        if (done == total)
            chunk += kTail;
        if (file.write(chunk) != chunk.size())
            return TExportOutcome::Failed; // the temporary file goes with the QSaveFile
        chunk.resize(0);
        if (progress && !progress(done)) {
            file.cancelWriting();
            return TExportOutcome::Cancelled;
        }
        if (done == total)
            break;
    }
    return file.commit() ? TExportOutcome::Written : TExportOutcome::Failed;
}
