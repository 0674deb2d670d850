/*
 * Decides when an archive is copied, journalled, set aside or restored, and turns failures into
 * the Italian text to show, an empty text meaning there is nothing to say. The file work is left
 * to TakeCopy, RestoreFromHistory, SetAsideHistory and VersionJournal, which receive the time from
 * Now(). One record for the whole process remembers which archives and journals were already
 * handled: a copy before a change is skipped once its archive is in it, a restore adds the archive
 * and a delete takes it out. Exceptions from the copy, restore and set-aside calls become EIO, so
 * callers see one kind of failure.
 */
#include "backup/Backups.h"

#include "backup/DeletedArchives.h"
#include "base/Formatting.h"
#include "base/ProgramFolder.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <utility>

namespace {

// Kept in memory only, so after a restart the first change to each archive asks for a copy again.
// The first set holds Key() results, the second full journal paths.
struct TBackupRun {
    QSet<QString> copied;    // archives copied (or found copied) in this run
    QSet<QString> compacted; // journals whose retention was checked in this run
    // Separate from journalWarned, so that a failed copy does not silence the first journal
    // failure, nor the reverse.
    bool warned = false;
    bool journalWarned = false;
    std::function<QDateTime()> clock;
};

TBackupRun &Run()
{
    // Built on the first call, so its use does not depend on the order in which static objects are
    // initialised.
    static TBackupRun run;
    return run;
}

QDateTime Now()
{
    // An empty function tests false, which is the state SetBackupClock(nullptr) leaves.
    return Run().clock ? Run().clock() : QDateTime::currentDateTime();
}

// One key per archive file however its path was written.
QString Key(const QString &archivePath)
{
    const QFileInfo info(archivePath);
    // Resolves links and dots, but gives an empty text for a file that does not exist; the
    // absolute path then stands in. The key of one archive can therefore differ before and after
    // its deletion when its path goes through a link.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString DataFolderFor(const QString &archivePath)
{
    const QString folder = ProgramFolder();
    // Without a program folder the archive's own folder is used: "/home/x/a.gpt" gives "/home/x/".
    // The final slash matters, since names are appended to the folder directly.
    return folder.isEmpty() ? QFileInfo(archivePath).absolutePath() + QLatin1Char('/') : folder;
}

QString NameOf(const QString &archivePath)
{
    return ArchiveDisplayName(QFileInfo(archivePath).fileName());
}

QString Cause(int errorCode)
{
    // EINVAL is worded here as an unusable archive name; a caller for which it means something
    // else must catch it before calling.
    QString reason = errorCode == EINVAL ? QStringLiteral("nome dell'archivio non valido per una copia")
                                         : SystemErrorText(errorCode);
    // The reason is placed in brackets inside a sentence, where a final full stop would be out of
    // place.
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

TCopyOutcome Copy(const QString &archivePath)
{
    try {
        return TakeCopy(archivePath, DataFolderFor(archivePath), Now());
    } catch (...) {
        // A new outcome already has the kind Failed, so only the error needs setting.
        TCopyOutcome failed;
        failed.error = EIO;
        return failed;
    }
}

// Common end of both restore calls. The returned text reports a restore that did not happen;
// historyWarning reports one that did but left some history behind, so a caller needs both to tell
// the whole result.
QString RestoreAt(const TBackupCopy &copy, const QString &target, const QString &archiveName, QString *historyWarning)
{
    const QString dataFolder = ProgramFolder();
    TRestoreOutcome outcome;
    // Cleared before anything can fail, so a text left from an earlier call is never taken for a
    // new warning.
    if (historyWarning)
        historyWarning->clear();
    try {
        outcome = RestoreFromHistory(copy.path, target, dataFolder, Now());
    } catch (...) {
        // The kind is still Failed from its default, so an exception ends in the last message
        // below.
        outcome.error = EIO;
    }
    switch (outcome.kind) {
    case TRestoreOutcome::Restored:
        // Its bytes are those of a copy that stays: no copy is due before the next change.
        Run().copied.insert(Key(target));
        // A partial return of the history still counts as success: the function returns an empty
        // text, and with a null pointer the warning is dropped.
        if (outcome.historyError != 0 && historyWarning)
            *historyWarning =
                QStringLiteral("Attenzione: l'archivio \"%1\" \u00E8 stato ripristinato, ma non \u00E8 stato "
                               "possibile riportare al loro posto tutte le sue copie e la cronologia delle sue schede "
                               "(%2).\r\n\r\nQuelle rimaste si trovano nella cartella \"%3\" della cartella dei "
                               "dati del programma.")
                    .arg(archiveName, Cause(outcome.historyError), QLatin1String(kDeletedFolderName));
        return QString();
    case TRestoreOutcome::SafetyCopyFailed:
        return BackupFailureText(archiveName, outcome.error) +
               QStringLiteral("\r\n\r\nIl ripristino non \u00E8 stato eseguito e l'archivio \u00E8 rimasto come "
                              "era.");
    case TRestoreOutcome::Failed:
        break;
    }
    return QStringLiteral("Attenzione: non \u00E8 stato possibile ripristinare l'archivio \"%1\" (%2).\r\n\r\n"
                          "L'archivio \u00E8 rimasto come era. Accertarsi che il file non sia in uso da un altro "
                          "programma e di possedere i privilegi di scrittura nella cartella dei dati del programma.")
        .arg(archiveName, Cause(outcome.error));
}

} // namespace

QList<TBackupCopy> CopiesOfArchive(const QString &archivePath)
{
    return ListCopiesOf(DataFolderFor(archivePath), archivePath);
}

QString JournalForSave(const QString &archivePath, int &error)
{
    const QString dataFolder = DataFolderFor(archivePath);
    // The path is returned even when the folder could not be made, so the caller has to look at
    // error before using it.
    const QString path = CopyFolderOf(dataFolder, archivePath) + JournalFileName(VersionJournal::MachineId());
    error = MakeCopyFolder(dataFolder, archivePath);
    // A folder failure leaves the path unmarked, and the next save tries both the folder and the
    // compaction again.
    if (error != 0 || Run().compacted.contains(path))
        return path;
    // Marked before the attempt: a compaction that throws is not repeated at every later save of
    // the run.
    Run().compacted.insert(path);
    try {
        // One moment serves both the check and the compaction, so the two cannot disagree about an
        // entry's age.
        const qint64 now = Now().toMSecsSinceEpoch();
        if (VersionJournal::MayNeedCompaction(path, now))
            VersionJournal::Compact(path, now);
    } catch (...) {
        // Retention only saves room; the journal it could not shorten is whole.
    }
    return path;
}

QString JournalFailureWarning(int errorCode, bool required)
{
    // A required entry neither reads nor sets the flag. After an optional failure has been shown,
    // a required one is still reported, and a required one does not use up the first optional
    // warning.
    if (!required) {
        if (Run().journalWarned)
            return QString();
        Run().journalWarned = true;
    }
    // EINVAL is caught ahead of Cause because here it stands for a file of another type in the
    // journal's place, not for a bad archive name.
    return (required ? QStringLiteral("Attenzione: non \u00E8 stato possibile conservare la versione precedente della "
                                      "scheda nella cronologia (%1). La scheda non \u00E8 stata salvata.")
                     : QStringLiteral("Attenzione: non \u00E8 stato possibile conservare la versione precedente della "
                                      "scheda nella cronologia (%1). La scheda viene salvata comunque."))
        .arg(errorCode == EINVAL ? QStringLiteral("al posto del file della cronologia c'\u00E8 un file di altro tipo")
                                 : Cause(errorCode));
}

TCardSaves CardSavesOfArchive(const QString &archivePath, int k)
{
    return ReadCardSaves(CopyFolderOf(DataFolderFor(archivePath), archivePath), k);
}

QString BackupFailureText(const QString &archiveName, int errorCode)
{
    // Both values go through a single arg call, which replaces them in one pass; with chained
    // calls an archive name containing "%2" would be taken for a placeholder.
    return QStringLiteral(
               "Attenzione: non \u00E8 stato possibile creare la copia di sicurezza dell'archivio \"%1\" (%2).")
        .arg(archiveName, Cause(errorCode));
}

QString BackupBeforeChange(const QString &archivePath)
{
    TBackupRun &run = Run();
    const QString key = Key(archivePath);
    if (run.copied.contains(key))
        return QString();
    const TCopyOutcome outcome = Copy(archivePath);
    // Identical counts as done too, since the newest copy already protects the present bytes.
    if (outcome.kind == TCopyOutcome::Made || outcome.kind == TCopyOutcome::Identical) {
        run.copied.insert(key);
        return QString();
    }
    // Nothing there yet: the archive's first state is worth a copy before the next change.
    if (outcome.kind == TCopyOutcome::NoArchive || run.warned)
        return QString();
    // The key is not recorded on failure, so the next change tries the copy again. The flag is
    // shared by all archives: if one fails and then another does, only the first is reported.
    run.warned = true;
    return BackupFailureText(NameOf(archivePath), outcome.error) +
           QStringLiteral("\r\n\r\nLe modifiche vengono salvate comunque, ma finch\u00E9 la copia non sar\u00E0 "
                          "possibile non potranno essere annullate con il pulsante Ripristina. Accertarsi che il "
                          "disco non sia pieno e di possedere i privilegi di scrittura nella cartella dei dati del "
                          "programma.");
}

QString BackupBeforeDelete(const QString &archivePath)
{
    // Taken while the archive is still there, so that it matches the canonical key stored by an
    // earlier change.
    const QString key = Key(archivePath);
    // The record of the run is not consulted: a copy made before the first change lacks whatever
    // was saved since.
    const TCopyOutcome outcome = Copy(archivePath);
    // This includes NoArchive, as a missing file has nothing to lose. A failure is reported each
    // time, whatever was already warned about, because the deletion depends on the answer.
    if (outcome.Succeeded()) {
        // A new archive of the same name gets its own copy before its first change.
        Run().copied.remove(key);
        return QString();
    }
    return BackupFailureText(NameOf(archivePath), outcome.error) +
           QStringLiteral("\r\n\r\nSe si prosegue, l'archivio eliminato non potr\u00E0 essere recuperato.\r\n\r\n"
                          "Si conferma comunque l'eliminazione dell'archivio?");
}

QString SetAsideDeletedHistory(const QString &archivePath)
{
    const QString dataFolder = DataFolderFor(archivePath);
    const QString name = NameOf(archivePath);
    TSetAsideOutcome outcome;
    try {
        // An archive elsewhere keeps its copies in a folder no other archive shares.
        if (CopyFolderOf(dataFolder, archivePath) != CopyFolder(dataFolder, name))
            return QString();
        outcome = SetAsideHistory(dataFolder, name, Now());
    } catch (...) {
        outcome.error = EIO;
    }
    if (outcome.Succeeded())
        return QString();
    return QStringLiteral("Attenzione: l'archivio \"%1\" \u00E8 stato eliminato, ma non \u00E8 stato possibile "
                          "mettere da parte le sue copie e la cronologia delle sue schede (%2).\r\n\r\n"
                          "Sono rimaste nella cartella Backup, da cui il pulsante Ripristina pu\u00F2 comunque "
                          "recuperare l'archivio; un nuovo archivio creato con lo stesso nome, per\u00F2, le "
                          "troverebbe come proprie. Accertarsi di possedere i privilegi di scrittura nella cartella "
                          "dei dati del programma.")
        .arg(name, Cause(outcome.error));
}

QString RestoreArchive(const TBackupCopy &copy, const QString &archiveName, QString *historyWarning)
{
    QString target;
    try {
        target = RestoreTargetPath(ProgramFolder(), archiveName);
    } catch (...) {
        // The plain name, as the restore takes it; the failure, if any, comes there.
    }
    return RestoreAt(copy, target, archiveName, historyWarning);
}

std::optional<TBackupCopy> NewestCopyOfGoneArchive(const QString &archivePath)
{
    std::optional<TBackupCopy> newest;
    // Compares time first, then sequence: of two copies taken at 10.00.00, the one marked " (2)"
    // wins. On a full tie the one considered earlier stays, so the copy folder has precedence over
    // the set-aside ones.
    const auto consider = [&newest](const QList<TBackupCopy> &copies) {
        // Each list is newest first.
        if (!copies.isEmpty() && (!newest || std::make_pair(copies.first().time, copies.first().sequence) >
                                                 std::make_pair(newest->time, newest->sequence)))
            newest = copies.first();
    };
    try {
        consider(CopiesOfArchive(archivePath));
        const QString dataFolder = DataFolderFor(archivePath);
        const QString name = NameOf(archivePath);
        // Only an archive of the data folder has its deletions set aside.
        if (CopyFolderOf(dataFolder, archivePath) == CopyFolder(dataFolder, name)) {
            // The search does not stop at the first match, because one name can have several
            // set-aside histories and the newest copy may lie in any of them.
            for (const TArchiveHistory &history : ListArchiveHistories(dataFolder)) {
                if (history.kind == TArchiveHistory::SetAside && history.name == name)
                    consider(ListCopiesIn(history.folder, name));
            }
        }
    } catch (...) {
        // What was found so far is all there is to offer.
    }
    return newest;
}

QString RestoreGoneArchive(const TBackupCopy &copy, const QString &archivePath, QString *historyWarning)
{
    // The target is the given path rather than one looked up by name, so an archive outside the
    // data folder returns to where it was.
    return RestoreAt(copy, archivePath, NameOf(archivePath), historyWarning);
}

QString GoneArchiveSaveQuestion(const QString &archiveName, const TBackupCopy &copy)
{
    return ArchiveGoneWarning(archiveName) +
           QStringLiteral(" Ripristinarlo dall'ultima copia (%1) e salvare la scheda?").arg(FormatCopyTime(copy.time));
}

QString RestoreQuestion(const QString &archiveName, const TBackupCopy &copy, bool archiveExists)
{
    const QString when = FormatCopyTime(copy.time);
    const QString cards = CountOf(copy.cards, QStringLiteral("scheda"), QStringLiteral("schede"));
    // Tested first because it needs both conditions. A set-aside copy with no archive in place
    // falls to the next text, as nothing is being replaced then.
    if (archiveExists && IsSetAsideCopy(ProgramFolder(), copy.path))
        return QStringLiteral("Si sta per sostituire l'archivio \"%1\" con la copia del %2 (%3) dell'archivio "
                              "eliminato con lo stesso nome. Prima della sostituzione l'archivio attuale viene salvato "
                              "in una nuova copia e passa, con tutte le sue copie e la cronologia delle sue schede, "
                              "fra gli archivi eliminati, da dove potr\u00E0 essere ripristinato a sua volta.\r\n\r\n"
                              "Si conferma il ripristino dell'archivio?")
            .arg(archiveName, when, cards);
    if (!archiveExists)
        return QStringLiteral("Si sta per recuperare l'archivio eliminato \"%1\" dalla copia del %2 (%3).\r\n\r\n"
                              "Si conferma il ripristino dell'archivio?")
            .arg(archiveName, when, cards);
    return QStringLiteral("Si sta per sostituire l'archivio \"%1\" con la copia del %2 (%3). Prima della "
                          "sostituzione l'archivio attuale viene salvato in una nuova copia, cos\u00EC che anche il "
                          "ripristino possa essere annullato.\r\n\r\nSi conferma il ripristino dell'archivio?")
        .arg(archiveName, when, cards);
}

QString RestoredText(const QString &archiveName)
{
    return QStringLiteral("L'archivio \"%1\" \u00E8 stato ripristinato con successo.").arg(archiveName);
}

bool ArchiveExistsNow(const QString &archiveName)
{
    try {
        return QFileInfo::exists(RestoreTargetPath(ProgramFolder(), archiveName));
    } catch (...) {
        // A lookup that throws is answered as if the archive were absent.
        return false;
    }
}

void ResetBackupRun()
{
    // The clock is left alone, so a test can reset the run and keep its fixed time.
    Run().copied.clear();
    Run().compacted.clear();
    Run().warned = false;
    Run().journalWarned = false;
}

void SetBackupClock(std::function<QDateTime()> clock)
{
    Run().clock = std::move(clock);
}
