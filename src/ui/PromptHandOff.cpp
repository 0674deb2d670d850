/*
 * Turns a prompt into the text to pass on, asking for its variables where needed; one memory
 * object serves both the questions and the building of the answer.
 */
#include "ui/PromptHandOff.h"

#include "base/OpenURL.h"
#include "editor/PromptVariables.h"
#include "ui/VariablesStep.h"

#include <QClipboard>
#include <QGuiApplication>

std::optional<QString> PromptToHandOver(QWidget *owner, const QString &prompt)
{
    if (!HoldsPlaceholders(prompt))
        return prompt;
    TVariableMemory &memory = RunVariableMemory();
    return TextForAnswer(prompt, AskVariables(owner, VariablesToAsk(prompt, memory)), memory);
}

void OpenChatbot(QWidget *owner, const QString &prompt, const QString &address)
{
    // Without placeholders the clipboard is left alone. Otherwise it is filled before the page
    // opens.
    if (HoldsPlaceholders(prompt)) {
        const std::optional<QString> text = PromptToHandOver(owner, prompt);
        if (!text)
            return;
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(*text);
    }
    TMisc::Open(address);
}
