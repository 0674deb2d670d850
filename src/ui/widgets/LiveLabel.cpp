#include "ui/widgets/LiveLabel.h"

#include <QAccessible>

TLiveLabel::TLiveLabel(QWidget *parent, const QString &objectName, const QString &description) : QLabel(parent)
{
    setObjectName(objectName);
    // No accessible name of its own: a label without one is read by its text.
    setAccessibleDescription(description);
}

void TLiveLabel::setText(const QString &text)
{
    // The hint bar is set again on every mouse move; only a change is news.
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void TLiveLabel::clear()
{
    setText(QString());
}
