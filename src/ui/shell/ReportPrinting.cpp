/*
 * Sends a prepared report to the printer or file the user picks. PrintReport first makes sure
 * there is something to print on, then sets up a printer, lets the dialog change it and turns the
 * chosen range and copies into page indexes for RenderReport. Two static slots can hold a
 * replacement for the dialog and for the check; while they are empty, the system's own are used.
 */
#include "ui/shell/ReportPrinting.h"

#include "base/MessageDialogs.h"
#include "output/ReportRender.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
PrintDialogRunner &PrintRunner()
{
    static PrintDialogRunner runner;
    return runner;
}

PrintTargetProbe &TargetProbe()
{
    static PrintTargetProbe probe;
    return probe;
}

bool RunSystemPrintDialog(QPrinter &printer, QWidget *owner, int pageCount)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral(" Stampa"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

bool SystemHasPrintTarget()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return true;
#if defined(Q_OS_WIN)
    // The Windows print dialog writes files only through an installed printer.
    return false;
#else
    // Elsewhere the print dialog always offers printing to a PDF file.
    return true;
#endif
}

// The pages to send, in order: the range chosen in the dialog, repeated for
// each copy when the printer cannot make the copies itself.
QList<int> PagesToPrint(const QPrinter &printer, int pageCount)
{
    // The dialog counts pages from 1, the result from 0. With 5 pages, a range of 2 to 9 is cut to
    // 2 to 5 and gives 1, 2, 3, 4; a range of 7 to 9 leaves first above last and gives an empty
    // list.
    int first = 1;
    int last = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    }
    QList<int> pages;
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // Two copies of a two-page report give 0, 1, 0, 1 when collated and 0, 0, 1, 1 otherwise. When
    // the printer makes the copies, copies is 1 and both branches give the same list.
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = first; page <= last; ++page)
                pages.append(page - 1);
    } else {
        for (int page = first; page <= last; ++page)
            for (int copy = 0; copy < copies; ++copy)
                pages.append(page - 1);
    }
    return pages;
}

} // namespace

void SetPrintDialogRunner(PrintDialogRunner runner)
{
    PrintRunner() = std::move(runner);
}

void SetPrintTargetProbe(PrintTargetProbe probe)
{
    TargetProbe() = std::move(probe);
}

QString NoPrinterText()
{
    return QStringLiteral("Impossibile stampare: nel sistema non \u00E8 installata nessuna stampante e non \u00E8 "
                          "disponibile la stampa su file PDF.");
}

QString PrintFailedText()
{
    return QStringLiteral("La stampa non \u00E8 riuscita: impossibile scrivere sulla stampante o sul file scelto.");
}

void PrintReport(QWidget *owner, const TPreparedReport &report)
{
    if (report.pages.isEmpty())
        return;
    // The first pair of parentheses fetches the slot, the second calls the function in it. An
    // empty std::function tests as false.
    const bool hasTarget = TargetProbe() ? TargetProbe()() : SystemHasPrintTarget();
    if (!hasTarget) {
        ShowPlainMessage(NoPrinterText());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.name);
    printer.setCreator(QStringLiteral("Lumetra"));
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(report.pages.first()));
    const int pageCount = int(report.pages.size());
    const bool confirmed =
        PrintRunner() ? PrintRunner()(printer, owner, pageCount) : RunSystemPrintDialog(printer, owner, pageCount);
    if (!confirmed)
        return;
    // The dialog may have been given another paper; positions stay measured
    // from the paper's corner.
    printer.setFullPage(true);
    // The range and copy count are read only now, because the dialog leaves them in printer.
    // Cancelling has already returned, so it never leads to the failure message.
    if (!RenderReport(report, printer, PagesToPrint(printer, pageCount)))
        ShowPlainMessage(PrintFailedText());
}
