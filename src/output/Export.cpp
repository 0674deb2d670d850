#include "output/Export.h"

#include "base/ProgramFolder.h"
#include "search/FieldBytes.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>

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

// A cell's text trimmed, in Windows-1252, escaped, at the end of the document.
// Windows-1252 keeps & < > as their ASCII bytes and never produces them for
// another character, so the references can be made on the bytes. A line
// break inside a cell (a card written by another program) reads as a blank
// in an HTML cell anyway; as a blank it keeps the file one line.
void AppendCellText(QByteArray &document, const QString &cell)
{
    const auto *text = reinterpret_cast<const char16_t *>(cell.constData());
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && text[begin] <= 32)
        ++begin;
    while (end > begin && text[end - 1] <= 32)
        --end;
    // No character takes more than five bytes ("&amp;"). Grown by halves at
    // least, so a document that outgrows its guess is not copied cell by cell.
    const qsizetype start = document.size();
    const qsizetype needed = start + 5 * (end - begin);
    if (needed > document.capacity())
        document.reserve(std::max(needed, document.capacity() + document.capacity() / 2));
    document.resize(needed);
    char *out = document.data() + start;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'&':
            out = std::copy_n("&amp;", 5, out);
            continue;
        case u'<':
            out = std::copy_n("&lt;", 4, out);
            continue;
        case u'>':
            out = std::copy_n("&gt;", 4, out);
            continue;
        case u'\r':
        case u'\n':
            *out++ = ' ';
            continue;
        default:
            break;
        }
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *out++ = static_cast<char>(c);
            continue;
        }
        // The rest of the code page, and what it lacks, as the storage encodes it.
        const qsizetype length = QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(text[i + 1]) ? 2 : 1;
        *out++ = ToCp1252(QString(reinterpret_cast<const QChar *>(text + i), length)).at(0);
        i += length - 1;
    }
    document.truncate(out - document.constData());
}

// A field's text trimmed, as the grid shows it.
template <std::size_t N> QString TrimmedText(const char (&field)[N])
{
    const TFieldBytes text = TrimmedField(field);
    return text.size > 0 ? FromCp1252(text.data, text.size) : QString();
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
    // Nearly every completed mark is one of the two: their rows share one text.
    const QString yes = CompletedText(true);
    const QString no = CompletedText(false);
    try {
        file.OpenOrCreate(archivePath);
        const int count = file.Count();
        if (count == 0) {
            file.Close();
            return rows;
        }
        rows.resize(static_cast<std::size_t>(count));
        for (int r = 0; r < count && !file.AtEnd(); ++r) {
            const TScheda &card = file.ReadNextInPlace();
            TExportRow &row = rows[static_cast<std::size_t>(r)];
            row.number = QString::number(r + 1);
            const TFieldBytes mark = TrimmedField(card.Completato);
            const QString completed = mark.size == 2 && std::memcmp(mark.data, "S\xEC", 2) == 0 ? yes
                                      : mark.size == 2 && std::memcmp(mark.data, "No", 2) == 0
                                          ? no
                                          : TrimmedText(card.Completato);
            row.cells = {TrimmedText(card.Parola),
                         TrimmedText(card.Settore),
                         TrimmedText(card.Creatore),
                         TrimmedText(card.Anno),
                         TrimmedText(card.Definizione),
                         TrimmedText(card.Note),
                         completed};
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
        AppendCellText(document, cell);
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
