#pragma once

#include <QString>

class QWidget;

// The answers of a question with Yes, No and Cancel.
enum class TYesNoCancel { Yes, No, Cancel };

// The five message dialogs every window uses, the three-button question of a
// card about to be left with unsaved changes, and the box of an error that no
// handler caught, behind one seam so that tests can record them and script the
// answers.
class IMessageDialogs {
public:
    virtual ~IMessageDialogs() = default;
    virtual void ShowWarning(const QString &text) = 0;
    virtual void ShowInformation(const QString &text) = 0;
    // True for Yes, false for No.
    virtual bool AskConfirmation(const QString &text) = 0;
    // The same question for a Yes that destroys or replaces data: No is the
    // default button, so a hurried Enter keeps the data.
    virtual bool AskConfirmationDefaultNo(const QString &text) { return AskConfirmation(text); }
    // Yes, No and Cancel, with Yes the default button (Enter) and Escape for
    // Cancel: the question of leaving a changed card, where saving loses nothing.
    virtual TYesNoCancel AskYesNoCancel(const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
    virtual void ShowPlainMessage(const QString &text) = 0;
    // The default handling of an error no handler caught.
    virtual void ShowUnhandledError(const QString &text) = 0;
};

// The replacement a test installed, else the default the program installed at
// start-up, else dialogs that only write each text as a warning line: window-free
// code never blocks on a box nobody can see.
IMessageDialogs &Dialogs();
// Installs a replacement (not owned); nullptr restores the default.
void SetDialogs(IMessageDialogs *dialogs);
// The real message boxes, installed once by the application object (not owned).
void SetDefaultDialogs(IMessageDialogs *dialogs);

inline void ShowWarning(const QString &text)
{
    Dialogs().ShowWarning(text);
}
inline void ShowInformation(const QString &text)
{
    Dialogs().ShowInformation(text);
}
inline bool AskConfirmation(const QString &text)
{
    return Dialogs().AskConfirmation(text);
}
inline bool AskConfirmationDefaultNo(const QString &text)
{
    return Dialogs().AskConfirmationDefaultNo(text);
}
inline TYesNoCancel AskYesNoCancel(const QString &text)
{
    return Dialogs().AskYesNoCancel(text);
}
inline void ShowError(const QString &text)
{
    Dialogs().ShowError(text);
}
inline void ShowPlainMessage(const QString &text)
{
    Dialogs().ShowPlainMessage(text);
}

// Message texts keep their exact CR/LF order; on screen every break is one line break.
QString DisplayText(const QString &text);
