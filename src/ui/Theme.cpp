/*
 * Builds the fonts of the interface, sized in pixels like the fixed window layouts, so that text
 * does not grow with the screen's point scaling.
 */
#include "ui/Theme.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {
QFont Family(const QString &family, int pixelSize, bool bold, bool underline)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    // Guides the choice of a substitute when the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

namespace Theme {

QFont Verdana(int pixelSize, bool bold, bool underline)
{
    return Family(QStringLiteral("Verdana"), pixelSize, bold, underline);
}

QFont Tahoma(int pixelSize, bool bold, bool underline)
{
    return Family(QStringLiteral("Tahoma"), pixelSize, bold, underline);
}

QFont Arial(int pixelSize, bool bold, bool underline)
{
    return Family(QStringLiteral("Arial"), pixelSize, bold, underline);
}

QFont CourierNew(int pixelSize)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    // QFontInfo describes the font really matched, not the one asked for. If that is not fixed
    // pitch, the system's own fixed font replaces it and needs the pixel size set again.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(pixelSize);
    }
    return font;
}

} // namespace Theme
