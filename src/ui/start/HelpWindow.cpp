/*
 * Shows one guide as read-only text in a modal dialog, with a link to the PDF manual under it.
 * ShowGuide is the way in: RunDialog makes a new THelpWindow, SetGuide fills in heading and body
 * before it appears, and the window is destroyed on closing. The link's command comes from
 * LinkCommand.
 */
#include "ui/start/HelpWindow.h"

#include "base/ProgramFolder.h"
#include "ui/shell/WindowFlow.h"

THelpWindow::THelpWindow(QWidget *owner)
    : TLinkWindow(owner, QStringLiteral("frmHelp"), QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
                  Qt::white, Theme::kLightBlue, false)
{
    panContainer = MakeCentredPanel(this, QSize(642, 540));

    shpBackground = new TGradientPanel(panContainer, Qt::white, Qt::white);
    shpBackground->setObjectName(QStringLiteral("shpBackground"));
    shpBackground->SetBorder(Theme::kWheat, 2);
    shpBackground->SetRadius(6);
    shpBackground->setGeometry(0, 0, 642, 81);
    imgLogo = MakeBanner(shpBackground, QStringLiteral("imgLogo"), QStringLiteral("help"),
                         QStringLiteral("Guida all'utilizzo del software"), QRect(27, 6, 587, 69),
                         Theme::Verdana(Theme::kDialogCaption, true), Theme::kNavy);

    // This text lasts until SetGuide replaces it with the guide's title.
    lblHeading = MakeLabel(panContainer, QStringLiteral("lblHeading"), QStringLiteral("Argomento della guida."),
                           Theme::Arial(Theme::kHeading, true), Theme::kCrimson);
    lblHeading->setGeometry(8, 89, 625, 26);

    txtGuide = new QPlainTextEdit(panContainer);
    txtGuide->setObjectName(QStringLiteral("txtGuide"));
    txtGuide->setGeometry(8, 120, 625, 350);
    txtGuide->setReadOnly(true);
    txtGuide->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word wider than the view is broken anywhere, so no text runs past the right edge, where
    // the switched-off horizontal scroll bar couldn't bring it into sight.
    txtGuide->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtGuide->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtGuide->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGuide->setFont(Theme::Verdana(Theme::kText, true));
    txtGuide->setStyleSheet(Theme::Sheet(QStringLiteral("QPlainTextEdit { background: white; color: black;"
                                                        " border: 1px solid @Tan; padding: 4px; }")));
    txtGuide->setAccessibleName(QStringLiteral("Testo della guida"));

    imgPDF = MakePicture(panContainer, QStringLiteral("imgPDF"), QStringLiteral("pdf"), QRect(8, 494, 27, 27),
                         QStringLiteral("Guida in formato PDF"));
    BuildLink(panContainer, imgPDF, QStringLiteral("Visualizza guida in formato PDF"),
              QStringLiteral("Apre il manuale completo Guida.pdf"), QRect(40, 492, 300, 31), QRect(514, 490, 120, 34));
}

void THelpWindow::SetGuide(const TGuide &guide)
{
    lblHeading->setText(guide.title);
    // Set as plain text, so angle brackets and ampersands in a guide appear as written.
    txtGuide->setPlainText(GuideBody(guide));
}

// The file name is appended without a separator, so InstallationFolder has to end with one.
QString THelpWindow::LinkCommand() const
{
    // The manual comes with the installation (beside the executable in a
    // portable copy); the quotes keep a path with blanks in one piece.
    return QStringLiteral("\"") + InstallationFolder() + QStringLiteral("Guida.pdf\"");
}

void ShowGuide(QWidget *owner, const TGuide &guide)
{
    // The lambda may hold guide by reference, since RunDialog calls it and runs the dialog before
    // ShowGuide returns.
    RunDialog<THelpWindow>(owner, [&guide](THelpWindow &window) { window.SetGuide(guide); });
}
