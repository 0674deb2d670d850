#pragma once

#include "base/MessageDialogs.h"

// Makes the real message boxes the default of Dialogs().
void InstallQtMessageDialogs();
