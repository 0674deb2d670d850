/*
 * Declares a window that reports the user's choices as signals and holds no state beyond its
 * controls. Whoever creates it has to connect the signals, otherwise the buttons have no effect,
 * apart from the website link.
 */
#pragma once

#include "ui/widgets/Widgets.h"

// A forward declaration is enough here because the signal takes a reference; code that emits it
// needs the full type.
struct TGuide;

#include <QLabel>

// The start window: create or open an archive, information, credits, help.
class TStartWindow : public TKeptWindow {
    Q_OBJECT
public:
    TStartWindow();

signals:
    void createArchiveRequested();
    void openArchiveRequested();
    void infoRequested();
    void creditsRequested();
    // The guide is passed by reference, so a directly connected slot that needs it later should
    // keep a copy.
    void guideRequested(const TGuide &guide);
    // The exit picture, or the window closed from its title bar.
    void programEndRequested();

private:
    TGradientPanel *shpTop;
    TGradientPanel *shpBottom;
    TGradientPanel *shpCreateArchive;
    TGradientPanel *shpOpenArchive;
    QLabel *icoIcon;
    QLabel *icoTitle;
    QLabel *imgSubtitle;
    TPictureButton *imgInfo;
    TPictureButton *imgHelp;
    TPictureButton *imgCreateArchive;
    TPictureButton *btnCreateArchive;
    TPictureButton *imgOpenArchive;
    TPictureButton *btnOpenArchive;
    TPictureButton *imgWebsite;
    TPictureButton *imgCopyright;
    TPictureButton *imgExit;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void imgCreateArchiveClick();
    void imgOpenArchiveClick();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgHelpClick();
    void imgWebsiteClick();
    void imgExitClick();
};
