/*
 * Lays out the start window in fixed pixels and turns its clicks into signals, leaving it to the
 * receivers to open windows or end the program. The constructor makes the background panels, then
 * the controls over them, then the connections. The website line is the exception: its slot opens
 * the address itself. The exit picture and the closing of the window both end in
 * programEndRequested.
 */
#include "ui/Avvio.h"

#include "base/Formatting.h"
#include "base/Guides.h"
#include "base/OpenURL.h"
#include "base/Settings.h"
#include "ui/ArchiveWindows.h"
#include "ui/WindowFlow.h"

#include <QCloseEvent>

TfrmAvvio::TfrmAvvio()
    : TKeptWindow(QStringLiteral("frmAvvio"), QStringLiteral(" Lumetra"), QSize(995, 692), Theme::kSteelBlue, Qt::white)
{
    SetProcessFormatting();
    QWidget *pan = Panel();

    // The four panels are made before the controls because all of them are children of pan, and Qt
    // stacks later siblings on top. Made afterwards, the panels would cover the pictures and
    // words. It also means that every position below is relative to pan, not to the white panel
    // underneath.
    shpTop = MakeWhitePanel(pan, "shpTop", QRect(4, 4, 986, 120));
    // The panels leave 6-pixel gaps: the left one ends at 494 and the right one starts at 500, the
    // top one ends at 124 and these start at 130, and they end at 602 with the bottom one at 608.
    shpApp01 = MakeWhitePanel(pan, "shpApp01", QRect(4, 130, 490, 472));
    shpApp02 = MakeWhitePanel(pan, "shpApp02", QRect(500, 130, 490, 472));
    shpBottom = MakeWhitePanel(pan, "shpBottom", QRect(4, 608, 986, 80));

    icoIcona = MakePicture(pan, QStringLiteral("icoIcona"), QStringLiteral("lumetra"), QRect(52, 14, 64, 64));
    icoTitolo01 = MakeLabel(pan, QStringLiteral("icoTitolo01"), QStringLiteral("Lumetra"),
                            Theme::Verdana(Theme::kStartTitle, true), Theme::kNavy, Qt::AlignCenter);
    // 112 plus half of 771 is 497.5, the middle of the 995-pixel window, so the title is centred
    // on the window and not on the space beside the icon.
    icoTitolo01->setGeometry(112, 12, 771, 59);
    imgSottotitolo = MakeLabel(pan, QStringLiteral("imgSottotitolo"),
                               QStringLiteral("Gestione di archivi di prompt personali di qualsiasi genere da "
                                              "utilizzare con i chatbot di intelligenza artificiale"),
                               Theme::Verdana(Theme::kLarge, true), Theme::kDarkSlateGray, Qt::AlignCenter);
    imgSottotitolo->setGeometry(16, 88, 961, 22);

    imgInfo = new TPictureButton(pan, QStringLiteral("imgInfo"), QStringLiteral("info"), QString(),
                                 QStringLiteral("Informazioni su Lumetra"));
    imgInfo->setGeometry(12, 10, 30, 30);
    imgInfo->SetIconPixels(26);
    imgGuida = new TPictureButton(pan, QStringLiteral("imgGuida"), QStringLiteral("help"), QString(),
                                  QStringLiteral("Guida all'utilizzo del software"));
    imgGuida->setGeometry(953, 10, 29, 28);
    imgGuida->SetIconPixels(26);

    imgApp01 = new TPictureButton(pan, QStringLiteral("imgApp01"), QStringLiteral("folder-new"), QString(),
                                  QStringLiteral("Crea nuovo archivio"));
    // Centred on its panel: 65 + 184 and 4 + 245 both give 249. The right-hand picture, bar and
    // panel repeat the left-hand ones 496 pixels further on, so a move on one side needs the same
    // move on the other.
    imgApp01->setGeometry(65, 150, 368, 368);
    imgApp01->SetIconPixels(320);
    btnApp01 = MakeBarButton(pan, "btnApp01", QStringLiteral("CREA NUOVO ARCHIVIO"), QRect(51, 532, 395, 53),
                             Theme::kBarTitle);
    imgApp02 = new TPictureButton(pan, QStringLiteral("imgApp02"), QStringLiteral("folder-open"), QString(),
                                  QStringLiteral("Apri archivio esistente"));
    imgApp02->setGeometry(561, 150, 368, 368);
    imgApp02->SetIconPixels(320);
    btnApp02 = MakeBarButton(pan, "btnApp02", QStringLiteral("APRI ARCHIVIO ESISTENTE"), QRect(547, 532, 395, 53),
                             Theme::kBarTitle);

    // The words show the short form of the address, while the click opens the full one from
    // Settings.
    imgSito = new TPictureButton(pan, QStringLiteral("imgSito"), QString(),
                                 QStringLiteral("Lumetra \u00A9 2026 - Software realizzato da Lumetra - %1")
                                     .arg(QLatin1String(PublisherWebShortForm())),
                                 QStringLiteral("Visita il sito web di Lumetra"));
    imgSito->setGeometry(16, 620, 961, 22);
    imgSito->SetTextFont(Theme::Verdana(Theme::kLabel), Theme::kNavy);
    imgCopyright = new TPictureButton(pan, QStringLiteral("imgCopyright"), QStringLiteral("copyright"), QString(),
                                      QStringLiteral("Riconoscimenti"));
    imgCopyright->setGeometry(12, 656, 23, 22);
    imgCopyright->SetIconPixels(20);
    imgEsci = new TPictureButton(pan, QStringLiteral("imgEsci"), QStringLiteral("exit"), QString(),
                                 QStringLiteral("Esci dal programma"));
    imgEsci->setGeometry(964, 658, 17, 18);
    imgEsci->SetIconPixels(16);

    // The large picture and the bar below it share a slot, so either one starts the same action.
    connect(imgApp01, &QToolButton::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(btnApp01, &QToolButton::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(imgApp02, &QToolButton::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(btnApp02, &QToolButton::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(imgInfo, &QToolButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgCopyright, &QToolButton::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(imgGuida, &QToolButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgSito, &QToolButton::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(imgEsci, &QToolButton::clicked, this, &TfrmAvvio::imgEsciClick);
}

void TfrmAvvio::FormShow()
{
    // The window opens with no control marked as focused; the first Tab
    // reaches the information picture, the first control.
    Panel()->setFocus();
}

void TfrmAvvio::closeEvent(QCloseEvent *event)
{
    // Accepting lets the window close; the signal then leaves the ending of the program to the
    // receiver.
    event->accept();
    emit programEndRequested();
}

void TfrmAvvio::imgApp01Click()
{
    emit createArchiveRequested();
}

void TfrmAvvio::imgApp02Click()
{
    emit openArchiveRequested();
}

void TfrmAvvio::imgInfoClick()
{
    emit infoRequested();
}

void TfrmAvvio::imgCopyrightClick()
{
    emit creditsRequested();
}

void TfrmAvvio::imgGuidaClick()
{
    // The start window hands over the overview guide, where the archive windows hand over
    // ArchiveGuide().
    emit guideRequested(OverviewGuide());
}

void TfrmAvvio::imgSitoClick()
{
    TMisc::Open(QString::fromLatin1(Settings::PublisherWebAddress));
}

void TfrmAvvio::imgEsciClick()
{
    // Emits the signal directly instead of calling close(). Doing both would announce the end
    // twice, since closeEvent emits the same signal.
    emit programEndRequested();
}
