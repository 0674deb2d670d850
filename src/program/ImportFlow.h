#pragma once

#include <QString>

class QWidget;

// The import into the archive open in the editor: the file chosen in the
// standard dialog, the preview of what it will add, then the cards appended
// and one message with the outcome. Returns the number of cards added.
int RunImportFlow(QWidget *owner, const QString &archivePath);

// The file dialog's caption and filter.
QString ImportDialogCaption();
QString ImportDialogFilter();
