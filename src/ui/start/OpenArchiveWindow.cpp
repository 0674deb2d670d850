/*
 * Lists the archives of the program folder and lets the user open, delete or restore one. FormShow
 * resets the state and fills the list; the buttons then work on the selected name. Nothing is
 * opened directly: btnOpenClick sets m_onClose to Editor and closes, and closeEvent reads it to
 * emit either archiveChosen or closed. Deleting asks for a backup first, then removes the file and
 * sets its history aside. Restoring is left to whoever handles restoreRequested, after which the
 * list is read again.
 */
#include "ui/start/OpenArchiveWindow.h"

#include "backup/Backups.h"
#include "base/Formatting.h"
#include "base/Guides.h"
#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/widgets/ArchiveWindow.h"

#include <QCloseEvent>

#include <cerrno>

namespace {
const QString kNoArchives = QStringLiteral("Attenzione: l'elenco non contiene nessun archivio.");

QString CountText(int count)
{
    return QStringLiteral("Sono stati creati %1 archivi.").arg(count);
}

// Asked before anything is deleted. It promises what the deletion sets aside:
// the copy the restore window brings back, and the journals of every saved
// version, whose retention keeps 90 days and at least 50 versions of a card.
QString DeleteQuestionText()
{
    return QStringLiteral("Si sta per eliminare l'archivio selezionato. Ne verranno conservate una copia e la "
                          "cronologia di ogni versione salvata delle sue schede (almeno quelle degli ultimi 90 "
                          "giorni, e comunque le ultime 50 di ogni scheda): il pulsante Ripristina di questa finestra "
                          "pu\u00F2 riportare l'archivio nell'elenco, insieme alla sua cronologia.\r\n\r\n"
                          "Si conferma l'eliminazione dell'archivio?");
}

// What the user reads when the archive could not be deleted.
QString DeleteFailureText(int errorCode)
{
    // The two cases that have a plain explanation get their own text; any other code is described
    // in the system's words.
    if (errorCode == ENOENT)
        return QStringLiteral("Attenzione: l'archivio selezionato non \u00E8 stato eliminato perch\u00E9 il suo file "
                              "non si trova pi\u00F9 nella cartella del programma: potrebbe essere stato eliminato o "
                              "rinominato da un altro programma.");
    if (errorCode == EISDIR)
        return QStringLiteral("Attenzione: l'archivio selezionato non \u00E8 stato eliminato perch\u00E9 al posto del "
                              "suo file si trova ora una cartella, che il programma non elimina.");
    QString reason = SystemErrorText(errorCode);
    // The reason goes between brackets in the middle of a sentence, so its own full stop is
    // dropped: "Permission denied." ends up as "(Permission denied)".
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return QStringLiteral("Attenzione: non \u00E8 stato possibile eliminare l'archivio selezionato (%1).\r\n\r\n"
                          "Accertarsi che il file non sia in uso da un altro programma e di possedere i privilegi di "
                          "scrittura nella cartella di installazione del programma.")
        .arg(reason);
}

} // namespace

TOpenArchiveWindow::TOpenArchiveWindow()
    : TArchiveWindow(
          QStringLiteral("frmOpenArchive"), QStringLiteral(" Lumetra - Apertura archivio prompt"),
          QStringLiteral("folder-open"), QStringLiteral("APERTURA ARCHIVIO PROMPT ESISTENTE"),
          {QStringLiteral("Selezionare l'archivio di interesse nell'elenco sottostante e premere il pulsante Apri "
                          "archivio."),
           QStringLiteral("Fare clic sull'icona del cestino per eliminare l'archivio selezionato."),
           QStringLiteral("Premere Annulla per uscire da questa schermata senza aprire un archivio.")})
{
    QWidget *pan = Panel();

    shpList = MakeWhitePanel(pan, "shpList", QRect(4, 180, 987, 420));
    m_names = new QStringListModel(this);
    lstFiles = new QListView(shpList);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setGeometry(14, 14, 959, 356);
    lstFiles->setModel(m_names);
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows of a QStringListModel are editable, and by default a double-click would start
    // editing the name besides opening the archive.
    lstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is one line in the same font, so the view can measure one and use its size for them
    // all.
    lstFiles->setUniformItemSizes(true);
    lstFiles->setFont(Theme::CourierNew(Theme::kLarge));
    lstFiles->setAccessibleName(QStringLiteral("Elenco degli archivi"));
    lstFiles->setSpacing(1);
    lstFiles->setStyleSheet(
        Theme::Sheet(QStringLiteral("QListView { background: white; color: black; border: 1px solid @FrameBlue;"
                                    " selection-background-color: @DodgerBlue; selection-color: white; }")));
    lblArchiveCount = MakeLabel(shpList, QStringLiteral("lblArchiveCount"), CountText(0), Theme::Verdana(Theme::kText),
                                Theme::kCrimson);
    lblArchiveCount->setGeometry(14, 380, 600, 24);

    shpButtons = MakeWhitePanel(pan, "shpButtons", QRect(4, 608, 987, 80));
    btnOpen = MakeBarButton(shpButtons, "btnOpen", QStringLiteral("APRI ARCHIVIO"), QRect(20, 13, 340, 53));
    btnDelete = new TPictureButton(shpButtons, QStringLiteral("btnDelete"), QStringLiteral("trash"), QString(),
                                   QStringLiteral("Elimina archivio"));
    btnDelete->setGeometry(392, 13, 53, 53);
    btnDelete->SetIconPixels(44);
    btnDelete->setToolTip(QStringLiteral("Elimina l'archivio selezionato"));
    // Beside the bin, the way back from it: the copies the program keeps.
    btnRestore = new TPictureButton(shpButtons, QStringLiteral("btnRestore"), QStringLiteral("restore"),
                                    QStringLiteral("Ripristina"), QStringLiteral("Ripristina"));
    btnRestore->setGeometry(455, 13, 140, 53);
    btnRestore->SetIconPixels(40);
    btnRestore->SetTextFont(Theme::Verdana(Theme::kEmphasis, true), Theme::kNavy);
    btnRestore->setToolTip(QStringLiteral("Ripristina un archivio, anche eliminato, da una copia di sicurezza"));
    btnRestore->setAccessibleDescription(btnRestore->toolTip());
    btnCancel = MakeBarButton(shpButtons, "btnCancel", QStringLiteral("ANNULLA"), QRect(627, 13, 340, 53));

    connect(btnOpen, &QToolButton::clicked, this, &TOpenArchiveWindow::btnOpenClick);
    connect(btnDelete, &QToolButton::clicked, this, &TOpenArchiveWindow::btnDeleteClick);
    connect(btnCancel, &QToolButton::clicked, this, &TOpenArchiveWindow::btnCancelClick);
    connect(btnRestore, &QToolButton::clicked, this, &TOpenArchiveWindow::btnRestoreClick);
    // Desktop habits: a double-click or Enter on a name opens it, as the open button does.
    connect(lstFiles, &QListView::doubleClicked, this, &TOpenArchiveWindow::btnOpenClick);
    OnEnterKey(lstFiles, [this] { btnOpenClick(); });
    SelectCurrentOnNavigationKey(lstFiles);
}

QString TOpenArchiveWindow::SelectedName() const
{
    // Single selection gives at most one index. With nothing selected the result is an empty
    // string, which btnRestoreClick and Reselect test for.
    const QModelIndexList selected = lstFiles->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

bool TOpenArchiveWindow::HasSelection() const
{
    return lstFiles->selectionModel()->hasSelection();
}

void TOpenArchiveWindow::FillList()
{
    // Emptied before anything can fail, so a missing folder or an error while reading leaves no
    // old names to choose from.
    m_names->setStringList({});
    if (!WorkingDirectoryExists())
        return;
    const QStringList names = ListArchives(ProgramFolder());
    m_names->setStringList(names);
    // No row is current until the user picks one: the view would otherwise
    // make the first row current on focus, a rectangle that reads as a choice.
    lstFiles->setCurrentIndex(QModelIndex());
    lblArchiveCount->setText(CountText(static_cast<int>(names.size())));
}

void TOpenArchiveWindow::FormShow()
{
    // Closing leads to the start window unless btnOpenClick says otherwise. This has to be reset
    // at each showing, because an earlier opening leaves Editor here.
    m_onClose = TOnClose::StartWindow;
    m_chosenPath = ProgramFolder();
    Silently([this] { FillList(); });
    lstFiles->setFocus();
}

void TOpenArchiveWindow::btnOpenClick()
{
    // An empty list is told apart first, since asking the user to select from it would make no
    // sense.
    if (m_names->rowCount() == 0) {
        ShowWarning(kNoArchives);
        return;
    }
    if (!HasSelection()) {
        ShowWarning(QStringLiteral(
            "Attenzione: selezionare l'archivio dall'elenco prima di premere il pulsante Apri archivio."));
        return;
    }
    m_chosenPath = ArchivePath(ProgramFolder(), SelectedName());
    // Set before close(), because closeEvent runs inside that call and chooses the signal by this
    // value.
    m_onClose = TOnClose::Editor;
    close();
}

void TOpenArchiveWindow::btnDeleteClick()
{
    if (m_names->rowCount() == 0) {
        ShowWarning(kNoArchives);
        return;
    }
    if (!HasSelection()) {
        ShowWarning(QStringLiteral("Attenzione: selezionare dall'elenco l'archivio da eliminare prima di premere il "
                                   "pulsante del cestino."));
        return;
    }
    // A deletion is a step the user means to take: No is the answer Enter gives.
    if (!AskConfirmationDefaultNo(DeleteQuestionText()))
        return;
    Guarded([this] {
        // The path is taken once, before the backup and its possible question, so the file copied
        // and the file deleted are the same.
        const QString path = ArchivePath(ProgramFolder(), SelectedName());
        // The copy is what makes a deletion recoverable; without it the user decides again.
        const QString question = BackupBeforeDelete(path);
        // An empty question means there is nothing to ask and the deletion goes on. Otherwise the
        // text is put to the user, and No returns with the archive file and the list untouched.
        if (!question.isEmpty() && !AskConfirmationDefaultNo(question))
            return;
        m_chosenPath = path;
        // Zero counts as deleted; any other value is the error code that DeleteFailureText turns
        // into a message.
        const int error = DeleteArchiveFile(m_chosenPath);
        if (error == 0) {
            // Right away, before any message waits: a new archive of the same
            // name must not find the deleted one's history as its own.
            const QString warning = SetAsideDeletedHistory(m_chosenPath);
            ShowInformation(QStringLiteral("L'archivio \u00E8 stato eliminato con successo."));
            if (!warning.isEmpty())
                ShowWarning(warning);
        } else {
            ShowError(DeleteFailureText(error));
        }
        // Done after a reported error as well: when the file turned out to be missing, reading the
        // folder again takes its name off the list.
        m_onClose = TOnClose::StartWindow;
        m_chosenPath.clear();
        FillList();
    });
}

void TOpenArchiveWindow::btnCancelClick()
{
    close();
}

void TOpenArchiveWindow::btnRestoreClick()
{
    // Remembered here because FillList replaces the rows, and the selection goes with them.
    const QString selected = SelectedName();
    const QString archive = selected.isEmpty() ? QString() : ArchiveDisplayName(selected);
    // No selection is needed: the name is then empty. The refresh below counts on the connected
    // slot having finished when emit returns, as it does over a direct connection.
    emit restoreRequested(archive);
    // A restored archive that had been deleted is listed again.
    Silently([this] { FillList(); });
    Reselect(selected);
}

void TOpenArchiveWindow::Reselect(const QString &name)
{
    const int row = static_cast<int>(m_names->stringList().indexOf(name));
    // The name may be gone by now, and indexOf then gives -1; the list is left without a
    // selection.
    if (name.isEmpty() || row < 0)
        return;
    const QModelIndex index = m_names->index(row, 0);
    // The current row is where the keyboard continues, the selection is what the buttons act on;
    // both are set to the same row.
    lstFiles->setCurrentIndex(index);
    lstFiles->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

void TOpenArchiveWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    switch (m_onClose) {
    case TOnClose::StartWindow:
        emit closed();
        break;
    case TOnClose::Editor: {
        bool handedOver = false;
        Guarded([this, &handedOver] {
            // Read from the selection again, not from m_chosenPath, so the selected row must stay
            // as it is between the click and this point.
            const QString name = SelectedName();
            emit archiveChosen({TrimLow(ArchivePath(ProgramFolder(), name)), ArchiveDisplayName(name)});
            // Not reached if building the names or a directly connected slot throws, and
            // handedOver then stays false.
            handedOver = true;
        });
        // A failed hand-over must not leave the user without any window.
        if (!handedOver) {
            // The ignored event keeps the window open, and the reset makes a later Cancel lead to
            // the start window instead of trying the hand-over again.
            m_onClose = TOnClose::StartWindow;
            event->ignore();
        }
        break;
    }
    }
}
