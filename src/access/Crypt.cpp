/*
 * Turns text into hexadecimal digits and back with one running 16-bit state. Both directions start
 * from the same seed and advance the state with the scrambled byte, not the plain one, so
 * Unscramble can rebuild from its input alone the key bytes Scramble used. After a change to
 * Advance, KeyByte or the Settings constants, texts already stored no longer come back as they
 * were.
 */
#include "access/Crypt.h"

#include "base/Settings.h"

#include <QVector>

#include <cstdint>

namespace {

std::uint16_t Advance(std::uint16_t state, std::uint8_t scrambled)
{
    // Wraps modulo 65536 by design.
    const unsigned next = (unsigned(state) + scrambled) * Settings::ScramblerMultiplier + Settings::ScramblerAddend;
    return static_cast<std::uint16_t>(next & 0xFFFFu);
}

std::uint8_t KeyByte(std::uint16_t state)
{
    return static_cast<std::uint8_t>(state >> 8);
}

// Takes either case, though Scramble writes upper case only; -1 tells a bad character apart from
// the digit 0.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString Scramble(const QString &plain)
{
    static const char kDigits[] = "0123456789ABCDEF";
    QString result;
    result.reserve(plain.size() * 2);
    std::uint16_t state = Settings::ScramblerSeed;
    for (const QChar c : plain) {
        // The key is one byte wide, so only the low byte goes in: U+0141 is scrambled as 0x41.
        const auto p = static_cast<std::uint8_t>(c.unicode() & 0xFF);
        const auto scrambled = static_cast<std::uint8_t>(p ^ KeyByte(state));
        result += QLatin1Char(kDigits[scrambled >> 4]);
        result += QLatin1Char(kDigits[scrambled & 0x0F]);
        state = Advance(state, scrambled);
    }
    return result;
}

QString Unscramble(const QString &scrambled)
{
    const qsizetype count = scrambled.size() / 2;
    // Every pair is read before any character is produced: a bad pair anywhere
    // fails the whole call.
    QVector<std::uint8_t> bytes(count);
    for (qsizetype k = 0; k < count; ++k) {
        const int high = HexDigit(scrambled.at(2 * k));
        const int low = HexDigit(scrambled.at(2 * k + 1));
        if (high < 0 || low < 0)
            throw EConvertError(QStringLiteral("\u00AB%1\u00BB non \u00E8 una coppia di cifre esadecimali.")
                                    .arg(scrambled.mid(2 * k, 2))
                                    .toStdString());
        // The pair "1F" gives 1 * 16 + 15 = 31.
        bytes[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    QString plain;
    plain.reserve(count);
    std::uint16_t state = Settings::ScramblerSeed;
    for (const std::uint8_t c : bytes) {
        plain += QChar(char16_t(c ^ KeyByte(state)));
        state = Advance(state, c);
    }
    return plain;
}
