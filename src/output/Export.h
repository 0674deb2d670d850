#pragma once

// The spreadsheet export: the archive as the export grid shows it, and the
// worksheet file written from the grid (an HTML table with Excel's worksheet
// settings, one line, Windows-1252).

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// The grid's columns 1 to 7, the ones the worksheet holds: title, category,
// creator, creation date, purpose, notes, completed.
constexpr int kExportCells = 7;
using TExportCells = std::array<QString, kExportCells>;

// One grid row: the card's 1-based number as text (empty in a row that holds
// no card) and its seven exported cells.
struct TExportRow {
    QString number;
    TExportCells cells;
};

// Every card of the archive in file order, each field decoded and trimmed; a
// missing archive is created empty. Nothing when the archive holds no card or
// cannot be opened. A read that fails part-way ends the reading silently: the
// cards the file counted are all there, those not read yet as empty rows.
std::vector<TExportRow> LoadExportRows(const QString &archivePath);

// The worksheet document for the rows, each of seven cells, as the bytes of the
// file: cells trimmed and escaped, nothing between the pieces.
QByteArray BuildExportDocument(const std::vector<TExportCells> &rows);

// Lumetra.xls in the program folder.
QString ExportFilePath();

// The pieces around the rows, and one row appended to a document being built.
QByteArray ExportDocumentHead();
QByteArray ExportDocumentTail();
void AppendExportRow(QByteArray &document, const TExportCells &cells);

// Rows are built and written in chunks of this many, with a progress report
// after each chunk.
constexpr int kExportChunkRows = 1000;

enum class TExportOutcome { Written, Failed, Cancelled };

// Told how many rows are written so far; answering false abandons the export.
using TExportProgress = std::function<bool(int rowsWritten)>;

// Writes the document of the grid rows to path through a temporary file that
// replaces the earlier file only once the whole document is on disk: an export
// that fails or is abandoned part-way leaves the earlier file as it was.
TExportOutcome WriteExportFile(const QString &path, const std::vector<TExportRow> &rows,
                               const TExportProgress &progress = {});
