#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// Prints the card sheet.
class TfrmStampaLemma : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmStampaLemma(QWidget *owner);
};
