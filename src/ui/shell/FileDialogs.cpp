/*
 * Routes each request for a file name through one replaceable object, with Qt's dialogs as the
 * fallback.
 */
#include "ui/shell/FileDialogs.h"

#include <QFileDialog>

namespace {
class TQtFileDialogs final : public IFileDialogs {
public:
    QString AskOpenFileName(QWidget *owner, const QString &caption, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
    }
    QString AskSaveFileName(QWidget *owner, const QString &caption, const QString &suggestedPath,
                            const QString &filter) override
    {
        return QFileDialog::getSaveFileName(owner, caption, suggestedPath, filter);
    }
};

IFileDialogs *&Installed()
{
    // Returned by reference so that SetFileDialogs can assign through the call; null means no
    // replacement.
    static IFileDialogs *installed = nullptr;
    return installed;
}

} // namespace

IFileDialogs &FileDialogs()
{
    static TQtFileDialogs standard;
    // Looked up at each call, so a replacement must stay alive until another pointer or nullptr is
    // installed.
    return Installed() ? *Installed() : standard;
}

void SetFileDialogs(IFileDialogs *dialogs)
{
    Installed() = dialogs;
}
