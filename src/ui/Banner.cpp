/*
 * Derives the sizes of a banner's icon and words from the given rectangle and returns the new
 * widget, owned by its parent.
 */
#include "ui/Banner.h"

#include "ui/Widgets.h"

QWidget *MakeBanner(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                    const QRect &geometry, const QFont &font, QColor color)
{
    auto *banner = new QWidget(parent);
    banner->setObjectName(objectName);
    banner->setGeometry(geometry);
    // A height of 60 gives a 48-pixel icon, with the words starting at 66.
    const int side = geometry.height() - 12;
    MakePicture(banner, objectName + QStringLiteral("Icona"), iconName, QRect(6, 6, side, side));
    QLabel *words = MakeLabel(banner, objectName + QStringLiteral("Testo"), text, font, color);
    words->setGeometry(side + 18, 0, geometry.width() - side - 18, geometry.height());
    return banner;
}
