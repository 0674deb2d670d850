#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

// Pieces the help, information and credits windows share.

// A banner picture laid out from an icon and real words, so the wording is
// exact and a screen reader can read it: the icon square at the left, the
// words beside it, centred vertically.
QWidget *MakeBanner(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                    const QRect &geometry, const QFont &font, QColor color);

// The "Chiudi" button at the bottom right of these windows.
QPushButton *MakeCloseButton(QWidget *parent, const QRect &geometry);
