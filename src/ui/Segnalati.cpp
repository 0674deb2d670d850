/*
 * Fills the review window with the incomplete cards of the archive when it shows, after the base
 * class has done its own preparation.
 */
#include "ui/Segnalati.h"

#include "search/IncompleteCards.h"
#include "ui/WindowFlow.h"

#include <QLineEdit>

TfrmSegnalati::TfrmSegnalati(QWidget *owner)
    : TReviewWindow(owner,
                    {QStringLiteral("frmSegnalati"), QStringLiteral(" Riepilogo schede prompt da completare"),
                     Theme::kSteelBlue, QStringLiteral("checklist"), QStringLiteral("SCHEDE PROMPT DA COMPLETARE"),
                     QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"),
                     QStringLiteral("Riepilogo schede prompt da completare"), false})
{
}

void TfrmSegnalati::FormShow()
{
    TReviewWindow::FormShow();
    // A failure leaves the lines read so far, possibly none, without a message.
    Silently([this] {
        // Cleared before the read, so that a failure does not leave the lines of an earlier
        // showing in the list.
        lstRecords->Clear();
        lstRecords->SetList(ListIncompleteCardsInOrder(ArchivePath()));
    });
    txtTrova->setFocus();
}
