#pragma once

#include "ui/shell/WindowFlow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QtTest>

#include <functional>

// Double-clicks a row of a list as a mouse does: press, release, and the
// second press arriving as the double-click.
void DoubleClickRow(QAbstractItemView *list, int row);
// The same at a point of the list's viewport, on a row or off the rows.
void DoubleClickAt(QAbstractItemView *list, const QPoint &at);

// Presses an editor button that opens the dialog Window and runs body while
// the dialog is "modal": shown, active, owned by owner.
template <class Window>
void RunFromButton(QAbstractButton *button, QWidget *owner, const std::function<void(Window &)> &body)
{
    bool ran = false;
    SetDialogRunner([&](QDialog &dialog) {
        auto *window = qobject_cast<Window *>(&dialog);
        QVERIFY(window);
        QCOMPARE(dialog.parentWidget(), owner);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ran = true;
        body(*window);
    });
    button->click();
    QVERIFY(ran);
}
