/*
 * Carries a prompt to the clipboard and, for a chatbot, on to its start page. Both entry points
 * get their text from PromptToHandOver and take an empty optional as the user's refusal, so the
 * clipboard keeps what it held. Blank prompts are sorted out before any dialog can appear.
 */
#include "ui/shell/PromptHandOff.h"

#include "base/MessageDialogs.h"
#include "base/OpenURL.h"
#include "editor/PromptVariables.h"
#include "storage/Text.h"
#include "ui/shell/VariablesStep.h"

#include <QClipboard>
#include <QGuiApplication>

std::optional<QString> PromptToHandOver(QWidget *owner, const QString &prompt)
{
    if (!HoldsPlaceholders(prompt))
        return prompt;
    TVariableMemory &memory = RunVariableMemory();
    // One memory object serves both calls: it shapes the questions and is then handed on with the
    // answer.
    return TextForAnswer(prompt, AskVariables(owner, VariablesToAsk(prompt, memory)), memory);
}

TPromptCopy CopyPrompt(QWidget *owner, const QString &prompt)
{
    if (IsBlankLow(prompt)) {
        ShowWarning(QStringLiteral("Attenzione: il campo di testo non contiene nessun prompt da copiare in memoria."));
        return TPromptCopy::Blank;
    }
    // Looked up before the dialog, so nobody fills in variables for a copy that cannot be made.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return TPromptCopy::NotCopied;
    const std::optional<QString> text = PromptToHandOver(owner, prompt);
    if (!text)
        return TPromptCopy::NotCopied;
    clipboard->setText(*text);
    return TPromptCopy::Copied;
}

void OpenChatbot(QWidget *owner, const QString &prompt, const QString &address)
{
    // One click leaves the prompt ready to paste; an empty one has nothing to
    // copy and the page still opens, without a word either way.
    if (!IsBlankLow(prompt)) {
        const std::optional<QString> text = PromptToHandOver(owner, prompt);
        if (!text)
            return;
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(*text);
    }
    TMisc::Open(address);
}
