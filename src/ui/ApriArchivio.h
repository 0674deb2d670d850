#pragma once

#include "ui/Widgets.h"

#include <QLabel>

// Lists the archives of the program folder, opens or deletes one.
class TfrmApriArchivio : public TKeptWindow {
    Q_OBJECT
public:
    TfrmApriArchivio();

    QLabel *lblMemory;
    QLabel *lblFile;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;
};
