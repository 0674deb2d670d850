/*
 * Builds controls through free functions that create a child of the given parent, name it, place
 * it in fixed pixels and return the pointer. They build on each other: the instruction panel
 * starts as a white panel, and the TArchiveWindow constructor puts it on Panel() and then the help
 * button on it. A click on that button leaves the class as guideRequested, so showing the guide is
 * up to the receiver.
 */
#include "ui/ArchiveWindows.h"

#include "base/Formatting.h"
#include "base/Guides.h"

TGradientPanel *MakeWhitePanel(QWidget *parent, const char *name, const QRect &geometry)
{
    // White at both ends of the gradient gives a flat fill, so the border and the rounded corners
    // alone set the panel off.
    auto *shape = new TGradientPanel(parent, Qt::white, Qt::white);
    shape->setObjectName(QLatin1String(name));
    shape->SetBorder(Theme::kLightSteelBlue);
    shape->SetRadius(6);
    shape->setGeometry(geometry);
    return shape;
}

TGradientPanel *MakeInstructionPanel(QWidget *parent, const QString &iconName, const QString &heading,
                                     const QStringList &lines)
{
    TGradientPanel *panel = MakeWhitePanel(parent, "icoIstruzioni", QRect(4, 4, 987, 168));
    MakePicture(panel, QStringLiteral("icoIstruzioniIcona"), iconName, QRect(22, 22, 80, 80));
    QLabel *title = MakeLabel(panel, QStringLiteral("icoIstruzioniTitolo"), heading,
                              Theme::Verdana(Theme::kCaption, true), Theme::kNavy);
    title->setGeometry(124, 16, 800, 36);
    // Rows are 30 pixels apart and 26 high: three lines start at 62, 92 and 122, and the last ends
    // at 148 inside the panel's 168. A fourth would end at 178 and be cut off.
    int y = 62;
    int n = 1;
    for (const QString &line : lines) {
        QLabel *label = MakeLabel(panel, QStringLiteral("icoIstruzioniRiga%1").arg(n++), line,
                                  Theme::Verdana(Theme::kLarge), Theme::kDarkSlateGray);
        label->setGeometry(124, y, 850, 26);
        y += 30;
    }
    return panel;
}

TPictureButton *MakeBarButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                              int pixelSize)
{
    auto *bar = new TPictureButton(parent, QLatin1String(name), QString(), text, text);
    bar->setGeometry(geometry);
    bar->SetTextFont(Theme::Verdana(pixelSize, true), Qt::white);
    // Qt style sheets know no @ colour names, so the text must go through Theme::Sheet first. The
    // pressed rule stands after the hover rule because a button under the mouse matches both, and
    // the later one wins.
    bar->setStyleSheet(Theme::Sheet(
        QStringLiteral("QToolButton { color: white; border: 1px solid @Navy; border-radius: 8px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @BarTop, stop:1 @BarBottom); }"
                       "QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @BarHoverTop, "
                       "stop:1 @BarHoverBottom); }"
                       "QToolButton:pressed { background: @BarPressed; }"
                       "QToolButton:focus { border: 2px solid @Gold; }")));
    return bar;
}

TPictureButton *MakeHelpButton(QWidget *parent)
{
    auto *help = new TPictureButton(parent, QStringLiteral("imgGuida"), QStringLiteral("help"), QString(),
                                    QStringLiteral("Guida all'utilizzo del software"));
    help->setGeometry(parent->width() - 41, 12, 29, 28);
    // Measured from the parent's width at this moment, so the parent needs its geometry first. On
    // the 987-pixel instruction panel x is 946 and the button ends 12 pixels before the right
    // edge.
    help->SetIconPixels(26);
    help->setToolTip(QStringLiteral("Guida"));
    return help;
}

QString ArchiveAccessFailureText()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.");
}

TArchiveWindow::TArchiveWindow(const QString &objectName, const QString &caption, const QString &iconName,
                               const QString &heading, const QStringList &lines)
    : TKeptWindow(objectName, caption, QSize(995, 692), Theme::kWindowBlue, Qt::white)
{
    SetProcessFormatting();
    icoIstruzioni = MakeInstructionPanel(Panel(), iconName, heading, lines);
    imgGuida = MakeHelpButton(icoIstruzioni);
    connect(imgGuida, &QToolButton::clicked, this, &TArchiveWindow::imgGuidaClick);
}

void TArchiveWindow::imgGuidaClick()
{
    emit guideRequested(ArchiveGuide());
}
