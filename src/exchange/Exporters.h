#pragma once

// The archive written out for other programs: CSV, JSON, Markdown and an
// Excel workbook, and the worksheet the export window has always written.

#include "exchange/ExchangeFields.h"

#include <QByteArray>
#include <QString>

#include <exception>

enum class TExchangeFormat { Unknown, Csv, Json, Markdown, Xlsx, Xls };

// By the file's extension (.csv, .json, .md, .xlsx, .xls), letters in any case.
TExchangeFormat FormatOfPath(const QString &path);
// The extension a format's files take, without the dot.
QString FormatExtension(TExchangeFormat format);

struct TExportResult {
    int cards = 0;
    QString failure; // empty when the file was written
};

// Writes every card of the archive (a missing one is created empty, as the
// windows do) to path, through a temporary file in the same folder that takes
// the file's name only once complete: a failure leaves an earlier file as it
// was. title heads the Markdown document. For Xls, the worksheet of the export
// window as that window writes it for the archive's untouched grid.
TExportResult ExportArchive(const QString &archivePath, const QString &path, TExchangeFormat format,
                            const QString &title);

// The workbook: a bold header row, the eight fields, the prompt text wrapped,
// the columns as wide as the export grid's.
TExportResult ExportXlsx(const QString &archivePath, const QString &path);
// The CSV file (see CsvHeader and AppendCsvCard below), its text converted
// on two threads.
TExportResult ExportCsv(const QString &archivePath, const QString &path);

// The messages of a failed export: the archive could not be read, or the
// file could not be written.
QString ExportReadFailure(const std::exception &error);
QString ExportWriteFailure(const QString &path);

// The pieces, for the tests and the benchmark.
// CSV: UTF-8, fields quoted where RFC 4180 asks (separator, quote, line break);
// a text that a spreadsheet would take for a formula (= + - @ after any
// apostrophes) gets one apostrophe in front, which the importer takes away.
QByteArray CsvHeader(); // with the byte-order mark and the CR LF
void AppendCsvCard(QByteArray &out, const TScheda &card);
// JSON: one object per card, the card number first, the keys in card order.
void AppendJsonCard(QByteArray &out, const TScheda &card, int number, bool first);
void AppendMarkdownCard(QByteArray &out, const TScheda &card, int number);
