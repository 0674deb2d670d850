#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// The archive in a grid, exported as a worksheet file.
class TfrmExpDizionario : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmExpDizionario(QWidget *owner);
};
