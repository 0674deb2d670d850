/*
 * Runs the card search in one window with two panels that occupy the same place: six criteria
 * first, then the results. btnCercaClick gathers the fields into a SearchCriteria, scans the
 * archive on the interface thread, fills the list inherited from TReviewWindow and swaps the
 * panels. If the scan fails, the criteria panel stays with what was typed.
 */
#include "ui/TrovaLemma.h"

#include "base/MessageDialogs.h"
#include "search/CardSearch.h"
#include "storage/Text.h"
#include "ui/ArchiveWindows.h"

#include <QCloseEvent>

namespace {
constexpr int kEditWidth = 372;

} // namespace

TfrmTrovaLemma::TfrmTrovaLemma(QWidget *owner)
    : TReviewWindow(owner, {QStringLiteral("frmTrovaLemma"), QStringLiteral(" Trova prompt in archivio"),
                            Theme::kDialogBlue, QStringLiteral("find"), QStringLiteral("RISULTATI DI RICERCA"),
                            QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"),
                            QStringLiteral("Riepilogo prompt in archivio"), true})
{

    // The results panel stays hidden until a search has run.
    panContainer->hide();
    // Has to run before the connections below, because it creates both buttons.
    BuildCriteriaPanel();

    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaLemma::btnCercaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaLemma::btnAnnullaClick);
    AddClosingButton(btnAnnulla);
}

// Builds one criterion and hands its label and highlight back through the reference parameters.
// The name completes the object names: "Parola" gives lblParola, effParola and txtParola.
QLineEdit *TfrmTrovaLemma::Criterion(const char *name, QLabel *&label, TGradientPanel *&highlight, const QString &text,
                                     QPoint at)
{
    const QString field = QLatin1String(name);
    label =
        MakeLabel(shpCriteri, QStringLiteral("lbl") + field, text, Theme::Verdana(Theme::kText, true), Theme::kNavy);
    label->setGeometry(at.x(), at.y(), kEditWidth, 18);
    const QRect editPlace(at.x(), at.y() + 24, kEditWidth, 30);
    // Created before the edit so that it lies beneath it, showing as a rim of 5 pixels. For a
    // criterion at (32, 18) the edit is at (32, 42), 372 by 30, and the highlight at (27, 37), 382
    // by 40.
    highlight = new TGradientPanel(shpCriteri, Qt::yellow, Qt::yellow);
    highlight->setObjectName(QStringLiteral("eff") + field);
    highlight->SetBorderGradient(Qt::yellow, Qt::white, 3);
    highlight->SetRadius(4);
    highlight->setGeometry(editPlace.adjusted(-5, -5, 5, 5));
    auto *edit = new QLineEdit(shpCriteri);
    edit->setObjectName(QStringLiteral("txt") + field);
    edit->setGeometry(editPlace);
    // Drops the final colon, so "Titolo:" is announced as "Titolo". The label text therefore has
    // to end in exactly one character to discard.
    edit->setAccessibleName(text.chopped(1));
    label->setBuddy(edit);
    ApplyFieldLook(edit, Theme::kText, true);
    AttachFocusHighlight(edit, highlight);
    return edit;
}

void TfrmTrovaLemma::BuildCriteriaPanel()
{
    panAvvio = new QWidget(this);
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    // Takes the place of the results panel, so that showing one and hiding the other swaps them
    // without moving anything.
    panAvvio->setGeometry(panContainer->geometry());

    imgSpiega = MakeInstructionPicture(
        panAvvio, QStringLiteral("imgSpiega"),
        {QStringLiteral("Immettere nei campi prescelti una o pi\u00F9 parole consecutive presenti nelle schede da "
                        "trovare e premere il pulsante Cerca."),
         QStringLiteral("Lasciare in bianco tutti gli altri campi."),
         QStringLiteral("Per ogni ricerca \u00E8 possibile utilizzare uno o pi\u00F9 campi contemporaneamente.")},
        QRect(0, 0, 842, 96));

    shpCriteri = new TGradientPanel(panAvvio, Qt::white, Theme::kPaleBlue);
    shpCriteri->setObjectName(QStringLiteral("shpCriteri"));
    shpCriteri->SetBorder(Theme::kLightSteelBlue);
    shpCriteri->SetRadius(6);
    shpCriteri->setGeometry(0, 106, 842, 264);
    const int left = 32;
    // Mirrors the left margin: 842 - 32 - 372 = 438, which leaves 34 pixels after the left column,
    // ending at 404.
    const int right = 842 - 32 - kEditWidth;
    txtParola = Criterion("Parola", lblParola, effParola, QStringLiteral("Titolo:"), {left, 18});
    txtSettore = Criterion("Settore", lblSettore, effSettore, QStringLiteral("Categoria:"), {right, 18});
    txtCreatore = Criterion("Creatore", lblCreatore, effCreatore, QStringLiteral("Creatore:"), {left, 100});
    txtAnno = Criterion("Anno", lblAnno, effAnno, QStringLiteral("Data creazione (gg/mm/aaaa):"), {right, 100});
    txtDefinizione = Criterion("Definizione", lblDefinizione, effDefinizione, QStringLiteral("Scopo:"), {left, 182});
    txtNote = Criterion("Note", lblNote, effNote, QStringLiteral("Note:"), {right, 182});

    // Enter goes round the six criteria and never starts the search.
    const QList<QLineEdit *> ring = {txtParola, txtSettore, txtCreatore, txtAnno, txtDefinizione, txtNote};
    for (int i = 0; i < ring.size(); ++i) {
        // The remainder closes the ring: from the last field, index 5, (5 + 1) % 6 leads back to
        // 0.
        QLineEdit *next = ring.at((i + 1) % ring.size());
        OnEnterKey(ring.at(i), [next] { next->setFocus(); });
    }
    setTabOrder(txtParola, txtSettore);
    setTabOrder(txtSettore, txtCreatore);
    setTabOrder(txtCreatore, txtAnno);
    setTabOrder(txtAnno, txtDefinizione);
    setTabOrder(txtDefinizione, txtNote);

    imgDecoro = MakePicture(panAvvio, QStringLiteral("imgDecoro"), QStringLiteral("archive"), QRect(8, 392, 120, 120));
    lblAttendere =
        MakeLabel(panAvvio, QStringLiteral("lblAttendere"), QStringLiteral("Ricerca schede in corso. Attendere..."),
                  Theme::Verdana(Theme::kHeading, true), Theme::kDarkCyan, Qt::AlignCenter);
    lblAttendere->setGeometry(150, 392, 542, 30);
    lblAttendere->hide();
    btnCerca = MakeCommandButton(panAvvio, QStringLiteral("btnCerca"), QStringLiteral("find"), QStringLiteral("Cerca"),
                                 QRect(532, 488, 150, 40));
    btnAnnulla = MakeCommandButton(panAvvio, QStringLiteral("btnAnnulla"), QStringLiteral("door"),
                                   QStringLiteral("Chiudi"), QRect(692, 488, 150, 40));
    setTabOrder(txtNote, btnCerca);
    setTabOrder(btnCerca, btnAnnulla);
    // The waiting words show as soon as the button is pressed, before the search.
    OnMousePress(btnCerca, [this] { lblAttendere->show(); });
}

// The fields are filled by position, so this order has to follow that of the members of
// SearchCriteria.
SearchCriteria TfrmTrovaLemma::Criteria() const
{
    return {txtParola->text(), txtSettore->text(),     txtCreatore->text(),
            txtAnno->text(),   txtDefinizione->text(), txtNote->text()};
}

void TfrmTrovaLemma::FormShow()
{
    TReviewWindow::FormShow();
    txtParola->setFocus();
}

void TfrmTrovaLemma::closeEvent(QCloseEvent *event)
{
    // Takes the waiting words down, so that they are not still there if the window is shown again.
    lblAttendere->hide();
    TReviewWindow::closeEvent(event);
}

bool TfrmTrovaLemma::HandOverAllowed() const
{
    // Only the editor's own search hands the card over.
    return m_opener == TSearchOpener::Dizionario;
}

void TfrmTrovaLemma::btnCercaClick()
{
    // Also when the button is pressed from the keyboard; painted now, since
    // the scan keeps the event loop busy until it ends.
    lblAttendere->show();
    lblAttendere->repaint();
    try {
        const SearchCriteria criteria = Criteria();
        // Stored before the scan, so it also describes a search that then fails.
        m_criteriaCount = CountGivenCriteria(criteria);
        lstRecords->Clear();
        TResultList lines = SearchCardsInOrder(ArchivePath(), criteria);
        // Read before the list is moved away on the next line, after which lines can no longer be
        // relied on for its count.
        const int count = lines.Count();
        lstRecords->SetList(std::move(lines));
        lblTrovate->setText(QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(count));
    } catch (const std::exception &) {
        ShowPlainMessage(ArchiveAccessFailureText());
        return;
    }
    // Reached only after a successful scan. A search that finds nothing also comes here and shows
    // an empty list with a count of 0.
    panContainer->show();
    panAvvio->hide();
    txtTrova->clear();
    txtTrova->setFocus();
}

void TfrmTrovaLemma::btnAnnullaClick()
{
    close();
}
