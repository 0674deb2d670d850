#pragma once

#include <QByteArray>

class QWidget;

// Brings a window of this program forward on behalf of another start of it,
// whose desktop activation token is token (empty when it had none): shown,
// not minimized, raised and given the focus. The token is what lets the
// window system hand the focus over although the user acted elsewhere:
// Wayland reads it from the environment when the window asks to be
// activated; on X11 it becomes the window's startup identifier, the time of
// the user's action it carries goes with the activation, and the launcher
// hears that the start it waits for is complete.
void ActivateForStart(QWidget *window, const QByteArray &token);
