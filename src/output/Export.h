#pragma once

// The spreadsheet export: the archive as the export grid shows it, and the
// worksheet file written from the grid (an HTML table with Excel's worksheet
// settings, one line, Windows-1252).

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

// The grid's columns 1 to 7, the ones the worksheet holds: title, category,
// creator, creation date, purpose, notes, completed.
constexpr int kExportCells = 7;
using TExportCells = std::array<QString, kExportCells>;

struct TCard;

// The export grid's rows. A card's cells are kept as the card's stored
// Windows-1252 bytes, trimmed, packed into a few large blocks, and decoded only
// when a cell is asked for; the worksheet is written straight from the bytes.
// Texts edited in the grid (or rows given as texts) are kept beside them and
// take the place of the stored bytes. A card row is numbered with its 1-based
// position; a blank row (a new grid's empty rows) has no number.
class TExportRows {
public:
    TExportRows() = default;
    explicit TExportRows(int blankRows) { AppendBlankRows(blankRows); }

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }

    // The row's position as text, empty for a blank row.
    QString Number(int row) const;
    // One of the seven exported cells, as the grid shows it.
    QString Cell(int row, int cell) const;
    TExportCells Cells(int row) const;
    void SetCell(int row, int cell, const QString &text);

    void Reserve(int rows);
    // A card row of the card's fields, each trimmed.
    void AppendCard(const TCard &card);
    // A card row of the given texts, kept as they are.
    void AppendRow(const TExportCells &cells);
    void AppendBlankRows(int count);

    // The row's worksheet pieces, at the end of a document being built.
    void AppendTo(QByteArray &document, int row) const;

private:
    struct TRow {
        qint64 start = 0; // the first byte of the row's cells, counted over the blocks
        std::array<quint16, kExportCells> lengths{};
        bool card = false;
        bool edited = false; // some cell's text is in m_edits
    };

    const char *Bytes(const TRow &row) const;
    static qint64 EditKey(int row, int cell) { return qint64(row) * kExportCells + cell; }

    std::vector<TRow> m_rows;
    std::vector<std::vector<char>> m_blocks;
    std::unordered_map<qint64, QString> m_edits;
};

// Every card of the archive in file order, each field trimmed. Nothing when
// the archive holds no card or cannot be opened; a missing archive raises
// EInOutError (ENOENT) instead, and stays missing. A read that fails part-way
// ends the reading silently: the cards the file counted are all there, those
// not read yet as blank rows.
TExportRows LoadExportRows(const QString &archivePath);
// The same for an export that must not go on without every card: the archive
// is only read, never created, and a missing archive or a failed read raises
// EInOutError.
TExportRows ReadExportRows(const QString &archivePath);

// The worksheet document for the rows, each of seven cells, as the bytes of the
// file: cells trimmed and escaped, nothing between the pieces.
QByteArray BuildExportDocument(const std::vector<TExportCells> &rows);
// The same for the grid's rows, written from their stored bytes.
QByteArray ExportDocumentOf(const TExportRows &rows);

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
TExportOutcome WriteExportFile(const QString &path, const TExportRows &rows, const TExportProgress &progress = {});
