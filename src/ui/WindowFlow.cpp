/*
 * Switches between kept windows, runs modal dialogs through a replaceable runner and reports
 * unhandled errors in a message.
 */
#include "ui/WindowFlow.h"

#include "base/MessageDialogs.h"

#include <QGuiApplication>

namespace {
// Empty until SetDialogRunner fills it; while empty, ExecDialog enters the real modal loop. Being
// a local static, it is ready at the first call.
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
    // When both are the same window, hiding it would undo the show above.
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

void HandleUnhandledError(const std::exception &error)
{
    QString text = QString::fromUtf8(error.what());
    if (text.isEmpty())
        text = QStringLiteral("Si \u00E8 verificato un errore imprevisto.");
    Dialogs().ShowUnhandledError(text);
}

void HandleUnhandledError()
{
    Dialogs().ShowUnhandledError(QStringLiteral("Si \u00E8 verificato un errore imprevisto."));
}
