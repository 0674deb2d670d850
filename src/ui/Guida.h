#pragma once

#include "ui/Widgets.h"

#include "app/core/Guides.h"

#include <QLabel>

// The help window with one guide.
class TfrmGuida : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *owner);
};

// Shows the help window with a guide, modally over owner, in a fresh instance.
void ShowGuide(QWidget *owner, const TGuide &guide);
