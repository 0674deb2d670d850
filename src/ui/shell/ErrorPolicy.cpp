/*
 * Turns failures into the Italian message the user reads. The two text functions only build a
 * string and leave showing it to the caller, while the handlers and WarnIfArchiveGone open the
 * message themselves. Nothing is remembered between calls, so a failure passed in twice is shown
 * twice.
 */
#include "ui/shell/ErrorPolicy.h"

#include "base/MessageDialogs.h"
#include "storage/ArchiveCatalog.h"
#include "storage/InOutError.h"
#include "storage/Text.h"

#include <QFileInfo>

#include <cerrno>

QString ArchiveAccessFailureText()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.");
}

QString SaveFailureText(int errorCode)
{
    // A code without a case of its own, 0 included, gets the access message: EACCES, for example,
    // ends in the advice about write permissions.
    switch (errorCode) {
    case EBUSY:
        return QStringLiteral(
            "Attenzione: un altro programma o un altro computer sta scrivendo nell'archivio e la scheda "
            "non \u00E8 stata salvata.\n\r\n\rRiprovare a salvare tra qualche istante.");
    case ESTALE:
        return QStringLiteral(
            "Attenzione: l'archivio \u00E8 stato eliminato o sostituito da un altro programma o da un "
            "altro computer mentre si salvava e la scheda non \u00E8 stata salvata.\n\r\n\r"
            "Riaprire l'archivio e salvare di nuovo la scheda.");
    default:
        return ArchiveAccessFailureText();
    }
}

void HandleUnhandledError(const std::exception &error)
{
    QString text = QString::fromUtf8(error.what());
    // An exception may carry an empty what(), which would leave the box without any explanation.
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
    // Casting a pointer gives null for another exception type instead of throwing, so such an
    // error comes back as false and the caller still has to report it.
    const auto *failure = dynamic_cast<const EInOutError *>(&error);
    if (!failure || !ArchiveIsGone(failure->Code()))
        return false;
    ShowWarning(ArchiveGoneWarning(ArchiveDisplayName(QFileInfo(TrimLow(archivePath)).fileName())));
    return true;
}
