/*
 * Carries one import from the choice of a file to the closing message. The file is read and
 * planned, the plan is shown in a modal preview, and only after the user agrees is the archive
 * copied and changed. Each way out before that returns 0 and leaves the archive untouched.
 */
#include "program/ImportFlow.h"

#include "backup/Backups.h"
#include "base/MessageDialogs.h"
#include "exchange/ImportReport.h"
#include "storage/ArchiveCatalog.h"
#include "ui/exchange/ImportPreviewWindow.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/HelpWindow.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The copy of the archive taken before its first change; a warning to show, or "".
QString BeforeArchiveChange(const QString &archivePath)
{
    return BackupBeforeChange(archivePath);
}

// Whether the editor's archive is still there, saying so once when it is not:
// the import goes into the open archive and never makes a deleted one again.
bool ArchiveStillThere(const QString &archivePath)
{
    if (QFileInfo::exists(archivePath))
        return true;
    ShowWarning(ArchiveGoneWarning(ArchiveDisplayName(QFileInfo(archivePath).fileName())));
    return false;
}

// Shows the wait cursor for the length of a scope. Qt stacks override cursors, so each set needs
// exactly one restore; a copy would restore twice, hence no copying.
class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

QString ImportDialogCaption()
{
    return QStringLiteral(" Scegli il file delle schede da importare");
}

QString ImportDialogFilter()
{
    return QStringLiteral("File di schede (*.csv *.json *.txt);;File CSV (*.csv *.txt);;File JSON (*.json);;"
                          "Tutti i file (*)");
}

int RunImportFlow(QWidget *owner, const QString &archivePath)
{
    const QString path = FileDialogs().AskOpenFileName(owner, ImportDialogCaption(), ImportDialogFilter());
    if (path.isEmpty())
        return 0;

    if (!ArchiveStillThere(archivePath))
        return 0;
    // Taken once for both the plan and the import, so a preview left open past midnight does not
    // change the date between them.
    const QDate today = QDate::currentDate();
    TImportSource source;
    TImportPlan plan;
    {
        // The scope ends before any message, so dialogs appear with the normal cursor.
        TWaitCursor wait;
        source = TImportSource::FromFile(path);
        plan = PlanImport(source, archivePath, today);
    }
    if (!plan.error.isEmpty()) {
        ShowWarning(plan.error);
        return 0;
    }

    bool withDuplicates = false;
    {
        // A fresh preview owned by the caller, shown modally and gone when it closes.
        TImportPreviewWindow preview(owner);
        QObject::connect(&preview, &TImportPreviewWindow::guideRequested, &preview,
                         [&preview](const TGuide &guide) { ShowGuide(&preview, guide); });
        preview.SetPlan(plan, ImportSourceDescription(source, QFileInfo(path).fileName()), source.Kind());
        ExecDialog(preview);
        if (!preview.ImportChosen())
            return 0;
        // Read here because the preview is destroyed at the end of this block.
        withDuplicates = preview.WithDuplicates();
    }
    // Checked again, since the archive may have disappeared while the preview was open.
    if (!ArchiveStillThere(archivePath))
        return 0;

    // A warning about the copy is shown but does not stop the import.
    const QString warning = BeforeArchiveChange(archivePath);
    if (!warning.isEmpty())
        ShowWarning(warning);
    TImportOutcome outcome;
    {
        TWaitCursor wait;
        outcome = RunImport(source, plan, archivePath, withDuplicates, today);
    }
    // A failure takes precedence over lost cards: the summary appears only with no failure and
    // lost at 0.
    if (!outcome.failure.isEmpty())
        ShowPlainMessage(ImportFailureText(outcome));
    else if (outcome.lost > 0)
        ShowPlainMessage(ImportLostText(outcome));
    else
        ShowInformation(ImportSummaryText(outcome));
    // Returned after a failure too, as reported by the outcome.
    return outcome.added;
}
