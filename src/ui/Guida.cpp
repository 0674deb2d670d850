/*
 * Builds the help window and fills it with a single guide. ShowGuide is the way in: it has
 * RunDialog create the window and passes the guide to SetGuide, which replaces the initial title
 * and the empty text. The link to the PDF manual is laid out by BuildLink, and LinkCommand
 * supplies what it opens.
 */
#include "ui/Guida.h"

#include "base/ProgramFolder.h"
#include "ui/WindowFlow.h"

TfrmGuida::TfrmGuida(QWidget *owner)
    : TLinkWindow(owner, QStringLiteral("frmGuida"), QStringLiteral(" Guida all'utilizzo del software"),
                  QSize(670, 572), Qt::white, Theme::kLightBlue, false)
{
    panContainer = MakeCentredPanel(this, QSize(642, 540));

    shpSfondo = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->SetBorder(Theme::kWheat, 2);
    shpSfondo->SetRadius(6);
    shpSfondo->setGeometry(0, 0, 642, 81);
    // A child of shpSfondo, so its position counts from that strip and not from the panel.
    imgLogo = MakeBanner(shpSfondo, QStringLiteral("imgLogo"), QStringLiteral("help"),
                         QStringLiteral("Guida all'utilizzo del software"), QRect(27, 6, 587, 69),
                         Theme::Verdana(Theme::kDialogCaption, true), Theme::kNavy);

    lblTitolo = MakeLabel(panContainer, QStringLiteral("lblTitolo"), QStringLiteral("Argomento della guida."),
                          Theme::Arial(Theme::kHeading, true), Theme::kCrimson);
    lblTitolo->setGeometry(8, 89, 625, 26);

    txtGuida = new QPlainTextEdit(panContainer);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setGeometry(8, 120, 625, 350);
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The horizontal scroll bar is off, so a word longer than a line has to break anywhere;
    // otherwise its end would be out of reach.
    txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtGuida->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGuida->setFont(Theme::Verdana(Theme::kText, true));
    txtGuida->setStyleSheet(Theme::Sheet(QStringLiteral("QPlainTextEdit { background: white; color: black;"
                                                        " border: 1px solid @Tan; padding: 4px; }")));
    txtGuida->setAccessibleName(QStringLiteral("Testo della guida"));

    imgPDF = MakePicture(panContainer, QStringLiteral("imgPDF"), QStringLiteral("pdf"), QRect(8, 494, 27, 27),
                         QStringLiteral("Guida in formato PDF"));
    BuildLink(panContainer, imgPDF, QStringLiteral("Visualizza guida in formato PDF"),
              QStringLiteral("Apre il manuale completo Guida.pdf"), QRect(40, 492, 300, 31), QRect(514, 490, 120, 34));
}

// Replaces both title and text, so it can be called again for another guide. The body goes in as
// plain text: markup characters show as they are, and the view starts again from the top.
void TfrmGuida::SetGuide(const TGuide &guide)
{
    lblTitolo->setText(guide.title);
    txtGuida->setPlainText(GuideBody(guide));
}

// The file name is appended directly, so InstallationFolder has to end with a separator: a folder
// C:/Lumetra/ gives "C:/Lumetra/Guida.pdf", quotes included.
QString TfrmGuida::LinkCommand() const
{
    // The manual comes with the installation (beside the executable in a
    // portable copy); the quotes keep a path with blanks in one piece.
    return QStringLiteral("\"") + InstallationFolder() + QStringLiteral("Guida.pdf\"");
}

void ShowGuide(QWidget *owner, const TGuide &guide)
{
    // The guide is captured by reference, so the caller's object must still exist when the lambda
    // runs.
    RunDialog<TfrmGuida>(owner, [&guide](TfrmGuida &window) { window.SetGuide(guide); });
}
