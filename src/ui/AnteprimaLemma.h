#pragma once

#include "ui/CardSheetWindow.h"

// Shows the editor's card as a sheet in the print preview.
class TfrmAnteprimaLemma : public TCardSheetWindow {
    Q_OBJECT
public:
    explicit TfrmAnteprimaLemma(QWidget *owner);

protected:
    void Deliver(const TPreparedReport &sheet) override;
};
