/*
 * Presents the program: name, version, description, data folder and a contact address. It holds
 * two links that work differently. The e-mail link is laid out by BuildLink and gets its command
 * from PublisherMailCommand through LinkCommand, while the folder link is a TLinkButton whose
 * clicks and colours are handled by the slots here.
 */
#include "ui/Info.h"

#include "base/OpenURL.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "ui/LinkButton.h"

#include <QDir>

// The mailto scheme makes the system start the mail program instead of looking for a file of that
// name.
QString PublisherMailCommand()
{
    return QStringLiteral("\"mailto:") + QLatin1String(Settings::PublisherEmailAddress) + QStringLiteral("\"");
}

TfrmInfo::TfrmInfo(QWidget *owner)
    : TLinkWindow(owner, QStringLiteral("frmInfo"), QStringLiteral(" Informazioni su Lumetra"), QSize(473, 579),
                  Theme::kSteelBlue, Qt::white, false)
{
    // The strips are placed straight on the window, with 10 pixels on each side: 10 + 453 + 10 =
    // 473. The next one starts at 94, which is 10 below the end of this one at 84.
    shpSfondo = new TGradientPanel(this, Qt::white, Qt::white);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->SetBorder(Theme::kLightSteelBlue, 2);
    shpSfondo->SetRadius(6);
    shpSfondo->setGeometry(10, 10, 453, 74);
    imgLogo = MakeBanner(shpSfondo, QStringLiteral("imgLogo"), QStringLiteral("info"),
                         QStringLiteral("Informazioni sul programma"), QRect(30, 10, 392, 54),
                         Theme::Verdana(Theme::kCaption, true), Theme::kNavy);

    // What the program is, in a few words, under its name and version.
    shpProgramma = new TGradientPanel(this, Qt::white, Theme::kPaleBlue);
    shpProgramma->setObjectName(QStringLiteral("shpProgramma"));
    shpProgramma->SetBorder(Theme::kLightSteelBlue);
    shpProgramma->SetRadius(6);
    shpProgramma->setGeometry(10, 94, 453, 392);
    MakePicture(shpProgramma, QStringLiteral("icoIcona"), QStringLiteral("lumetra"), QRect(18, 16, 72, 72));
    MakeLabel(shpProgramma, QStringLiteral("lblNome"), QStringLiteral("Lumetra"),
              Theme::Verdana(Theme::kInfoTitle, true), Theme::kNavy)
        ->setGeometry(106, 18, 330, 42);
    // The version is joined to the text by the compiler, as adjacent literals, so LUMETRA_VERSION
    // must be a string literal and not a number or a variable.
    MakeLabel(shpProgramma, QStringLiteral("lblVersione"), QStringLiteral("Versione " LUMETRA_VERSION),
              Theme::Verdana(Theme::kLabel), Theme::kSlateText)
        ->setGeometry(108, 62, 330, 22);
    lblDescrizione = MakeLabel(
        shpProgramma, QStringLiteral("lblDescrizione"),
        QStringLiteral("Lumetra conserva i prompt destinati ai chatbot di intelligenza artificiale in archivi "
                       "personali, una scheda per ogni prompt: titolo, categoria, autore, data, testo completo, "
                       "scopo e note. I prompt si ritrovano con la ricerca, si stampano, si esportano in Excel e "
                       "passano a ChatGPT, Gemini o Copilot con due clic.<br><br>"
                       "Archivi, password ed esportazioni restano sul computer dell'utente, nella cartella dei "
                       "dati indicata qui sotto: per farne una copia di sicurezza basta copiare quella cartella."
                       "<br><br>"
                       "Il manuale completo si apre dalla guida, con il pulsante del punto interrogativo."),
        Theme::Verdana(Theme::kLabel), Theme::kSlateText, Qt::AlignLeft | Qt::AlignTop);
    // The paragraphs are separated by <br> tags, which plain text would show literally. It also
    // means that a < or & added to the description has to be escaped.
    lblDescrizione->setTextFormat(Qt::RichText);
    lblDescrizione->setWordWrap(true);
    // The height is fixed and ends at 100 + 200 = 300, exactly where lblCartella begins, so a
    // longer description needs the items below moved down.
    lblDescrizione->setGeometry(18, 100, 417, 200);

    lblCartella = MakeLabel(shpProgramma, QStringLiteral("lblCartella"), QStringLiteral("Cartella dei dati:"),
                            Theme::Verdana(Theme::kLabel, true), Theme::kSlateText);
    lblCartella->setGeometry(18, 300, 417, 22);
    // The path as the system writes it; a long one loses its middle on screen,
    // never for a screen reader or the tooltip.
    const QString folder = QDir::toNativeSeparators(ProgramFolder());
    lnkCartella = new TLinkButton(shpProgramma, QStringLiteral("lnkCartella"), folder);
    // The geometry has to be set before the text, because the shortening reads width(): 425 - 6
    // leaves 419 pixels for the path.
    lnkCartella->setGeometry(14, 322, 425, 28);
    lnkCartella->setText(lnkCartella->fontMetrics().elidedText(folder, Qt::ElideMiddle, lnkCartella->width() - 6));
    // The shortened text is for display only; tooltip and accessible name take the full path.
    lnkCartella->setToolTip(folder);
    lnkCartella->setAccessibleName(folder);
    lnkCartella->setAccessibleDescription(QStringLiteral("Apre la cartella dei dati nel gestore dei file"));
    connect(lnkCartella, &TLinkButton::clicked, this, &TfrmInfo::lnkCartellaClick);
    // The press and release signals only change the colour; the folder is opened by the click.
    connect(lnkCartella, &TLinkButton::mouseDown, this, &TfrmInfo::lnkCartellaMouseDown);
    connect(lnkCartella, &TLinkButton::mouseUp, this, &TfrmInfo::lnkCartellaMouseUp);
    MakeLabel(shpProgramma, QStringLiteral("lblCopyright"),
              QStringLiteral("\u00A9 2026 Lumetra. Software libero con licenza MIT."), Theme::Verdana(Theme::kSmall),
              Theme::kSlateText)
        ->setGeometry(18, 356, 417, 20);

    lblContatti = MakeLabel(this, QStringLiteral("lblContatti"),
                            QStringLiteral("Per informazioni, suggerimenti o assistenza scrivere a:"),
                            Theme::Verdana(Theme::kSmall), Theme::kSlateText);
    lblContatti->setGeometry(16, 498, 441, 20);
    imgEmail = MakePicture(this, QStringLiteral("imgEmail"), QStringLiteral("mail"), QRect(16, 539, 23, 16),
                           QStringLiteral("Scrivi una e-mail"));
    // The address is shown as the link's text, but what gets opened is the text from LinkCommand,
    // so both must keep using the same setting.
    BuildLink(this, imgEmail, QLatin1String(Settings::PublisherEmailAddress),
              QStringLiteral("Scrive un messaggio di posta elettronica all'assistenza"), QRect(44, 531, 260, 32),
              QRect(353, 530, 110, 34));
}

// Sets the resting colour itself before opening, so the link does not look held while the file
// manager starts. The path is asked for again from ProgramFolder, since the text on the link may
// have lost its middle.
void TfrmInfo::lnkCartellaClick()
{
    lnkCartella->SetColor(LinkRestColor());
    // In quotes, as the manual's path: a folder with blanks stays one piece.
    TMisc::Open(QStringLiteral("\"") + ProgramFolder() + QStringLiteral("\""));
}

// The held colour lasts until lnkCartellaMouseUp or lnkCartellaClick puts the resting one back.
void TfrmInfo::lnkCartellaMouseDown()
{
    lnkCartella->SetColor(LinkHeldColor());
}

void TfrmInfo::lnkCartellaMouseUp()
{
    lnkCartella->SetColor(LinkRestColor());
}
