/*
 * Supplies the print window's wording and picture to the shared card sheet window, and passes the
 * finished sheet on for printing.
 */
#include "ui/editor/CardPrintWindow.h"

#include "ui/shell/ReportPrinting.h"

// The accented letter is written as an escape, so the text does not depend on the encoding the
// source is read in.
TCardPrintWindow::TCardPrintWindow(QWidget *owner)
    : TCardSheetWindow(owner,
                       {QStringLiteral("frmCardPrint"), QStringLiteral(" Stampa scheda"),
                        QStringLiteral("imgPrintPicture"), QRect(22, 28, 315, 189), QStringLiteral("Stampa scheda"),
                        QStringLiteral("Questa operazione provveder\u00E0 a stampare la scheda corrente su carta con i "
                                       "dati immessi dall'utente."),
                        QStringLiteral("Premere il pulsante Stampa per dare avvio alla stampa oppure premere Annulla "
                                       "per annullare l'operazione."),
                        QStringLiteral("print"), QStringLiteral("Una stampante"), QStringLiteral("Stampa")})
{
}

void TCardPrintWindow::Deliver(const TPreparedReport &sheet)
{
    PrintReport(this, sheet);
}
