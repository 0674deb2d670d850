#include "ui/shell/ErrorPolicy.h"

#include "base/MessageDialogs.h"
#include "storage/ArchiveCatalog.h"
#include "storage/InOutError.h"
#include "storage/Text.h"

#include <QFileInfo>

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

bool WarnIfArchiveGone(const std::exception &error, const QString &archivePath)
{
    const auto *failure = dynamic_cast<const EInOutError *>(&error);
    if (!failure || !ArchiveIsGone(failure->Code()))
        return false;
    ShowWarning(ArchiveGoneWarning(ArchiveDisplayName(QFileInfo(TrimLow(archivePath)).fileName())));
    return true;
}
