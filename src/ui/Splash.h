#pragma once

#include "ui/Widgets.h"

#include <QLabel>
#include <QPushButton>

class TLinkButton;

// Credits, with the publisher's web link.
class TfrmSplash : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *owner);

    QWidget *panContainer;
    TGradientPanel *imgLogo;
    TGradientPanel *shpWeb;
    QLabel *imgWeb;
    TLinkButton *lnkWeb;
    QPushButton *btnChiudi;

private slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};
