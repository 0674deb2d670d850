#pragma once

// Whether a workbook that libxlsxwriter says it wrote is whole.
//
// libxlsxwriter writes each part of the workbook into a temporary file with
// stdio and never asks whether those writes succeeded: when its folder is
// full or a file-size limit is reached, the parts are cut short and the
// library still reports success, zipping what it has. So the file is read
// back before it may replace an earlier one: its ZIP directory must be
// intact, every member must inflate to the size and CRC-32 the directory
// gives, and every XML member must end with the closing tag of the element
// it opened first (a cut part loses its end).

#include <QByteArray>
#include <QString>

// The file at path.
bool WorkbookIsComplete(const QString &path);
// The same test over bytes in memory (for the tests and the fuzz target).
bool WorkbookBytesAreComplete(const QByteArray &bytes);
