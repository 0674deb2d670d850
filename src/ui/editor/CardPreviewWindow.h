#pragma once

#include "ui/widgets/CardSheetWindow.h"

// Shows the editor's card as a sheet in the print preview.
class TCardPreviewWindow : public TCardSheetWindow {
    Q_OBJECT
public:
    explicit TCardPreviewWindow(QWidget *owner);

protected:
    void Deliver(const TPreparedReport &sheet) override;
};
