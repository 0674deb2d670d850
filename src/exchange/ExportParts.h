#pragma once

// What the export's units (Exporters.cpp, CsvExport.cpp, XlsxExport.cpp)
// share behind the face that callers use (Exporters.h): each format's writer,
// the opening of the archive and the messages of a failure.

#include "exchange/ExchangeFields.h"

#include <QByteArray>
#include <QString>

#include <exception>

class TArchiveFile;
struct TExportResult; // Exporters.h

// The workbook: a bold header row, the eight fields, the prompt text wrapped,
// the columns as wide as the export grid's.
TExportResult ExportXlsx(const QString &archivePath, const QString &path);
// The CSV file (see CsvHeader and AppendCsvCard), written a stretch of
// cards at a time from the stored bytes.
TExportResult ExportCsv(const QString &archivePath, const QString &path);

// The messages of a failed export: the archive could not be read, or the file
// could not be written; each names the file it is about.
QString ExportReadFailure(const QString &archivePath, const std::exception &error);
QString ExportWriteFailure(const QString &path);

// Opens the archive for an export, reading only; false, with result.failure
// set, when it is missing or cannot be read.
bool OpenForExport(TArchiveFile &file, const QString &archivePath, TExportResult &result);

// Each format's card, one at a time, also for the tests.
// CSV: UTF-8, fields quoted where RFC 4180 asks (separator, quote, line break);
// a text that a spreadsheet would take for a formula (= + - @ after any
// apostrophes) gets one apostrophe in front, which the importer takes away.
QByteArray CsvHeader(); // with the byte-order mark and the CR LF
void AppendCsvCard(QByteArray &out, const TCard &card);
// JSON: one object per card, the card number first, the keys in card order.
void AppendJsonCard(QByteArray &out, const TCard &card, int number, bool first);
void AppendMarkdownCard(QByteArray &out, const TCard &card, int number);
