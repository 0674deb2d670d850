#include "output/Export.h"

#include "base/ProgramFolder.h"
#include "search/FieldBytes.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveScan.h"
#include "storage/Card.h"
#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <QFileInfo>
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

// A cell's text trimmed, in Windows-1252, escaped, at the end of the document.
// Windows-1252 keeps & < > as their ASCII bytes and never produces them for
// another character, so the references can be made on the bytes. A character
// the code page lacks is written as its numeric reference, which Excel and
// LibreOffice show as the character. A line break inside a cell (a card
// written by another program) reads as a blank in an HTML cell anyway; as a
// blank it keeps the file one line.
void AppendCellText(QByteArray &document, const QString &cell)
{
    const auto *text = reinterpret_cast<const char16_t *>(cell.constData());
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && text[begin] <= 32)
        ++begin;
    while (end > begin && text[end - 1] <= 32)
        --end;
    // No unit takes more than eight bytes ("&#65535;"). Grown by halves at
    // least, so a document that outgrows its guess is not copied cell by cell.
    const qsizetype start = document.size();
    const qsizetype needed = start + 8 * (end - begin);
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
        // The rest of the code page as its bytes, what it lacks as references.
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(text[i + 1]))
            code = QChar::surrogateToUcs4(c, text[++i]);
        const int byte = Cp1252Byte(code);
        if (byte >= 0) {
            *out++ = static_cast<char>(byte);
            continue;
        }
        const QByteArray reference = "&#" + QByteArray::number(uint(code)) + ';';
        out = std::copy_n(reference.constData(), reference.size(), out);
    }
    document.truncate(out - document.constData());
}

// The stored bytes of an unedited cell, escaped, at out: the same bytes that
// AppendCellText writes for their decoded text, since encoding a decoded byte
// gives the byte back, the undefined ones included. Returns the end of what
// was written.
char *WriteCellBytes(char *out, const char *bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        const char c = bytes[i];
        switch (c) {
        case '&':
            out = std::copy_n("&amp;", 5, out);
            break;
        case '<':
            out = std::copy_n("&lt;", 4, out);
            break;
        case '>':
            out = std::copy_n("&gt;", 4, out);
            break;
        case '\r':
        case '\n':
            *out++ = ' ';
            break;
        default:
            *out++ = c;
            break;
        }
    }
    return out;
}

template <std::size_t N> char *WritePiece(char *out, const char (&piece)[N])
{
    return std::copy_n(piece, N - 1, out);
}

void ReserveRows(QByteArray &document, qsizetype rows)
{
    document.reserve(document.size() + rows * (kRowBytes + kExportCells * kCellGuess) + qsizetype(sizeof kTail));
}

// Cells never cross a block, and a card's cells take at most 739 bytes.
constexpr qint64 kBlockBytes = qint64(1) << 20;

} // namespace

QString TExportRows::Number(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).card ? QString::number(row + 1) : QString();
}

const char *TExportRows::Bytes(const TRow &row) const
{
    return m_blocks[static_cast<std::size_t>(row.start / kBlockBytes)].data() + row.start % kBlockBytes;
}

QString TExportRows::Cell(int row, int cell) const
{
    const TRow &stored = m_rows.at(static_cast<std::size_t>(row));
    if (stored.edited) {
        const auto edit = m_edits.find(EditKey(row, cell));
        if (edit != m_edits.end())
            return edit->second;
    }
    const std::size_t index = static_cast<std::size_t>(cell);
    const int size = stored.lengths.at(index);
    if (size == 0)
        return QString();
    qint64 offset = 0;
    for (std::size_t c = 0; c < index; ++c)
        offset += stored.lengths[c];
    return FromCp1252(Bytes(stored) + offset, size);
}

TExportCells TExportRows::Cells(int row) const
{
    TExportCells cells;
    for (int c = 0; c < kExportCells; ++c)
        cells[static_cast<std::size_t>(c)] = Cell(row, c);
    return cells;
}

void TExportRows::SetCell(int row, int cell, const QString &text)
{
    if (cell < 0 || cell >= kExportCells)
        return;
    m_rows.at(static_cast<std::size_t>(row)).edited = true;
    m_edits[EditKey(row, cell)] = text;
}

void TExportRows::Reserve(int rows)
{
    m_rows.reserve(static_cast<std::size_t>(std::max(rows, 0)));
}

void TExportRows::AppendCard(const TCard &card)
{
    const std::array<TFieldBytes, kExportCells> fields = {
        TrimmedField(card.title),   TrimmedField(card.category), TrimmedField(card.creator),  TrimmedField(card.date),
        TrimmedField(card.purpose), TrimmedField(card.notes),    TrimmedField(card.completed)};
    qint64 size = 0;
    bool references = false;
    for (const TFieldBytes &field : fields) {
        size += field.size;
        references = references || MayHoldReference(field.data, field.size);
    }
    if (references) {
        // Cells whose fields hold references keep their decoded text, which
        // the document writes as any edited text.
        TExportCells cells;
        for (std::size_t c = 0; c < fields.size(); ++c)
            cells[c] = DecodeStoredText(fields[c].data, fields[c].size);
        AppendRow(cells);
        return;
    }
    if (m_blocks.empty() || qint64(m_blocks.back().size()) + size > kBlockBytes) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(static_cast<std::size_t>(kBlockBytes));
    }
    std::vector<char> &block = m_blocks.back();
    TRow row;
    row.start = qint64(m_blocks.size() - 1) * kBlockBytes + qint64(block.size());
    row.card = true;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        row.lengths[c] = static_cast<quint16>(fields[c].size);
        block.insert(block.end(), fields[c].data, fields[c].data + fields[c].size);
    }
    m_rows.push_back(row);
}

void TExportRows::AppendRow(const TExportCells &cells)
{
    TRow row;
    row.card = true;
    m_rows.push_back(row);
    const int index = Count() - 1;
    for (int c = 0; c < kExportCells; ++c) {
        if (!cells[static_cast<std::size_t>(c)].isEmpty())
            SetCell(index, c, cells[static_cast<std::size_t>(c)]);
    }
}

void TExportRows::AppendBlankRows(int count)
{
    if (count > 0)
        m_rows.resize(m_rows.size() + static_cast<std::size_t>(count));
}

void TExportRows::AppendTo(QByteArray &document, int row) const
{
    const TRow &stored = m_rows.at(static_cast<std::size_t>(row));
    if (stored.edited) {
        AppendExportRow(document, Cells(row));
        return;
    }
    qsizetype bytes = 0;
    for (const quint16 length : stored.lengths)
        bytes += length;
    // No byte takes more than five ("&amp;"). Grown by halves at least, so a
    // document that outgrows its guess is not copied row by row.
    const qsizetype start = document.size();
    const qsizetype needed = start + kRowBytes + 5 * bytes;
    if (needed > document.capacity())
        document.reserve(std::max(needed, document.capacity() + document.capacity() / 2));
    document.resize(needed);
    char *out = WritePiece(document.data() + start, "<tr>");
    const char *cell = bytes > 0 ? Bytes(stored) : nullptr;
    for (const quint16 length : stored.lengths) {
        out = WritePiece(out, kCellStart);
        out = WriteCellBytes(out, cell, length);
        cell += length;
        out = WritePiece(out, "</td>");
    }
    out = WritePiece(out, "</tr>");
    document.truncate(out - document.constData());
}

namespace {

void ReadRows(TArchiveFile &file, TExportRows &rows, int &count)
{
    count = file.Count();
    rows.Reserve(count);
    ScanCards(
        file, [&rows](const TCard &card, int) { rows.AppendCard(card); }, 0, count);
    file.Close();
}

} // namespace

TExportRows LoadExportRows(const QString &archivePath)
{
    TExportRows rows;
    TArchiveFile file;
    int count = 0;
    try {
        // The grid only reads: an archive that may be read but not written shows
        // its cards, and one that is gone is never made again.
        file.OpenForReading(archivePath);
        ReadRows(file, rows, count);
    } catch (const EInOutError &error) {
        if (!file.IsOpen() && ArchiveIsGone(error.Code()))
            throw;
        // The grid keeps what was read so far.
    } catch (const std::exception &) {
    }
    rows.AppendBlankRows(count - rows.Count());
    return rows;
}

TExportRows ReadExportRows(const QString &archivePath)
{
    TExportRows rows;
    TArchiveFile file;
    int count = 0;
    file.OpenForReading(archivePath);
    ReadRows(file, rows, count);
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

QByteArray ExportDocumentOf(const TExportRows &rows)
{
    QByteArray document = ExportDocumentHead();
    ReserveRows(document, rows.Count());
    for (int r = 0; r < rows.Count(); ++r)
        rows.AppendTo(document, r);
    document += kTail;
    return document;
}

QString ExportFilePath()
{
    return ProgramFolder() + QStringLiteral("Lumetra.xls");
}

TExportOutcome WriteExportFile(const QString &path, const TExportRows &rows, const TExportProgress &progress)
{
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only when commit() flushes it
    // would still be committed, replacing the earlier file with a short one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return TExportOutcome::Failed;
    const int total = rows.Count();
    QByteArray chunk = ExportDocumentHead();
    ReserveRows(chunk, std::min(total, kExportChunkRows));
    int done = 0;
    for (;;) {
        const int end = std::min(total, done + kExportChunkRows);
        for (; done < end; ++done)
            rows.AppendTo(chunk, done);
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
