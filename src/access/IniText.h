#pragma once

#include <QByteArray>
#include <QString>

// One value of an INI text, read or replaced in place. Section and key names
// match without regard to ASCII case, blanks around names and values are not
// part of them, and a line starting with ';' is a comment. Every line that is
// not the value being replaced keeps its bytes, so other sections and keys of
// the file survive a change. Text is Windows-1252, as INI files are.

// The value, or the empty text when the section or the key is missing.
QString IniValue(const QByteArray &ini, const QString &section, const QString &key);

// The text with the value set: the first line of the key in the first such
// section is replaced; a missing key is added at the end of its section, a
// missing section at the end of the text. New lines end with CR LF.
QByteArray WithIniValue(const QByteArray &ini, const QString &section, const QString &key, const QString &value);
