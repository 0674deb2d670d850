/*
 * Installs one event filter on the edits of a window, which stops a chosen key combination from
 * being claimed by an edit before the window's shortcut can see it.
 */
#include "ui/widgets/ShortcutGuard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace {
class TShortcutGuard : public QObject {
public:
    TShortcutGuard(QObject *parent, const QKeySequence &keys) : QObject(parent), m_keys(keys) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Not accepting the override hands the keys to the shortcut.
        if (event->type() == QEvent::ShortcutOverride &&
            QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()) == m_keys)
            return true;
        return false;
    }

private:
    QKeySequence m_keys;
};

} // namespace

void KeepShortcutFromEdits(QWidget *window, const QKeySequence &keys)
{
    auto *guard = new TShortcutGuard(window, keys);
    // The search goes through all levels below window but finds just the edits that exist now, so
    // call this after the controls are made.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        edit->installEventFilter(guard);
    for (QPlainTextEdit *edit : window->findChildren<QPlainTextEdit *>())
        edit->installEventFilter(guard);
}
