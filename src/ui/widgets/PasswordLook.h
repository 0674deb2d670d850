#pragma once

// What the password window and the change-password window share: the picture
// panel with its padlock and wording, the masked entries with their yellow
// highlight rectangles, and the buttons.

#include "ui/widgets/Widgets.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

// The panel that stands for a window's picture: a padlock, a heading and
// wording below, all real text. Body lines may carry <b> markup.
TGradientPanel *MakeLockPanel(QWidget *parent, const QString &objectName, const QRect &geometry, const QString &heading,
                              const QString &body);

// A masked entry inside its highlight rectangle (30 pixels high at
// effGeometry), which shows while the entry has the focus. Enter does not
// move the focus by itself.
QLineEdit *MakePasswordEntry(QWidget *parent, const QString &objectName, const QString &accessibleName,
                             TGradientPanel *&highlight, const QString &highlightName, const QRect &effGeometry);

QPushButton *MakePasswordButton(QWidget *parent, const QString &objectName, const QString &text, const QRect &geometry);

// The steel-blue-to-white rectangle, white bordered, behind a window's controls.
TGradientPanel *MakeBackdrop(QWidget *parent, const QString &objectName, const QRect &geometry, QColor top);

// Runs body under the wait cursor: hashing a password takes a noticeable moment.
template <class Body> auto WithBusyCursor(Body &&body)
{
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return std::forward<Body>(body)();
}
