#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// The card search.
class TfrmTrovaLemma : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmTrovaLemma(QWidget *owner);

    // Context set by the editor before the window shows.
    QLabel *lblMemory;
};
