#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands a document or an address to the program the desktop associates with
// it. Waits for nothing and reports nothing.
class TMisc {
public:
    static void Open(const QString &sCommand);

    // What Open passes on: one pair of surrounding double quotes dropped; a
    // text with a scheme is an address, anything else a local path.
    static QUrl TargetUrl(const QString &sCommand);

    // Tests replace the hand-over to the desktop; an empty function restores it.
    using Opener = std::function<void(const QString &sCommand)>;
    static void SetOpener(Opener opener);
};
