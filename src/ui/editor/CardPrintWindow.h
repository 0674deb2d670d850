#pragma once

#include "ui/widgets/CardSheetWindow.h"

// Prints the editor's card as a sheet.
class TCardPrintWindow : public TCardSheetWindow {
    Q_OBJECT
public:
    explicit TCardPrintWindow(QWidget *owner);

protected:
    void Deliver(const TPreparedReport &sheet) override;
};
