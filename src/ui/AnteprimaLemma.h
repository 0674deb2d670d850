#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// The card sheet's print preview.
class TfrmAnteprimaLemma : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmAnteprimaLemma(QWidget *owner);
};
