#pragma once

#include "ui/widgets/DialogParts.h"

#include "base/Guides.h"

#include <QLabel>
#include <QPlainTextEdit>

// The help window with one guide, and the link to the full manual.
class THelpWindow : public TLinkWindow {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *owner);

    void SetGuide(const TGuide &guide);

private:
    QWidget *panContainer;
    TGradientPanel *shpBackground;
    QWidget *imgLogo;
    QLabel *lblHeading;
    QPlainTextEdit *txtGuide;
    QLabel *imgPDF;

protected:
    QString LinkCommand() const override;
};

// Shows the help window with a guide, modally over owner, in a fresh instance.
void ShowGuide(QWidget *owner, const TGuide &guide);
