/*
 * Declares the credits window, which overrides LinkCommand to give its link base the address to
 * open.
 */
#pragma once

#include "ui/DialogParts.h"

#include <QLabel>

// Credits, with the publisher's web link.
class TfrmSplash : public TLinkWindow {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *owner);

private:
    QWidget *panContainer;
    TGradientPanel *imgLogo;
    TGradientPanel *shpWeb;
    QLabel *imgWeb;

protected:
    QString LinkCommand() const override;
};
