/*
 * Builds the framed panels, masked entries and buttons that password dialogs are laid out from.
 * Each function creates its widgets under the given parent, places them by fixed geometry and
 * returns a plain pointer; the parent deletes them, so the caller must not. Siblings made later
 * lie above earlier ones, so a backdrop has to be made before the controls that stand on it.
 */
#include "ui/widgets/PasswordLook.h"

TGradientPanel *MakeBackdrop(QWidget *parent, const QString &objectName, const QRect &geometry, QColor top)
{
    auto *panel = new TGradientPanel(parent, top, Qt::white);
    panel->setObjectName(objectName);
    panel->SetBorder(Qt::white);
    panel->setGeometry(geometry);
    return panel;
}

TGradientPanel *MakeLockPanel(QWidget *parent, const QString &objectName, const QRect &geometry, const QString &heading,
                              const QString &body)
{
    auto *panel = new TGradientPanel(parent, Qt::white, Theme::kMistBlue);
    panel->setObjectName(objectName);
    panel->SetBorder(Theme::kFrameBlue);
    panel->SetRadius(8);
    panel->setGeometry(geometry);
    MakePicture(panel, objectName + QStringLiteral("Padlock"), QStringLiteral("padlock"), QRect(12, 12, 60, 60),
                QStringLiteral("Lucchetto"));
    QLabel *title = MakeLabel(panel, objectName + QStringLiteral("Heading"), heading,
                              Theme::Verdana(Theme::kPanelTitle, true), Theme::kNavy);
    // The padlock ends at 72 and the heading starts 12 further on, with 12 left free at the right:
    // on a panel 300 wide it runs from 84 to 288.
    title->setGeometry(84, 18, geometry.width() - 96, 48);
    QLabel *text = MakeLabel(panel, objectName + QStringLiteral("Words"), body, Theme::Verdana(Theme::kLabel),
                             Theme::kNavy, Qt::AlignLeft | Qt::AlignVCenter);
    // The body is parsed as HTML, so a literal less-than sign or ampersand in it has to come in
    // escaped.
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setGeometry(14, 76, geometry.width() - 28, geometry.height() - 82);
    return panel;
}

QLineEdit *MakePasswordEntry(QWidget *parent, const QString &objectName, const QString &accessibleName,
                             TGradientPanel *&highlight, const QString &highlightName, const QRect &effGeometry)
{
    // Made before the edit so that it lies beneath it.
    highlight = new TGradientPanel(parent, Qt::yellow, Qt::yellow);
    highlight->setObjectName(highlightName);
    highlight->SetBorderGradient(Qt::yellow, Qt::white, 2);
    highlight->setGeometry(effGeometry);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    edit->setEchoMode(QLineEdit::Password);
    // The highlight shows 3 pixels wide on every side: a rectangle 30 high holds an edit 24 high.
    edit->setGeometry(effGeometry.adjusted(3, 3, -3, -3));
    ApplyFieldLook(edit, Theme::kLarge, true);
    AttachFocusHighlight(edit, highlight);
    return edit;
}

QPushButton *MakePasswordButton(QWidget *parent, const QString &objectName, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setGeometry(geometry);
    button->setFont(Theme::Verdana(Theme::kLabel, true));
    button->setCursor(Qt::PointingHandCursor);
    // Enter presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    // Among rules of equal weight the later one wins, so a button pressed while hovered takes
    // PressedBlue.
    button->setStyleSheet(Theme::Sheet(QStringLiteral(
        "QPushButton { color: @Navy; border: 1px solid @FrameBlue; border-radius: 5px; padding: 0px 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @White, stop:1 @SoftBlue); }"
        "QPushButton:hover { background: @MistBlue; }"
        "QPushButton:pressed { background: @PressedBlue; }"
        "QPushButton:focus { border: 2px solid @Navy; }"
        "QPushButton:disabled { color: @DisabledInk; border-color: @DisabledEdge; background: @DisabledPane; }")));
    return button;
}
