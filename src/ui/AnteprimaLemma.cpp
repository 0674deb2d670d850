/*
 * Constructing the preview window also calls SetProcessFormatting, so CreateAppWindows reaches
 * that call with its second window.
 */
#include "ui/AnteprimaLemma.h"

#include "app/core/Formatting.h"

TfrmAnteprimaLemma::TfrmAnteprimaLemma(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmAnteprimaLemma"), QStringLiteral(" Anteprima di stampa"), QSize(362, 287), QColor(0x46, 0x82, 0xB4), Qt::white,
                    true)
{
    SetProcessFormatting();
}
