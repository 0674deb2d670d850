#include "ui/shell/ErrorPolicy.h"

#include "base/MessageDialogs.h"

QString ArchiveAccessFailureText()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.");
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
