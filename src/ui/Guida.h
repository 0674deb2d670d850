#pragma once

#include "ui/DialogParts.h"

#include "base/Guides.h"

#include <QLabel>
#include <QPlainTextEdit>

// The help window with one guide, and the link to the full manual.
class TfrmGuida : public TLinkWindow {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *owner);

    void SetGuide(const TGuide &guide);

private:
    QWidget *panContainer;
    TGradientPanel *shpSfondo;
    QWidget *imgLogo;
    QLabel *lblTitolo;
    QPlainTextEdit *txtGuida;
    QLabel *imgPDF;

protected:
    QString LinkCommand() const override;
};

// Shows the help window with a guide, modally over owner, in a fresh instance.
void ShowGuide(QWidget *owner, const TGuide &guide);
