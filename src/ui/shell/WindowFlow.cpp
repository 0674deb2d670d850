/*
 * Switches between kept windows, showing the next one before hiding the current, and runs modal
 * dialogs through one replaceable runner that gives way to the dialog's own exec loop while none
 * is installed.
 */
#include "ui/shell/WindowFlow.h"

#include <QGuiApplication>

namespace {
DialogRunner &Runner()
{
    static DialogRunner runner;
    return runner;
}
} // namespace

void SwitchWindow(QWidget *target, QWidget *current)
{
    if (target) {
        target->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            target->raise();
            target->activateWindow();
        }
    }
    if (current && current != target)
        current->hide();
}

void SetDialogRunner(DialogRunner runner)
{
    Runner() = std::move(runner);
}

void ExecDialog(QDialog &dialog)
{
    if (Runner()) {
        Runner()(dialog);
        return;
    }
    dialog.exec();
}
