/*
 * Keeps its state as text in two hidden labels: lblMemory decides where closing leads and lblFile
 * holds a path. FormShow puts both back to "avvio" and the program folder, and closeEvent later
 * reads lblMemory to see whether the start window takes over.
 */
#include "ui/ApriArchivio.h"

#include "app/WindowFlow.h"
#include "app/core/Formatting.h"
#include "app/core/ProgramFolder.h"
#include "storage/Text.h"
#include "ui/AppWindows.h"
#include "ui/Avvio.h"

#include <QCloseEvent>

TfrmApriArchivio::TfrmApriArchivio()
    : TKeptWindow(QStringLiteral("frmApriArchivio"), QStringLiteral(" Lumetra - Apertura archivio prompt"),
                  QSize(995, 692), QColor(0x42, 0x7A, 0xA8), Qt::white)
{
    SetProcessFormatting();
    lblMemory = new QLabel(QStringLiteral("avvio"), this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();
}

void TfrmApriArchivio::FormShow()
{
    lblMemory->setText(QStringLiteral("avvio"));
    lblFile->setText(ProgramFolder());
}

void TfrmApriArchivio::closeEvent(QCloseEvent *event)
{
    event->accept();
    // With any other text in the label the window closes without bringing up the start window.
    if (TrimLow(lblMemory->text()) == QLatin1String("avvio"))
        SwitchWindow(AppWindows().frmAvvio, this);
}
