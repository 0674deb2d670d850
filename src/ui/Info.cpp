#include "ui/Info.h"


TfrmInfo::TfrmInfo(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmInfo"), QStringLiteral(" Informazioni su Lumetra"), QSize(473, 579), QColor(0x46, 0x82, 0xB4), Qt::white,
                    false)
{
}
