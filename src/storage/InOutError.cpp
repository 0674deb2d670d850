/*
 * Maps errno values to the Italian messages shown for them and throws both together as
 * EInOutError. Codes that mean the same to a user share one text, and a few carry a meaning of the
 * archive's own rather than the system's.
 */
#include "storage/InOutError.h"

#include <cerrno>

QString SystemErrorText(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
        return QStringLiteral("Impossibile trovare il file specificato.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Accesso negato.");
    case EROFS:
        return QStringLiteral("Il supporto \u00E8 protetto da scrittura.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Spazio su disco insufficiente.");
    case EFBIG:
        return QStringLiteral("Il file ha raggiunto la dimensione massima consentita.");
    case EISDIR:
        return QStringLiteral("Esiste gi\u00E0 una cartella con questo nome.");
    case ENAMETOOLONG:
        return QStringLiteral("Il nome del file o il percorso \u00E8 troppo lungo.");
    case ENOTDIR:
        return QStringLiteral("Il percorso specificato non \u00E8 valido.");
    case EEXIST:
        return QStringLiteral("Impossibile creare un file, se il file esiste gi\u00E0.");
    case EINVAL:
        return QStringLiteral("La sintassi del nome del file, della directory o del volume non \u00E8 corretta.");
    // TArchiveLockFile raises EBUSY itself when its wait runs out, so this text also covers a lock
    // held on another computer.
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Impossibile accedere al file. Il file \u00E8 utilizzato da un altro processo.");
    case ESTALE:
        return QStringLiteral(
            "Il file \u00E8 stato eliminato o sostituito da un altro programma o da un altro computer.");
    case EIO:
        return QStringLiteral("Errore del dispositivo di I/O.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Troppi file aperti.");
    case ESPIPE:
    case EBADF:
        return QStringLiteral("Errore di accesso al file.");
    // Worded for a full archive, not for the system's general overflow of a value.
    case EOVERFLOW:
        return QStringLiteral("L'archivio ha raggiunto il numero massimo di schede.");
    // Zero is no system error; here it stands for a read past the end of the file.
    case 0:
        return QStringLiteral("Lettura oltre la fine del file.");
    // Other codes get the C library's text, in the language of the process locale.
    default:
        return QString::fromLocal8Bit(std::strerror(errorCode));
    }
}

// Does not return. toStdString makes the message UTF-8, so accented letters survive only if it is
// read back as UTF-8.
void RaiseInOutError(int errorCode)
{
    throw EInOutError(errorCode, SystemErrorText(errorCode).toStdString());
}
