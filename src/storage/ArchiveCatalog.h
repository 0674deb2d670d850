#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The archives of a folder: which files count as archives, how they are
// ordered and named, and how a new one is made.

// The extension every archive file carries.
inline constexpr int kArchiveExtensionLength = 4; // ".gpt"

// The order of the archive list: code unit by code unit after folding the
// ASCII letters, a name that is a prefix of the other first. Names equal under
// that rule (possible on a case-sensitive file system) keep a fixed order by
// their exact code units, so the list never changes from one showing to the next.
bool ArchiveNameLess(const QString &a, const QString &b);
void SortArchiveNames(QStringList &names);

// True for a name that ends in ".gpt", letters compared without regard to case.
bool HasArchiveExtension(const QString &fileName);

// The archive file names (without folder) of the plain files that lie directly
// in folder, sorted by ArchiveNameLess. Folders are never listed. A folder that
// cannot be read raises EInOutError.
QStringList ListArchives(const QString &folder);

// Whether the process's current working directory still exists.
bool WorkingDirectoryExists();

// The full path of a listed archive: folder (ending with the separator)
// followed by the name, trimmed.
QString ArchivePath(const QString &folder, const QString &name);
// A listed name without its last four characters (the extension, in any case).
QString ArchiveDisplayName(const QString &name);

// An archive as one window hands it to another: its full path, trimmed, and the
// name the user knows it by.
struct TOpenArchive {
    QString path;
    QString name;
};

// The thirteen characters the name field never takes.
bool IsRejectedNameChar(QChar c);
// Rejected characters, path separators and control characters: what a new
// archive's name may not hold, however the text got into the field.
bool IsForbiddenInArchiveName(QChar c);
// The text without any rejected character, as the name field keeps it.
QString WithoutRejectedChars(const QString &text);

struct TArchiveCreation {
    enum Outcome {
        EmptyName,   // nothing left after trimming
        RefusedName, // holds a character that may not be in a name
        AlreadyUsed, // a file of that name is there already (never touched)
        Created      // an empty archive file now lies at path
    };
    Outcome outcome = EmptyName;
    QString path; // the full path, for AlreadyUsed and Created
};

// Trims the text of the name field and creates folder + name + ".gpt" empty,
// never over an existing file. A failure of the file system (a folder of that
// name, a folder without write permission, a path longer than an archive path
// may be) raises EInOutError with the system's text.
TArchiveCreation CreateArchiveFile(const QString &folder, const QString &fieldText);

// Deletes the archive file at path. Returns 0, or the system's error number
// when the file could not be deleted (already gone, a folder, no permission).
int DeleteArchiveFile(const QString &path);

// Whether an archive action failed because the file is no longer there:
// deleted or moved, perhaps by another computer sharing the folder. Such an
// archive is never made again by reading or saving it.
bool ArchiveIsGone(int errorCode);
// The warning every reader shows, once, when its archive is gone; archiveName
// is the name the user knows it by.
QString ArchiveGoneWarning(const QString &archiveName);
