#pragma once

// The archive written out for other programs: CSV, JSON, Markdown and an
// Excel workbook, and the worksheet the export window has always written.

#include "exchange/ExchangeFields.h"

#include <QByteArray>
#include <QString>

#include <exception>

class TArchiveFile;

enum class TExchangeFormat { Unknown, Csv, Json, Markdown, Xlsx, Xls };

// By the file's extension (.csv, .json, .md, .xlsx, .xls), letters in any case.
TExchangeFormat FormatOfPath(const QString &path);
// The extension a format's files take, without the dot.
QString FormatExtension(TExchangeFormat format);

struct TExportResult {
    int cards = 0;
    QString failure; // empty when the file was written
};

// Writes every card of the archive to path (the archive is only read: a
// missing one is an error, never created; one that may be read but not
// written is exported all the same), through a temporary file in the same folder that takes
// the file's name only once complete: a failure leaves an earlier file as it
// was. title heads the Markdown document. For Xls, the worksheet of the export
// window as that window writes it for the archive's untouched grid.
TExportResult ExportArchive(const QString &archivePath, const QString &path, TExchangeFormat format,
                            const QString &title);

// The workbook: a bold header row, the eight fields, the prompt text wrapped,
// the columns as wide as the export grid's.
TExportResult ExportXlsx(const QString &archivePath, const QString &path);
// The CSV file (see CsvHeader and AppendCsvCard below), written a stretch of
// cards at a time from the stored bytes.
TExportResult ExportCsv(const QString &archivePath, const QString &path);

// The messages of a failed export: the archive is missing or could not be
// read, or the file could not be written; each names the file it is about.
QString ExportReadFailure(const QString &archivePath, const std::exception &error);
QString ExportMissingArchive(const QString &archivePath);
// Opens the archive for an export, reading only; false, with result.failure
// set, when it is missing or cannot be read.
bool OpenForExport(TArchiveFile &file, const QString &archivePath, TExportResult &result);
QString ExportWriteFailure(const QString &path);
// "Esportate N schede in <full path>." ("Esportata 1 scheda ...").
QString ExportSummaryText(int cards, const QString &path);

// The pieces, for the tests and the benchmark.
// CSV: UTF-8, fields quoted where RFC 4180 asks (separator, quote, line break);
// a text that a spreadsheet would take for a formula (= + - @ after any
// apostrophes) gets one apostrophe in front, which the importer takes away.
QByteArray CsvHeader(); // with the byte-order mark and the CR LF
void AppendCsvCard(QByteArray &out, const TCard &card);
// JSON: one object per card, the card number first, the keys in card order.
void AppendJsonCard(QByteArray &out, const TCard &card, int number, bool first);
void AppendMarkdownCard(QByteArray &out, const TCard &card, int number);
