/*
 * Gives three kinds of window their frame, background and way of coming up. The constructors set
 * names and sizes, the show events put dialogs and fixed windows in place, and each then calls the
 * FormShow hook for the derived class to fill in its contents. Show events the window system sends
 * by itself, as when a minimized window is restored, run no hook. Dialogs also take over Escape
 * and Enter.
 */
#include "ui/widgets/WindowBases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace {
// The background every window has: a vertical gradient over the whole client area.
void PaintWindowGradient(QWidget *window, QColor top, QColor bottom)
{
    QPainter p(window);
    QLinearGradient fill(0, 0, 0, window->height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillRect(window->rect(), fill);
}

// Each window introduces itself to the window manager and to screen readers by its caption.
void SetCaption(QWidget *window, const QString &objectName, const QString &caption)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    // The caption may carry blanks at its ends, which screen readers have no use for.
    window->setAccessibleName(caption.trimmed());
}

} // namespace

// The window has no parent, so whoever creates it must also delete it. The cell alignment keeps
// the fixed panel in the middle as the window grows, instead of stretching it.
TKeptWindow::TKeptWindow(const QString &objectName, const QString &caption, QSize panelSize, QColor top, QColor bottom)
    : QWidget(nullptr), m_top(top), m_bottom(bottom)
{
    SetCaption(this, objectName, caption);
    // The size the window takes when the user leaves the maximized state.
    resize(1016, 713);
    setMinimumSize(panelSize);
    setWindowState(Qt::WindowMaximized);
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
    // FormShow runs at each show() of a hidden window, not just the first, so a derived class must
    // be ready to fill itself again. Listeners to shown() find that work already done.
    if (!event->spontaneous()) {
        FormShow();
        emit shown();
    }
}

void TKeptWindow::paintEvent(QPaintEvent *)
{
    PaintWindowGradient(this, m_top, m_bottom);
}

// ---------------------------------------------------------------------------

TDialogWindow::TDialogWindow(QWidget *owner, const QString &objectName, const QString &caption, QSize clientSize,
                             QColor top, QColor bottom, bool centreOnOwner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_top(top), m_bottom(bottom), m_centreOnOwner(centreOnOwner)
{
    SetCaption(this, objectName, caption);
    setFixedSize(clientSize);
    setModal(true);
}

// The position is worked out once and no layout follows later changes, so the window must have its
// final size before this call. A 700 by 500 panel in an 800 by 600 window goes to (50, 50).
QWidget *MakeCentredPanel(QWidget *window, QSize size)
{
    auto *panel = new QWidget(window);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setGeometry((window->width() - size.width()) / 2, (window->height() - size.height()) / 2, size.width(),
                       size.height());
    return panel;
}

// The dialog is moved before QDialog handles the event, and FormShow comes last, so the derived
// class sees the window in its place. Without a visible owner, or when centring on it is not
// wanted, the screen's free area is used.
void TDialogWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        QRect area;
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (m_centreOnOwner && owner && owner->isVisible())
            area = owner->frameGeometry();
        else if (QScreen *screen = (owner ? owner->screen() : QApplication::primaryScreen()))
            area = screen->availableGeometry();
        // With neither owner nor screen the rectangle is still null, and the position is left
        // alone.
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDialogWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is the keyboard's closing button (QDialog's own reject() would
    // skip what the button does), and Enter must not press a default button
    // behind the user's back: Enter presses only the button that has the focus.
    if (event->key() == Qt::Key_Escape) {
        // The key counts as handled even when no button qualifies, so the dialog then stays open.
        event->accept();
        for (QAbstractButton *button : m_closingButtons) {
            // isVisibleTo asks about visibility within this dialog, so a button on a hidden panel
            // is passed over and the next one gets its turn.
            if (button->isVisibleTo(this) && button->isEnabled()) {
                button->click();
                break;
            }
        }
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The cast gives null when a field, or nothing, has the focus, and Enter then does
        // nothing.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDialogWindow::paintEvent(QPaintEvent *)
{
    PaintWindowGradient(this, m_top, m_bottom);
}

// ---------------------------------------------------------------------------

TFixedWindow::TFixedWindow(const QString &objectName, const QString &caption, QSize clientSize, QColor top,
                           QColor bottom)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_top(top), m_bottom(bottom)
{
    SetCaption(this, objectName, caption);
    setFixedSize(clientSize);
}

void TFixedWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // There is no owner to follow, so the primary screen is used at every show.
        if (QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFixedWindow::paintEvent(QPaintEvent *)
{
    PaintWindowGradient(this, m_top, m_bottom);
}
