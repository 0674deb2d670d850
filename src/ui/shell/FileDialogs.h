#pragma once

#include <QString>

class QWidget;

// The standard dialogs that ask for a file to read or a name to save under,
// behind one seam so that tests can answer them.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The chosen file's full path, or "" when the user gave up.
    virtual QString AskOpenFileName(QWidget *owner, const QString &caption, const QString &filter) = 0;
    virtual QString AskSaveFileName(QWidget *owner, const QString &caption, const QString &suggestedPath,
                                    const QString &filter) = 0;
};

// The replacement a test installed, else Qt's standard dialogs.
IFileDialogs &FileDialogs();
// Installs a replacement (not owned); nullptr restores the standard dialogs.
void SetFileDialogs(IFileDialogs *dialogs);
