#pragma once

#include <QString>

// Where the program keeps what the user makes (archives, the password file,
// the export) and where it finds what its installation supplies (the manual,
// the password file template).
//
// A portable copy (a USB stick, a shared folder, the build's own folder) runs
// from a writable folder that holds the password file: that folder is the
// data folder and the installation at once, as it always was. Any other copy
// is installed: the user's application-data folder holds the data, created at
// the first start and given the password file from the installation's
// template, and the installed files lie in ../share/lumetra/ beside the
// executable's folder, whatever the prefix.

// The password file's fixed name, in the data folder and as the template.
inline constexpr const char *PasswordFileName = "unins000.dll";

// The folder of the installed files for an executable in executableFolder.
QString InstalledFilesFolder(const QString &executableFolder);

enum class TDataFolderKind { Portable, Installed, Failed };

struct TDataFolderChoice {
    TDataFolderKind kind = TDataFolderKind::Failed;
    QString dataFolder;         // ends with '/'; empty when Failed
    QString installationFolder; // ends with '/'; empty when Failed
    QString message;            // what the user reads when Failed, naming the folder and the cause
};

// Decides the data folder for an executable in executableFolder, with
// userDataFolder as the user's application-data folder, and makes it ready:
// creates it when missing and copies the password file template into it,
// never over a password file that is already there. When the folder cannot be
// used, the choice is Failed with a message, and nothing has been changed.
TDataFolderChoice DecideDataFolder(const QString &executableFolder, const QString &userDataFolder);

// Whether a file can be created in the folder: tried for real, since
// permission bits tell nothing about a read-only disk or a privileged user.
bool FolderIsWritable(const QString &folder);

// The start-up of this process: decides the data folder for the running
// executable and the user's QStandardPaths::AppDataLocation, and points
// ProgramFolder() and InstallationFolder() at the choice. When the folder
// cannot be used it shows the message as an error and returns false: the
// program must end.
bool PrepareDataFolder();
