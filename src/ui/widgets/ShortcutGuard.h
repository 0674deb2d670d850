#pragma once

#include <QKeySequence>

class QWidget;

// Lets the window's shortcut keys through the edits below window: an edit
// otherwise keeps some keys for itself (Ctrl+K deletes to the end of the
// line on this platform), and the window's shortcut would never fire there.
void KeepShortcutFromEdits(QWidget *window, const QKeySequence &keys);
