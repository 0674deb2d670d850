#pragma once

#include "ui/DialogParts.h"

#include <QLabel>

class TLinkButton;

// The text the e-mail link hands to the shell: the mailto address in quotes.
QString PublisherMailCommand();

// Information about the program, with the publisher's e-mail link.
class TfrmInfo : public TLinkWindow {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *owner);

private:
    TGradientPanel *shpSfondo;
    QWidget *imgLogo;
    TGradientPanel *shpProgramma;
    QLabel *lblDescrizione;
    QLabel *lblContatti;
    QLabel *imgEmail;
    // The data folder, whose path the link shows and opens in the file manager.
    QLabel *lblCartella;
    TLinkButton *lnkCartella;

protected:
    QString LinkCommand() const override { return PublisherMailCommand(); }

private slots:
    void lnkCartellaClick();
    void lnkCartellaMouseDown();
    void lnkCartellaMouseUp();
};
