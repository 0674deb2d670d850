/*
 * Builds the card print window with its title, size and colours, then calls SetProcessFormatting.
 */
#include "ui/StampaLemma.h"

#include "app/core/Formatting.h"

TfrmStampaLemma::TfrmStampaLemma(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmStampaLemma"), QStringLiteral(" Stampa scheda"), QSize(362, 287), QColor(0x46, 0x82, 0xB4), Qt::white,
                    true)
{
    SetProcessFormatting();
}
