#pragma once

// The archive written out for other programs: CSV, JSON, Markdown and an
// Excel workbook, and the worksheet the export window has always written.

#include <QString>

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
// written is exported all the same), through a temporary file in the same
// folder that takes the file's name only once complete: a failure leaves an
// earlier file as it was. title heads the Markdown document. For Xls, the worksheet of the export
// window as that window writes it for the archive's untouched grid.
TExportResult ExportArchive(const QString &archivePath, const QString &path, TExchangeFormat format,
                            const QString &title);

// The message of an export from an archive that is not there.
QString ExportMissingArchive(const QString &archivePath);
// "Esportate N schede in <full path>." ("Esportata 1 scheda ...").
QString ExportSummaryText(int cards, const QString &path);
