/*
 * Supplies the fonts and style sheets that give the windows a common look. Fonts are asked for by
 * family and pixel size, with a substitute where the family is missing. Style sheets name colours
 * as @Name, and Sheet swaps each known name for its value, so the colour constants remain the
 * single place where a shade is set.
 */
#include "ui/shell/Theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRegularExpression>

namespace {
// Sizes are in pixels, not points, so they do not change with the screen's DPI setting. The style
// hint steers Qt to a sans serif face when the family is not installed.
QFont Family(const QString &family, int pixelSize, bool bold, bool underline)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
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
    // QFontInfo describes the font actually found, not the one asked for. If that is proportional,
    // the system's fixed font takes over; it brings its own size, so the pixel size is set again.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(pixelSize);
    }
    return font;
}

QString Sheet(const QString &text)
{
    // Keys are the words after the @ and are case-sensitive. A new colour needs an entry here
    // before a sheet can name it. The table is built once, on the first call.
    static const QHash<QString, QColor> named = {
        {QStringLiteral("Navy"), kNavy},
        {QStringLiteral("Crimson"), kCrimson},
        {QStringLiteral("WorkingArea"), kWorkingArea},
        {QStringLiteral("SoftBlue"), kSoftBlue},
        {QStringLiteral("MistBlue"), kMistBlue},
        {QStringLiteral("LightSteelBlue"), kLightSteelBlue},
        {QStringLiteral("FrameBlue"), kFrameBlue},
        {QStringLiteral("ExportBlue"), kExportBlue},
        {QStringLiteral("ExportBorder"), kExportBorder},
        {QStringLiteral("Gold"), kGold},
        {QStringLiteral("Tan"), kTan},
        {QStringLiteral("SkyBlue"), kSkyBlue},
        {QStringLiteral("AliceBlue"), kAliceBlue},
        {QStringLiteral("Yellow"), kYellow},
        {QStringLiteral("MistyRose"), kMistyRose},
        {QStringLiteral("DodgerBlue"), kDodgerBlue},
        {QStringLiteral("PressedBlue"), kPressedBlue},
        {QStringLiteral("BarTop"), kBarTop},
        {QStringLiteral("BarBottom"), kBarBottom},
        {QStringLiteral("BarHoverTop"), kBarHoverTop},
        {QStringLiteral("BarHoverBottom"), kBarHoverBottom},
        {QStringLiteral("BarPressed"), kBarPressed},
        {QStringLiteral("DisabledFill"), kDisabledFill},
        {QStringLiteral("DisabledText"), kDisabledText},
        {QStringLiteral("DisabledBorder"), kDisabledBorder},
        {QStringLiteral("DisabledBlue"), kDisabledBlue},
        {QStringLiteral("DisabledInk"), kDisabledInk},
        {QStringLiteral("DisabledEdge"), kDisabledEdge},
        {QStringLiteral("DisabledPane"), kDisabledPane},
        {QStringLiteral("AddedFill"), kAddedFill},
        {QStringLiteral("AddedText"), kAddedText},
        {QStringLiteral("RemovedFill"), kRemovedFill},
        {QStringLiteral("RemovedText"), kRemovedText},
        {QStringLiteral("Grey"), kGrey},
        {QStringLiteral("White"), kWhite},
    };
    // A name runs to the first character that is not a letter: "@Navy;" gives Navy, while
    // "@NavyText" is looked up as NavyText.
    static const QRegularExpression name(QStringLiteral("@([A-Za-z]+)"));
    QString sheet;
    qsizetype from = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto colour = named.constFind(match.captured(1));
        // An unknown name stays in the text: from does not move, so the next piece copied includes
        // it. This also keeps at-words that are not colours.
        if (colour == named.constEnd())
            continue;
        // For "color: @Navy;" the match spans 7 to 12: "color: " is copied, the colour follows,
        // and from becomes 12.
        sheet += QStringView(text).mid(from, match.capturedStart() - from);
        // name() writes #rrggbb, so a colour's transparency would be lost here.
        sheet += colour->name();
        from = match.capturedEnd();
    }
    // Copies what follows the last replacement, here the ";", or the whole text when nothing was
    // replaced.
    sheet += QStringView(text).mid(from);
    return sheet;
}

} // namespace Theme
