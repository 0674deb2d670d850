/*
 * Lays out a dialog from the texts and geometry in a TLook and turns the editor's card into a
 * prepared sheet. The constructor places the controls by hand. A click on btnPrint fills
 * repCardSheet from m_sources, prepares it and hands the result to Deliver, which the derived
 * window implements. SetSources has to come before that click, because the sheet is built from
 * whatever m_sources holds at that moment.
 */
#include "ui/widgets/CardSheetWindow.h"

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

// Wrapped and aligned to the top, so a long sentence grows downwards. The geometry is fixed, and
// lines beyond its height are cut off.
QLabel *Sentence(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    QLabel *label =
        MakeLabel(parent, name, text, Theme::Verdana(Theme::kSmall), Qt::black, Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TCardSheetWindow::TCardSheetWindow(QWidget *owner, const TLook &look)
    : TDialogWindow(owner, look.objectName, look.caption, QSize(362, 287), Theme::kSteelBlue, Qt::white, true),
      repCardSheet(CardSheetTemplate())
{
    SetProcessFormatting();

    shpBackground = new TGradientPanel(this, Qt::white, Qt::white);
    shpBackground->setObjectName(QStringLiteral("shpBackground"));
    shpBackground->SetBorder(Qt::white);
    // The right edge, 18 + 327 = 345, is also that of btnPrint, 208 + 137. The bottom edge at 233
    // leaves 10 pixels above the buttons at 243.
    shpBackground->setGeometry(18, 18, 327, 215);

    // The picture is built from real text and drawn icons, so its wording
    // stays exact and a screen reader can read it.
    picture = new QWidget(this);
    picture->setObjectName(look.pictureName);
    picture->setAccessibleName(look.heading);
    picture->setGeometry(look.pictureGeometry);
    // Children of picture are placed in its own coordinates, so only its size counts here. With a
    // width of 300 the heading gets 292 and each sentence 216, which leaves 4 pixels free at the
    // right.
    const int width = look.pictureGeometry.width();
    lblHeading = MakeLabel(picture, QStringLiteral("lblHeading"), look.heading, Theme::Verdana(Theme::kHeading, true),
                           Theme::kNavy, Qt::AlignLeft | Qt::AlignVCenter);
    lblHeading->setGeometry(4, 0, width - 8, 26);
    auto *rule = new TGradientPanel(picture, Theme::kNavy, Theme::kNavy);
    rule->setObjectName(look.pictureName + QStringLiteral("Line"));
    rule->setGeometry(4, 28, width - 8, 1);
    icoReader = MakePicture(picture, QStringLiteral("icoReader"), QStringLiteral("reader"), QRect(4, 38, 64, 64),
                            QStringLiteral("Una persona che legge"));
    // Ends at 110 + 64 = 174, so a pictureGeometry lower than that cuts the icon.
    icoPrinter = MakePicture(picture, QStringLiteral("icoPrinter"), look.printerIcon, QRect(4, 110, 64, 64),
                             look.printerDescription);
    lblSentence1 = Sentence(picture, QStringLiteral("lblSentence1"), look.sentence1, QRect(80, 38, width - 84, 58));
    // Takes all the height left below 100, so pictureGeometry has to be higher than 100.
    lblSentence2 = Sentence(picture, QStringLiteral("lblSentence2"), look.sentence2,
                            QRect(80, 100, width - 84, look.pictureGeometry.height() - 100));

    btnCancel = Button(this, "btnCancel", QStringLiteral("Annulla"), QRect(18, 243, 137, 28));
    btnPrint = Button(this, "btnPrint", look.buttonText, QRect(208, 243, 137, 28));

    connect(btnCancel, &QPushButton::clicked, this, &TCardSheetWindow::btnCancelClick);
    AddClosingButton(btnCancel);
    connect(btnPrint, &QPushButton::clicked, this, &TCardSheetWindow::btnPrintClick);
}

void TCardSheetWindow::btnCancelClick()
{
    close();
}

void TCardSheetWindow::btnPrintClick()
{
    // Filling comes before Prepare, since Deliver receives only the prepared result. The window
    // closes once Deliver returns, whatever came of it.
    FillCardSheetReport(repCardSheet, FillCardSheet(m_sources));
    Deliver(repCardSheet.Prepare());
    close();
}
