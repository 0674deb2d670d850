/*
 * Lets the user pick an archive on the left and one of its copies on the right, then puts that
 * copy back in place of the archive. FormShow fills the left list, and each change of its
 * selection refills the grid. Rows are the only link between screen and data: m_archiveNames runs
 * parallel to lstArchivi and m_copies to grdCopie, so each pair has to be rebuilt together. After
 * a restore, successful or not, both lists are read again.
 */
#include "ui/Ripristino.h"

#include "backup/Backups.h"
#include "base/Formatting.h"
#include "base/MessageDialogs.h"
#include "base/ProgramFolder.h"
#include "ui/ArchiveWindows.h"
#include "ui/DialogParts.h"
#include "ui/EventHooks.h"
#include "ui/WindowFlow.h"

#include <QHeaderView>

namespace {

// Makes a cell that can be selected but not edited, because the flags leave out ItemIsEditable.
// The grid takes ownership of the item once setItem receives it.
QTableWidgetItem *Cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// Zero and one need wordings of their own in Italian; larger numbers go into the plural sentence,
// so 3 gives "Sono presenti 3 copie...".
QString CountText(int copies)
{
    if (copies == 0)
        return QStringLiteral("Non \u00E8 presente nessuna copia di questo archivio.");
    if (copies == 1)
        return QStringLiteral("\u00C8 presente 1 copia.");
    return QStringLiteral("Sono presenti %1 copie, dalla pi\u00F9 recente alla pi\u00F9 vecchia.").arg(copies);
}

} // namespace

TfrmRipristino::TfrmRipristino(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmRipristino"), QStringLiteral(" Lumetra - Ripristino archivio prompt"),
                    QSize(780, 580), Theme::kWindowBlue, Qt::white, true)
{
    SetProcessFormatting();

    TGradientPanel *shpTitolo = MakeWhitePanel(this, "shpTitolo", QRect(10, 10, 760, 112));
    MakeBanner(shpTitolo, QStringLiteral("imgTitolo"), QStringLiteral("restore"),
               QStringLiteral("RIPRISTINO DA UNA COPIA DI SICUREZZA"), QRect(14, 8, 732, 50),
               Theme::Verdana(Theme::kCaption, true), Theme::kNavy);
    QLabel *lblIstruzioni = MakeLabel(
        shpTitolo, QStringLiteral("lblIstruzioni"),
        QStringLiteral("Scegliere l'archivio a sinistra e la copia da ripristinare a destra, poi premere Ripristina. "
                       "Prima di sostituirlo, il programma salva l'archivio attuale in una nuova copia."),
        Theme::Verdana(Theme::kText), Qt::black, Qt::AlignLeft | Qt::AlignTop);
    lblIstruzioni->setWordWrap(true);
    lblIstruzioni->setGeometry(20, 62, 720, 44);

    TGradientPanel *shpElenchi = MakeWhitePanel(this, "shpElenchi", QRect(10, 130, 760, 350));
    MakeLabel(shpElenchi, QStringLiteral("lblArchivi"), QStringLiteral("Archivi:"), Theme::Verdana(Theme::kText, true),
              Theme::kNavy)
        ->setGeometry(14, 8, 220, 22);
    m_archives = new QStringListModel(this);
    lstArchivi = new QListView(shpElenchi);
    lstArchivi->setObjectName(QStringLiteral("lstArchivi"));
    lstArchivi->setGeometry(14, 32, 220, 304);
    lstArchivi->setModel(m_archives);
    lstArchivi->setSelectionMode(QAbstractItemView::SingleSelection);
    lstArchivi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstArchivi->setFont(Theme::CourierNew(Theme::kLarge));
    lstArchivi->setAccessibleName(QStringLiteral("Archivi con copie di sicurezza"));
    SelectCurrentOnNavigationKey(lstArchivi);

    MakeLabel(shpElenchi, QStringLiteral("lblElencoCopie"), QStringLiteral("Copie di sicurezza:"),
              Theme::Verdana(Theme::kText, true), Theme::kNavy)
        ->setGeometry(250, 8, 496, 22);
    grdCopie = new QTableWidget(0, 3, shpElenchi);
    grdCopie->setObjectName(QStringLiteral("grdCopie"));
    grdCopie->setGeometry(250, 32, 496, 272);
    grdCopie->setHorizontalHeaderLabels(
        {QStringLiteral("Data e ora"), QStringLiteral("Schede"), QStringLiteral("Dimensione")});
    grdCopie->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCopie->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCopie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCopie->verticalHeader()->hide();
    grdCopie->setColumnWidth(0, 210);
    grdCopie->setColumnWidth(1, 110);
    grdCopie->horizontalHeader()->setStretchLastSection(true);
    grdCopie->setFont(Theme::Verdana(Theme::kLabel));
    // Tab leaves the grid instead of stepping through its cells, which the tab order set at the
    // end of the constructor relies on.
    grdCopie->setTabKeyNavigation(false);
    grdCopie->setAccessibleName(QStringLiteral("Copie di sicurezza dell'archivio scelto"));
    SelectCurrentOnNavigationKey(grdCopie);
    lblCopie =
        MakeLabel(shpElenchi, QStringLiteral("lblCopie"), QString(), Theme::Verdana(Theme::kText), Theme::kCrimson);
    lblCopie->setGeometry(250, 310, 496, 26);
    lblCopie->setAccessibleDescription(QStringLiteral("Numero delle copie"));

    TGradientPanel *shpPulsanti = MakeWhitePanel(this, "shpPulsanti", QRect(10, 488, 760, 82));
    btnRipristina = MakeBarButton(shpPulsanti, "btnRipristina", QStringLiteral("RIPRISTINA"), QRect(20, 14, 340, 53));
    btnRipristina->setAccessibleDescription(
        QStringLiteral("Sostituisce l'archivio con la copia scelta, dopo una conferma"));
    btnChiudi = MakeBarButton(shpPulsanti, "btnChiudi", QStringLiteral("CHIUDI"), QRect(400, 14, 340, 53));

    // setModel gives the view a new selection model, so this connection has to come after it; made
    // earlier, it would not follow the list.
    connect(lstArchivi->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmRipristino::lstArchiviChanged);
    connect(btnRipristina, &QToolButton::clicked, this, &TfrmRipristino::btnRipristinaClick);
    connect(btnChiudi, &QToolButton::clicked, this, &TfrmRipristino::btnChiudiClick);
    AddClosingButton(btnChiudi);
    // The slot ignores the cell that the signal passes and works on the selected row. Double
    // click, Enter and the button therefore share the same checks and the same confirmation.
    connect(grdCopie, &QTableWidget::cellDoubleClicked, this, &TfrmRipristino::btnRipristinaClick);
    OnEnterKey(grdCopie, [this] { btnRipristinaClick(); });
    setTabOrder(lstArchivi, grdCopie);
    setTabOrder(grdCopie, btnRipristina);
    setTabOrder(btnRipristina, btnChiudi);
}

// Only remembers the name. It takes effect at the next FillArchives, so it should be called before
// the window shows.
void TfrmRipristino::SetArchive(const QString &archiveName)
{
    m_wanted = archiveName;
}

// The lists are filled before the focus is set, since the choice depends on m_copies: the grid
// when there are copies, otherwise the archive list.
void TfrmRipristino::FormShow()
{
    FillArchives();
    (m_copies.isEmpty() ? static_cast<QWidget *>(lstArchivi) : grdCopie)->setFocus();
}

// Goes through the row rather than the text shown, because the line of a deleted archive also
// carries its deletion mark. Gives an empty string when nothing is selected.
QString TfrmRipristino::SelectedArchive() const
{
    const QModelIndexList selected = lstArchivi->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : m_archiveNames.value(selected.first().row());
}

// Gives the grid row, which is also the index into m_copies, or -1 when no row is selected.
int TfrmRipristino::SelectedCopy() const
{
    const QModelIndexList rows = grdCopie->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TfrmRipristino::FillArchives()
{
    QStringList names;
    // If the listing raises, names stays empty and the window can still open, at most with the
    // wanted archive.
    Silently([&names] { names = ListBackedUpArchives(ProgramFolder()); });
    // The archive the user came for stays in view even without copies, to say so.
    if (!m_wanted.isEmpty() && !names.contains(m_wanted))
        names.prepend(m_wanted);
    // The archives deleted since come first, which is what a user who opens
    // this window after a deletion looks for; their copies' newest is the one
    // taken right before the deletion.
    QStringList deleted, deletedLines, present;
    // Copies are listed only for archives that no longer exist, so a filled list marks a deleted
    // archive. An existing archive, one without copies and one whose listing failed all end up in
    // present.
    for (const QString &name : names) {
        QList<TBackupCopy> copies;
        Silently([&] {
            if (!ArchiveExistsNow(name))
                copies = ListCopies(ProgramFolder(), name);
        });
        if (copies.isEmpty()) {
            present << name;
        } else {
            deleted << name;
            // The second line of text goes only into the displayed list; m_archiveNames keeps the
            // bare name.
            deletedLines << name + QStringLiteral("\neliminato il ") +
                                copies.first().time.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
    // Both lists are joined in the same order, deleted first, so that a row means the same archive
    // in each.
    m_archiveNames = deleted + present;
    m_archives->setStringList(deletedLines + present);
    if (names.isEmpty()) {
        // Resetting the string list drops the selection without a selectionChanged signal, so the
        // grid and the count have to be refreshed by hand.
        FillCopies();
        return;
    }
    // indexOf gives -1 when the wanted archive is not listed, and max turns that into the first
    // row. With the names B, A, C and C wanted, row is 2.
    const int row = std::max(0, int(m_archiveNames.indexOf(m_wanted)));
    const QModelIndex index = m_archives->index(row, 0);
    lstArchivi->setCurrentIndex(index);
    lstArchivi->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // The selection above may already have run this through its signal. FillCopies rebuilds
    // everything from scratch, so a second run gives the same result.
    FillCopies();
}

void TfrmRipristino::lstArchiviChanged()
{
    FillCopies();
}

void TfrmRipristino::FillCopies()
{
    const QString archive = SelectedArchive();
    // Emptied first, so that a listing that fails shows no copies rather than those of the archive
    // selected before.
    m_copies.clear();
    if (!archive.isEmpty())
        Silently([this, &archive] { m_copies = ListCopies(ProgramFolder(), archive); });
    // Going down to zero rows deletes the old cells and their selection before the new rows are
    // made.
    grdCopie->setRowCount(0);
    grdCopie->setRowCount(int(m_copies.size()));
    for (int row = 0; row < m_copies.size(); ++row) {
        const TBackupCopy &copy = m_copies.at(row);
        grdCopie->setItem(row, 0, Cell(FormatCopyTime(copy.time), Qt::AlignLeft));
        grdCopie->setItem(row, 1, Cell(QString::number(copy.cards), Qt::AlignRight));
        grdCopie->setItem(row, 2, Cell(FormatCopySize(copy.size), Qt::AlignRight));
    }
    if (!m_copies.isEmpty()) {
        // The newest copy is preselected, so Ripristina works at once on the most recent state.
        grdCopie->setCurrentCell(0, 0);
        grdCopie->selectRow(0);
    }
    // No selected archive means that none is listed at all, which gets a different sentence from
    // an archive with zero copies.
    const QString count = archive.isEmpty() ? QStringLiteral("Non \u00E8 ancora stata creata nessuna copia di "
                                                             "sicurezza.")
                                            : CountText(int(m_copies.size()));
    lblCopie->setText(count);
    lblCopie->setAccessibleName(count);
}

void TfrmRipristino::btnRipristinaClick()
{
    const QString archive = SelectedArchive();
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
    // Taken by value, so the copy being restored stays the one asked about even if m_copies
    // changes while the question is open.
    const TBackupCopy copy = m_copies.at(row);
    if (!AskConfirmationDefaultNo(RestoreQuestion(archive, copy, ArchiveExistsNow(archive))))
        return;
    // The text returned is empty on success; otherwise it is the message to show.
    const QString failure = RestoreArchive(copy, archive);
    if (failure.isEmpty())
        ShowInformation(RestoredText(archive));
    else
        ShowError(failure);
    // Keeps the same archive selected after the refill, even if its row changes: a deleted archive
    // that has just been restored moves from the first group to the second.
    m_wanted = archive;
    FillArchives();
    grdCopie->setFocus();
}

void TfrmRipristino::btnChiudiClick()
{
    close();
}
