#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// The cards still to be completed.
class TfrmSegnalati : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmSegnalati(QWidget *owner);
};
