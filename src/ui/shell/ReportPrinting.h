#pragma once

#include "output/Report.h"

#include <functional>

class QPrinter;
class QWidget;

// Shows the print dialog for a report of pageCount pages on printer, set up
// with the report's paper; true when the user confirmed it. Tests install a
// runner that answers instead of a real dialog (empty restores it).
using PrintDialogRunner = std::function<bool(QPrinter &printer, QWidget *owner, int pageCount)>;
void SetPrintDialogRunner(PrintDialogRunner runner);

// Whether there is anything to print on: an installed printer, or the print
// dialog's own output to a PDF file. Tests install their answer (empty restores it).
using PrintTargetProbe = std::function<bool()>;
void SetPrintTargetProbe(PrintTargetProbe probe);

// What the user is told when there is nothing to print on.
QString NoPrinterText();
// What the user is told when the printer or the file cannot be written.
QString PrintFailedText();

// Prints the prepared report through the print dialog: the pages and the
// copies the user chose. Nothing happens when the dialog is cancelled.
void PrintReport(QWidget *owner, const TPreparedReport &report);
