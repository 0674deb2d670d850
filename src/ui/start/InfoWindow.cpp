/*
 * Builds the information dialog: the program's name and version, a description, the data folder as
 * a link and the publisher's e-mail address. Its two links work apart. The e-mail one is built
 * with BuildLink and takes its command from LinkCommand, which returns PublisherMailCommand; the
 * folder one is a TLinkButton wired here, whose press, release and click handlers set its colour
 * and open the folder. The parts are placed at fixed pixels, so texts have to fit the room given
 * to them.
 */
#include "ui/start/InfoWindow.h"

#include "base/OpenURL.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "ui/widgets/LinkButton.h"

#include <QDir>

QString PublisherMailCommand()
{
    // The link on the window shows the bare address, while this command adds the mailto scheme
    // that makes the system open a mail program.
    return QStringLiteral("\"mailto:") + QLatin1String(Settings::PublisherEmailAddress) + QStringLiteral("\"");
}

TInfoWindow::TInfoWindow(QWidget *owner)
    : TLinkWindow(owner, QStringLiteral("frmInfo"), QStringLiteral(" Informazioni su Lumetra"), QSize(473, 579),
                  Theme::kSteelBlue, Qt::white, false)
{
    shpBackground = new TGradientPanel(this, Qt::white, Qt::white);
    shpBackground->setObjectName(QStringLiteral("shpBackground"));
    shpBackground->SetBorder(Theme::kLightSteelBlue, 2);
    shpBackground->SetRadius(6);
    shpBackground->setGeometry(10, 10, 453, 74);
    imgLogo = MakeBanner(shpBackground, QStringLiteral("imgLogo"), QStringLiteral("info"),
                         QStringLiteral("Informazioni sul programma"), QRect(30, 10, 392, 54),
                         Theme::Verdana(Theme::kCaption, true), Theme::kNavy);

    // What the program is, in a few words, under its name and version.
    shpProgram = new TGradientPanel(this, Qt::white, Theme::kPaleBlue);
    shpProgram->setObjectName(QStringLiteral("shpProgram"));
    shpProgram->SetBorder(Theme::kLightSteelBlue);
    shpProgram->SetRadius(6);
    shpProgram->setGeometry(10, 94, 453, 392);
    MakePicture(shpProgram, QStringLiteral("icoIcon"), QStringLiteral("lumetra"), QRect(18, 16, 72, 72));
    // The label is placed through the returned pointer, which isn't kept: the parent panel owns
    // the label and deletes it.
    MakeLabel(shpProgram, QStringLiteral("lblName"), QStringLiteral("Lumetra"), Theme::Verdana(Theme::kInfoTitle, true),
              Theme::kNavy)
        ->setGeometry(106, 18, 330, 42);
    MakeLabel(shpProgram, QStringLiteral("lblVersion"), QStringLiteral("Versione " LUMETRA_VERSION),
              Theme::Verdana(Theme::kLabel), Theme::kSlateText)
        ->setGeometry(108, 62, 330, 22);
    lblDescription = MakeLabel(
        shpProgram, QStringLiteral("lblDescription"),
        QStringLiteral("Lumetra conserva i prompt destinati ai chatbot di intelligenza artificiale in archivi "
                       "personali, una scheda per ogni prompt: titolo, categoria, autore, data, testo completo, "
                       "scopo e note. I prompt si ritrovano con la ricerca, si stampano, si esportano in Excel e "
                       "passano a ChatGPT, Gemini o Copilot con due clic.<br><br>"
                       "Archivi, password ed esportazioni restano sul computer dell'utente, nella cartella dei "
                       "dati indicata qui sotto: per farne una copia di sicurezza basta copiare quella cartella."
                       "<br><br>"
                       "Il manuale completo si apre dalla guida, con il pulsante del punto interrogativo."),
        Theme::Verdana(Theme::kLabel), Theme::kSlateText, Qt::AlignLeft | Qt::AlignTop);
    // The format is set outright so that the br tags in the text become line breaks, without
    // leaving it to Qt's guess between plain and rich text.
    lblDescription->setTextFormat(Qt::RichText);
    lblDescription->setWordWrap(true);
    // The room ends at 100 + 200 = 300, where lblFolder begins: a text that needs more height
    // would be cut off, not push the rows below it down.
    lblDescription->setGeometry(18, 100, 417, 200);

    lblFolder = MakeLabel(shpProgram, QStringLiteral("lblFolder"), QStringLiteral("Cartella dei dati:"),
                          Theme::Verdana(Theme::kLabel, true), Theme::kSlateText);
    lblFolder->setGeometry(18, 300, 417, 22);
    // The path as the system writes it; a long one loses its middle on screen,
    // never for a screen reader or the tooltip.
    const QString folder = QDir::toNativeSeparators(ProgramFolder());
    lnkFolder = new TLinkButton(shpProgram, QStringLiteral("lnkFolder"), folder);
    // The size has to be set before the next line, which measures the path against width().
    lnkFolder->setGeometry(14, 322, 425, 28);
    // The path gets 425 - 6 = 419 pixels. One that fits is shown whole; a longer one keeps its
    // start and its end around an ellipsis.
    lnkFolder->setText(lnkFolder->fontMetrics().elidedText(folder, Qt::ElideMiddle, lnkFolder->width() - 6));
    lnkFolder->setToolTip(folder);
    lnkFolder->setAccessibleName(folder);
    lnkFolder->setAccessibleDescription(QStringLiteral("Apre la cartella dei dati nel gestore dei file"));
    connect(lnkFolder, &TLinkButton::clicked, this, &TInfoWindow::lnkFolderClick);
    connect(lnkFolder, &TLinkButton::mouseDown, this, &TInfoWindow::lnkFolderMouseDown);
    connect(lnkFolder, &TLinkButton::mouseUp, this, &TInfoWindow::lnkFolderMouseUp);
    MakeLabel(shpProgram, QStringLiteral("lblCopyright"),
              QStringLiteral("\u00A9 2026 Lumetra. Software libero con licenza MIT."), Theme::Verdana(Theme::kSmall),
              Theme::kSlateText)
        ->setGeometry(18, 356, 417, 20);

    lblContacts = MakeLabel(this, QStringLiteral("lblContacts"),
                            QStringLiteral("Per informazioni, suggerimenti o assistenza scrivere a:"),
                            Theme::Verdana(Theme::kSmall), Theme::kSlateText);
    lblContacts->setGeometry(16, 498, 441, 20);
    imgEmail = MakePicture(this, QStringLiteral("imgEmail"), QStringLiteral("mail"), QRect(16, 539, 23, 16),
                           QStringLiteral("Scrivi una e-mail"));
    BuildLink(this, imgEmail, QLatin1String(Settings::PublisherEmailAddress),
              QStringLiteral("Scrive un messaggio di posta elettronica all'assistenza"), QRect(44, 531, 260, 32),
              QRect(353, 530, 110, 34));
}

void TInfoWindow::lnkFolderClick()
{
    // The colour goes back before the folder is opened, so the link doesn't look held down while
    // Open works or if it fails.
    lnkFolder->SetColor(LinkRestColor());
    // In quotes, as the manual's path: a folder with blanks stays one piece.
    TMisc::Open(QStringLiteral("\"") + ProgramFolder() + QStringLiteral("\""));
}

void TInfoWindow::lnkFolderMouseDown()
{
    lnkFolder->SetColor(LinkHeldColor());
}

// Restores the colour by itself, without counting on a click to follow the release.
void TInfoWindow::lnkFolderMouseUp()
{
    lnkFolder->SetColor(LinkRestColor());
}
