/*
 * Declares a window that reports the user's choices as signals and needs no knowledge of the
 * windows that follow. The private slots receive the clicks, and all but the website one pass them
 * on as one of the public signals.
 */
#pragma once

#include "ui/Widgets.h"

// A forward declaration is enough here, as the signal takes the guide by reference.
struct TGuide;

#include <QLabel>

// The start window: create or open an archive, information, credits, help.
class TfrmAvvio : public TKeptWindow {
    Q_OBJECT
public:
    TfrmAvvio();

signals:
    void createArchiveRequested();
    void openArchiveRequested();
    void infoRequested();
    void creditsRequested();
    void guideRequested(const TGuide &guide);
    // The exit picture, or the window closed from its title bar.
    void programEndRequested();

private:
    // None of these pointers has an initial value; the constructor sets each one.
    TGradientPanel *shpTop;
    TGradientPanel *shpBottom;
    TGradientPanel *shpApp01;
    TGradientPanel *shpApp02;
    QLabel *icoIcona;
    QLabel *icoTitolo01;
    QLabel *imgSottotitolo;
    TPictureButton *imgInfo;
    TPictureButton *imgGuida;
    TPictureButton *imgApp01;
    TPictureButton *btnApp01;
    TPictureButton *imgApp02;
    TPictureButton *btnApp02;
    TPictureButton *imgSito;
    TPictureButton *imgCopyright;
    TPictureButton *imgEsci;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void imgApp01Click();
    void imgApp02Click();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgGuidaClick();
    void imgSitoClick();
    void imgEsciClick();
};
