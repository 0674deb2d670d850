#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// The help window with one guide.
class TfrmGuida : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *owner);
};
