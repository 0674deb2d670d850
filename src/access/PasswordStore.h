#pragma once

#include <QString>

#include <stdexcept>

// The access password and its file. The file "unins000.dll" in the program
// folder is a plain INI text; section "Accesso", key "Valore" holds the stored
// form of the password in one of two forms:
//   - scrambled (Crypt): what the installation supplies, holding the public
//     initial password;
//   - an Argon2id hash ("$argon2id$..."): what every password change writes,
//     since the scrambler's key is in every copy of the program and a chosen
//     password must not be recoverable from the file.
// The file is read afresh at every check; nothing of it is kept between clicks.

class EPasswordFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString PasswordFilePath();

// Upper-cases the ASCII letters only, then trims codes 32 and below.
QString NormalizePassword(const QString &password);

// Whether the scrambled form could hold the password: every code in 0-255.
bool IsStorablePassword(const QString &password);

// Whether a stored form is the hash written by a password change.
bool IsHashForm(const QString &stored);

// The stored form as the file holds it, trimmed: empty when the file, the
// section or the key is missing. Throws EPasswordFileError when the value is
// neither valid scrambled text nor a valid hash.
QString ReadStoredPassword(const QString &path);

// Whether an entry, already normalised, is the password of a stored form read
// by ReadStoredPassword. An empty stored form matches nothing: without the
// installation's file nobody gets in.
bool StoredPasswordMatches(const QString &stored, const QString &normalizedEntry);

// The hash form of NormalizePassword(password), freshly salted.
QString HashPassword(const QString &password);

// Replaces the value of "Valore" with storedForm, keeping every other line of
// the file; the old file stays whole when writing fails (EPasswordFileError).
void WriteStoredValue(const QString &path, const QString &storedForm);

// Stores the hash of the normalised password; returns the stored form written.
QString WriteStoredPassword(const QString &path, const QString &newPassword);

enum class TAccessCheck { Accepted, Refused, ReadFailure };

struct TAccessCheckResult {
    TAccessCheck outcome;
    QString stored; // the stored form read, empty after a read failure
};

TAccessCheckResult CheckAccessPassword(const QString &entry);

enum class TPasswordChange { OldPasswordRefused, NotConfirmed, NotStorable, Changed, ChangeFailure };

struct TPasswordChangeResult {
    TPasswordChange outcome;
    QString stored; // the new stored form after a change, else empty
};

TPasswordChangeResult ChangeAccessPassword(const QString &oldPassword, const QString &newPassword,
                                           const QString &confirmation);
