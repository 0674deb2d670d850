/*
 * Supplies the preview's wording and picture to the shared card sheet window, and passes the
 * finished sheet to the print preview.
 */
#include "ui/editor/CardPreviewWindow.h"

#include "ui/shell/ReportPreview.h"

// The braces are matched by position: two strings swapped would still compile and show in each
// other's place.
TCardPreviewWindow::TCardPreviewWindow(QWidget *owner)
    : TCardSheetWindow(
          owner,
          {QStringLiteral("frmCardPreview"), QStringLiteral(" Anteprima di stampa"),
           QStringLiteral("icoPreviewPicture"), QRect(24, 32, 315, 182), QStringLiteral("Anteprima di stampa"),
           QStringLiteral("Questa operazione consente di visualizzare in anteprima i dati che appariranno in stampa."),
           QStringLiteral("Fare clic su Mostra anteprima per visualizzare il documento sullo schermo prima di "
                          "eseguire la stampa su carta."),
           QStringLiteral("printer-zoom"), QStringLiteral("Una stampante sotto una lente d'ingrandimento"),
           QStringLiteral("Mostra anteprima")})
{
}

void TCardPreviewWindow::Deliver(const TPreparedReport &sheet)
{
    PreviewReport(this, sheet);
}
