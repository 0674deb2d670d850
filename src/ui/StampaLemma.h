#pragma once

#include "ui/CardSheetWindow.h"

// Prints the editor's card as a sheet.
class TfrmStampaLemma : public TCardSheetWindow {
    Q_OBJECT
public:
    explicit TfrmStampaLemma(QWidget *owner);

protected:
    void Deliver(const TPreparedReport &sheet) override;
};
