#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

// A banner picture laid out from an icon and real words, so the wording is
// exact and a screen reader can read it: the icon square at the left, the
// words beside it, centred vertically.
QWidget *MakeBanner(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                    const QRect &geometry, const QFont &font, QColor color);
