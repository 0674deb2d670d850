#include "ui/Guida.h"

#include "app/WindowFlow.h"


TfrmGuida::TfrmGuida(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmGuida"), QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572), Qt::white, QColor(0xAD, 0xD8, 0xE6),
                    false)
{
}

void ShowGuide(QWidget *owner, const TGuide &guide)
{
    RunDialog<TfrmGuida>(owner, [&guide](TfrmGuida &) { (void)guide; });
}
