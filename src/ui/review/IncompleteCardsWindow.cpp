#include "ui/review/IncompleteCardsWindow.h"

#include "search/IncompleteCards.h"
#include "ui/shell/ErrorPolicy.h"

#include <QLineEdit>

TIncompleteCardsWindow::TIncompleteCardsWindow(QWidget *owner)
    : TReviewWindow(owner,
                    {QStringLiteral("frmIncompleteCards"), QStringLiteral(" Riepilogo schede prompt da completare"),
                     Theme::kSteelBlue, QStringLiteral("checklist"), QStringLiteral("SCHEDE PROMPT DA COMPLETARE"),
                     QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"),
                     QStringLiteral("Riepilogo schede prompt da completare"), false})
{
}

void TIncompleteCardsWindow::FormShow()
{
    TReviewWindow::FormShow();
    // A failure leaves the lines read so far, possibly none, without a
    // message; an archive gone is said, since nothing else would tell.
    Silently([this] {
        lstRecords->Clear();
        try {
            lstRecords->SetList(ListIncompleteCardsInOrder(ArchivePath()));
        } catch (const std::exception &error) {
            if (!WarnIfArchiveGone(error, ArchivePath()))
                throw;
        }
    });
    txtFind->setFocus();
}
