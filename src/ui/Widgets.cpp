/*
 * Supplies the building blocks the windows share: fonts, gradient panels, picture buttons, labels,
 * field styling, event hooks and three window bases. The hooks go through Filter, which installs a
 * FunctionFilter on the widget; the function's result decides whether the event still reaches that
 * widget. The window bases paint their own gradient and call the virtual FormShow when the program
 * shows them, not when the window system does. Widgets made by the helper functions belong to the
 * parent passed in, which deletes them.
 */
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QSvgRenderer>

QFont MakeFont(const QString &family, int pixelSize, bool bold, bool underline)
{
    QFont font(family);
    // Sizes are in pixels, not points, so text keeps its proportion to the fixed pixel geometry of
    // the windows.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    // The hint guides Qt's choice of a substitute when the family is not installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont MonospaceFont(int pixelSize)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    // QFontInfo describes the font really found, while QFont only repeats the request. If the
    // match is not fixed-pitch, the system's own fixed font is taken; it comes with its own size,
    // so the pixel size is set again.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(pixelSize);
    }
    return font;
}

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

// Gives both ends of the border gradient the same colour, so paintEvent needs no separate case for
// a plain border.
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
    p.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    // A pen is centred on its path, so the rectangle is pulled in by half the border to keep the
    // whole stroke inside the widget. For a 100 x 50 panel with a border of 1, the path runs from
    // (0.5, 0.5) and measures 99 x 49.
    const qreal half = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_top);
    fill.setColorAt(1, m_bottom);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    p.fillPath(path, fill);
    // The test is needed because Qt draws a pen of width 0 as a one-pixel line, not as nothing.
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
    // The button can be reached with Tab, but a mouse click does not take the focus away from the
    // field being edited.
    setFocusPolicy(Qt::TabFocus);
    if (!iconName.isEmpty())
        setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(iconName)));
    if (!text.isEmpty()) {
        setText(text);
        setToolButtonStyle(iconName.isEmpty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    } else {
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // A button with only an icon has no text to fall back on, so its caller should pass an
    // accessible name.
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
    // Added to the existing sheet, not put in its place, so the hover, pressed and focus rules
    // from the constructor stay. The colour is needed here as well as in the palette because style
    // sheet rules take precedence.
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
    label->setFont(font);
    label->setAlignment(alignment);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

namespace {
// Draws the SVG again at the widget's current size on each paint, so it stays sharp where a scaled
// bitmap would blur. The renderer is a member, so the file is loaded once, in the constructor.
class SvgPicture : public QLabel {
public:
    SvgPicture(QWidget *parent, const QString &iconName) : QLabel(parent), m_renderer(iconName) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF size = m_renderer.defaultSize();
        // Fits the picture inside the label without distortion, then centres it. A 24 x 48 drawing
        // in a 32 x 32 label becomes 16 x 32, placed at x = 8, y = 0.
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

// Replaces the widget's font and its whole style sheet. Rules added by a caller are lost, so extra
// rules must be appended after this call, as TfrmVariabili::ShowValueState does.
void ApplyFieldLook(QWidget *edit, int pixelSize, bool bold)
{
    edit->setFont(MakeFont(QStringLiteral("Verdana"), pixelSize, bold));
    // The class name becomes the selector, which lets one template serve different kinds of field
    // and carry a :focus rule. A QLineEdit gives "QLineEdit { ... }".
    const QString kind = QString::fromLatin1(edit->metaObject()->className());
    edit->setStyleSheet(QStringLiteral("%1 { background-color: #F0F8FF; border: 1px solid #87CEEB; color: black;"
                                       " padding: 1px 3px; }"
                                       "%1:focus { background-color: #FFFF00; }")
                            .arg(kind));
}

namespace {

// Lets a plain function act as an event filter. Returning true from it stops the event; returning
// false lets it go on to the widget.
class FunctionFilter : public QObject {
public:
    using Test = std::function<bool(QObject *, QEvent *)>;
    FunctionFilter(QObject *parent, Test test) : QObject(parent), m_test(std::move(test)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_test(watched, event); }

private:
    Test m_test;
};

void Filter(QWidget *widget, FunctionFilter::Test test)
{
    // The widget is also the filter's parent, so both go together and no hook needs removing.
    // Several hooks can sit on one widget; Qt runs the one installed last first.
    widget->installEventFilter(new FunctionFilter(widget, std::move(test)));
}

} // namespace

// The highlight starts hidden and reacts only to later focus events, so attach it before watched
// gets the focus. The pointer is held as it is: highlight must live as long as watched can gain or
// lose the focus.
void AttachFocusHighlight(QWidget *watched, QWidget *highlight)
{
    highlight->hide();
    Filter(watched, [highlight](QObject *, QEvent *event) {
        if (event->type() == QEvent::FocusIn)
            highlight->show();
        else if (event->type() == QEvent::FocusOut)
            highlight->hide();
        return false;
    });
}

void OnEnterKey(QWidget *edit, std::function<void()> action)
{
    Filter(edit, [action = std::move(action)](QObject *, QEvent *event) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Return is the main key and Enter the one on the keypad. With Ctrl or Alt held the
            // key is left alone and follows its normal path.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                action();
                // Swallowing the key keeps it from the edit and from TDialogWindow::keyPressEvent.
                // Whatever action captures must live as long as the edit.
                return true;
            }
        }
        return false;
    });
}

void SelectCurrentOnNavigationKey(QAbstractItemView *view)
{
    Filter(view, [view](QObject *, QEvent *event) {
        // A view has no selection model until it is given a model.
        if (event->type() != QEvent::KeyPress || !view->selectionModel())
            return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            break;
        default:
            return false;
        }
        // With a selection the view's own navigation works, and without a current row there is
        // nothing to select; both cases are left to the view.
        if (view->selectionModel()->hasSelection() || !view->currentIndex().isValid())
            return false;
        // The key is used up by the selection and the current row does not move. With row 0
        // current but unselected, the first Down selects row 0 and the second moves to row 1.
        view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::ClearAndSelect);
        return true;
    });
}

void OnMouseMove(QWidget *widget, std::function<void()> action)
{
    // Without tracking, Qt sends move events only while a mouse button is held. Hover events are
    // turned on as well, so one movement may call action more than once; action must bear repeats.
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover, true);
    Filter(widget, [action = std::move(action)](QObject *, QEvent *event) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter || event->type() == QEvent::HoverMove)
            action();
        return false;
    });
}

void OnMousePress(QWidget *widget, std::function<void()> action)
{
    Filter(widget, [action = std::move(action)](QObject *, QEvent *event) {
        if (event->type() == QEvent::MouseButtonPress)
            action();
        return false;
    });
}

void OnMouseRelease(QWidget *widget, std::function<void()> action)
{
    Filter(widget, [action = std::move(action)](QObject *, QEvent *event) {
        if (event->type() == QEvent::MouseButtonRelease)
            action();
        return false;
    });
}

// Unlike OnMouseRelease, this ignores a release outside the widget. Qt sends the release to the
// widget that got the press, even if the pointer has left it, so dragging away before letting go
// cancels the click. Any mouse button counts.
void OnClick(QWidget *widget, std::function<void()> action)
{
    Filter(widget, [widget, action = std::move(action)](QObject *, QEvent *event) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (widget->rect().contains(mouse->position().toPoint()))
                action();
        }
        return false;
    });
}

// ---------------------------------------------------------------------------

TKeptWindow::TKeptWindow(const QString &objectName, const QString &caption, QSize panelSize, QColor top, QColor bottom)
    : QWidget(nullptr), m_top(top), m_bottom(bottom)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAccessibleName(caption.trimmed());
    // The size the window has when it is not maximized; the minimum below keeps the fixed panel
    // from being cut off.
    resize(1016, 713);
    setMinimumSize(panelSize);
    setWindowState(Qt::WindowMaximized);
    setWindowIcon(QIcon(QStringLiteral(":/icons/lumetra.svg")));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panContainer"));
    m_panel->setFixedSize(panelSize);
    grid->addWidget(m_panel, 0, 0, Qt::AlignCenter);
}

void TKeptWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Skipping them keeps FormShow from running again over what the user is doing.
    // FormShow finishes before shown() is emitted.
    if (!event->spontaneous()) {
        FormShow();
        emit shown();
    }
}

void TKeptWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_top);
    fill.setColorAt(1, m_bottom);
    p.fillRect(rect(), fill);
}

// ---------------------------------------------------------------------------

TDialogWindow::TDialogWindow(QWidget *owner, const QString &objectName, const QString &caption, QSize clientSize,
                             QColor top, QColor bottom, bool centreOnOwner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_top(top), m_bottom(bottom), m_centreOnOwner(centreOnOwner)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAccessibleName(caption.trimmed());
    setFixedSize(clientSize);
    setModal(true);
}

// Computes the place once, from the window's size at the time of the call, so the window must
// already have its size. For a 600 x 430 window and a 576 x 406 panel the corner is (12, 12). A
// later resize does not centre it again.
QWidget *MakeCentredPanel(QWidget *window, QSize size)
{
    auto *panel = new QWidget(window);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setGeometry((window->width() - size.width()) / 2, (window->height() - size.height()) / 2, size.width(),
                       size.height());
    return panel;
}

void TDialogWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        QRect area;
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        // A visible owner gives the area to centre on. Otherwise the owner's screen is used, or
        // the primary screen when there is no owner.
        if (m_centreOnOwner && owner && owner->isVisible())
            area = owner->frameGeometry();
        else if (QScreen *screen = (owner ? owner->screen() : QApplication::primaryScreen()))
            area = screen->availableGeometry();
        // Uses the size at show time, so a dialog resized after construction is still centred. An
        // owner of 1000 x 700 at (100, 50) has its centre at (599, 399); a 600 x 430 dialog then
        // goes to (299, 184). With no screen the area stays invalid and nothing moves.
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDialogWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape must not close a window that has its own close button, and Enter
    // must not press a default button behind the user's back: Enter presses
    // only the button that has the focus.
    if (event->key() == Qt::Key_Escape) {
        // Returning here bypasses QDialog::keyPressEvent, which would reject the dialog on Escape.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Focus on something other than a button, or on nothing, gives null here, and the key is
        // dropped without effect.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDialogWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_top);
    fill.setColorAt(1, m_bottom);
    p.fillRect(rect(), fill);
}

// ---------------------------------------------------------------------------

TFixedWindow::TFixedWindow(const QString &objectName, const QString &caption, QSize clientSize, QColor top,
                           QColor bottom)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_top(top), m_bottom(bottom)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAccessibleName(caption.trimmed());
    setWindowIcon(QIcon(QStringLiteral(":/icons/lumetra.svg")));
    setFixedSize(clientSize);
}

void TFixedWindow::showEvent(QShowEvent *event)
{
    // Centred on the primary screen, since this window has no owner to follow. The move comes
    // before FormShow, which can therefore rely on the final position.
    if (!event->spontaneous()) {
        if (QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFixedWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_top);
    fill.setColorAt(1, m_bottom);
    p.fillRect(rect(), fill);
}
