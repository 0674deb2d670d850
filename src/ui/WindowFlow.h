#pragma once

#include <QDialog>
#include <QWidget>
#include <QtGlobal>

#include <exception>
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

// The default handling of an error that no handler caught: its text in a
// message box, and the program goes on.
void HandleUnhandledError(const std::exception &error);
void HandleUnhandledError();

// Runs a handler; whatever it throws gets the default handling.
template <class Body> void Guarded(Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &error) {
        HandleUnhandledError(error);
    } catch (...) {
        HandleUnhandledError();
    }
}

// Runs a handler whose failures end the action without a message to the user;
// the error still goes to the warning log, so a person running the program from
// a terminal sees what happened.
template <class Body> void Silently(Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &error) {
        qWarning("Lumetra: %s", error.what());
    } catch (...) {
        qWarning("Lumetra: an action ended on an unknown error");
    }
}
