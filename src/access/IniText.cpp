#include "access/IniText.h"

#include "storage/Text.h"

#include <QList>

namespace {

struct Line {
    qsizetype begin; // first byte of the content
    qsizetype end;   // one past the content, before any CR LF
    qsizetype next;  // first byte of the following line
};

QList<Line> SplitLines(const QByteArray &ini)
{
    QList<Line> lines;
    qsizetype begin = 0;
    // A UTF-8 byte order mark is not part of the first line's content.
    if (ini.startsWith("\xEF\xBB\xBF"))
        begin = 3;
    while (begin < ini.size()) {
        qsizetype newline = ini.indexOf('\n', begin);
        const qsizetype next = newline < 0 ? ini.size() : newline + 1;
        qsizetype end = newline < 0 ? ini.size() : newline;
        if (end > begin && ini.at(end - 1) == '\r')
            --end;
        lines.append({begin, end, next});
        begin = next;
    }
    return lines;
}

QByteArray Blankless(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && (bytes.at(begin) == ' ' || bytes.at(begin) == '\t'))
        ++begin;
    while (end > begin && (bytes.at(end - 1) == ' ' || bytes.at(end - 1) == '\t'))
        --end;
    return bytes.mid(begin, end - begin);
}

bool SameName(const QByteArray &name, const QString &wanted)
{
    return AsciiUpper(FromCp1252(name)) == AsciiUpper(wanted);
}

// The section a header line opens, or a null array for any other line.
QByteArray SectionName(const QByteArray &content)
{
    const QByteArray line = Blankless(content);
    if (!line.startsWith('['))
        return QByteArray();
    const qsizetype close = line.indexOf(']');
    if (close < 0)
        return QByteArray();
    const QByteArray name = Blankless(line.mid(1, close - 1));
    return name.isNull() ? QByteArray("") : name;
}

struct Found {
    int header = -1;   // line of the section header
    int key = -1;      // line of the key inside it
    int lastLine = -1; // last non-blank line of the section
};

Found Find(const QByteArray &ini, const QList<Line> &lines, const QString &section, const QString &key)
{
    Found found;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray content = ini.mid(lines[i].begin, lines[i].end - lines[i].begin);
        const QByteArray name = SectionName(content);
        if (!name.isNull()) {
            if (found.header >= 0)
                break;
            if (SameName(name, section))
                found.header = found.lastLine = i;
            continue;
        }
        if (found.header < 0)
            continue;
        const QByteArray line = Blankless(content);
        if (line.isEmpty())
            continue;
        found.lastLine = i;
        if (line.startsWith(';'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (found.key < 0 && equals >= 0 && SameName(Blankless(line.left(equals)), key))
            found.key = i;
    }
    return found;
}

QByteArray Entry(const QString &key, const QString &value)
{
    return ToCp1252(key) + '=' + ToCp1252(value);
}

} // namespace

QString IniValue(const QByteArray &ini, const QString &section, const QString &key)
{
    const QList<Line> lines = SplitLines(ini);
    const Found found = Find(ini, lines, section, key);
    if (found.key < 0)
        return QString();
    const Line &line = lines[found.key];
    const QByteArray content = ini.mid(line.begin, line.end - line.begin);
    return FromCp1252(Blankless(content.mid(content.indexOf('=') + 1)));
}

QByteArray WithIniValue(const QByteArray &ini, const QString &section, const QString &key, const QString &value)
{
    const QList<Line> lines = SplitLines(ini);
    const Found found = Find(ini, lines, section, key);
    QByteArray result = ini;
    if (found.key >= 0) {
        const Line &line = lines[found.key];
        result.replace(line.begin, line.end - line.begin, Entry(key, value));
        return result;
    }
    QByteArray insertion = Entry(key, value) + "\r\n";
    qsizetype at = ini.size();
    if (found.header >= 0) {
        const Line &last = lines[found.lastLine];
        at = last.next;
    } else {
        insertion = '[' + ToCp1252(section) + "]\r\n" + insertion;
    }
    // The line before the insertion may be the last one and lack its break.
    if (at > 0 && ini.at(at - 1) != '\n')
        insertion.prepend("\r\n");
    result.insert(at, insertion);
    return result;
}
