#pragma once

#include "ui/Widgets.h"

#include <QLabel>
#include <QPushButton>

class TLinkButton;

// Information about the program, with the publisher's e-mail link.
class TfrmInfo : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *owner);

    TGradientPanel *shpSfondo;
    QWidget *imgLogo;
    TGradientPanel *shpProgramma;
    QLabel *lblDescrizione;
    QLabel *lblContatti;
    QLabel *imgEmail;
    TLinkButton *lnkWeb;
    QPushButton *btnChiudi;

private slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};

// The text the e-mail link hands to the shell: the mailto address in quotes.
QString PublisherMailCommand();
