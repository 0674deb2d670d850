// Writes the password file that the installation lays beside the executable:
// the initial password, normalised and scrambled with this build's constants.
// A file whose password the user has already changed (the hash form) is left
// as it is, so rebuilding never resets a chosen password.

#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "base/Settings.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PASSWORD-FILE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString initial = Scramble(NormalizePassword(QString::fromLatin1(Settings::InitialPassword)));
    QString current;
    try {
        current = ReadStoredPassword(path);
    } catch (const std::exception &) {
        // A damaged value is replaced by the initial one.
    }
    if (IsHashForm(current) || current == initial)
        return 0;
    try {
        WriteStoredValue(path, initial);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], error.what());
        return 1;
    }
    return 0;
}
