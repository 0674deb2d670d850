#pragma once

#include "ui/widgets/ReviewWindow.h"

// The cards still to be completed, listed as soon as the window shows.
class TIncompleteCardsWindow : public TReviewWindow {
    Q_OBJECT
public:
    explicit TIncompleteCardsWindow(QWidget *owner);

protected:
    void FormShow() override;
};
