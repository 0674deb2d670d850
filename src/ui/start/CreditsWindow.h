/*
 * Declares the credits dialog, which leaves the link's handling to TLinkWindow and supplies the
 * address through LinkCommand.
 */
#pragma once

#include "ui/widgets/DialogParts.h"

#include <QLabel>

// Credits, with the publisher's web link.
class TCreditsWindow : public TLinkWindow {
    Q_OBJECT
public:
    explicit TCreditsWindow(QWidget *owner);

private:
    QWidget *panContainer;
    TGradientPanel *imgLogo;
    TGradientPanel *shpWeb;
    QLabel *imgWeb;

protected:
    QString LinkCommand() const override;
};
