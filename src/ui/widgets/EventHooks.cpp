/*
 * Adds behaviour to existing widgets without subclassing them. Each function wraps its reaction in
 * a FunctionFilter and installs it through Filter. The filter sees an event before the widget
 * does: returning false lets the widget handle it as usual, returning true ends it there. Pointers
 * and callbacks are kept until the widget dies, so what they refer to must live as long.
 */
#include "ui/widgets/EventHooks.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
class FunctionFilter : public QObject {
public:
    using Test = std::function<bool(QObject *, QEvent *)>;
    FunctionFilter(QObject *parent, Test test) : QObject(parent), m_test(std::move(test)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_test(watched, event); }

private:
    Test m_test;
};

// The widget is the filter's parent and deletes it. Qt asks the filter installed last first, so
// the order of calls matters when two hooks on one widget react to the same key.
void Filter(QWidget *widget, FunctionFilter::Test test)
{
    widget->installEventFilter(new FunctionFilter(widget, std::move(test)));
}

} // namespace

void AttachFocusHighlight(QWidget *watched, QWidget *highlight)
{
    // Hidden from the start: the highlight appears at the next FocusIn, so attach it before
    // watched gets the focus.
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
            // Key_Enter is the one on the keypad. With Ctrl or Alt held the key passes on to the
            // edit; with Shift it still runs action.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                action();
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
        // An empty list has no valid current index, and a list with a selection already moves as
        // it should; both are left to the view.
        if (view->selectionModel()->hasSelection() || !view->currentIndex().isValid())
            return false;
        view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::ClearAndSelect);
        // The key is used up by selecting. With row 0 current but unselected, the first Down
        // selects row 0 and the second moves to row 1.
        return true;
    });
}

void OnMouseMove(QWidget *widget, std::function<void()> action)
{
    // Without tracking, moves arrive only while a button is held. One movement can come both as
    // MouseMove and as HoverMove, so action must bear being called repeatedly.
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

void OnClick(QWidget *widget, std::function<void()> action)
{
    Filter(widget, [widget, action = std::move(action)](QObject *, QEvent *event) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The release goes to the widget that took the press, even when the pointer has left
            // it. On a widget of 100 by 30, a release at (99, 29) counts and one at (120, 10) does
            // not.
            if (widget->rect().contains(mouse->position().toPoint()))
                action();
        }
        return false;
    });
}
