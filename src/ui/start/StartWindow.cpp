/*
 * Lays out the start window and turns its clicks into signals, leaving it to the receiver to open
 * the next window. The constructor places the controls and connects each to a slot, and nearly all
 * slots just emit one signal. The website link is the exception, as it opens the address directly.
 * Both the exit picture and closing the window end in programEndRequested.
 */
#include "ui/start/StartWindow.h"

#include "base/Formatting.h"
#include "base/Guides.h"
#include "base/OpenURL.h"
#include "base/Settings.h"
#include "ui/widgets/ArchiveWindow.h"

#include <QCloseEvent>

TStartWindow::TStartWindow()
    : TKeptWindow(QStringLiteral("frmStart"), QStringLiteral(" Lumetra"), QSize(995, 692), Theme::kSteelBlue, Qt::white)
{
    SetProcessFormatting();
    QWidget *pan = Panel();

    // The four panels are backgrounds and come first: the controls below are also children of pan,
    // and Qt draws later siblings on top. Creating a panel after its controls would cover them.
    // All coordinates are therefore relative to pan, not to the panel behind.
    shpTop = MakeWhitePanel(pan, "shpTop", QRect(4, 4, 986, 120));
    shpCreateArchive = MakeWhitePanel(pan, "shpCreateArchive", QRect(4, 130, 490, 472));
    shpOpenArchive = MakeWhitePanel(pan, "shpOpenArchive", QRect(500, 130, 490, 472));
    shpBottom = MakeWhitePanel(pan, "shpBottom", QRect(4, 608, 986, 80));

    icoIcon = MakePicture(pan, QStringLiteral("icoIcon"), QStringLiteral("lumetra"), QRect(52, 14, 64, 64));
    icoTitle = MakeLabel(pan, QStringLiteral("icoTitle"), QStringLiteral("Lumetra"),
                         Theme::Verdana(Theme::kStartTitle, true), Theme::kNavy, Qt::AlignCenter);
    icoTitle->setGeometry(112, 12, 771, 59);
    imgSubtitle = MakeLabel(pan, QStringLiteral("imgSubtitle"),
                            QStringLiteral("Gestione di archivi di prompt personali di qualsiasi genere da "
                                           "utilizzare con i chatbot di intelligenza artificiale"),
                            Theme::Verdana(Theme::kLarge, true), Theme::kDarkSlateGray, Qt::AlignCenter);
    imgSubtitle->setGeometry(16, 88, 961, 22);

    // The first control that takes the focus. No tab order is set, so Tab follows the order of
    // creation, and FormShow counts on this one being reached first.
    imgInfo = new TPictureButton(pan, QStringLiteral("imgInfo"), QStringLiteral("info"), QString(),
                                 QStringLiteral("Informazioni su Lumetra"));
    imgInfo->setGeometry(12, 10, 30, 30);
    imgInfo->SetIconPixels(26);
    imgHelp = new TPictureButton(pan, QStringLiteral("imgHelp"), QStringLiteral("help"), QString(),
                                 QStringLiteral("Guida all'utilizzo del software"));
    imgHelp->setGeometry(953, 10, 29, 28);
    imgHelp->SetIconPixels(26);

    // The picture and the button below it are centred on their panel: 65 + 368 / 2 = 249, the same
    // as 4 + 490 / 2. The right half repeats the left one shifted by 496, so 65 becomes 561 and 51
    // becomes 547; move both halves together.
    imgCreateArchive = new TPictureButton(pan, QStringLiteral("imgCreateArchive"), QStringLiteral("folder-new"),
                                          QString(), QStringLiteral("Crea nuovo archivio"));
    imgCreateArchive->setGeometry(65, 150, 368, 368);
    imgCreateArchive->SetIconPixels(320);
    btnCreateArchive = MakeBarButton(pan, "btnCreateArchive", QStringLiteral("CREA NUOVO ARCHIVIO"),
                                     QRect(51, 532, 395, 53), Theme::kBarTitle);
    imgOpenArchive = new TPictureButton(pan, QStringLiteral("imgOpenArchive"), QStringLiteral("folder-open"), QString(),
                                        QStringLiteral("Apri archivio esistente"));
    imgOpenArchive->setGeometry(561, 150, 368, 368);
    imgOpenArchive->SetIconPixels(320);
    btnOpenArchive = MakeBarButton(pan, "btnOpenArchive", QStringLiteral("APRI ARCHIVIO ESISTENTE"),
                                   QRect(547, 532, 395, 53), Theme::kBarTitle);

    // Only the text comes from PublisherWebShortForm; the click opens
    // Settings::PublisherWebAddress, so changing the label here does not change the destination.
    imgWebsite = new TPictureButton(pan, QStringLiteral("imgWebsite"), QString(),
                                    QStringLiteral("Lumetra \u00A9 2026 - Software realizzato da Lumetra - %1")
                                        .arg(QLatin1String(PublisherWebShortForm())),
                                    QStringLiteral("Visita il sito web di Lumetra"));
    imgWebsite->setGeometry(16, 620, 961, 22);
    imgWebsite->SetTextFont(Theme::Verdana(Theme::kLabel), Theme::kNavy);
    imgCopyright = new TPictureButton(pan, QStringLiteral("imgCopyright"), QStringLiteral("copyright"), QString(),
                                      QStringLiteral("Riconoscimenti"));
    imgCopyright->setGeometry(12, 656, 23, 22);
    imgCopyright->SetIconPixels(20);
    imgExit = new TPictureButton(pan, QStringLiteral("imgExit"), QStringLiteral("exit"), QString(),
                                 QStringLiteral("Esci dal programma"));
    imgExit->setGeometry(964, 658, 17, 18);
    imgExit->SetIconPixels(16);

    // The large picture and the bar button under it share one slot, so both ways of starting an
    // action behave the same.
    connect(imgCreateArchive, &QToolButton::clicked, this, &TStartWindow::imgCreateArchiveClick);
    connect(btnCreateArchive, &QToolButton::clicked, this, &TStartWindow::imgCreateArchiveClick);
    connect(imgOpenArchive, &QToolButton::clicked, this, &TStartWindow::imgOpenArchiveClick);
    connect(btnOpenArchive, &QToolButton::clicked, this, &TStartWindow::imgOpenArchiveClick);
    connect(imgInfo, &QToolButton::clicked, this, &TStartWindow::imgInfoClick);
    connect(imgCopyright, &QToolButton::clicked, this, &TStartWindow::imgCopyrightClick);
    connect(imgHelp, &QToolButton::clicked, this, &TStartWindow::imgHelpClick);
    connect(imgWebsite, &QToolButton::clicked, this, &TStartWindow::imgWebsiteClick);
    connect(imgExit, &QToolButton::clicked, this, &TStartWindow::imgExitClick);
}

void TStartWindow::FormShow()
{
    // The window opens with no control marked as focused; the first Tab
    // reaches the information picture, the first control.
    Panel()->setFocus();
}

// Accepts the event before emitting, so the close goes ahead whatever the receiver does; there is
// no way to refuse it from the signal.
void TStartWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit programEndRequested();
}

// The window neither hides nor closes itself here; what happens to it is up to the receiver of the
// signal. The same holds for opening an archive.
void TStartWindow::imgCreateArchiveClick()
{
    emit createArchiveRequested();
}

void TStartWindow::imgOpenArchiveClick()
{
    emit openArchiveRequested();
}

void TStartWindow::imgInfoClick()
{
    emit infoRequested();
}

void TStartWindow::imgCopyrightClick()
{
    emit creditsRequested();
}

// Asks for the general guide, unlike the help button of the archive windows, which sends
// ArchiveGuide.
void TStartWindow::imgHelpClick()
{
    emit guideRequested(OverviewGuide());
}

// The address is decoded as Latin-1, so the setting must not contain characters outside that set.
void TStartWindow::imgWebsiteClick()
{
    TMisc::Open(QString::fromLatin1(Settings::PublisherWebAddress));
}

// Emits the signal without closing the window. If the receiver then closes it, closeEvent emits
// the same signal again, so the receiver must accept it twice.
void TStartWindow::imgExitClick()
{
    emit programEndRequested();
}
