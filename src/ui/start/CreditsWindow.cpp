/*
 * Builds the credits dialog at fixed pixel positions: a bordered panel with the program's icon,
 * name, version and licence lines, and below it a strip with the web link. The constructor works
 * from the outer container inwards, because the centred lines measure the panel they sit on.
 * Running the link is left to TLinkWindow, which gets the address from LinkCommand.
 */
#include "ui/start/CreditsWindow.h"

#include "base/Settings.h"

namespace {
QLabel *CentredLine(QWidget *parent, const char *name, const QString &text, const QFont &font, QColor color, int y,
                    int height)
{
    QLabel *label = MakeLabel(parent, QLatin1String(name), text, font, color, Qt::AlignCenter);
    // The label takes the parent's whole width as it is now, so the parent's geometry must be set
    // before the call: on imgLogo, 625 wide, each line is 625 wide and centres its text in that.
    label->setGeometry(0, y, parent->width(), height);
    return label;
}
} // namespace

TCreditsWindow::TCreditsWindow(QWidget *owner)
    : TLinkWindow(owner, QStringLiteral("frmCredits"), QStringLiteral(" Lumetra"), QSize(661, 467), Qt::white,
                  Theme::kBrown, true)
{
    panContainer = MakeCentredPanel(this, QSize(642, 448));

    // The credits picture, laid out from real words around the program's icon.
    imgLogo = new TGradientPanel(panContainer, Qt::white, Theme::kParchment);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->SetBorder(Theme::kParchmentEdge);
    imgLogo->SetRadius(10);
    imgLogo->setGeometry(8, 8, 625, 380);
    MakePicture(imgLogo, QStringLiteral("icoIcon"), QStringLiteral("lumetra"), QRect(252, 22, 120, 120));
    CentredLine(imgLogo, "lblName", QStringLiteral("Lumetra"), Theme::Verdana(Theme::kCreditsTitle, true), Theme::kNavy,
                146, 68);
    CentredLine(imgLogo, "lblSubtitle", QStringLiteral("Archivi di prompt per i chatbot di intelligenza artificiale"),
                Theme::Verdana(Theme::kEmphasis), Theme::kWarmText, 214, 24);
    // LUMETRA_VERSION has to be a string literal, because the compiler joins it to the text before
    // it.
    CentredLine(imgLogo, "lblVersion", QStringLiteral("Versione " LUMETRA_VERSION), Theme::Verdana(Theme::kLabel, true),
                Theme::kNavy, 244, 22);
    // A panel one pixel high with the same colour at both ends serves as a plain line; x 162
    // centres its 300 pixels in 625.
    auto *rule = new TGradientPanel(imgLogo, Theme::kParchmentEdge, Theme::kParchmentEdge);
    rule->setObjectName(QStringLiteral("shpRow"));
    rule->setGeometry(162, 284, 300, 1);
    CentredLine(imgLogo, "lblCredits", QStringLiteral("Software ideato, progettato e realizzato da Lumetra"),
                Theme::Verdana(Theme::kLabel), Theme::kWarmText, 298, 22);
    CentredLine(imgLogo, "lblCopyright", QStringLiteral("\u00A9 2026 Lumetra. Software libero con licenza MIT."),
                Theme::Verdana(Theme::kText), Theme::kWarmText, 326, 22);

    // The lower part of the window turns almost black: the link sits on a
    // light strip so that its dark blue stays readable.
    shpWeb = new TGradientPanel(panContainer, Qt::white, Theme::kParchment);
    shpWeb->setObjectName(QStringLiteral("shpWeb"));
    shpWeb->SetRadius(8);
    shpWeb->setGeometry(8, 396, 300, 44);
    imgWeb = MakePicture(panContainer, QStringLiteral("imgWeb"), QStringLiteral("globe"), QRect(14, 400, 39, 36),
                         QStringLiteral("Sito web di Lumetra"));
    BuildLink(panContainer, imgWeb, QLatin1String(PublisherWebShortForm()),
              QStringLiteral("Apre il sito web di Lumetra nel browser"), QRect(60, 402, 240, 32),
              QRect(521, 401, 112, 34));
}

QString TCreditsWindow::LinkCommand() const
{
    return QLatin1String(Settings::PublisherWebAddress);
}
