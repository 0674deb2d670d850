#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// Information about the program, with the publisher's e-mail link.
class TfrmInfo : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *owner);
};
