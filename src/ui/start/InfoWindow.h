#pragma once

#include "ui/widgets/DialogParts.h"

#include <QLabel>

class TLinkButton;

// The text the e-mail link hands to the shell: the mailto address in quotes.
QString PublisherMailCommand();

// Information about the program, with the publisher's e-mail link.
class TInfoWindow : public TLinkWindow {
    Q_OBJECT
public:
    explicit TInfoWindow(QWidget *owner);

private:
    TGradientPanel *shpBackground;
    QWidget *imgLogo;
    TGradientPanel *shpProgram;
    QLabel *lblDescription;
    QLabel *lblContacts;
    QLabel *imgEmail;
    // The data folder, whose path the link shows and opens in the file manager.
    QLabel *lblFolder;
    TLinkButton *lnkFolder;

protected:
    QString LinkCommand() const override { return PublisherMailCommand(); }

private slots:
    void lnkFolderClick();
    void lnkFolderMouseDown();
    void lnkFolderMouseUp();
};
