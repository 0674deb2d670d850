#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The program's look in one place: the fonts its windows name, the pixel sizes
// they use, and their colours. Windows use these names, never a literal of
// their own, so a colour or a size is changed once for every window.
namespace Theme {

// ---------------------------------------------------------------------------
// Fonts. The families are the ones the windows were drawn with; start-up maps
// each to an installed substitute of matching metrics (base/FontSubstitutes).

QFont Verdana(int pixelSize, bool bold = false, bool underline = false);
QFont Tahoma(int pixelSize, bool bold = false, bool underline = false);
QFont Arial(int pixelSize, bool bold = false, bool underline = false);
// Courier New, or the monospaced font that stands in for it.
QFont CourierNew(int pixelSize);

// Sizes in pixels, by what they are used for.
constexpr int kSmall = 11;         // fine print: credits lines, the card sheet's notes
constexpr int kText = 12;          // edits, lists, body text, the hint bars
constexpr int kLabel = 13;         // field labels, dialog buttons, check boxes
constexpr int kLarge = 14;         // picture-button texts, list titles, links, the archive lists
constexpr int kEmphasis = 15;      // the card's position, strip texts, the editor's hint bar
constexpr int kHeading = 16;       // headings inside a window, the archive name strip
constexpr int kBar = 18;           // the command bars of the archive windows
constexpr int kBarTitle = 20;      // the title banners of the review dialogs
constexpr int kCaption = 22;       // the caption on a window's own panel
constexpr int kPanelTitle = 24;    // the access windows' titles
constexpr int kDialogCaption = 26; // the help and import windows' captions
constexpr int kBanner = 28;        // the export window's banner
constexpr int kInfoTitle = 32;     // the information window's program name
constexpr int kStartTitle = 46;    // the start window's program name
constexpr int kCreditsTitle = 52;  // the credits window's program name

// ---------------------------------------------------------------------------
// Colours.

// Texts.
inline const QColor kNavy(0x1F, 0x4E, 0x79);                  // captions, headings, button texts
inline const QColor kDarkSlateGray(0x2F, 0x4F, 0x4F);         // explanations under a caption
inline const QColor kCrimson(0xDC, 0x14, 0x3C);               // warnings and counts that call for attention
inline const QColor kDarkCyan(0x00, 0x8B, 0x8B);              // waiting texts and result counts
inline const QColor kDeepCyan(0x00, 0x6B, 0x6B);              // the quick search's category and snippet
inline const QColor kSlateText(0x2F, 0x3F, 0x4F);             // the information window's body
inline const QColor kBannerGreen(0x1D, 0x6F, 0x42);           // the export window's banner text
inline const QColor kBrown(0x35, 0x25, 0x25);                 // the credits window's background, bottom
inline const QColor kWarmText(0x4A, 0x3C, 0x3C);              // the credits' lines
inline const QColor kLinkBlue = QColor::fromRgba(0xFF00008B); // a link at rest
inline const QColor kLinkHeld = QColor::fromRgba(0xFFFFA500); // a link while pressed

// Window and panel backgrounds (the tops of their gradients to white).
inline const QColor kWindowBlue(0x42, 0x7A, 0xA8);    // the large windows and the editor
inline const QColor kSteelBlue(0x46, 0x82, 0xB4);     // start, access and card-sheet windows
inline const QColor kDialogBlue(0x6F, 0x9E, 0xC5);    // search, quick search, variables
inline const QColor kExportBlue(0x9B, 0xBD, 0xD9);    // export and import windows
inline const QColor kLightBlue(0xAD, 0xD8, 0xE6);     // the help window, the access title
inline const QColor kWorkingArea(0xC8, 0xD6, 0xE3);   // the editor's working area and prompt frame
inline const QColor kMediumBlue(0x00, 0x00, 0xCD);    // the editor's name strip and hint bar
inline const QColor kBannerBlue(0x2E, 0x6D, 0xA4);    // the review dialogs' banner, top
inline const QColor kPaleBlue(0xF4, 0xF8, 0xFC);      // panels fading from white; alternate rows
inline const QColor kMistBlue(0xEA, 0xF2, 0xFA);      // the access windows' panels, a button under the mouse
inline const QColor kIconBlue(0xE8, 0xF1, 0xFB);      // the banner's icon tile
inline const QColor kSoftBlue(0xDC, 0xE8, 0xF3);      // a selected row's second line
inline const QColor kRowRule(0xDC, 0xE4, 0xEE);       // the line between quick-search rows
inline const QColor kParchment(0xF3, 0xEF, 0xEA);     // the credits' panels
inline const QColor kParchmentEdge(0xC9, 0xBE, 0xB4); // their border and rule

// Borders.
inline const QColor kLightSteelBlue(0xB0, 0xC4, 0xDE); // panels and name strips
inline const QColor kFrameBlue(0x87, 0xA9, 0xC9);      // the editor's strips, the access panels
inline const QColor kExportBorder(0x7C, 0xA9, 0xCF);   // the export and import panels
inline const QColor kGold(0xFF, 0xD7, 0x00);           // the review dialogs' banner
inline const QColor kWheat(0xF5, 0xDE, 0xB3);          // the help window's frame
inline const QColor kSlateBlue(0x6A, 0x5A, 0xCD);      // the export window's hint bar
inline const QColor kTan(0xD2, 0xB4, 0x8C);            // the help text's frame
inline const QColor kSkyBlue(0x87, 0xCE, 0xEB);        // an edit's frame

// Edits, lists and buttons drawn by style sheets.
inline const QColor kAliceBlue(0xF0, 0xF8, 0xFF);   // an edit without the focus
inline const QColor kYellow(0xFF, 0xFF, 0x00);      // the edit that has the focus
inline const QColor kMistyRose(0xFF, 0xE4, 0xE1);   // an edit that still wants a value
inline const QColor kDodgerBlue(0x1E, 0x90, 0xFF);  // the selected archive in a list
inline const QColor kPressedBlue(0xC8, 0xD9, 0xEA); // an access button held down
inline const QColor kBarTop(0x5B, 0x95, 0xC7);      // the wide bars' gradient ...
inline const QColor kBarBottom(0x2C, 0x5F, 0x8A);
inline const QColor kBarHoverTop(0x6F, 0xA8, 0xDA); // ... under the mouse ...
inline const QColor kBarHoverBottom(0x35, 0x6F, 0x9E);
inline const QColor kBarPressed(0x25, 0x52, 0x7A);   // ... and held down
inline const QColor kDisabledFill(0x9F, 0xB6, 0xCB); // a wide bar that cannot be used
inline const QColor kDisabledText(0xEE, 0xF3, 0xF8);
inline const QColor kDisabledBorder(0x8A, 0xA2, 0xB8);
inline const QColor kDisabledBlue(0x9D, 0xB0, 0xE6); // an editor button that cannot be used
inline const QColor kDisabledInk(0x9A, 0xA8, 0xB5);  // an access button that cannot be used
inline const QColor kDisabledEdge(0xC5, 0xD0, 0xDA);
inline const QColor kDisabledPane(0xEE, 0xF2, 0xF6);
inline const QColor kAddedFill(0xC6, 0xEF, 0xCE); // words a later version added ...
inline const QColor kAddedText(0x00, 0x5A, 0x00);
inline const QColor kRemovedFill(0xFF, 0xC7, 0xCE); // ... and took away
inline const QColor kRemovedText(0x8C, 0x00, 0x05);
inline const QColor kGrey(0x55, 0x55, 0x55); // a remark beside a field's name
inline const QColor kWhite(0xFF, 0xFF, 0xFF);

// A style sheet or an HTML style with the colours above put in for their
// names: "border: 1px solid @FrameBlue" takes kFrameBlue. Style sheets name
// no colour of their own.
QString Sheet(const QString &text);

} // namespace Theme
