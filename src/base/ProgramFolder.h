#pragma once

#include <QString>

// The data folder, ending with '/': archives, the password file and the
// export live there (DataFolder.h decides it at start-up). A portable copy's
// data folder is the executable's own folder, which is what the name recalls.
QString ProgramFolder();
// Set once at start-up; tests point it at a temporary folder.
void SetProgramFolder(const QString &folder);

// The folder of the files the installation supplies (the manual Guida.pdf,
// the password file template), ending with '/'. Unset, it is the program
// folder, as in a portable copy where everything lies beside the executable.
QString InstallationFolder();
// Set once at start-up; an empty text unsets it.
void SetInstallationFolder(const QString &folder);
