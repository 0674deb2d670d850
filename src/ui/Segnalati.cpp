#include "ui/Segnalati.h"

#include "app/core/Formatting.h"

TfrmSegnalati::TfrmSegnalati(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmSegnalati"), QStringLiteral(" Riepilogo schede prompt da completare"), QSize(862, 560), QColor(0x46, 0x82, 0xB4), Qt::white,
                    false)
{
    SetProcessFormatting();
}
