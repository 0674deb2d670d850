#pragma once

#include <QString>

#include <optional>

class QWidget;

// The text to hand over for a prompt: the prompt itself when it holds no
// placeholder; otherwise what the user makes of it in the variables dialog
// (filled in, or as stored), or nothing when the user cancels.
std::optional<QString> PromptToHandOver(QWidget *owner, const QString &prompt);

enum class TPromptCopy { Copied, Blank, NotCopied };

// Puts the prompt on the clipboard, through the variables dialog when it holds
// placeholders. A blank prompt is refused with the warning the editor's copy
// button gives; NotCopied when there is no clipboard or the user cancels.
TPromptCopy CopyPrompt(QWidget *owner, const QString &prompt);

// Puts the prompt on the clipboard, through the variables dialog when it holds
// placeholders, then opens a chatbot's start page; cancelling the dialog opens
// nothing. A blank prompt is not copied and the page opens all the same.
void OpenChatbot(QWidget *owner, const QString &prompt, const QString &address);
