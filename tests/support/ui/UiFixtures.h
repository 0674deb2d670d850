#pragma once

#include "CardFixtures.h"
#include "base/MessageDialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <functional>

// Keeps every message the program shows, with its kind, and answers the
// confirmations from a script (Yes when the script has run out).
class TRecordingDialogs : public IMessageDialogs {
public:
    TRecordingDialogs() { SetDialogs(this); }
    ~TRecordingDialogs() override { SetDialogs(nullptr); }

    void ShowWarning(const QString &text) override { Record(QStringLiteral("warning"), text); }
    void ShowInformation(const QString &text) override { Record(QStringLiteral("information"), text); }
    bool AskConfirmation(const QString &text) override
    {
        Record(QStringLiteral("confirmation"), text);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    bool AskConfirmationDefaultNo(const QString &text) override
    {
        askedWithNoDefault.append(text);
        return AskConfirmation(text);
    }
    TYesNoCancel AskYesNoCancel(const QString &text) override
    {
        Record(QStringLiteral("yesnocancel"), text);
        return threeWayAnswers.isEmpty() ? TYesNoCancel::Yes : threeWayAnswers.takeFirst();
    }
    void ShowError(const QString &text) override { Record(QStringLiteral("error"), text); }
    void ShowPlainMessage(const QString &text) override { Record(QStringLiteral("plain"), text); }
    void ShowUnhandledError(const QString &text) override { Record(QStringLiteral("unhandled"), text); }

    QList<QPair<QString, QString>> shown; // (kind, text)
    QList<bool> answers;
    // The answers to the Yes/No/Cancel questions (Yes, Enter's answer, when the script has run out).
    QList<TYesNoCancel> threeWayAnswers;
    // The questions asked with No as the default button.
    QStringList askedWithNoDefault;
    // Called after each message is recorded, e.g. to check the focus at that moment.
    std::function<void()> onShow;

    QString LastKind() const { return shown.isEmpty() ? QString() : shown.last().first; }
    QString LastText() const { return shown.isEmpty() ? QString() : shown.last().second; }
    void Clear() { shown.clear(); }

private:
    void Record(const QString &kind, const QString &text)
    {
        shown.append({kind, text});
        if (onShow)
            onShow();
    }
};

// Keeps the texts handed to TMisc::Open instead of opening them.
class TOpenRecorder {
public:
    TOpenRecorder();
    ~TOpenRecorder();
    QStringList opened;
};

class TCoordinator;

// A temporary program folder, with recorders in place of the message dialogs
// and the shell: what a test of one window needs around it.
class TUiFixture {
public:
    TUiFixture();
    ~TUiFixture();
    TTestFolder folder;
    TRecordingDialogs dialogs;
    TOpenRecorder shell;
};

// The whole program: the fourteen windows under their coordinator, in a
// temporary program folder with the recorders in place.
class TAppFixture : public TUiFixture {
public:
    TAppFixture();
    ~TAppFixture();
    TCoordinator &windows;
};

// The coordinator of the live TAppFixture.
TCoordinator &Windows();

// A control of window by its object name; the test fails at once when there is
// none. Controls of a dialog that window owns are not the window's own.
template <class T> T *Find(const QObject *window, const char *name)
{
    for (T *control : window->findChildren<T *>(QLatin1String(name))) {
        const auto *widget = qobject_cast<const QWidget *>(control);
        if (!widget || !window->isWidgetType() || widget->window() == window)
            return control;
    }
    qFatal("no control %s", name);
    return nullptr;
}

// The texts of the labels below parent, in creation order, empty ones left out.
QStringList LabelTexts(const QWidget *parent);

// The object names of the dialogs that action runs; none of them is shown.
QStringList DialogsRunBy(const std::function<void()> &action);

// The variables dialog's value edits, in the order of the names.
QList<QLineEdit *> ValueEdits(const QDialog &dialog);

// Saves a picture of the widget when LUMETRA_SHOTS names a folder.
void SaveShot(QWidget *widget, const QString &name);

class TCardEditorWindow;
// Puts the editor on the card at position (its number as the label shows it)
// as a list's recall does, with a blank card's fields; an empty position
// starts a new card instead. The archive is not touched.
void PutEditorOn(TCardEditorWindow *editor, const QString &position);
