#pragma once

#include <QString>

// The folder that holds the executable, ending with '/': archives, the
// password file, the manual and the export all live there.
QString ProgramFolder();
// Set once at start-up; tests point it at a temporary folder.
void SetProgramFolder(const QString &folder);
