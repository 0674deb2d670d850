/*
 * Turns a command text into a URL for the desktop, unless a replacement function is installed,
 * which receives the raw text instead.
 */
#include "base/OpenURL.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {
TMisc::Opener &CurrentOpener()
{
    static TMisc::Opener opener;
    return opener;
}
} // namespace

QUrl TMisc::TargetUrl(const QString &sCommand)
{
    QString text = sCommand;
    // A single quote character both starts and ends with itself, hence the size test.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    // A scheme has at least two letters, so a drive letter is never one.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // "mailto:a" matches; "C:/a.pdf" does not, because the + demands a second character before the
    // colon.
    if (scheme.match(text).hasMatch())
        return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromLocalFile(text);
}

void TMisc::Open(const QString &sCommand)
{
    if (CurrentOpener()) {
        CurrentOpener()(sCommand);
        return;
    }
    const QUrl url = TargetUrl(sCommand);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void TMisc::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}
