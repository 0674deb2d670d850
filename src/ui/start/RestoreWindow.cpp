/*
 * Fills two linked lists, archives on the left and the copies of the selected one on the right,
 * and replaces an archive with a chosen copy. FormShow calls FillArchives, which loads the
 * histories, picks a line and calls FillCopies; later selection changes reach FillCopies through
 * lstArchivesChanged. A row number in either view is used directly as an index into m_histories or
 * m_copies, so a view and its list must keep the same order and length. SetArchive only stores a
 * preference, which takes effect at the next FillArchives.
 */
#include "ui/start/RestoreWindow.h"

#include "backup/Backups.h"
#include "base/Formatting.h"
#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/widgets/ArchiveWindow.h"
#include "ui/widgets/DialogParts.h"
#include "ui/widgets/EventHooks.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// The flags leave out editing, so the cell can be selected but not changed. The item has no owner
// until QTableWidget::setItem takes it.
QTableWidgetItem *Cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// Italian needs a separate wording for none, one and several: 0 and 1 have fixed sentences, while
// 3 gives "Sono presenti 3 copie...". The last sentence also promises newest first, so it depends
// on the order of m_copies.
QString CountText(int copies)
{
    if (copies == 0)
        return QStringLiteral("Non \u00E8 presente nessuna copia di questo archivio.");
    if (copies == 1)
        return QStringLiteral("\u00C8 presente 1 copia.");
    return QStringLiteral("Sono presenti %1 copie, dalla pi\u00F9 recente alla pi\u00F9 vecchia.").arg(copies);
}

} // namespace

TRestoreWindow::TRestoreWindow(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmRestore"), QStringLiteral(" Lumetra - Ripristino archivio prompt"),
                    QSize(780, 580), Theme::kWindowBlue, Qt::white, true)
{
    SetProcessFormatting();

    TGradientPanel *shpHeading = MakeWhitePanel(this, "shpHeading", QRect(10, 10, 760, 112));
    MakeBanner(shpHeading, QStringLiteral("imgHeading"), QStringLiteral("restore"),
               QStringLiteral("RIPRISTINO DA UNA COPIA DI SICUREZZA"), QRect(14, 8, 732, 50),
               Theme::Verdana(Theme::kCaption, true), Theme::kNavy);
    QLabel *lblInstructions = MakeLabel(
        shpHeading, QStringLiteral("lblInstructions"),
        QStringLiteral("Scegliere l'archivio a sinistra e la copia da ripristinare a destra, poi premere Ripristina. "
                       "Prima di sostituirlo, il programma salva l'archivio attuale in una nuova copia."),
        Theme::Verdana(Theme::kText), Qt::black, Qt::AlignLeft | Qt::AlignTop);
    lblInstructions->setWordWrap(true);
    lblInstructions->setGeometry(20, 62, 720, 44);

    TGradientPanel *shpLists = MakeWhitePanel(this, "shpLists", QRect(10, 130, 760, 350));
    MakeLabel(shpLists, QStringLiteral("lblArchives"), QStringLiteral("Archivi:"), Theme::Verdana(Theme::kText, true),
              Theme::kNavy)
        ->setGeometry(14, 8, 220, 22);
    m_archives = new QStringListModel(this);
    lstArchives = new QListView(shpLists);
    lstArchives->setObjectName(QStringLiteral("lstArchives"));
    lstArchives->setGeometry(14, 32, 220, 304);
    lstArchives->setModel(m_archives);
    lstArchives->setSelectionMode(QAbstractItemView::SingleSelection);
    // The items of a QStringListModel are editable by default; without this a double click would
    // let the user retype an archive name.
    lstArchives->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstArchives->setFont(Theme::CourierNew(Theme::kLarge));
    lstArchives->setAccessibleName(QStringLiteral("Archivi con copie di sicurezza"));
    SelectCurrentOnNavigationKey(lstArchives);

    MakeLabel(shpLists, QStringLiteral("lblCopyList"), QStringLiteral("Copie di sicurezza:"),
              Theme::Verdana(Theme::kText, true), Theme::kNavy)
        ->setGeometry(250, 8, 496, 22);
    grdCopies = new QTableWidget(0, 3, shpLists);
    grdCopies->setObjectName(QStringLiteral("grdCopies"));
    grdCopies->setGeometry(250, 32, 496, 272);
    grdCopies->setHorizontalHeaderLabels(
        {QStringLiteral("Data e ora"), QStringLiteral("Schede"), QStringLiteral("Dimensione")});
    grdCopies->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCopies->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCopies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCopies->verticalHeader()->hide();
    grdCopies->setColumnWidth(0, 210);
    grdCopies->setColumnWidth(1, 110);
    // The first two columns take 210 + 110 = 320 of the 496 pixels; the last one gets whatever is
    // left.
    grdCopies->horizontalHeader()->setStretchLastSection(true);
    grdCopies->setFont(Theme::Verdana(Theme::kLabel));
    // Tab leaves the table instead of moving from cell to cell, so the tab order set below can
    // reach btnRestore.
    grdCopies->setTabKeyNavigation(false);
    grdCopies->setAccessibleName(QStringLiteral("Copie di sicurezza dell'archivio scelto"));
    SelectCurrentOnNavigationKey(grdCopies);
    lblCopies =
        MakeLabel(shpLists, QStringLiteral("lblCopies"), QString(), Theme::Verdana(Theme::kText), Theme::kCrimson);
    lblCopies->setGeometry(250, 310, 496, 26);
    lblCopies->setAccessibleDescription(QStringLiteral("Numero delle copie"));

    TGradientPanel *shpButtons = MakeWhitePanel(this, "shpButtons", QRect(10, 488, 760, 82));
    btnRestore = MakeBarButton(shpButtons, "btnRestore", QStringLiteral("RIPRISTINA"), QRect(20, 14, 340, 53));
    btnRestore->setAccessibleDescription(
        QStringLiteral("Sostituisce l'archivio con la copia scelta, dopo una conferma"));
    btnClose = MakeBarButton(shpButtons, "btnClose", QStringLiteral("CHIUDI"), QRect(400, 14, 340, 53));

    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the earlier one would no longer report changes.
    connect(lstArchives->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TRestoreWindow::lstArchivesChanged);
    connect(btnRestore, &QToolButton::clicked, this, &TRestoreWindow::btnRestoreClick);
    connect(btnClose, &QToolButton::clicked, this, &TRestoreWindow::btnCloseClick);
    AddClosingButton(btnClose);
    // A double click and the Enter key go through the same slot as the button, so they meet the
    // same checks and the same confirmation.
    connect(grdCopies, &QTableWidget::cellDoubleClicked, this, &TRestoreWindow::btnRestoreClick);
    OnEnterKey(grdCopies, [this] { btnRestoreClick(); });
    setTabOrder(lstArchives, grdCopies);
    setTabOrder(grdCopies, btnRestore);
    setTabOrder(btnRestore, btnClose);
}

// Forgets the folder kept from an earlier restore: FillArchives tries the folder before the name,
// so an old one would win over the archive asked for here.
void TRestoreWindow::SetArchive(const QString &archiveName)
{
    m_wanted = archiveName;
    m_wantedFolder.clear();
}

// The focus goes to the copies when there are some, otherwise to the archives. The cast gives both
// branches of the conditional a common type.
void TRestoreWindow::FormShow()
{
    FillArchives();
    (m_copies.isEmpty() ? static_cast<QWidget *>(lstArchives) : grdCopies)->setFocus();
}

// Returns -1 when nothing is selected, and also when the selected row lies beyond m_histories.
// FillArchives replaces m_histories before it updates the view, so for a moment the two can
// differ: row 4 with only 3 histories gives -1.
int TRestoreWindow::SelectedHistory() const
{
    const QModelIndexList selected = lstArchives->selectionModel()->selectedIndexes();
    return selected.isEmpty() || selected.first().row() >= m_histories.size() ? -1 : selected.first().row();
}

// Returns the selected row, which is also the index in m_copies because FillCopies creates one row
// for each copy, or -1 when no row is selected.
int TRestoreWindow::SelectedCopy() const
{
    const QModelIndexList rows = grdCopies->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TRestoreWindow::FillArchives()
{
    // Emptied first, so that a listing that throws before the assignment leaves no entries from
    // the previous fill.
    m_histories.clear();
    Silently([this] { m_histories = ListArchiveHistories(ProgramFolder()); });
    // The deleted archives come first, which is what a user who opens this
    // window after a deletion looks for, each deletion dated on its own line;
    // the archive the user came for stays in view even without copies, to say
    // so, first among the others.
    const auto firstPresent =
        std::find_if(m_histories.cbegin(), m_histories.cend(), [](const TArchiveHistory &h) { return !h.IsDeleted(); });
    // Counts the deleted entries at the head of the list; when all are deleted, it equals the
    // size. It is turned into a number here because the insertion below invalidates the iterators.
    const int deletedCount = int(firstPresent - m_histories.cbegin());
    // An entry of kind SetAside does not count as the wanted archive even under the same name, so
    // the archive itself still gets its own line.
    const auto isWanted = [this](const TArchiveHistory &h) {
        return h.kind != TArchiveHistory::SetAside && h.name == m_wanted;
    };
    if (!m_wanted.isEmpty() && std::none_of(m_histories.cbegin(), m_histories.cend(), isWanted)) {
        TArchiveHistory wanted;
        wanted.name = m_wanted;
        // FillCopies looks for copies in the folder of the entry, so an entry added by hand needs
        // one too.
        wanted.folder = CopyFolder(ProgramFolder(), m_wanted);
        // With two deleted entries followed by one present archive, the new entry goes to index 2,
        // between the two groups.
        m_histories.insert(deletedCount, wanted);
    }
    QStringList lines;
    // One line for each history, in the same order, keeps the row equal to the index in
    // m_histories. The text of a deleted entry also holds its date, so the name must be read from
    // m_histories and not from the line.
    for (const TArchiveHistory &history : m_histories) {
        lines << (history.IsDeleted() ? history.name + QStringLiteral("\neliminato il ") +
                                            history.deletedAt.toString(QStringLiteral("dd/MM/yyyy"))
                                      : history.name);
    }
    m_archives->setStringList(lines);
    if (m_histories.isEmpty()) {
        // Replacing the strings resets the model and drops the selection without a
        // selectionChanged signal, so the old copies have to be cleared by a direct call.
        FillCopies();
        return;
    }
    // The folder is tried first because it tells apart entries that share a name; the name is
    // tried only when no folder matched. Each loop stops at its first match.
    int row = -1;
    for (int i = 0; i < m_histories.size() && row < 0; ++i) {
        if (!m_wantedFolder.isEmpty() && m_histories.at(i).folder == m_wantedFolder)
            row = i;
    }
    for (int i = 0; i < m_histories.size() && row < 0; ++i) {
        if (isWanted(m_histories.at(i)))
            row = i;
    }
    // With no match row is still -1, and max(0, -1) picks the first line; the list is known not to
    // be empty at this point.
    const QModelIndex index = m_archives->index(std::max(0, row), 0);
    lstArchives->setCurrentIndex(index);
    lstArchives->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // The selection may already have filled the copies through the signal. A second run does no
    // harm, since FillCopies rebuilds everything from the start.
    FillCopies();
}

void TRestoreWindow::lstArchivesChanged()
{
    FillCopies();
}

// Rebuilds m_copies, the table and the count from the selected archive. Without a selection the
// table ends up empty.
void TRestoreWindow::FillCopies()
{
    const int selected = SelectedHistory();
    m_copies.clear();
    if (selected >= 0) {
        const TArchiveHistory history = m_histories.at(selected);
        Silently([this, &history] { m_copies = ListCopiesIn(history.folder, history.name); });
    }
    // Going through zero rows discards the old items and their selection, so nothing of the
    // previous archive carries over to the new rows.
    grdCopies->setRowCount(0);
    grdCopies->setRowCount(int(m_copies.size()));
    for (int row = 0; row < m_copies.size(); ++row) {
        const TBackupCopy &copy = m_copies.at(row);
        grdCopies->setItem(row, 0, Cell(FormatCopyTime(copy.time), Qt::AlignLeft));
        grdCopies->setItem(row, 1, Cell(QString::number(copy.cards), Qt::AlignRight));
        grdCopies->setItem(row, 2, Cell(FormatCopySize(copy.size), Qt::AlignRight));
    }
    // Preselects the first row, the newest copy, so that the restore button has a target at once.
    if (!m_copies.isEmpty()) {
        grdCopies->setCurrentCell(0, 0);
        grdCopies->selectRow(0);
    }
    // No selected archive and a selected archive without copies are different cases, and each has
    // its own sentence.
    const QString count = selected < 0 ? QStringLiteral("Non \u00E8 ancora stata creata nessuna copia di "
                                                        "sicurezza.")
                                       : CountText(int(m_copies.size()));
    lblCopies->setText(count);
    lblCopies->setAccessibleName(count);
}

// Checks the choice, asks for confirmation, restores, then reloads both lists whether the restore
// succeeded or failed. An empty list and a missing selection get different warnings.
void TRestoreWindow::btnRestoreClick()
{
    if (m_copies.isEmpty()) {
        ShowWarning(QStringLiteral("Attenzione: l'elenco non contiene nessuna copia da ripristinare."));
        return;
    }
    const int row = SelectedCopy();
    if (row < 0) {
        ShowWarning(QStringLiteral("Attenzione: selezionare dall'elenco la copia da ripristinare prima di premere il "
                                   "pulsante Ripristina."));
        return;
    }
    // The history and the copy are taken by value because FillArchives replaces both lists before
    // this method ends.
    const TArchiveHistory history = m_histories.value(SelectedHistory());
    const QString archive = history.name;
    const TBackupCopy copy = m_copies.at(row);
    if (!AskConfirmationDefaultNo(RestoreQuestion(archive, copy, ArchiveExistsNow(archive))))
        return;
    // The warning is separate from the failure: either, both or neither can be set, so a
    // successful restore may still be followed by a warning.
    QString warning;
    const QString failure = RestoreArchive(copy, archive, &warning);
    if (failure.isEmpty())
        ShowInformation(RestoredText(archive));
    else
        ShowError(failure);
    if (!warning.isEmpty())
        ShowWarning(warning);
    // A deletion brought back is gone from the list: the archive it became is shown.
    m_wanted = archive;
    // The folder keeps the user on the same line while it is still listed; once it is gone, the
    // search falls back to the name in m_wanted.
    m_wantedFolder = history.folder;
    FillArchives();
    grdCopies->setFocus();
}

void TRestoreWindow::btnCloseClick()
{
    close();
}
