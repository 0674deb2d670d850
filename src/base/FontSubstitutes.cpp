#include "base/FontSubstitutes.h"

#include <QFont>

QList<TFontSubstitute> FontSubstitutes()
{
    // Liberation Sans and Mono have Arial's and Courier New's widths letter by
    // letter; DejaVu Sans is wide-set with a large x-height, as Verdana and Tahoma are.
    return {{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
            {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
            {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
            {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}};
}

void InstallFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const TFontSubstitute &entry : FontSubstitutes())
        QFont::insertSubstitution(entry.family, entry.substitute);
}
