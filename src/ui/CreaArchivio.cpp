/*
 * Sets up a window of fixed size with a hidden label and hands over to the start window at each
 * close.
 */
#include "ui/CreaArchivio.h"

#include "app/WindowFlow.h"
#include "app/core/Formatting.h"
#include "ui/AppWindows.h"
#include "ui/Avvio.h"

#include <QCloseEvent>

TfrmCreaArchivio::TfrmCreaArchivio()
    : TKeptWindow(QStringLiteral("frmCreaArchivio"), QStringLiteral(" Lumetra - Creazione nuovo archivio prompt"),
                  QSize(995, 692), QColor(0x42, 0x7A, 0xA8), Qt::white)
{
    SetProcessFormatting();
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();
}

void TfrmCreaArchivio::closeEvent(QCloseEvent *event)
{
    event->accept();
    // No condition here, unlike in TfrmApriArchivio; frmAvvio must already be set when this window
    // closes.
    SwitchWindow(AppWindows().frmAvvio, this);
}
