/*
 * Builds two pieces for dialog windows: a banner made of an icon and a label, and a close button.
 * Both are created as children of the given parent, which deletes them with itself.
 */
#include "ui/DialogParts.h"

#include "ui/Widgets.h"

#include <QFontMetrics>

QWidget *MakeBanner(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                    const QRect &geometry, const QFont &font, QColor color)
{
    auto *banner = new QWidget(parent);
    banner->setObjectName(objectName);
    banner->setGeometry(geometry);
    // Leaves 6 pixels above and below the icon: a banner 60 high gets a 48 pixel square, and its
    // words start at 66.
    const int side = geometry.height() - 12;
    MakePicture(banner, objectName + QStringLiteral("Icona"), iconName, QRect(6, 6, side, side));
    // The words stay whole where the font that stands in for the requested one runs wider.
    const int room = geometry.width() - side - 18;
    QFont fitted = font;
    // Stops at 10 pixels even if the text is still too wide. A font sized in points reports a
    // pixel size of -1, so it is not shrunk.
    while (QFontMetrics(fitted).horizontalAdvance(text) > room && fitted.pixelSize() > 10)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    QLabel *words = MakeLabel(banner, objectName + QStringLiteral("Testo"), text, fitted, color);
    words->setGeometry(side + 18, 0, room, geometry.height());
    return banner;
}

QPushButton *MakeCloseButton(QWidget *parent, const QRect &geometry)
{
    auto *button = new QPushButton(QStringLiteral("Chiudi"), parent);
    button->setObjectName(QStringLiteral("btnChiudi"));
    button->setAccessibleName(button->text());
    button->setFont(MakeFont(QStringLiteral("Verdana"), 12));
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(geometry);
    return button;
}
