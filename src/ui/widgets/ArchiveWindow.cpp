/*
 * Builds the part that archive windows share: a panel of numbered instruction lines across the
 * top, with a help button in its right corner. A click on that button leaves the window as
 * guideRequested, carrying the archive guide.
 */
#include "ui/widgets/ArchiveWindow.h"

#include "base/Formatting.h"
#include "base/Guides.h"

// Line i is placed at y = 62 + 30 * i and is 26 high. Three lines end at 148, inside the panel
// height of 168; a fourth would end at 178 and be cut off.
TGradientPanel *MakeInstructionPanel(QWidget *parent, const QString &iconName, const QString &heading,
                                     const QStringList &lines)
{
    TGradientPanel *panel = MakeWhitePanel(parent, "icoInstructions", QRect(4, 4, 987, 168));
    MakePicture(panel, QStringLiteral("icoInstructionsIcon"), iconName, QRect(22, 22, 80, 80));
    QLabel *title = MakeLabel(panel, QStringLiteral("icoInstructionsHeading"), heading,
                              Theme::Verdana(Theme::kCaption, true), Theme::kNavy);
    title->setGeometry(124, 16, 800, 36);
    int y = 62;
    int n = 1;
    for (const QString &line : lines) {
        QLabel *label = MakeLabel(panel, QStringLiteral("icoInstructionsLine%1").arg(n++), line,
                                  Theme::Verdana(Theme::kLarge), Theme::kDarkSlateGray);
        label->setGeometry(124, y, 850, 26);
        y += 30;
    }
    return panel;
}

// The position is computed once from the current width, so the parent must already have its size:
// 987 - 41 = 946, which leaves 12 pixels to the right of the button.
TPictureButton *MakeHelpButton(QWidget *parent)
{
    auto *help = new TPictureButton(parent, QStringLiteral("imgHelp"), QStringLiteral("help"), QString(),
                                    QStringLiteral("Guida all'utilizzo del software"));
    help->setGeometry(parent->width() - 41, 12, 29, 28);
    help->SetIconPixels(26);
    help->setToolTip(QStringLiteral("Guida"));
    return help;
}

TArchiveWindow::TArchiveWindow(const QString &objectName, const QString &caption, const QString &iconName,
                               const QString &heading, const QStringList &lines)
    : TKeptWindow(objectName, caption, QSize(995, 692), Theme::kWindowBlue, Qt::white)
{
    SetProcessFormatting();
    icoInstructions = MakeInstructionPanel(Panel(), iconName, heading, lines);
    imgHelp = MakeHelpButton(icoInstructions);
    connect(imgHelp, &QToolButton::clicked, this, &TArchiveWindow::imgHelpClick);
}

void TArchiveWindow::imgHelpClick()
{
    emit guideRequested(ArchiveGuide());
}
