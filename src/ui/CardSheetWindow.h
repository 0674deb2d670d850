#pragma once

#include "output/Report.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QPushButton>

class TfrmDizionario;
struct TCardSheetSources;

// The editor's card as the card sheet takes it: the controls as they stand,
// saved or not.
TCardSheetSources CardSheetSourcesOf(const TfrmDizionario &editor);

// What the preview and the print window share: a white panel with a picture
// that explains the step, "Annulla", and a button that makes the card sheet
// from the editor's card and hands it on.
class TCardSheetWindow : public TDialogWindow {
    Q_OBJECT
public:
    TGradientPanel *shpSfondo;
    QWidget *picture; // icoInf01 or imgLogo01
    QLabel *lblTitolo, *lblRigo01, *lblRigo02;
    QLabel *icoLettore, *icoStampante;
    QPushButton *btnAnnulla, *btnStampa;
    // The template "Scheda Prompt", as stored, for each new window.
    TReport repScheda;

protected:
    struct TLook {
        QString objectName;
        QString caption;
        QString pictureName;
        QRect pictureGeometry;
        QString heading;
        QString sentence1;
        QString sentence2;
        QString printerIcon;
        QString printerDescription;
        QString buttonText;
    };
    TCardSheetWindow(QWidget *owner, const TLook &look);
    // Shows or prints the prepared sheet.
    virtual void Deliver(const TPreparedReport &sheet) = 0;

private slots:
    void btnAnnullaClick();
    void btnStampaClick();
};
