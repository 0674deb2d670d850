#pragma once

#include "base/MessageDialogs.h"

#include <memory>

class QMessageBox;
class QWidget;

// Every kind of message box the program shows.
enum class TMessageKind {
    Warning,
    Information,
    Confirmation,
    ConfirmationDefaultNo,
    YesNoCancel,
    Error,
    Plain,
    Unhandled
};

// Makes the real message boxes the default of Dialogs() and starts noting
// which window the user last worked in.
void InstallQtMessageDialogs();

// The box of one message, with its title, the program's own icon, its
// buttons and default button, over parent; not shown yet.
std::unique_ptr<QMessageBox> BuildMessageBox(TMessageKind kind, const QString &text, QWidget *parent);

// The window a message belongs over: the modal dialog in front, else the
// window whose mouse or key event is being handled, else the active window,
// else a visible window. Null only when no window is visible.
QWidget *MessageParent();
