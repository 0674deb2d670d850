/*
 * Builds the styled pieces that windows are put together from: panels that paint a gradient, flat
 * picture buttons, labels, SVG pictures and command buttons. The panel's setters just store values
 * and call update(), so several calls in a row cost one repaint, and the drawing waits for
 * paintEvent. The Make functions create a widget under the given parent, which then owns it, and
 * give it its name, font and look. Style sheets with @ colour names go through Theme::Sheet before
 * Qt gets them.
 */
#include "ui/widgets/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QSvgRenderer>

// ---------------------------------------------------------------------------

TGradientPanel::TGradientPanel(QWidget *parent, QColor top, QColor bottom)
    : QWidget(parent), m_top(top), m_bottom(bottom)
{
}

void TGradientPanel::SetColors(QColor top, QColor bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

// A plain border is kept as a gradient with equal ends, so paintEvent needs a single way of
// drawing. Whichever of SetBorder and SetBorderGradient is called last decides colours and width.
void TGradientPanel::SetBorder(QColor color, int width)
{
    m_border = color;
    m_borderTo = color;
    m_borderWidth = width;
    update();
}

void TGradientPanel::SetBorderGradient(QColor from, QColor to, int width)
{
    m_border = from;
    m_borderTo = to;
    m_borderWidth = width;
    update();
}

void TGradientPanel::SetRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void TGradientPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Smoothing is needed for rounded corners; with radius 0 the edges stay crisp.
    p.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    // A pen is centred on the line it strokes, so half of the border would fall outside the widget
    // and be cut off. A border of 1 on a 100 by 40 panel moves the outline to 0.5..99.5 and
    // 0.5..39.5, and the stroke then covers exactly the outermost pixel.
    const qreal half = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_top);
    fill.setColorAt(1, m_bottom);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    p.fillPath(path, fill);
    // Width 0 must skip the stroke, because Qt draws a pen of width 0 as a one-pixel line.
    if (m_borderWidth > 0) {
        QLinearGradient border(0, 0, 0, height());
        border.setColorAt(0, m_border);
        border.setColorAt(1, m_borderTo);
        p.setPen(QPen(QBrush(border), m_borderWidth));
        p.drawPath(path);
    }
}

// ---------------------------------------------------------------------------

TPictureButton::TPictureButton(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                               const QString &accessibleName)
    : QToolButton(parent)
{
    setObjectName(objectName);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // The button takes the focus by Tab but not by a click, so clicking it leaves the keyboard
    // focus in the field being filled in.
    setFocusPolicy(Qt::TabFocus);
    if (!iconName.isEmpty())
        setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(iconName)));
    if (!text.isEmpty()) {
        setText(text);
        setToolButtonStyle(iconName.isEmpty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    } else {
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // An explicit name wins over the text. A button with an icon alone has no text to fall back
    // on, so its caller has to pass a name for screen readers to say anything.
    setAccessibleName(accessibleName.isEmpty() ? text : accessibleName);
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0px; }"
                                 "QToolButton:hover { background: rgba(255,255,255,60); border-radius: 4px; }"
                                 "QToolButton:pressed { background: rgba(0,0,0,30); border-radius: 4px; }"
                                 "QToolButton:focus { border: 1px dotted #335; border-radius: 4px; }"));
}

void TPictureButton::SetTextFont(const QFont &font, QColor color)
{
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    // The colour is also added as a style rule, since the button is drawn through a style sheet.
    // It is appended to keep the border and hover rules, and of several such rules the last one
    // applies. color.name() gives #rrggbb, so transparency is dropped.
    setStyleSheet(styleSheet() + QStringLiteral("QToolButton { color: %1; }").arg(color.name()));
}

void TPictureButton::SetIconPixels(int size)
{
    setIconSize(QSize(size, size));
}

// ---------------------------------------------------------------------------

QLabel *MakeLabel(QWidget *parent, const QString &objectName, const QString &text, const QFont &font, QColor color,
                  Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    StyleLabel(label, font, color, alignment);
    return label;
}

void StyleLabel(QLabel *label, const QFont &font, QColor color, Qt::Alignment alignment)
{
    label->setFont(font);
    label->setAlignment(alignment);
    // Changing a copy of the label's own palette leaves its other colour roles as they were.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

namespace {
// Draws the SVG afresh at each paint in the label's current size, so it stays sharp when scaled.
// The label's own text and pixmap are not drawn, as QLabel's painting is not called.
class SvgPicture : public QLabel {
public:
    // Here iconName is the complete resource path, already built by MakePicture.
    SvgPicture(QWidget *parent, const QString &iconName) : QLabel(parent), m_renderer(iconName) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF size = m_renderer.defaultSize();
        // The largest size that keeps the proportions is centred in the label: a 100 by 50 picture
        // in a 60 by 60 label becomes 60 by 30 and starts at y = 15.
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
        m_renderer.render(&p, target);
    }

private:
    QSvgRenderer m_renderer;
};
} // namespace

QLabel *MakePicture(QWidget *parent, const QString &objectName, const QString &iconName, const QRect &geometry,
                    const QString &description)
{
    auto *picture = new SvgPicture(parent, QStringLiteral(":/icons/%1.svg").arg(iconName));
    picture->setObjectName(objectName);
    picture->setGeometry(geometry);
    if (!description.isEmpty())
        picture->setAccessibleName(description);
    return picture;
}

void ApplyFieldLook(QWidget *edit, int pixelSize, bool bold)
{
    edit->setFont(Theme::Verdana(pixelSize, bold));
    // The rules are tied to the widget's own class name, so child widgets of other kinds do not
    // take on the field's border. The single arg() call fills both places marked %1.
    const QString kind = QString::fromLatin1(edit->metaObject()->className());
    edit->setStyleSheet(
        Theme::Sheet(QStringLiteral("%1 { background-color: @AliceBlue; border: 1px solid @SkyBlue; color: black;"
                                    " padding: 1px 3px; }"
                                    "%1:focus { background-color: @Yellow; }"))
            .arg(kind));
}

TGradientPanel *MakeWhitePanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *shape = new TGradientPanel(parent, Qt::white, Qt::white);
    shape->setObjectName(QLatin1String(name));
    shape->SetBorder(Theme::kLightSteelBlue);
    shape->SetRadius(6);
    shape->setGeometry(geometry);
    return shape;
}

TPictureButton *MakeBarButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                              int pixelSize)
{
    auto *bar = new TPictureButton(parent, QLatin1String(name), QString(), text, text);
    bar->setGeometry(geometry);
    bar->SetTextFont(Theme::Verdana(pixelSize, true), Qt::white);
    // setStyleSheet replaces the whole sheet, including the colour rule SetTextFont has just
    // added, which is why white is given again here. The font and palette from SetTextFont stay.
    bar->setStyleSheet(Theme::Sheet(
        QStringLiteral("QToolButton { color: white; border: 1px solid @Navy; border-radius: 8px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @BarTop, stop:1 @BarBottom); }"
                       "QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @BarHoverTop, "
                       "stop:1 @BarHoverBottom); }"
                       "QToolButton:pressed { background: @BarPressed; }"
                       "QToolButton:focus { border: 2px solid @Gold; }")));
    return bar;
}

QPushButton *MakeCommandButton(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                               const QRect &geometry)
{
    auto *button = new QPushButton(QIcon(QStringLiteral(":/icons/%1.svg").arg(iconName)), text, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    button->setIconSize(QSize(22, 22));
    button->setFont(Theme::Verdana(Theme::kLarge, true));
    button->setCursor(Qt::PointingHandCursor);
    // Inside a dialog Qt makes push buttons auto-default, and Enter could then press one that has
    // not got the focus.
    button->setAutoDefault(false);
    button->setAccessibleName(text);
    button->setStyleSheet(Theme::Sheet(QStringLiteral(
        "QPushButton { color: @Navy; border: 1px solid @FrameBlue; border-radius: 5px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @White, stop:1 @SoftBlue); padding: 0px 8px; }"
        "QPushButton:hover { background: @MistBlue; }"
        "QPushButton:pressed { background: @WorkingArea; }"
        "QPushButton:focus { border: 2px solid @Navy; }")));
    return button;
}
