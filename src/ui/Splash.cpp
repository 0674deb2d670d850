#include "ui/Splash.h"


TfrmSplash::TfrmSplash(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmSplash"), QStringLiteral(" Lumetra"), QSize(661, 467), Qt::white, QColor(0x35, 0x25, 0x25),
                    true)
{
}
