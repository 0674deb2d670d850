#pragma once

#include <QList>
#include <QString>

// The windows and the printed reports name Verdana, Tahoma, Arial and Courier
// New, which few Linux machines have. Each is drawn with an installed family
// of matching metrics instead, so that every machine lays out the same.
struct TFontSubstitute {
    QString family;
    QString substitute;
};

QList<TFontSubstitute> FontSubstitutes();

// Registers the substitutes with Qt; calling it again does nothing more.
void InstallFontSubstitutes();
