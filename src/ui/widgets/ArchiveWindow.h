#pragma once

// The kit of the two archive windows (new archive, open archive): the
// instruction panel with its help button, and the window around them.

#include "ui/widgets/Widgets.h"

#include <QStringList>

// The instruction panel across the top of the window: an icon, a heading and
// three lines, all real text so a screen reader reads them as they are.
TGradientPanel *MakeInstructionPanel(QWidget *parent, const QString &iconName, const QString &heading,
                                     const QStringList &lines);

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

    TGradientPanel *icoInstructions;
    TPictureButton *imgHelp;

private slots:
    void imgHelpClick();
};
