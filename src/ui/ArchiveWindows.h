#pragma once

// Pieces the start window and the two archive windows (new archive, open
// archive) share: the white panels, the instruction panel, the wide bars with
// their words and the help button.

#include "ui/Widgets.h"

#include <QStringList>

TGradientPanel *MakeWhitePanel(QWidget *parent, const char *name, const QRect &geometry);

// The instruction panel across the top of the window: an icon, a heading and
// three lines, all real text so a screen reader reads them as they are.
TGradientPanel *MakeInstructionPanel(QWidget *parent, const QString &iconName, const QString &heading,
                                     const QStringList &lines);

// A wide bar with its words, as on the start window.
TPictureButton *MakeBarButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                              int pixelSize = Theme::kBar);

// The help icon in the top right corner of the instruction panel.
TPictureButton *MakeHelpButton(QWidget *parent);

struct TGuide;

// The new-archive and open-archive windows: a kept window in steel blue to
// white, with the instruction panel across the top and the help button in it,
// which asks for the archive guide.
class TArchiveWindow : public TKeptWindow {
    Q_OBJECT
signals:
    void guideRequested(const TGuide &guide);

protected:
    TArchiveWindow(const QString &objectName, const QString &caption, const QString &iconName, const QString &heading,
                   const QStringList &lines);

    TGradientPanel *icoIstruzioni;
    TPictureButton *imgGuida;

private slots:
    void imgGuidaClick();
};

// The message of every failed access to the open archive.
QString ArchiveAccessFailureText();
