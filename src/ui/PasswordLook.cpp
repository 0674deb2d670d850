/*
 * Makes the panels, the entry and the buttons of the password screens, so that they share one set
 * of colours and fonts. Each function creates its widget under the parent it is given, names it,
 * places it in that parent's coordinates and returns it; connecting signals and setting the tab
 * order are left to the caller.
 */
#include "ui/PasswordLook.h"

namespace {
const QColor kInk(0x1F, 0x4E, 0x79);
} // namespace

TGradientPanel *MakeBackdrop(QWidget *parent, const QString &objectName, const QRect &geometry, QColor top)
{
    auto *panel = new TGradientPanel(parent, top, Qt::white);
    panel->setObjectName(objectName);
    panel->SetBorder(Qt::white);
    panel->setGeometry(geometry);
    return panel;
}

// The inner parts are placed from the panel's own size. In a panel 328 by 160 the title runs from
// x 84 for 232 pixels, ending 12 short of the right edge, and the body is 300 by 78 from y 76,
// ending 6 above the bottom. The fixed offsets need a panel well over 96 wide and 82 high.
TGradientPanel *MakeLockPanel(QWidget *parent, const QString &objectName, const QRect &geometry, const QString &heading,
                              const QString &body)
{
    auto *panel = new TGradientPanel(parent, Qt::white, QColor(0xEA, 0xF2, 0xFA));
    panel->setObjectName(objectName);
    panel->SetBorder(QColor(0x87, 0xA9, 0xC9));
    panel->SetRadius(8);
    panel->setGeometry(geometry);
    MakePicture(panel, objectName + QStringLiteral("Lucchetto"), QStringLiteral("padlock"), QRect(12, 12, 60, 60),
                QStringLiteral("Lucchetto"));
    QLabel *title = MakeLabel(panel, objectName + QStringLiteral("Titolo"), heading,
                              MakeFont(QStringLiteral("Verdana"), 24, true), kInk);
    title->setGeometry(84, 18, geometry.width() - 96, 48);
    QLabel *text = MakeLabel(panel, objectName + QStringLiteral("Testo"), body, MakeFont(QStringLiteral("Verdana"), 13),
                             kInk, Qt::AlignLeft | Qt::AlignVCenter);
    // The body is read as markup, so a caller must escape any < or & meant as plain text.
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setGeometry(14, 76, geometry.width() - 28, geometry.height() - 82);
    return panel;
}

QLineEdit *MakePasswordEntry(QWidget *parent, const QString &objectName, const QString &accessibleName,
                             TGradientPanel *&highlight, const QString &highlightName, const QRect &effGeometry)
{
    // Made before the edit on purpose: of two siblings the later one is painted on top, so the
    // edit covers the middle of the panel. In the other order the panel would hide it.
    highlight = new TGradientPanel(parent, Qt::yellow, Qt::yellow);
    highlight->setObjectName(highlightName);
    highlight->SetBorderGradient(Qt::yellow, Qt::white, 2);
    highlight->setGeometry(effGeometry);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    edit->setEchoMode(QLineEdit::Password);
    // Three pixels less on each side leave the panel visible as a frame: an area of (10, 50, 254,
    // 30) gives an edit of (13, 53, 248, 24).
    edit->setGeometry(effGeometry.adjusted(3, 3, -3, -3));
    ApplyFieldLook(edit, 14, true);
    AttachFocusHighlight(edit, highlight);
    return edit;
}

QPushButton *MakePasswordButton(QWidget *parent, const QString &objectName, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setGeometry(geometry);
    button->setFont(MakeFont(QStringLiteral("Verdana"), 13, true));
    button->setCursor(Qt::PointingHandCursor);
    // Enter presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    // Where several states hold at once, the later rule wins: pressed stands after hover because a
    // button under the mouse is both. The focus rule changes only the border, so a focused button
    // keeps the background of its other states.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #1F4E79; border: 1px solid #87A9C9; border-radius: 5px; padding: 0px 8px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #DCE8F3); }"
                       "QPushButton:hover { background: #EAF2FA; }"
                       "QPushButton:pressed { background: #C8D9EA; }"
                       "QPushButton:focus { border: 2px solid #1F4E79; }"
                       "QPushButton:disabled { color: #9AA8B5; border-color: #C5D0DA; background: #EEF2F6; }"));
    return button;
}
