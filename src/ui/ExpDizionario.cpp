#include "ui/ExpDizionario.h"


TfrmExpDizionario::TfrmExpDizionario(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmExpDizionario"), QStringLiteral(" Esporta archivio prompt in Excel"), QSize(862, 560), QColor(0x9B, 0xBD, 0xD9), Qt::white,
                    false)
{
}
