#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// Creates a new, empty archive under a name the user types.
class TfrmCreaArchivio : public TKeptWindow {
    Q_OBJECT
public:
    TfrmCreaArchivio();

    QLabel *lblFile;

protected:
    void closeEvent(QCloseEvent *event) override;
};
