#include "access/PasswordStore.h"

#include "access/Crypt.h"
#include "access/IniText.h"
#include "base/ProgramFolder.h"
#include "storage/Text.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <sodium.h>

namespace {

const QString kSection = QStringLiteral("Accesso");
const QString kKey = QStringLiteral("Valore");
const QString kHashPrefix = QStringLiteral("$argon2id$");

// Moderate costs: a check runs inside a click and must not freeze the window.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void RequireSodium()
{
    static const int initialised = sodium_init();
    if (initialised < 0)
        throw EPasswordFileError("libsodium could not be initialised");
}

// The password as the hash sees it.
QByteArray HashInput(const QString &normalized)
{
    return normalized.toUtf8();
}

// A missing file reads as an empty one; an unreadable one throws.
QByteArray ReadWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        throw EPasswordFileError(file.errorString().toStdString());
    return file.readAll();
}

} // namespace

namespace {

// A hand-edited or damaged file must not make a check take minutes or
// gigabytes: the hash's own cost settings are bounded before it is used.
constexpr unsigned long kMaxMemoryKiB = 256 * 1024;
constexpr unsigned long kMaxPasses = 8;

bool HashCostIsBounded(const QString &stored)
{
    static const QRegularExpression cost(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,3})\\$"));
    const QRegularExpressionMatch match = cost.match(stored);
    if (!match.hasMatch())
        return false;
    const unsigned long memory = match.captured(1).toULong();
    const unsigned long passes = match.captured(2).toULong();
    const unsigned long lanes = match.captured(3).toULong();
    return memory >= 8 && memory <= kMaxMemoryKiB && passes >= 1 && passes <= kMaxPasses && lanes == 1;
}

} // namespace

bool IsHashForm(const QString &stored)
{
    return stored.startsWith(kHashPrefix);
}

QString PasswordFilePath()
{
    return ProgramFolder() + QStringLiteral("unins000.dll");
}

QString NormalizePassword(const QString &password)
{
    return TrimLow(AsciiUpper(password));
}

bool IsStorablePassword(const QString &password)
{
    for (const QChar c : password) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QString ReadStoredPassword(const QString &path)
{
    QByteArray ini;
    // An unreadable file counts as a missing one, as the INI functions treat it.
    try {
        ini = ReadWholeFile(path);
    } catch (const EPasswordFileError &) {
        return QString();
    }
    const QString stored = TrimLow(IniValue(ini, kSection, kKey));
    if (IsHashForm(stored)) {
        RequireSodium();
        const QByteArray hash = stored.toLatin1();
        // -1 means the text does not decode as an Argon2id hash.
        if (stored.size() >= crypto_pwhash_STRBYTES || !HashCostIsBounded(stored) ||
            crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) < 0)
            throw EPasswordFileError("the stored password hash is damaged");
        return stored;
    }
    try {
        Unscramble(stored);
    } catch (const EConvertError &error) {
        throw EPasswordFileError(error.what());
    }
    return stored;
}

bool StoredPasswordMatches(const QString &stored, const QString &normalizedEntry)
{
    if (stored.isEmpty())
        return false;
    if (IsHashForm(stored)) {
        RequireSodium();
        if (!HashCostIsBounded(stored))
            return false;
        const QByteArray hash = stored.toLatin1();
        const QByteArray input = HashInput(normalizedEntry);
        return crypto_pwhash_str_verify(hash.constData(), input.constData(),
                                        static_cast<unsigned long long>(input.size())) == 0;
    }
    const QString plain = TrimLow(Unscramble(stored));
    return !plain.isEmpty() && plain == normalizedEntry;
}

QString HashPassword(const QString &password)
{
    RequireSodium();
    const QByteArray input = HashInput(NormalizePassword(password));
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, input.constData(), static_cast<unsigned long long>(input.size()), kOpsLimit,
                              kMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EPasswordFileError("the password could not be hashed (out of memory)");
    return QString::fromLatin1(hash);
}

void WriteStoredValue(const QString &path, const QString &storedForm)
{
    // Other sections and keys of the file are kept, so it must be readable.
    const QByteArray ini = WithIniValue(ReadWholeFile(path), kSection, kKey, storedForm);
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only when commit flushes it is
    // not noticed by commit, which would then replace the file with an empty one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(ini) != ini.size() || !file.commit())
        throw EPasswordFileError(file.errorString().toStdString());
}

QString WriteStoredPassword(const QString &path, const QString &newPassword)
{
    const QString stored = HashPassword(newPassword);
    WriteStoredValue(path, stored);
    return stored;
}

TAccessCheckResult CheckAccessPassword(const QString &entry)
{
    try {
        const QString stored = ReadStoredPassword(PasswordFilePath());
        const bool match = StoredPasswordMatches(stored, NormalizePassword(entry));
        return {match ? TAccessCheck::Accepted : TAccessCheck::Refused, stored};
    } catch (const std::exception &) {
        return {TAccessCheck::ReadFailure, QString()};
    }
}

TPasswordChangeResult ChangeAccessPassword(const QString &oldPassword, const QString &newPassword,
                                           const QString &confirmation)
{
    const QString path = PasswordFilePath();
    try {
        const QString stored = ReadStoredPassword(path);
        if (!StoredPasswordMatches(stored, NormalizePassword(oldPassword)))
            return {TPasswordChange::OldPasswordRefused, QString()};
        // Confirmation is exact: only the blanks around the texts may differ.
        if (TrimLow(newPassword) != TrimLow(confirmation))
            return {TPasswordChange::NotConfirmed, QString()};
        if (!IsStorablePassword(newPassword))
            return {TPasswordChange::NotStorable, QString()};
        return {TPasswordChange::Changed, WriteStoredPassword(path, newPassword)};
    } catch (const std::exception &) {
        return {TPasswordChange::ChangeFailure, QString()};
    }
}
