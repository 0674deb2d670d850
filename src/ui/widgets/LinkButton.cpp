/*
 * Draws a text link as a button and lets a picture act as part of it. TLinkButton tells of presses
 * and releases through mouseDown and mouseUp and leaves the click itself to QAbstractButton. It
 * never changes its own colour on a press: whoever listens to the signals calls SetColor.
 * LinkPictureFilter gives a picture the same sequence of down, up and click through callbacks.
 */
#include "ui/widgets/LinkButton.h"

#include "ui/widgets/Widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

QColor LinkRestColor()
{
    return Theme::kLinkBlue;
}

QColor LinkHeldColor()
{
    return Theme::kLinkHeld;
}

TLinkButton::TLinkButton(QWidget *parent, const QString &objectName, const QString &text)
    : QAbstractButton(parent), m_color(LinkRestColor())
{
    setObjectName(objectName);
    setText(text);
    setAccessibleName(text);
    setFont(Theme::Tahoma(Theme::kLarge, false, true));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
}

void TLinkButton::SetColor(QColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize TLinkButton::sizeHint() const
{
    // The 6 pixels cover the margin of 2 that paintEvent leaves on each side, and 2 to spare. Text
    // 100 wide and 16 high gives 106 by 20.
    return QSize(fontMetrics().horizontalAdvance(text()) + 6, fontMetrics().height() + 4);
}

void TLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color);
    const QRect area = rect().adjusted(2, 0, -2, 0);
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Keeps the frame near the words when the link is wider than they are: at a width of 300
        // with text of 100, the frame is 106 wide instead of 296.
        option.rect = area.intersected(QRect(area.topLeft(), sizeHint()));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void TLinkButton::mousePressEvent(QMouseEvent *event)
{
    // Sent before the base class runs, and for every button, as the base class ignores all but the
    // left.
    emit mouseDown();
    QAbstractButton::mousePressEvent(event);
}

void TLinkButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class emits clicked, so mouseUp always arrives before it and the click handler has
    // the last word on the colour.
    emit mouseUp();
    QAbstractButton::mouseReleaseEvent(event);
}

namespace {
class LinkPictureFilter : public QObject {
public:
    // The filter is a child of the picture, so m_picture is valid as long as the filter lives.
    // Whatever the callbacks capture must last as long as the picture.
    LinkPictureFilter(QWidget *picture, std::function<void()> down, std::function<void()> up,
                      std::function<void()> click)
        : QObject(picture), m_picture(picture), m_down(std::move(down)), m_up(std::move(up)), m_click(std::move(click))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_down();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Runs wherever the button is let go, so the held colour can be undone even after a
            // drag off the picture. On a picture of 64 by 64, a left release at (70, 20) calls up
            // but not click.
            m_up();
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && m_picture->rect().contains(mouse->position().toPoint()))
                m_click();
        }
        // The events are only observed; the picture still receives them.
        return false;
    }

private:
    QWidget *m_picture;
    std::function<void()> m_down;
    std::function<void()> m_up;
    std::function<void()> m_click;
};

} // namespace

void AttachLinkPicture(QWidget *picture, std::function<void()> down, std::function<void()> up,
                       std::function<void()> click)
{
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(new LinkPictureFilter(picture, std::move(down), std::move(up), std::move(click)));
}
