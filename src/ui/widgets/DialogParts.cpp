#include "ui/widgets/DialogParts.h"

#include "base/OpenURL.h"
#include "ui/widgets/LinkButton.h"
#include "ui/widgets/ReviewWindow.h"

#include <QFontMetrics>

QWidget *MakeBanner(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                    const QRect &geometry, const QFont &font, QColor color)
{
    auto *banner = new QWidget(parent);
    banner->setObjectName(objectName);
    banner->setGeometry(geometry);
    const int side = geometry.height() - 12;
    MakePicture(banner, objectName + QStringLiteral("Icon"), iconName, QRect(6, 6, side, side));
    // The words stay whole where the font that stands in for the requested one runs wider.
    const int room = geometry.width() - side - 18;
    QFont fitted = font;
    while (QFontMetrics(fitted).horizontalAdvance(text) > room && fitted.pixelSize() > 10)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    QLabel *words = MakeLabel(banner, objectName + QStringLiteral("Words"), text, fitted, color);
    words->setGeometry(side + 18, 0, room, geometry.height());
    return banner;
}

void TLinkWindow::BuildLink(QWidget *parent, QWidget *picture, const QString &text, const QString &description,
                            const QRect &link, const QRect &close)
{
    lnkWeb = new TLinkButton(parent, QStringLiteral("lnkWeb"), text);
    lnkWeb->setGeometry(link);
    lnkWeb->setAccessibleDescription(description);

    // The same button as the review windows' "Chiudi", in the Verdana 12 these windows give it.
    btnClose =
        MakeCommandButton(parent, QStringLiteral("btnClose"), QStringLiteral("door"), QStringLiteral("Chiudi"), close);
    btnClose->setFont(Theme::Verdana(Theme::kText, true));
    // Enter on the focused button closes the window, as it always did here.
    btnClose->setAutoDefault(true);

    connect(btnClose, &QPushButton::clicked, this, &TLinkWindow::btnCloseClick);
    AddClosingButton(btnClose);
    connect(lnkWeb, &TLinkButton::clicked, this, &TLinkWindow::lnkWebClick);
    connect(lnkWeb, &TLinkButton::mouseDown, this, &TLinkWindow::lnkWebMouseDown);
    connect(lnkWeb, &TLinkButton::mouseUp, this, &TLinkWindow::lnkWebMouseUp);
    AttachLinkPicture(
        picture, [this] { lnkWebMouseDown(); }, [this] { lnkWebMouseUp(); }, [this] { lnkWebClick(); });
}

void TLinkWindow::btnCloseClick()
{
    close();
}

void TLinkWindow::lnkWebClick()
{
    lnkWeb->SetColor(LinkRestColor());
    // Whatever becomes of it, nothing is reported and the window stays as it is.
    TMisc::Open(LinkCommand());
}

void TLinkWindow::lnkWebMouseDown()
{
    lnkWeb->SetColor(LinkHeldColor());
}

void TLinkWindow::lnkWebMouseUp()
{
    lnkWeb->SetColor(LinkRestColor());
}
