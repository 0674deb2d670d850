/*
 * Runs the archive search in two steps that share one place in the window: a panel with six
 * criteria, then the base class's result list. The search button gathers the fields, scans the
 * archive, hands the sorted lines to the list and swaps the panels; nothing here swaps them back.
 * If the scan throws, the criteria panel stays up with what the user typed. The opener set from
 * outside decides whether a recalled card may be handed over.
 */
#include "ui/review/CardSearchWindow.h"

#include "base/MessageDialogs.h"
#include "search/CardSearch.h"
#include "storage/Text.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/widgets/ArchiveWindow.h"

#include <QCloseEvent>

namespace {
// Shared by the labels and the fields of both columns; the right column's position is computed
// from it, so a change moves that column too.
constexpr int kEditWidth = 372;

} // namespace

TCardSearchWindow::TCardSearchWindow(QWidget *owner)
    : TReviewWindow(owner, {QStringLiteral("frmCardSearch"), QStringLiteral(" Trova prompt in archivio"),
                            Theme::kDialogBlue, QStringLiteral("find"), QStringLiteral("RISULTATI DI RICERCA"),
                            QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"),
                            QStringLiteral("Riepilogo prompt in archivio"), true})
{

    // The results panel stays hidden until a search has run.
    panContainer->hide();
    // This must come after the base has made panContainer, whose geometry it copies, and before
    // the connections below, which need the buttons it creates.
    BuildCriteriaPanel();

    connect(btnSearch, &QPushButton::clicked, this, &TCardSearchWindow::btnSearchClick);
    connect(btnCancel, &QPushButton::clicked, this, &TCardSearchWindow::btnCancelClick);
    AddClosingButton(btnCancel);
}

// Makes one criterion: a label, a field below it and a highlight behind the field. The field is
// returned, the other two come back through the reference parameters. The name gives the object
// names, so "Title" yields lblTitle, effTitle and txtTitle.
QLineEdit *TCardSearchWindow::Criterion(const char *name, QLabel *&label, TGradientPanel *&highlight,
                                        const QString &text, QPoint at)
{
    const QString field = QLatin1String(name);
    label =
        MakeLabel(shpCriteria, QStringLiteral("lbl") + field, text, Theme::Verdana(Theme::kText, true), Theme::kNavy);
    label->setGeometry(at.x(), at.y(), kEditWidth, 18);
    const QRect editPlace(at.x(), at.y() + 24, kEditWidth, 30);
    // Created before the field on purpose: later siblings are stacked on top, so the field covers
    // the highlight and just its rim can be seen.
    highlight = new TGradientPanel(shpCriteria, Qt::yellow, Qt::yellow);
    highlight->setObjectName(QStringLiteral("eff") + field);
    highlight->SetBorderGradient(Qt::yellow, Qt::white, 3);
    highlight->SetRadius(4);
    // Five pixels wider on each side. For a criterion at (32, 18) the field is at (32, 42), 372 by
    // 30, and the highlight at (27, 37), 382 by 40.
    highlight->setGeometry(editPlace.adjusted(-5, -5, 5, 5));
    auto *edit = new QLineEdit(shpCriteria);
    edit->setObjectName(QStringLiteral("txt") + field);
    edit->setGeometry(editPlace);
    // Drops the last character, the colon of the visible label, so "Titolo:" is read out as
    // "Titolo". The text passed in must therefore end with a character that can go.
    edit->setAccessibleName(text.chopped(1));
    label->setBuddy(edit);
    ApplyFieldLook(edit, Theme::kText, true);
    AttachFocusHighlight(edit, highlight);
    return edit;
}

void TCardSearchWindow::BuildCriteriaPanel()
{
    panCriteria = new QWidget(this);
    panCriteria->setObjectName(QStringLiteral("panCriteria"));
    panCriteria->setGeometry(panContainer->geometry());

    imgInstructions = MakeInstructionPicture(
        panCriteria, QStringLiteral("imgInstructions"),
        {QStringLiteral("Immettere nei campi prescelti una o pi\u00F9 parole consecutive presenti nelle schede da "
                        "trovare e premere il pulsante Cerca."),
         QStringLiteral("Lasciare in bianco tutti gli altri campi."),
         QStringLiteral("Per ogni ricerca \u00E8 possibile utilizzare uno o pi\u00F9 campi contemporaneamente.")},
        QRect(0, 0, 842, 96));

    shpCriteria = new TGradientPanel(panCriteria, Qt::white, Theme::kPaleBlue);
    shpCriteria->setObjectName(QStringLiteral("shpCriteria"));
    shpCriteria->SetBorder(Theme::kLightSteelBlue);
    shpCriteria->SetRadius(6);
    shpCriteria->setGeometry(0, 106, 842, 264);
    const int left = 32;
    // Mirrors the left margin: 842 - 32 - 372 = 438. The left column ends at 32 + 372 = 404, which
    // leaves 34 pixels between the two.
    const int right = 842 - 32 - kEditWidth;
    txtTitle = Criterion("Title", lblTitle, effTitle, QStringLiteral("Titolo:"), {left, 18});
    txtCategory = Criterion("Category", lblCategory, effCategory, QStringLiteral("Categoria:"), {right, 18});
    txtCreator = Criterion("Creator", lblCreator, effCreator, QStringLiteral("Creatore:"), {left, 100});
    txtDate = Criterion("Date", lblDate, effDate, QStringLiteral("Data creazione (gg/mm/aaaa):"), {right, 100});
    txtPurpose = Criterion("Purpose", lblPurpose, effPurpose, QStringLiteral("Scopo:"), {left, 182});
    txtNotes = Criterion("Notes", lblNotes, effNotes, QStringLiteral("Note:"), {right, 182});

    // Enter goes round the six criteria and never starts the search.
    const QList<QLineEdit *> ring = {txtTitle, txtCategory, txtCreator, txtDate, txtPurpose, txtNotes};
    for (int i = 0; i < ring.size(); ++i) {
        // The remainder closes the ring: from the last field, index 5, (5 + 1) % 6 gives 0, the
        // title again. The handler captures the pointer by value, since this variable ends with
        // each pass.
        QLineEdit *next = ring.at((i + 1) % ring.size());
        OnEnterKey(ring.at(i), [next] { next->setFocus(); });
    }
    setTabOrder(txtTitle, txtCategory);
    setTabOrder(txtCategory, txtCreator);
    setTabOrder(txtCreator, txtDate);
    setTabOrder(txtDate, txtPurpose);
    setTabOrder(txtPurpose, txtNotes);

    imgDecoration =
        MakePicture(panCriteria, QStringLiteral("imgDecoration"), QStringLiteral("archive"), QRect(8, 392, 120, 120));
    lblWait = MakeLabel(panCriteria, QStringLiteral("lblWait"), QStringLiteral("Ricerca schede in corso. Attendere..."),
                        Theme::Verdana(Theme::kHeading, true), Theme::kDarkCyan, Qt::AlignCenter);
    lblWait->setGeometry(150, 392, 542, 30);
    lblWait->hide();
    btnSearch = MakeCommandButton(panCriteria, QStringLiteral("btnSearch"), QStringLiteral("find"),
                                  QStringLiteral("Cerca"), QRect(532, 488, 150, 40));
    btnCancel = MakeCommandButton(panCriteria, QStringLiteral("btnCancel"), QStringLiteral("door"),
                                  QStringLiteral("Chiudi"), QRect(692, 488, 150, 40));
    setTabOrder(txtNotes, btnSearch);
    setTabOrder(btnSearch, btnCancel);
    // The waiting words show as soon as the button is pressed, before the search.
    OnMousePress(btnSearch, [this] { lblWait->show(); });
}

SearchCriteria TCardSearchWindow::Criteria() const
{
    // The values are matched by position, so this order must follow that of SearchCriteria. The
    // texts go in as typed, with no trimming or date check here.
    return {txtTitle->text(), txtCategory->text(), txtCreator->text(),
            txtDate->text(),  txtPurpose->text(),  txtNotes->text()};
}

void TCardSearchWindow::FormShow()
{
    // The base goes first, so that the focus set afterwards has the last word.
    TReviewWindow::FormShow();
    txtTitle->setFocus();
}

void TCardSearchWindow::closeEvent(QCloseEvent *event)
{
    // A search does not hide the waiting words itself; hiding them here keeps them from showing
    // when the window is opened again.
    lblWait->hide();
    TReviewWindow::closeEvent(event);
}

bool TCardSearchWindow::HandOverAllowed() const
{
    // Only the editor's own search hands the card over.
    return m_opener == TSearchOpener::Editor;
}

void TCardSearchWindow::btnSearchClick()
{
    // Also when the button is pressed from the keyboard; painted now, since
    // the scan keeps the event loop busy until it ends.
    lblWait->show();
    lblWait->repaint();
    try {
        const SearchCriteria criteria = Criteria();
        // Stored before the scan, so CriteriaCount tells of the last search started, even if that
        // search failed.
        m_criteriaCount = CountGivenCriteria(criteria);
        // Emptied before the scan, so a failure cannot leave the lines of an earlier search in the
        // list.
        lstRecords->Clear();
        TResultList lines = SearchCardsInOrder(ArchivePath(), criteria);
        // Counted before the move below, after which the content of lines can no longer be relied
        // on.
        const int count = lines.Count();
        lstRecords->SetList(std::move(lines));
        lblFound->setText(QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(count));
    } catch (const std::exception &error) {
        // The general message is shown just when the archive-gone check has not dealt with the
        // error, so the user is not told twice.
        if (!WarnIfArchiveGone(error, ArchivePath()))
            ShowPlainMessage(ArchiveAccessFailureText());
        // Leaves before the panels are swapped, so the criteria stay in view and the search can be
        // tried again.
        return;
    }
    panContainer->show();
    panCriteria->hide();
    // The find box of the results panel starts empty for the new list and takes the focus once its
    // panel is visible.
    txtFind->clear();
    txtFind->setFocus();
}

void TCardSearchWindow::btnCancelClick()
{
    close();
}
