/*
 * Keeps two unowned pointers in function-local statics and looks at both afresh on every call of
 * Dialogs(), so an installed object takes effect with the next message. It must outlive its
 * installation, since only null is tested before use.
 */
#include "base/MessageDialogs.h"

#include <QDebug>

namespace {

class TWarningLineDialogs final : public IMessageDialogs {
public:
    void ShowWarning(const QString &text) override { Write(text); }
    void ShowInformation(const QString &text) override { Write(text); }
    bool AskConfirmation(const QString &text) override
    {
        // False is the answer No. AskConfirmationDefaultNo ends here too, through the base class.
        Write(text);
        return false;
    }
    TYesNoCancel AskYesNoCancel(const QString &text) override
    {
        // Nobody can answer: nothing moves.
        Write(text);
        return TYesNoCancel::Cancel;
    }
    void ShowError(const QString &text) override { Write(text); }
    void ShowPlainMessage(const QString &text) override { Write(text); }
    void ShowUnhandledError(const QString &text) override { Write(text); }

private:
    static void Write(const QString &text) { qWarning().noquote() << DisplayText(text); }
};

IMessageDialogs *&Installed()
{
    static IMessageDialogs *installed = nullptr;
    return installed;
}

IMessageDialogs *&Default()
{
    static IMessageDialogs *fallback = nullptr;
    return fallback;
}

} // namespace

IMessageDialogs &Dialogs()
{
    // Static, so the reference handed out stays valid after the return.
    static TWarningLineDialogs lines;
    if (Installed())
        return *Installed();
    return Default() ? *Default() : lines;
}

void SetDialogs(IMessageDialogs *dialogs)
{
    Installed() = dialogs;
}

void SetDefaultDialogs(IMessageDialogs *dialogs)
{
    Default() = dialogs;
}

QString DisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    // A lone CR comes last: replaced first, it would turn each CR LF into two line breaks.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
