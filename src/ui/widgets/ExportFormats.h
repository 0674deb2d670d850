#pragma once

#include "exchange/Exporters.h"
#include "ui/widgets/Widgets.h"

// The export window's button for the formats beside the worksheet: a menu of
// CSV, JSON, Markdown and Excel workbook, and the guide to them.
TPictureButton *MakeFormatsButton(QWidget *parent, const QRect &geometry,
                                  const std::function<void(TExchangeFormat)> &chosen,
                                  const std::function<void()> &guide);

// Asks for the file in the standard save dialog, suggesting the archive's name
// in the user's documents, and writes the whole archive there; then offers to
// open the file, or shows why it could not be written.
void RunFormatExport(QWidget *owner, const QString &archivePath, TExchangeFormat format);

// The hint of the button, and the save dialog's caption and filter of a format.
QString FormatsHint();
QString FormatDialogCaption(TExchangeFormat format);
QString FormatDialogFilter(TExchangeFormat format);
