// A password file of any content, as a user's editor or a damaged disk may
// leave it: reading it either gives a stored form or a read failure, and
// checking an entry against it never hangs or crashes.
#include "access/Crypt.h"
#include "access/IniText.h"
#include "access/PasswordStore.h"
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/lumetra-fuzz-pw-%1").arg(getpid());
        QDir().mkpath(path);
        SetProgramFolder(path);
        return path;
    }();
    const QByteArray ini(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The value on its own, as the INI reader sees it.
    const QString value = IniValue(ini, QStringLiteral("Accesso"), QStringLiteral("Valore"));
    try {
        const QString plain = Unscramble(value);
        if (plain.size() != value.size() / 2 || Scramble(plain) != value.left(plain.size() * 2).toUpper())
            std::abort();
    } catch (const EConvertError &) {
    }
    // Replacing the value keeps it readable back.
    const QByteArray changed =
        WithIniValue(ini, QStringLiteral("Accesso"), QStringLiteral("Valore"), QStringLiteral("0A1B2C"));
    if (IniValue(changed, QStringLiteral("Accesso"), QStringLiteral("Valore")) != QStringLiteral("0A1B2C"))
        std::abort();

    // The whole check, from the file, as the password window makes it.
    QFile file(PasswordFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(ini);
    file.close();
    try {
        const QString stored = ReadStoredPassword(PasswordFilePath());
        // Verifying a real hash costs tens of megabytes and a good part of a
        // second: only the cheap scrambled form is checked on every input.
        if (!IsHashForm(stored))
            (void)StoredPasswordMatches(stored, QStringLiteral("LAMPADINAVERDE"));
    } catch (const std::exception &) {
    }
    return 0;
}
