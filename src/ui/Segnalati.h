#pragma once

#include "ui/ReviewWindow.h"

// The cards still to be completed, listed as soon as the window shows.
class TfrmSegnalati : public TReviewWindow {
    Q_OBJECT
public:
    explicit TfrmSegnalati(QWidget *owner);

protected:
    void FormShow() override;
};
