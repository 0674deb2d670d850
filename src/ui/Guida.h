#pragma once

#include "ui/Widgets.h"

#include "app/core/Guides.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TLinkButton;

// The help window with one guide, and the link to the full manual.
class TfrmGuida : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *owner);

    QWidget *panContainer;
    TGradientPanel *shpSfondo;
    QWidget *imgLogo;
    QLabel *lblTitolo;
    QPlainTextEdit *txtGuida;
    QLabel *imgPDF;
    TLinkButton *lnkWeb;
    QPushButton *btnChiudi;

private slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};

// Shows the help window with a guide, modally over owner, in a fresh instance.
void ShowGuide(QWidget *owner, const TGuide &guide);
