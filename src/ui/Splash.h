#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// Credits, with the publisher's web link.
class TfrmSplash : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *owner);
};
