#pragma once

// What happens to a failure that reaches a window: the text of the common ones,
// and the handling of an error no handler caught.

#include <QString>
#include <QtGlobal>

#include <exception>
#include <utility>

// The message of every failed access to the open archive.
QString ArchiveAccessFailureText();
// The message of a save that failed with the system's errorCode: the common
// one, unless another writer held the archive or it was deleted or replaced
// meanwhile, where that one would send the user after permissions in vain.
QString SaveFailureText(int errorCode);

// Shows, once for this failure, that the archive at archivePath is gone
// (deleted or moved, perhaps by another computer) when error says so, and
// whether it did; any other failure is left to the caller.
bool WarnIfArchiveGone(const std::exception &error, const QString &archivePath);

// The default handling of an error that no handler caught: its text in a
// message box, and the program goes on.
void HandleUnhandledError(const std::exception &error);
void HandleUnhandledError();

// Runs a handler; whatever it throws gets the default handling.
template <class Body> void Guarded(Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &error) {
        HandleUnhandledError(error);
    } catch (...) {
        HandleUnhandledError();
    }
}

// Runs a handler whose failures end the action without a message to the user;
// the error still goes to the warning log, so a person running the program from
// a terminal sees what happened.
template <class Body> void Silently(Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &error) {
        qWarning("Lumetra: %s", error.what());
    } catch (...) {
        qWarning("Lumetra: an action ended on an unknown error");
    }
}
