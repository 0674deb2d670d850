#pragma once

// Small behaviours attached to a control from outside, through an event filter
// it owns, so that a window can wire them in one line.

#include <QAbstractItemView>
#include <QWidget>

#include <functional>

// Shows highlight while watched has the focus and hides it otherwise.
void AttachFocusHighlight(QWidget *watched, QWidget *highlight);

// Calls action when Enter or Return is pressed in edit; the key goes no further.
void OnEnterKey(QWidget *edit, std::function<void()> action);

// Qt makes the first row of a list current, unselected, when the list gets the
// focus; an arrow key then moves nowhere and nothing gets selected. With this,
// an arrow, Home or End key on a list with no selection selects the current row.
void SelectCurrentOnNavigationKey(QAbstractItemView *view);

// Calls action whenever the mouse moves over (or enters) widget.
void OnMouseMove(QWidget *widget, std::function<void()> action);

// Calls action on mouse press / release on widget (any button).
void OnMousePress(QWidget *widget, std::function<void()> action);
void OnMouseRelease(QWidget *widget, std::function<void()> action);
void OnClick(QWidget *widget, std::function<void()> action);
