#pragma once

// LibreOffice Calc, run headless, reads back what the exports write; the
// tests that use it skip where it is not installed.

#include <QString>
#include <QStringList>

class TTestFolder;

// The LibreOffice executable, empty where there is none.
QString LibreOfficeProgram();

// Converts the files with office to CSV (UTF-8, commas, double quotes) in
// outFolder, with a home and a profile of its own inside folder; extra comes
// before the conversion's own options (an input filter, say). Empty when it
// worked, else what the program printed.
QString ConvertToCsv(const QString &office, const TTestFolder &folder, const QString &outFolder,
                     const QStringList &files, const QStringList &extra = {});
