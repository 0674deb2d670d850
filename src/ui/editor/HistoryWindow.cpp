/*
 * Lists the versions of one card, newest first, and compares the chosen one with the nearest
 * readable version above it. SetCard only keeps the card's data, so it has to run before the
 * window is shown; FormShow then has FillVersions gather saves and copies, build m_versions and
 * fill the table row for row. From there each selection change leads to ShowDifferences, which
 * looks the version up in m_versions by row number and decides whether it can be restored.
 * Restoring emits the version's texts through versionRestored and closes the window.
 */
#include "ui/editor/HistoryWindow.h"

#include "backup/Backups.h"
#include "base/Formatting.h"
#include "editor/WordDiff.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"
#include "storage/VersionJournal.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/widgets/ArchiveWindow.h"
#include "ui/widgets/DialogParts.h"
#include "ui/widgets/DiffMarks.h"
#include "ui/widgets/EventHooks.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Used by the comparison pane, through WhyUnreadable, and by the row's tooltip, so both give the
// same reason for a copy that could not be read.
QString WhyUnreadableCopy(int error)
{
    return QStringLiteral("Non \u00E8 stato possibile leggere questa copia di sicurezza (%1); le altre versioni "
                          "sono elencate lo stesso.")
        .arg(SystemErrorText(error));
}

// For the stored card, error 0 stands for a card the archive no longer holds rather than a failed
// read, so no system reason is quoted. Any version that is not the stored card is worded as a
// backup copy.
QString WhyUnreadable(const TCardVersion &version)
{
    if (version.kind == TCardVersion::Saved)
        return version.error == 0 ? QStringLiteral("L'archivio non contiene pi\u00F9 questa scheda.")
                                  : QStringLiteral("Non \u00E8 stato possibile leggere la scheda salvata (%1).")
                                        .arg(SystemErrorText(version.error));
    return WhyUnreadableCopy(version.error);
}

// In Qt's format strings MM is the month and mm the minutes, so the letter case matters here and
// in Minute.
QString Day(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy"));
}

// Leaves the seconds out: 14:07:09 reads 14:07 in a row, while VersionDetail formats the time
// itself to keep them.
QString Minute(const QDateTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

// How a row names its version, and how the comparison names it: when and how
// its text was written.
QString VersionTitle(const TCardVersion &version)
{
    // Decided first, since the title for the fields on screen uses neither a time nor a source.
    if (version.kind == TCardVersion::OnScreen)
        return QStringLiteral("Sullo schermo (non salvata)");
    // An unreadable version never reaches the switch on source: the stored card is named without a
    // time, a copy by its own time.
    if (!version.readable)
        return version.kind == TCardVersion::Saved
                   ? QStringLiteral("Salvata")
                   : QStringLiteral("Copia illeggibile del %1 %2").arg(Day(version.time), Minute(version.time));
    // The source tells what the time means: the moment of the save, the moment of a copy holding
    // the text, or the moment another save replaced it. Only the first says when the text was
    // written, so the wording differs for each.
    switch (version.source) {
    case TCardVersion::Save:
        return QStringLiteral("Salvata il %1 alle %2").arg(Day(version.time), Minute(version.time)) +
               (version.otherComputer ? QStringLiteral(" su un altro computer") : QString());
    // For the stored card the copy's time does not tell when the text was saved, so this case
    // breaks out to the plain "Salvata" at the end.
    case TCardVersion::Copy:
        if (version.kind == TCardVersion::Saved)
            break;
        return QStringLiteral("Copia del %1 %2").arg(Day(version.time), Minute(version.time));
    // The time here belongs to the save that replaced the text, so it is only an upper limit,
    // hence "prima del". The stored card again drops to the plain title.
    case TCardVersion::Replaced:
        if (version.kind == TCardVersion::Saved)
            break;
        return QStringLiteral("Salvata prima del %1 alle %2").arg(Day(version.time), Minute(version.time));
    case TCardVersion::Unknown:
        break;
    }
    return version.kind == TCardVersion::Saved ? QStringLiteral("Salvata") : QStringLiteral("Versione precedente");
}

// The row's tooltip: the same to the second, and where the text came from.
QString VersionDetail(const TCardVersion &version)
{
    const QString second = version.time.toString(QStringLiteral("HH:mm:ss"));
    // Stays empty unless the version is the stored card. The branches below use that as a flag:
    // empty means they start a sentence with a capital, filled means they continue the one begun
    // here with a comma.
    QString detail;
    if (version.kind == TCardVersion::OnScreen)
        return QStringLiteral("I campi della scheda come sono ora sullo schermo, non ancora salvati.");
    if (version.kind == TCardVersion::Saved)
        detail = QStringLiteral("Il testo che l'archivio contiene ora");
    // The stored card's sentence is closed here, because none of the endings below will be added
    // to it.
    if (!version.readable)
        return version.kind == TCardVersion::Saved ? detail + QLatin1Char('.') : WhyUnreadableCopy(version.error);
    switch (version.source) {
    case TCardVersion::Save:
        detail += (detail.isEmpty() ? QStringLiteral("Salvato il %1 alle %2 %3.")
                                    : QStringLiteral(", salvato il %1 alle %2 %3."))
                      .arg(Day(version.time), second,
                           version.otherComputer ? QStringLiteral("su un altro computer")
                                                 : QStringLiteral("su questo computer"));
        break;
    case TCardVersion::Copy:
        // For a copy of its own the time names that copy; for the stored card it names the copy
        // from which on the backups hold this same text.
        detail += detail.isEmpty()
                      ? QStringLiteral("Il testo della scheda nella copia di sicurezza del %1 %2.")
                            .arg(Day(version.time), second)
                      : QStringLiteral(", lo stesso delle copie di sicurezza dal %1 %2 in poi; non si sa quando \u00E8 "
                                       "stato salvato.")
                            .arg(Day(version.time), second);
        break;
    case TCardVersion::Replaced:
        detail += (detail.isEmpty() ? QStringLiteral("Salvato") : QStringLiteral(", salvato")) +
                  QStringLiteral(" prima del %1 alle %2, quando un salvataggio lo ha sostituito.")
                      .arg(Day(version.time), second);
        break;
    case TCardVersion::Unknown:
        detail += QStringLiteral("; non si sa quando \u00E8 stato salvato.");
        break;
    }
    // Added only when more than one source holds the text. One save and no copies add up to 1 and
    // say nothing more; two saves and one copy add up to 3 and are both counted in the sentence.
    if (version.saves + version.copies > 1)
        detail += QStringLiteral(" Lo stesso testo risulta da %1 e %2.")
                      .arg(CountOf(version.saves, QStringLiteral("salvataggio"), QStringLiteral("salvataggi")),
                           CountOf(version.copies, QStringLiteral("copia"), QStringLiteral("copie")));
    return detail;
}

// One side of a field: the words both keep, and those of this side alone in mark.
QString Side(const QList<TDiffPiece> &pieces, TDiffPiece::Kind own)
{
    QString html;
    // Pieces that belong to the other side are skipped. With Same "carta ", Removed "blu" and
    // Added "verde", the Removed side reads "carta blu" with "blu" marked, and the Added side
    // "carta verde" with "verde" marked.
    for (const TDiffPiece &piece : pieces) {
        if (piece.kind == TDiffPiece::Same)
            html += DiffHtml(piece.text);
        else if (piece.kind == own)
            html += QStringLiteral("<span style=\"%1\">%2</span>")
                        .arg(own == TDiffPiece::Added ? AddedStyle() : RemovedStyle(), DiffHtml(piece.text));
    }
    return html;
}

// pre-wrap keeps the line breaks and runs of spaces of the card's text, which HTML would otherwise
// fold into single spaces. Each cell fills its own copy of this template, so a "%1" typed in a
// card is not taken for a place to fill.
const QString kCell = QStringLiteral("<td width=\"50%\" style=\"white-space:pre-wrap;\">%1</td>");

QString FieldHeading(const QString &name)
{
    // The colour names are resolved in the template before the field's name goes in, so the name
    // itself is never searched for them.
    return Theme::Sheet(
               QStringLiteral("<tr><td colspan=\"2\" style=\"color:@Navy; font-weight:bold; padding-top:6px;\">%1 "
                              "<span style=\"color:@Crimson;\">(cambiato)</span></td></tr>"))
        .arg(name.toHtmlEscaped());
}

} // namespace

// Builds the controls with an empty table and empty labels; the card's data comes later through
// SetCard and FormShow.
THistoryWindow::THistoryWindow(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmHistory"), QStringLiteral(" Lumetra - Cronologia della scheda"),
                    QSize(960, 640), Theme::kWindowBlue, Qt::white, true)
{
    SetProcessFormatting();

    TGradientPanel *shpHeading = MakeWhitePanel(this, "shpHeading", QRect(10, 10, 940, 92));
    MakeBanner(shpHeading, QStringLiteral("imgHeading"), QStringLiteral("history"),
               QStringLiteral("CRONOLOGIA DELLA SCHEDA"), QRect(14, 6, 912, 48), Theme::Verdana(Theme::kCaption, true),
               Theme::kNavy);
    lblCard = MakeLabel(shpHeading, QStringLiteral("lblCard"), QString(), Theme::Verdana(Theme::kText), Qt::black,
                        Qt::AlignCenter);
    lblCard->setGeometry(20, 58, 900, 24);

    TGradientPanel *shpVersions = MakeWhitePanel(this, "shpVersions", QRect(10, 110, 420, 436));
    MakeLabel(shpVersions, QStringLiteral("lblVersions"), QStringLiteral("Versioni, dalla pi\u00F9 recente:"),
              Theme::Verdana(Theme::kText, true), Theme::kNavy)
        ->setGeometry(14, 8, 392, 22);
    // One column and no rows yet: FillVersions sets the row count, and row numbers must keep
    // matching the indexes of m_versions.
    lstVersions = new QTableWidget(0, 1, shpVersions);
    lstVersions->setObjectName(QStringLiteral("lstVersions"));
    lstVersions->setGeometry(14, 32, 392, 300);
    lstVersions->setHorizontalHeaderLabels({QStringLiteral("Versione")});
    lstVersions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstVersions->setSelectionMode(QAbstractItemView::SingleSelection);
    lstVersions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstVersions->verticalHeader()->hide();
    lstVersions->horizontalHeader()->setStretchLastSection(true);
    lstVersions->setFont(Theme::Verdana(Theme::kText));
    lstVersions->setWordWrap(false);
    // Tab leaves the table instead of walking its cells, which the tab order set at the end relies
    // on.
    lstVersions->setTabKeyNavigation(false);
    lstVersions->setAccessibleName(QStringLiteral("Versioni della scheda"));
    SelectCurrentOnNavigationKey(lstVersions);
    lblCopies = MakeLabel(shpVersions, QStringLiteral("lblCopies"), QString(), Theme::Verdana(Theme::kText),
                          Theme::kCrimson, Qt::AlignLeft | Qt::AlignTop);
    lblCopies->setWordWrap(true);
    lblCopies->setGeometry(14, 340, 392, 88);
    lblCopies->setAccessibleDescription(QStringLiteral("Salvataggi e copie di sicurezza consultati"));

    TGradientPanel *shpDifferences = MakeWhitePanel(this, "shpDifferences", QRect(440, 110, 510, 436));
    lblComparison = MakeLabel(shpDifferences, QStringLiteral("lblComparison"), QString(),
                              Theme::Verdana(Theme::kText, true), Theme::kNavy, Qt::AlignLeft | Qt::AlignTop);
    lblComparison->setWordWrap(true);
    lblComparison->setGeometry(14, 6, 482, 58);
    txtDifferences = new QTextBrowser(shpDifferences);
    txtDifferences->setObjectName(QStringLiteral("txtDifferences"));
    txtDifferences->setGeometry(14, 66, 482, 356);
    txtDifferences->setFont(Theme::Verdana(Theme::kText));
    // A click on a link in the shown text must not make the browser load it in place of the
    // comparison.
    txtDifferences->setOpenLinks(false);
    txtDifferences->setStyleSheet(
        Theme::Sheet(QStringLiteral("QTextBrowser { background: white; border: 1px solid @FrameBlue; }")));
    txtDifferences->setAccessibleName(QStringLiteral("Differenze"));

    TGradientPanel *shpButtons = MakeWhitePanel(this, "shpButtons", QRect(10, 554, 940, 76));
    btnRestore =
        MakeBarButton(shpButtons, "btnRestore", QStringLiteral("Ripristina questa versione"), QRect(20, 12, 440, 52));
    // Added to the sheet the button already has, since setStyleSheet alone would replace the bar's
    // look. The disabled colours matter because ShowDifferences turns the button off for versions
    // that cannot be restored.
    btnRestore->setStyleSheet(
        btnRestore->styleSheet() +
        Theme::Sheet(QStringLiteral("QToolButton:disabled { background: @DisabledFill; color: @DisabledText;"
                                    " border-color: @DisabledBorder; }")));
    btnRestore->setAccessibleDescription(
        QStringLiteral("Rimette nei campi della scheda la versione scelta, senza salvarla"));
    btnClose = MakeBarButton(shpButtons, "btnClose", QStringLiteral("Chiudi"), QRect(480, 12, 440, 52));

    // Follows the selection and not clicks, so moves by keyboard and the row chosen by
    // FillVersions refresh the comparison too.
    connect(lstVersions->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &THistoryWindow::lstVersionsChanged);
    connect(btnRestore, &QToolButton::clicked, this, &THistoryWindow::btnRestoreClick);
    connect(btnClose, &QToolButton::clicked, this, &THistoryWindow::btnCloseClick);
    setTabOrder(lstVersions, txtDifferences);
    setTabOrder(txtDifferences, btnRestore);
    setTabOrder(btnRestore, btnClose);
}

// Only stores the values and refreshes nothing: a call made while the window is open has no effect
// on the list until FillVersions runs again.
void THistoryWindow::SetCard(const QString &archivePath, int position, const TCardTexts &onScreen, bool changed,
                             const TCardRead &saved)
{
    m_archivePath = archivePath;
    m_position = position;
    m_onScreen = onScreen;
    m_changed = changed;
    m_saved = saved;
}

void THistoryWindow::FormShow()
{
    // Reads the versions at each showing, so the list reflects the saves and copies that exist at
    // that moment.
    FillVersions();
    lstVersions->setFocus();
}

void THistoryWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through the button's own click, so both ways of closing share one path, and the
    // base class does not handle the key a second time.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        btnClose->click();
        return;
    }
    TDialogWindow::keyPressEvent(event);
}

// Builds m_versions and the table together, then picks a starting row. A failed read leaves a
// shorter or empty list, not an error that stops the window from opening.
void THistoryWindow::FillVersions()
{
    QList<TBackupCopy> copies;
    TCardSaves saves;
    // Copies are read first: if reading the saves then fails, the copies already found still reach
    // CardHistory. Both lists live outside the lambda for that reason.
    Silently([this, &copies, &saves] {
        copies = CopiesOfArchive(m_archivePath);
        saves = CardSavesOfArchive(m_archivePath, m_position);
    });
    // Emptied before the attempt, so a failure in CardHistory leaves no versions from an earlier
    // showing.
    m_versions.clear();
    Silently([this, &copies, &saves] {
        m_versions = CardHistory(FieldTexts(m_onScreen), m_changed, m_saved, copies, saves.entries, m_position,
                                 VersionJournal::MachineId());
    });

    // The first field serves as the card's title; when it is blank the heading gives the number
    // alone.
    const QString title = TrimLow(FieldTexts(m_onScreen).constFirst());
    const QString about = title.isEmpty() ? QStringLiteral("Scheda n. %1").arg(m_position)
                                          : QStringLiteral("Scheda n. %1: %2").arg(m_position).arg(title);
    lblCard->setText(about);

    // Going through zero rows drops the old items and their selection before the new rows are
    // made.
    lstVersions->setRowCount(0);
    lstVersions->setRowCount(int(m_versions.size()));
    for (int row = 0; row < m_versions.size(); ++row) {
        const TCardVersion &version = m_versions.at(row);
        auto *item = new QTableWidgetItem(VersionTitle(version));
        // These flags leave out editing and dragging; the row can only be chosen.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (!version.readable)
            item->setForeground(Theme::kCrimson);
        item->setToolTip(VersionDetail(version));
        lstVersions->setItem(row, 0, item);
    }

    QString count;
    // Judged by saves and copies, not by m_versions, which may still hold the card on screen and
    // the stored one when there is no past to show.
    if (saves.entries.isEmpty() && copies.isEmpty())
        count = QStringLiteral("Non ci sono ancora versioni precedenti di questa scheda: da ora ogni salvataggio "
                               "conserva qui il testo che sostituisce, e il programma crea una copia di sicurezza "
                               "dell'archivio prima della prima modifica di ogni sessione di lavoro.");
    else
        count = QStringLiteral("Versioni da %1 e %2")
                    .arg(CountOf(saves.entries.size(), QStringLiteral("salvataggio"), QStringLiteral("salvataggi")),
                         CountOf(copies.size(), QStringLiteral("copia"), QStringLiteral("copie")));
    // Added after either text above, so unreadable journals are reported even when no save or copy
    // was found.
    if (saves.unreadableJournals > 0)
        count += QStringLiteral("\nNon \u00E8 stato possibile leggere %1 della cronologia: le versioni che "
                                "contiene non sono elencate.")
                     .arg(CountOf(saves.unreadableJournals, QStringLiteral("file"), QStringLiteral("file")));
    lblCopies->setText(count);
    lblCopies->setAccessibleName(count);

    if (!m_versions.isEmpty()) {
        // The first version older than what is on screen is the one worth a look.
        const int first = m_versions.size() > 1 ? 1 : 0;
        lstVersions->setCurrentCell(first, 0);
        lstVersions->selectRow(first);
    }
    // Called directly as well, because an empty list changes no selection and the slot would not
    // run; with -1 the pane is cleared and the restore button disabled.
    ShowDifferences(SelectedVersion());
}

// Gives -1 when no row is selected. The table allows a single selected row, so the first one found
// is the only one.
int THistoryWindow::SelectedVersion() const
{
    const QModelIndexList rows = lstVersions->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void THistoryWindow::lstVersionsChanged()
{
    ShowDifferences(SelectedVersion());
}

void THistoryWindow::ShowDifferences(int row)
{
    // Off before anything else, so both early returns below leave it disabled.
    btnRestore->setEnabled(false);
    // The range test also covers the moments when m_versions has been rebuilt but the table still
    // has its old rows.
    if (row < 0 || row >= m_versions.size()) {
        lblComparison->clear();
        txtDifferences->clear();
        txtDifferences->setAccessibleDescription(QString());
        return;
    }
    const TCardVersion &version = m_versions.at(row);
    if (!version.readable) {
        // The same sentence is shown and given to assistive tools, and no comparison is attempted.
        const QString why = WhyUnreadable(version);
        lblComparison->setText(VersionTitle(version));
        txtDifferences->setPlainText(why);
        txtDifferences->setAccessibleDescription(why);
        return;
    }
    // What the fields already hold has nothing to bring back.
    btnRestore->setEnabled(version.kind != TCardVersion::OnScreen && version.fields != FieldTexts(m_onScreen));

    // The version above, the nearest newer one that can be read.
    const TCardVersion *above = nullptr;
    // Walks up to the nearest readable row and stops there. With row 3 chosen and row 2
    // unreadable, row 1 is used. The pointer refers into m_versions, so that list must not change
    // before this method ends.
    for (int i = row - 1; i >= 0 && !above; --i)
        if (m_versions.at(i).readable)
            above = &m_versions.at(i);

    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\">");
    // A plain-text account of the table, gathered field by field and set as the browser's
    // accessible description at the end.
    QStringList spoken;
    if (above) {
        lblComparison->setText(QStringLiteral("A sinistra la versione scelta, %1; a destra quella elencata sopra, %2.")
                                   .arg(VersionTitle(version), VersionTitle(*above)));
        // The titles are HTML-escaped and go in with one arg call, which fills all places at once,
        // so percent signs inside a title are not filled again.
        html += Theme::Sheet(
                    QStringLiteral("<tr><td width=\"50%\" style=\"border-bottom:1px solid @FrameBlue;\"><b>%1</b><br>"
                                   "<span style=\"%2\">tolto</span></td><td width=\"50%\" style=\"border-bottom:1px "
                                   "solid @FrameBlue;\"><b>%3</b><br><span style=\"%4\">aggiunto</span></td></tr>"))
                    .arg(VersionTitle(version).toHtmlEscaped(), RemovedStyle(), VersionTitle(*above).toHtmlEscaped(),
                         AddedStyle());
    } else {
        lblComparison->setText(
            QStringLiteral("%1: \u00E8 la versione pi\u00F9 recente, non c'\u00E8 altro con cui confrontarla.")
                .arg(VersionTitle(version)));
    }
    for (int field = 0; field < CardFieldLabels().size(); ++field) {
        const QString &name = CardFieldLabels().at(field);
        // value() gives an empty text when a version has fewer fields than there are labels, so a
        // short list compares as blank instead of failing.
        const QString mine = version.fields.value(field);
        if (!above || above->fields.value(field) == mine) {
            // A field both versions share takes one line across.
            html += Theme::Sheet(QStringLiteral(
                                     "<tr><td colspan=\"2\" style=\"white-space:pre-wrap;\"><span style=\"color:@Navy;"
                                     " font-weight:bold;\">%1</span><span style=\"color:@Grey;\">%2</span>: %3"
                                     "</td></tr>"))
                        .arg(name.toHtmlEscaped(), above ? QStringLiteral(" (uguale)") : QString(), DiffHtml(mine));
            spoken << QStringLiteral("%1: %2").arg(name, mine.simplified());
            continue;
        }
        // The chosen version is the old side and the one above the new side: Removed words exist
        // only in the chosen version and go left, Added words only in the newer one and go right.
        const QList<TDiffPiece> pieces = DiffWords(mine, above->fields.value(field));
        html += FieldHeading(name);
        html += QStringLiteral("<tr>") + kCell.arg(Side(pieces, TDiffPiece::Removed)) +
                kCell.arg(Side(pieces, TDiffPiece::Added)) + QStringLiteral("</tr>");
        spoken << QStringLiteral("%1, cambiato: %2").arg(name, SpokenDiff(pieces));
    }
    html += QStringLiteral("</table>");
    txtDifferences->setHtml(html);
    txtDifferences->setAccessibleDescription(spoken.join(QStringLiteral(". ")));
}

void THistoryWindow::btnRestoreClick()
{
    // The row and version are checked again instead of relying on the button's state. The signal
    // goes out before close(), and its texts are rebuilt from the field list that the comparison
    // showed.
    const int row = SelectedVersion();
    if (row < 0 || row >= m_versions.size())
        return;
    const TCardVersion &version = m_versions.at(row);
    if (!version.readable || version.kind == TCardVersion::OnScreen)
        return;
    emit versionRestored(TextsFromFields(version.fields));
    close();
}

void THistoryWindow::btnCloseClick()
{
    close();
}
