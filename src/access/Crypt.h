#pragma once

#include <QString>

#include <stdexcept>

// The byte-wise autokey scrambler of the password file. Each character is
// combined with the high byte of a 16-bit running state, and each scrambled
// byte advances the state, so the same letter rarely scrambles the same way
// twice. The result is upper-case hexadecimal, two digits per character, so it
// can stand as an INI value.
//
// Plain text holds characters of code 0-255; a character above that keeps only
// its low byte and does not come back unchanged.

// A scrambled text holding a pair that is not two hexadecimal digits.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString Scramble(const QString &plain);
// Throws EConvertError, producing nothing, when any digit pair is not
// hexadecimal. A last single digit of an odd-length text is ignored.
QString Unscramble(const QString &scrambled);
