/*
 * Checks the information and credits windows, and the colour of the link in these two and the help
 * window. The tests of look and of the data folder build a window on a bare owner; those of links
 * and close buttons get theirs from MakeWindow(), owned by the start window; the rest click the
 * start window's own buttons and inspect the dialog in a runner. What a link sends is read from
 * app.shell.opened and what the program reports from app.dialogs.shown. The fixture comes first in
 * each test, before Windows() is asked for anything.
 */
#include "UiFixtures.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "program/Coordinator.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/CreditsWindow.h"
#include "ui/start/HelpWindow.h"
#include "ui/start/InfoWindow.h"
#include "ui/start/StartWindow.h"
#include "ui/widgets/LinkButton.h"

#include <QtTest>

#include <memory>

namespace {

// The link at rest. fromRgba() reads the number as alpha, red, green, blue, so this is opaque with
// 0, 0 and 139.
const QColor kDarkBlue = QColor::fromRgba(0xFF00008B);
// The link while a mouse button is held down on it or on its picture: opaque with 255, 165 and 0.
const QColor kOrange = QColor::fromRgba(0xFFFFA500);

// One of the three windows with a link, owned by the start window.
std::unique_ptr<QDialog> MakeWindow(const QString &kind)
{
    // The window gets two owners, its parent and the returned pointer. That works as long as the
    // pointer goes first, since a deleted child leaves its parent's list. Callers therefore
    // declare the window after the fixture.
    QWidget *owner = Windows().Get<TStartWindow>();
    if (kind == QLatin1String("info"))
        return std::make_unique<TInfoWindow>(owner);
    if (kind == QLatin1String("credits"))
        return std::make_unique<TCreditsWindow>(owner);
    // Reached by whatever is neither "info" nor "credits"; linkColours() passes "help".
    return std::make_unique<THelpWindow>(owner);
}

// Looks by name, since the information window has a second TLinkButton, lnkFolder. Gives null when
// there is no such child.
TLinkButton *LinkOf(QDialog &window)
{
    return window.findChild<TLinkButton *>(QStringLiteral("lnkWeb"));
}

// Collects the texts of the labels at any depth below the picture. The callers search the list and
// do not rely on its order.
QStringList WordsIn(QWidget *picture)
{
    QStringList words;
    for (QLabel *label : picture->findChildren<QLabel *>())
        words << label->text();
    return words;
}

} // namespace

// The texts and addresses come from Settings where possible, so a change there does not need a
// change in these tests.
class TestInfoWindow : public QObject {
    Q_OBJECT
private slots:
    void infoWindowLook();
    void creditsWindowLook();
    void linkTexts_data();
    void linkTexts();
    void linkColours_data();
    void linkColours();
    void startWindowOpensFreshWindows_data();
    void startWindowOpensFreshWindows();
    void creditsAreCentredOnTheStartWindow();
    void closeButtons_data();
    void closeButtons();
    void dataFolderLink_data();
    void dataFolderLink();
};

void TestInfoWindow::infoWindowLook()
{
    TUiFixture app;
    QWidget owner;
    TInfoWindow window(&owner);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Informazioni su Lumetra"));
    QCOMPARE(window.size(), QSize(473, 579));
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Find<QWidget>(&window, "imgLogo")->size(), QSize(392, 54));
    QVERIFY(WordsIn(Find<QWidget>(&window, "imgLogo")).contains(QStringLiteral("Informazioni sul programma")));
    for (QLabel *label : Find<QWidget>(&window, "imgLogo")->findChildren<QLabel *>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    QCOMPARE(Find<QLabel>(&window, "imgEmail")->size(), QSize(23, 16));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->text(), QLatin1String(Settings::PublisherEmailAddress));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->font().pixelSize(), 14);
    QVERIFY(Find<TLinkButton>(&window, "lnkWeb")->font().underline());
    QCOMPARE(Find<QPushButton>(&window, "btnClose")->text(), QStringLiteral("Chiudi"));
    // Envelope bottom left, the address right of it, "Chiudi" bottom right.
    QVERIFY(Find<QLabel>(&window, "imgEmail")->y() > window.height() / 2 &&
            Find<QLabel>(&window, "imgEmail")->x() < 40);
    // Touching is allowed: with the envelope at x = 10 and 23 wide, the link may start at 33.
    QVERIFY(Find<TLinkButton>(&window, "lnkWeb")->x() >=
            Find<QLabel>(&window, "imgEmail")->x() + Find<QLabel>(&window, "imgEmail")->width());
    QVERIFY(Find<QPushButton>(&window, "btnClose")->geometry().right() > window.width() - 40);
    for (QWidget *w : {static_cast<QWidget *>(Find<QLabel>(&window, "imgEmail")),
                       static_cast<QWidget *>(Find<TLinkButton>(&window, "lnkWeb")),
                       static_cast<QWidget *>(Find<QPushButton>(&window, "btnClose"))}) {
        QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    window.show();
    SaveShot(&window, QStringLiteral("info"));
}

void TestInfoWindow::creditsWindowLook()
{
    TUiFixture app;
    QWidget owner;
    TCreditsWindow window(&owner);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Lumetra"));
    QCOMPARE(window.size(), QSize(661, 467));
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Find<QWidget>(&window, "panContainer")->size(), QSize(642, 448));
    QCOMPARE(Find<QWidget>(&window, "imgLogo")->size(), QSize(625, 380));
    const QStringList credits = WordsIn(Find<QWidget>(&window, "imgLogo"));
    QVERIFY(credits.contains(QStringLiteral("Lumetra")));
    // filter() keeps the texts that contain the given words, so this asks for one version line
    // whatever number it carries.
    QVERIFY(credits.filter(QStringLiteral("Versione ")).size() == 1);
    QVERIFY(credits.filter(QStringLiteral("\u00A9 2026")).size() == 1);
    QCOMPARE(Find<QLabel>(&window, "imgWeb")->size(), QSize(39, 36));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->text(), QLatin1String(PublisherWebShortForm()));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->font().family(), QStringLiteral("Tahoma"));
    QVERIFY(Find<TLinkButton>(&window, "lnkWeb")->font().underline());
    QCOMPARE(Find<QPushButton>(&window, "btnClose")->text(), QStringLiteral("Chiudi"));
    for (QWidget *w : {static_cast<QWidget *>(Find<QLabel>(&window, "imgWeb")),
                       static_cast<QWidget *>(Find<TLinkButton>(&window, "lnkWeb")),
                       static_cast<QWidget *>(Find<QPushButton>(&window, "btnClose"))}) {
        QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    owner.show();
    window.show();
    SaveShot(&window, QStringLiteral("credits"));
}

void TestInfoWindow::linkTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    // The mail link is expected inside double quotes, as "mailto:name@host", while the web address
    // below goes out bare.
    const QString mail = QStringLiteral("\"mailto:%1\"").arg(QLatin1String(Settings::PublisherEmailAddress));
    const QString web = QLatin1String(Settings::PublisherWebAddress);
    // An empty picture name means the click goes to the text link itself.
    QTest::newRow("e-mail, text") << "info"
                                  << "" << mail;
    QTest::newRow("e-mail, envelope") << "info"
                                      << "imgEmail" << mail;
    QTest::newRow("web, text") << "credits"
                               << "" << web;
    QTest::newRow("web, globe") << "credits"
                                << "imgWeb" << web;
}

void TestInfoWindow::linkTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    TAppFixture app;
    auto window = MakeWindow(kind);
    window->show();
    QWidget *target = picture.isEmpty() ? LinkOf(*window) : window->findChild<QWidget *>(picture);
    // Stops here when a picture name matches no child, before a null widget reaches mouseClick().
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(app.shell.opened, QStringList{expected});
    // Nothing opened for real here, and nothing to report: the window stays as it was.
    QVERIFY(window->isVisible());
    QVERIFY(app.dialogs.shown.isEmpty());
    QCOMPARE(LinkOf(*window)->Color(), kDarkBlue);

    const QString sent = app.shell.opened.first();
    // The exact text was compared above. These checks pin its form on their own, so they also hold
    // the expected value to it: no blank after the colon, and one quote at each end.
    if (kind == QLatin1String("info")) {
        QVERIFY(sent.startsWith(QStringLiteral("\"mailto:")) && !sent.startsWith(QStringLiteral("\"mailto: ")));
        QCOMPARE(sent.count(QLatin1Char('"')), 2);
        QVERIFY(sent.endsWith(QLatin1String(Settings::PublisherEmailAddress) + QStringLiteral("\"")));
    } else {
        QVERIFY(sent.startsWith(QStringLiteral("https://")));
        QVERIFY(!sent.contains(QLatin1Char('"')));
        QCOMPARE(QStringLiteral("https://") + LinkOf(*window)->text(), sent);
    }
}

void TestInfoWindow::linkColours_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("onPicture");
    QTest::addColumn<Qt::MouseButton>("button");
    // Three windows, two targets and two mouse buttons make 12 rows. The first pair is written out
    // as std::pair so that the type of the list can be deduced.
    for (const auto &[kind, picture] : {std::pair{"help", "imgPDF"}, {"info", "imgEmail"}, {"credits", "imgWeb"}}) {
        for (bool onPicture : {false, true}) {
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                // The row name is put together from the three choices, for example "help, text,
                // left" or "info, imgEmail, right", so that no two rows share one.
                QTest::addRow("%s, %s, %s", kind, onPicture ? picture : "text",
                              button == Qt::LeftButton ? "left" : "right")
                    << kind << picture << onPicture << button;
            }
        }
    }
}

void TestInfoWindow::linkColours()
{
    QFETCH(QString, kind);
    QFETCH(QString, picture);
    QFETCH(bool, onPicture);
    QFETCH(Qt::MouseButton, button);
    TAppFixture app;
    auto window = MakeWindow(kind);
    window->show();
    TLinkButton *link = LinkOf(*window);
    QWidget *image = window->findChild<QWidget *>(picture);
    // Both pointers are used without further checks below.
    QVERIFY(link && image);
    QWidget *target = onPicture ? image : link;
    QCOMPARE(link->Color(), kDarkBlue);
    // Taken at rest, after show(), as the pictures to compare with during and after the press.
    const QImage pictureBefore = image->grab().toImage();
    const QImage linkBefore = link->grab().toImage();

    QTest::mousePress(target, button);
    QCOMPARE(link->Color(), kOrange);
    // Only the text turns orange; the picture stays as it was.
    QCOMPARE(image->grab().toImage(), pictureBefore);
    // Color() alone could change without a repaint; the grabbed picture proves that the text on
    // screen changes too.
    QVERIFY(link->grab().toImage() != linkBefore);

    // The release goes to the same target with the same button, which is what completes a click.
    QTest::mouseRelease(target, button);
    QCOMPARE(link->Color(), kDarkBlue);
    QCOMPARE(image->grab().toImage(), pictureBefore);
    QCOMPARE(link->grab().toImage(), linkBefore);
    // A click is the left button's; the right one only changes the colour back and forth.
    QCOMPARE(app.shell.opened.size(), button == Qt::LeftButton ? 1 : 0);
}

void TestInfoWindow::startWindowOpensFreshWindows_data()
{
    // The first column is the object name of the button on the start window, the second that of
    // the dialog it must open.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("information") << "imgInfo"
                                 << "frmInfo";
    QTest::newRow("credits") << "imgCopyright"
                             << "frmCredits";
}

void TestInfoWindow::startWindowOpensFreshWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    TAppFixture app;
    TStartWindow *startWindow = Windows().Get<TStartWindow>();
    startWindow->show();
    SaveShot(startWindow, QStringLiteral("start"));
    QStringList names;
    QList<QColor> colours;
    // Runs once per click. When the parent check fails, the lambda returns before adding a colour,
    // so the comparison of the two colours below fails as well.
    SetDialogRunner([&](QDialog &dialog) {
        names << dialog.objectName();
        QCOMPARE(dialog.parentWidget(), static_cast<QWidget *>(startWindow));
        dialog.show();
        colours << LinkOf(dialog)->Color();
        // Leave it with the button held on the link: the next window must not care.
        QTest::mousePress(LinkOf(dialog), Qt::LeftButton);
        dialog.close();
    });
    startWindow->findChild<QAbstractButton *>(button)->click();
    startWindow->findChild<QAbstractButton *>(button)->click();
    // Two clicks, two dialogs, both of the expected kind.
    QCOMPARE(names, QStringList({window, window}));
    QCOMPARE(colours, QList<QColor>({kDarkBlue, kDarkBlue}));
    // No dialog is left among the children of the start window, so both were destroyed after their
    // run and did not pile up.
    QCOMPARE(startWindow->findChildren<QDialog *>().size(), 0);
    QVERIFY(app.shell.opened.isEmpty());
}

void TestInfoWindow::creditsAreCentredOnTheStartWindow()
{
    TAppFixture app;
    TStartWindow *startWindow = Windows().Get<TStartWindow>();
    startWindow->show();
    // Clears a maximized or full-screen state first, so that the size set next is the one in
    // force.
    startWindow->setWindowState(Qt::WindowNoState);
    startWindow->setGeometry(40, 30, 1016, 713);
    QPoint centre;
    SetDialogRunner([&centre](QDialog &dialog) {
        dialog.show();
        centre = dialog.geometry().center();
    });
    Find<TPictureButton>(startWindow, "imgCopyright")->click();
    // Allows 4 pixels, horizontal and vertical offset added up: 2 and 2 pass, 3 and 2 do not.
    // Should the runner not be called, centre stays at (0, 0), far from the middle of the start
    // window at about (547, 386), and the check fails.
    QVERIFY((centre - startWindow->frameGeometry().center()).manhattanLength() <= 4);
}

void TestInfoWindow::closeButtons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("information") << "info";
    QTest::newRow("credits") << "credits";
}

void TestInfoWindow::closeButtons()
{
    // The pointer from MakeWindow() keeps the window alive after the click, so isVisible() can
    // still be asked.
    QFETCH(QString, kind);
    TAppFixture app;
    auto window = MakeWindow(kind);
    window->show();
    window->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QVERIFY(!window->isVisible());
    QVERIFY(app.shell.opened.isEmpty());
}

void TestInfoWindow::dataFolderLink_data()
{
    QTest::addColumn<QString>("subfolder");
    // An empty subfolder keeps the folder that the fixture has set.
    QTest::newRow("the test's folder") << "";
    // Long enough to need shortening on screen, which the test expects for each row that names a
    // subfolder.
    QTest::newRow("a long path with blanks")
        << "Documenti condivisi/Archivi dei prompt di tutto l'ufficio/Lumetra portatile su chiavetta";
}

void TestInfoWindow::dataFolderLink()
{
    QFETCH(QString, subfolder);
    TUiFixture app;
    if (!subfolder.isEmpty())
        SetProgramFolder(app.folder.Path(subfolder));
    // Read back after the change, because ProgramFolder() is the form the window must show, with a
    // slash at its end.
    const QString folder = ProgramFolder();
    QWidget owner;
    TInfoWindow window(&owner);
    window.show();
    auto *label = Find<QLabel>(&window, "lblFolder");
    auto *link = Find<TLinkButton>(&window, "lnkFolder");
    QCOMPARE(label->text(), QStringLiteral("Cartella dei dati:"));
    // The whole path for a screen reader and the tooltip; on screen it fits its place.
    QCOMPARE(link->accessibleName(), folder);
    QCOMPARE(link->toolTip(), folder);
    // The text must leave 4 pixels of the link free: in a link 300 wide it may take 296.
    QVERIFY(link->fontMetrics().horizontalAdvance(link->text()) <= link->width() - 4);
    // A path that fits is shown whole. A long one carries an ellipsis (U+2026) but keeps its last
    // folder, the part that tells one place from another.
    if (subfolder.isEmpty())
        QCOMPARE(link->text(), folder);
    else
        QVERIFY(link->text().contains(QChar(0x2026)) && link->text().endsWith(QStringLiteral("chiavetta/")));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // The lower right corner, in window coordinates, must lie inside the window, or the link would
    // be cut off.
    QVERIFY(window.rect().contains(link->mapTo(&window, link->rect().bottomRight())));

    // Press and release are sent apart so that the colour in between can be seen; together they
    // make the one click counted below.
    QTest::mousePress(link, Qt::LeftButton);
    QCOMPARE(link->Color(), kOrange);
    QTest::mouseRelease(link, Qt::LeftButton);
    QCOMPARE(link->Color(), kDarkBlue);
    // In quotes, so a path with blanks reaches the file manager in one piece.
    QCOMPARE(app.shell.opened, QStringList{QStringLiteral("\"") + folder + QStringLiteral("\"")});
    QVERIFY(window.isVisible());
    QVERIFY(app.dialogs.shown.isEmpty());
    // The picture has a single name, so just one of the rows saves it.
    if (subfolder.isEmpty())
        SaveShot(&window, QStringLiteral("info-data-folder"));
}

QTEST_MAIN(TestInfoWindow)
#include "tst_infowindow.moc"
