/*
 * Lays out the credits window at fixed pixel positions: a picture made of labels above, and a
 * strip with the web link below. The link shows a short form of the address, while the target
 * comes separately from LinkCommand.
 */
#include "ui/Splash.h"

#include "base/Settings.h"

namespace {
const QColor kNavy(0x1F, 0x4E, 0x79);
const QColor kBrown(0x35, 0x25, 0x25);
const QColor kText(0x4A, 0x3C, 0x3C);

// The label takes the parent's full width and centres its text there, so the parent needs its
// geometry before this call. Under imgLogo each line is 625 pixels wide.
QLabel *CentredLine(QWidget *parent, const char *name, const QString &text, const QFont &font, QColor color, int y,
                    int height)
{
    QLabel *label = MakeLabel(parent, QLatin1String(name), text, font, color, Qt::AlignCenter);
    label->setGeometry(0, y, parent->width(), height);
    return label;
}
} // namespace

TfrmSplash::TfrmSplash(QWidget *owner)
    : TLinkWindow(owner, QStringLiteral("frmSplash"), QStringLiteral(" Lumetra"), QSize(661, 467), Qt::white, kBrown,
                  true)
{
    panContainer = MakeCentredPanel(this, QSize(642, 448));

    // The credits picture, laid out from real words around the program's icon.
    imgLogo = new TGradientPanel(panContainer, Qt::white, QColor(0xF3, 0xEF, 0xEA));
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->SetBorder(QColor(0xC9, 0xBE, 0xB4));
    imgLogo->SetRadius(10);
    imgLogo->setGeometry(8, 8, 625, 380);
    // At x 252 and 120 wide, the icon has its middle at 312, half of the 625 pixels of imgLogo.
    MakePicture(imgLogo, QStringLiteral("icoIcona"), QStringLiteral("lumetra"), QRect(252, 22, 120, 120));
    CentredLine(imgLogo, "lblNome", QStringLiteral("Lumetra"), MakeFont(QStringLiteral("Verdana"), 52, true), kNavy,
                146, 68);
    CentredLine(imgLogo, "lblSottotitolo",
                QStringLiteral("Archivi di prompt per i chatbot di intelligenza artificiale"),
                MakeFont(QStringLiteral("Verdana"), 15), kText, 214, 24);
    // LUMETRA_VERSION has to be a string literal, since it is joined to the text at compile time.
    CentredLine(imgLogo, "lblVersione", QStringLiteral("Versione " LUMETRA_VERSION),
                MakeFont(QStringLiteral("Verdana"), 13, true), kNavy, 244, 22);
    // Equal colours at both ends of the gradient make a plain line.
    auto *rule = new TGradientPanel(imgLogo, QColor(0xC9, 0xBE, 0xB4), QColor(0xC9, 0xBE, 0xB4));
    rule->setObjectName(QStringLiteral("shpRiga"));
    rule->setGeometry(162, 284, 300, 1);
    CentredLine(imgLogo, "lblCrediti", QStringLiteral("Software ideato, progettato e realizzato da Lumetra"),
                MakeFont(QStringLiteral("Verdana"), 13), kText, 298, 22);
    CentredLine(imgLogo, "lblCopyright", QStringLiteral("\u00A9 2026 Lumetra. Software libero con licenza MIT."),
                MakeFont(QStringLiteral("Verdana"), 12), kText, 326, 22);

    // The lower part of the window turns almost black: the link sits on a
    // light strip so that its dark blue stays readable.
    shpWeb = new TGradientPanel(panContainer, Qt::white, QColor(0xF3, 0xEF, 0xEA));
    shpWeb->setObjectName(QStringLiteral("shpWeb"));
    shpWeb->SetRadius(8);
    shpWeb->setGeometry(8, 396, 300, 44);
    imgWeb = MakePicture(panContainer, QStringLiteral("imgWeb"), QStringLiteral("globe"), QRect(14, 400, 39, 36),
                         QStringLiteral("Sito web di Lumetra"));
    BuildLink(panContainer, imgWeb, QLatin1String(PublisherWebShortForm()),
              QStringLiteral("Apre il sito web di Lumetra nel browser"), QRect(60, 402, 240, 32),
              QRect(521, 401, 112, 34));
}

// Gives the full address, not the short form that the label shows.
QString TfrmSplash::LinkCommand() const
{
    return QLatin1String(Settings::PublisherWebAddress);
}
