#pragma once

#include "editor/PromptVariables.h"

#include <QList>

class QWidget;

// The variables step of handing a prompt over: asks for the values of its
// placeholders in a modal dialog over owner and returns what the user chose.
// Like a message box, it is a step inside one handler, so the windows that
// hand prompts over call it directly instead of going through the coordinator.
TVariablesAnswer AskVariables(QWidget *owner, const QList<TVariable> &variables);
