#pragma once

// The small kit of looks the windows share: gradient rectangles, pictures used
// as buttons, labels, pictures and the field look. Every window also needs the
// window bases and the event hooks, so this header brings them along.

#include "ui/shell/Theme.h"
#include "ui/widgets/EventHooks.h"
#include "ui/widgets/WindowBases.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

// A rectangle with a vertical gradient (or a plain fill) and an optional border.
class TGradientPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGradientPanel(QWidget *parent, QColor top = Qt::white, QColor bottom = Qt::white);
    void SetColors(QColor top, QColor bottom);
    void SetBorder(QColor color, int width = 1);
    // A border that fades from one colour to another, as the highlight rectangles have.
    void SetBorderGradient(QColor from, QColor to, int width);
    void SetRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_top;
    QColor m_bottom;
    QColor m_border = Qt::transparent;
    QColor m_borderTo = Qt::transparent;
    int m_borderWidth = 0;
    qreal m_radius = 0;
};

// A picture used as a button: an SVG icon, optionally with its text drawn as
// real text, a hand cursor, and an accessible name.
class TPictureButton : public QToolButton {
    Q_OBJECT
public:
    TPictureButton(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                   const QString &accessibleName);
    void SetTextFont(const QFont &font, QColor color);
    void SetIconPixels(int size);
};

// A label with a given font and colour; every window uses plenty of them.
QLabel *MakeLabel(QWidget *parent, const QString &objectName, const QString &text, const QFont &font,
                  QColor color = Qt::black, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The same font, colour and alignment given to a label made elsewhere.
void StyleLabel(QLabel *label, const QFont &font, QColor color, Qt::Alignment alignment);

// A picture from the resources (SVG), scaled to its place.
QLabel *MakePicture(QWidget *parent, const QString &objectName, const QString &iconName, const QRect &geometry,
                    const QString &description = QString());

// The look of the editable fields: alice blue with a sky-blue border, yellow
// while the field has the focus.
void ApplyFieldLook(QWidget *edit, int pixelSize = Theme::kHeading, bool bold = true);

// A white panel with a light steel-blue rounded border, as the start and archive windows group their parts.
TGradientPanel *MakeWhitePanel(QWidget *parent, const char *name, const QRect &geometry);

// A wide bar with its words, as on the start window.
TPictureButton *MakeBarButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                              int pixelSize = Theme::kBar);

// A command button of the review and dialog windows: an icon and its text.
QPushButton *MakeCommandButton(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                               const QRect &geometry);
