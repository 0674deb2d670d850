#pragma once

#include <QString>

#include <optional>

class QWidget;

// The text to hand over for a prompt: the prompt itself when it holds no
// placeholder; otherwise what the user makes of it in the variables dialog
// (filled in, or as stored), or nothing when the user cancels.
std::optional<QString> PromptToHandOver(QWidget *owner, const QString &prompt);

// Opens a chatbot's start page. A prompt with placeholders is first put on
// the clipboard through the variables dialog; cancelling it opens nothing.
void OpenChatbot(QWidget *owner, const QString &prompt, const QString &address);
