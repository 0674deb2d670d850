#include "ui/TrovaLemma.h"

#include "app/core/Formatting.h"

TfrmTrovaLemma::TfrmTrovaLemma(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmTrovaLemma"), QStringLiteral(" Trova prompt in archivio"), QSize(862, 560), QColor(0x6F, 0x9E, 0xC5), Qt::white,
                    false)
{
    SetProcessFormatting();

    lblMemory = new QLabel(QStringLiteral("lblMemory"), this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();
}
