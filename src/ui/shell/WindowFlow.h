#pragma once

#include <QDialog>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <utility>

// Shows the kept window target, then hides current.
void SwitchWindow(QWidget *target, QWidget *current);

// How a modal dialog is run. Tests install a runner that drives the dialog
// while it is "modal" instead of entering a real modal loop.
using DialogRunner = std::function<void(QDialog &)>;
void SetDialogRunner(DialogRunner runner);
void ExecDialog(QDialog &dialog);

// A fresh instance owned by owner, set up by setup (context labels), shown
// modally and destroyed when it closes.
template <class Window, class Setup> void RunDialog(QWidget *owner, Setup &&setup)
{
    Window window(owner);
    std::forward<Setup>(setup)(window);
    ExecDialog(window);
}

template <class Window> void RunDialog(QWidget *owner)
{
    RunDialog<Window>(owner, [](Window &) {});
}
