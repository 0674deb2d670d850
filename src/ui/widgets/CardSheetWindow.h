#pragma once

#include "output/CardSheet.h"
#include "output/Report.h"
#include "ui/widgets/Widgets.h"

#include <QLabel>
#include <QPushButton>

// What the preview and the print window share: a white panel with a picture
// that explains the step, "Annulla", and a button that makes the card sheet
// from the editor's card and hands it on.
class TCardSheetWindow : public TDialogWindow {
    Q_OBJECT
public:
    // The editor's card as it stands when the window opens.
    void SetSources(const TCardSheetSources &sources) { m_sources = sources; }

    // The template "Scheda Prompt", as stored, for each new window.
    TReport repCardSheet;

protected:
    TGradientPanel *shpBackground;
    QWidget *picture; // icoPreviewPicture or imgPrintPicture
    QLabel *lblHeading, *lblSentence1, *lblSentence2;
    QLabel *icoReader, *icoPrinter;
    QPushButton *btnCancel, *btnPrint;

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
    void btnCancelClick();
    void btnPrintClick();

private:
    TCardSheetSources m_sources;
};
