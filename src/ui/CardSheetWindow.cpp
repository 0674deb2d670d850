/*
 * Builds a dialog whose names, texts, icon and picture rectangle come from a TLook, so derived
 * windows differ in that data and in Deliver. The print button runs the whole job in one slot: the
 * card's data is turned into a sheet, put into repScheda, prepared and passed to Deliver, and then
 * the window closes. Annulla closes without touching the report.
 */
#include "ui/CardSheetWindow.h"

#include "base/Formatting.h"
#include "output/CardSheet.h"

namespace {

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(text);
    button->setFont(Theme::Verdana(Theme::kText));
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(geometry);
    return button;
}

QLabel *Sentence(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    QLabel *label =
        MakeLabel(parent, name, text, Theme::Verdana(Theme::kSmall), Qt::black, Qt::AlignLeft | Qt::AlignTop);
    // The sentences wrap to the width of their rectangle and start at its top, so a longer text
    // grows downwards and is cut off at the bottom edge.
    label->setWordWrap(true);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TCardSheetWindow::TCardSheetWindow(QWidget *owner, const TLook &look)
    : TDialogWindow(owner, look.objectName, look.caption, QSize(362, 287), Theme::kSteelBlue, Qt::white, true),
      repScheda(CardSheetTemplate())
{
    SetProcessFormatting();

    shpSfondo = new TGradientPanel(this, Qt::white, Qt::white);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->SetBorder(Qt::white);
    shpSfondo->setGeometry(18, 18, 327, 215);

    // The picture is built from real text and drawn icons, so its wording
    // stays exact and a screen reader can read it.
    picture = new QWidget(this);
    picture->setObjectName(look.pictureName);
    picture->setAccessibleName(look.heading);
    // The rectangle is in window coordinates. The picture lies over shpSfondo because it is
    // created later as a child of the same window.
    picture->setGeometry(look.pictureGeometry);
    const int width = look.pictureGeometry.width();
    lblTitolo = MakeLabel(picture, QStringLiteral("lblTitolo"), look.heading, Theme::Verdana(Theme::kHeading, true),
                          Theme::kNavy, Qt::AlignLeft | Qt::AlignVCenter);
    lblTitolo->setGeometry(4, 0, width - 8, 26);
    // A panel one pixel high, navy at both ends of its gradient, serves as the line under the
    // heading.
    auto *rule = new TGradientPanel(picture, Theme::kNavy, Theme::kNavy);
    rule->setObjectName(look.pictureName + QStringLiteral("Riga"));
    rule->setGeometry(4, 28, width - 8, 1);
    icoLettore = MakePicture(picture, QStringLiteral("icoLettore"), QStringLiteral("reader"), QRect(4, 38, 64, 64),
                             QStringLiteral("Una persona che legge"));
    icoStampante = MakePicture(picture, QStringLiteral("icoStampante"), look.printerIcon, QRect(4, 110, 64, 64),
                               look.printerDescription);
    // The text column starts at 80, 12 pixels after the icons end, and stops 4 pixels before the
    // right edge: a picture 300 wide gives sentences 216 wide.
    lblRigo01 = Sentence(picture, QStringLiteral("lblRigo01"), look.sentence1, QRect(80, 38, width - 84, 58));
    // Takes all the height left below 100, so pictureGeometry must be taller than that for the
    // second sentence to show.
    lblRigo02 = Sentence(picture, QStringLiteral("lblRigo02"), look.sentence2,
                         QRect(80, 100, width - 84, look.pictureGeometry.height() - 100));

    btnAnnulla = Button(this, "btnAnnulla", QStringLiteral("Annulla"), QRect(18, 243, 137, 28));
    // Ends at 345, level with the right edge of the white panel, as Annulla starts level with its
    // left edge at 18.
    btnStampa = Button(this, "btnStampa", look.buttonText, QRect(208, 243, 137, 28));

    connect(btnAnnulla, &QPushButton::clicked, this, &TCardSheetWindow::btnAnnullaClick);
    AddClosingButton(btnAnnulla);
    connect(btnStampa, &QPushButton::clicked, this, &TCardSheetWindow::btnStampaClick);
}

void TCardSheetWindow::btnAnnullaClick()
{
    close();
}

void TCardSheetWindow::btnStampaClick()
{
    // The report must be filled before Prepare, which produces the sheet that Deliver receives.
    FillCardSheetReport(repScheda, FillCardSheet(m_sources));
    Deliver(repScheda.Prepare());
    // Runs once Deliver returns, whatever happened there, since Deliver reports no result.
    close();
}
