/*
 * Checks the help window: its look, the buttons that open it, the link to the PDF manual and its
 * closing. Some tests build the window directly and act on it. Others click a button in an owner
 * window, with a dialog runner installed that receives the dialog in place of a blocking modal
 * loop and notes its state in a TShown. Clicks on the manual are checked through the paths
 * recorded in app.shell.opened.
 */
#include "UiFixtures.h"
#include "base/Guides.h"
#include "base/ProgramFolder.h"
#include "ui/AppWindows.h"
#include "ui/Avvio.h"
#include "ui/Dizionario.h"
#include "ui/Guida.h"
#include "ui/LinkButton.h"
#include "ui/WindowFlow.h"

#include <QDir>
#include <QScrollBar>
#include <QtTest>

namespace {

// What a help window showed while it was "modal".
struct TShown {
    // Values are copied out because the dialog is already destroyed when the test compares them.
    QString objectName;
    QWidget *parent = nullptr;
    bool modal = false;
    QString title;
    QString body;
    int blocks = 0;
    // Starts at -1 so that an unread value cannot pass for the expected scroll position 0.
    int scroll = -1;
    int scrollMaximum = -1;
    QColor link;
};

// Shows the dialog and lets pending events run first, because the text layout and the scroll bar
// range are only settled once the window is on screen.
TShown Observe(QDialog &dialog)
{
    dialog.show();
    QCoreApplication::processEvents();
    // The cast is unchecked, so the runner may only be handed a TfrmGuida.
    auto &window = static_cast<TfrmGuida &>(dialog);
    TShown shown;
    shown.objectName = dialog.objectName();
    shown.parent = dialog.parentWidget();
    shown.modal = dialog.isModal();
    shown.title = window.lblTitolo->text();
    shown.body = window.txtGuida->toPlainText();
    shown.blocks = window.txtGuida->document()->blockCount();
    shown.scroll = window.txtGuida->verticalScrollBar()->value();
    shown.scrollMaximum = window.txtGuida->verticalScrollBar()->maximum();
    shown.link = window.lnkWeb->Color();
    return shown;
}

// The body as the text box gives it back: one line per paragraph, an empty line between.
QString OnScreen(const TGuide &guide)
{
    // The guide text uses CR LF, but toPlainText() separates its blocks with a bare LF.
    return BuildGuideText(guide.paragraphs).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// There is no init() here: each test declares its own TAppFixture first, so a window declared
// after it is destroyed before it.
class TestGuida : public QObject {
    Q_OBJECT
private slots:
    void windowLook();
    void guideButtons_data();
    void guideButtons();
    void freshWindowEachTime();
    void manualLink_data();
    void manualLink();
    void manualLinkFromTheKeyboard();
    void closeButtonCloses();
};

void TestGuida::windowLook()
{
    TAppFixture app;
    // A stack object with a parent must go before that parent, which would otherwise delete it as
    // a child.
    TfrmGuida window(AppWindows().frmAvvio);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
    QCOMPARE(window.size(), QSize(670, 572));
    // The title bar must not ask for a close button; btnChiudi does the closing.
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(window.panContainer->size(), QSize(642, 540));
    QCOMPARE(window.imgLogo->size(), QSize(587, 69));
    QStringList bannerWords;
    for (QLabel *label : window.imgLogo->findChildren<QLabel *>())
        bannerWords << label->text();
    QVERIFY(bannerWords.contains(QStringLiteral("Guida all'utilizzo del software")));

    // Text wider than its label would be cut off, so every banner label is measured with its own
    // font.
    for (QLabel *label : window.imgLogo->findChildren<QLabel *>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    QCOMPARE(window.lblTitolo->text(), QStringLiteral("Argomento della guida."));
    QCOMPARE(window.lblTitolo->font().family(), QStringLiteral("Arial"));
    QCOMPARE(window.lblTitolo->font().pixelSize(), 16);
    QVERIFY(window.lblTitolo->font().bold());
    QCOMPARE(window.lblTitolo->palette().color(QPalette::WindowText), QColor(0xDC, 0x14, 0x3C));

    QCOMPARE(window.txtGuida->size(), QSize(625, 350));
    QVERIFY(window.txtGuida->isReadOnly());
    QCOMPARE(window.txtGuida->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(window.txtGuida->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(window.txtGuida->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(window.txtGuida->font().pixelSize(), 12);
    QVERIFY(window.txtGuida->font().bold());

    QCOMPARE(window.imgPDF->size(), QSize(27, 27));
    QCOMPARE(window.lnkWeb->text(), QStringLiteral("Visualizza guida in formato PDF"));
    QCOMPARE(window.lnkWeb->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(window.lnkWeb->font().pixelSize(), 14);
    QVERIFY(window.lnkWeb->font().underline());
    // fromRgba() reads the value as AARRGGBB, so this is an opaque dark blue.
    QCOMPARE(window.lnkWeb->Color(), QColor::fromRgba(0xFF00008B));
    // The link may start no earlier than the first pixel past the picture: a 27 pixel picture at x
    // 10 ends at 36, so the link needs x 37 or more.
    QVERIFY(window.lnkWeb->x() > window.imgPDF->x() + window.imgPDF->width() - 1);
    QCOMPARE(window.btnChiudi->text(), QStringLiteral("Chiudi"));
    QVERIFY(window.btnChiudi->x() > window.lnkWeb->x());

    // The casts give the braced list a single element type, which the loop needs. The accessible
    // names matter because the picture has no text of its own to announce.
    for (QWidget *w : {static_cast<QWidget *>(window.imgPDF), static_cast<QWidget *>(window.lnkWeb),
                       static_cast<QWidget *>(window.btnChiudi)}) {
        QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    QVERIFY(!window.txtGuida->accessibleName().isEmpty());
}

// Each row pairs a button with the title of the guide it must open; the test derives the owner
// window from the button and the expected body from the title.
void TestGuida::guideButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("start window") << "imgGuida"
                                  << "Uno sguardo ad Lumetra";
    QTest::newRow("card editor") << "cmdGuida"
                                 << "Gestione archivi prompt";
}

void TestGuida::guideButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    TAppFixture app;
    QWidget *owner = button == QLatin1String("imgGuida") ? static_cast<QWidget *>(AppWindows().frmAvvio)
                                                         : static_cast<QWidget *>(AppWindows().frmDizionario);
    QList<TShown> shown;
    // Replaces the modal run, so click() returns as soon as the state has been noted. The lambda
    // refers to a local list and must not be called after this test ends.
    SetDialogRunner([&shown](QDialog &dialog) { shown << Observe(dialog); });
    owner->findChild<QAbstractButton *>(button)->click();
    QCOMPARE(shown.size(), 1);
    const TShown &s = shown.first();
    QCOMPARE(s.objectName, QStringLiteral("frmGuida"));
    QCOMPARE(s.parent, owner);
    QVERIFY(s.modal);
    QCOMPARE(s.title, title);
    const TGuide guide = title == QLatin1String("Gestione archivi prompt") ? ArchiveGuide() : OverviewGuide();
    QCOMPARE(s.body, OnScreen(guide));
    // The empty line between paragraphs counts as a block too: n paragraphs give n + (n - 1), so 3
    // paragraphs make 5 blocks.
    QCOMPARE(s.blocks, 2 * guide.paragraphs.size() - 1);
    // The guide is longer than the box: the scroll bar is there, the text starts at its top.
    QVERIFY(s.scrollMaximum > 0);
    QCOMPARE(s.scroll, 0);
    // Destroyed once closed.
    QCOMPARE(owner->findChildren<TfrmGuida *>().size(), 0);
}

// Opens the same guide twice and leaves the first window in a changed state. The second must start
// at the top with the normal link colour, which a reused window would not.
void TestGuida::freshWindowEachTime()
{
    TAppFixture app;
    QList<TShown> shown;
    bool shotTaken = false;
    SetDialogRunner([&](QDialog &dialog) {
        shown << Observe(dialog);
        auto &window = static_cast<TfrmGuida &>(dialog);
        // One picture is enough, and it is taken before the window is scrolled and the link
        // pressed.
        if (!shotTaken) {
            SaveShot(&window, QStringLiteral("guida-overview"));
            shotTaken = true;
        }
        // Leave the window scrolled down with the link held, as a user might.
        window.txtGuida->verticalScrollBar()->setValue(window.txtGuida->verticalScrollBar()->maximum());
        // The button is never released, so the link keeps its pressed colour until the window goes
        // away.
        QTest::mousePress(window.lnkWeb, Qt::LeftButton);
        // On failure QCOMPARE returns from the lambda only; the test is marked as failed but the
        // code after the click still runs.
        QCOMPARE(window.lnkWeb->Color(), QColor::fromRgba(0xFFFFA500));
    });
    AppWindows().frmAvvio->show();
    AppWindows().frmAvvio->imgGuida->click();
    AppWindows().frmAvvio->imgGuida->click();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).scroll, 0);
    QCOMPARE(shown.at(1).link, QColor::fromRgba(0xFF00008B));
    QCOMPARE(shown.at(1).body, shown.at(0).body);
    // A press without a release must not open the manual.
    QVERIFY(app.shell.opened.isEmpty());
}

// The text link and the picture must behave alike, in a plain folder and in one whose name has
// blanks.
void TestGuida::manualLink_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QString>("target");
    QTest::newRow("text link") << ""
                               << "lnkWeb";
    QTest::newRow("picture") << ""
                             << "imgPDF";
    QTest::newRow("folder with blanks, text link") << "Il mio programma"
                                                   << "lnkWeb";
    QTest::newRow("folder with blanks, picture") << "Il mio programma"
                                                 << "imgPDF";
}

void TestGuida::manualLink()
{
    QFETCH(QString, subfolder);
    QFETCH(QString, target);
    TAppFixture app;
    QString folder = app.folder.Path();
    if (!subfolder.isEmpty()) {
        QVERIFY(QDir(folder).mkpath(subfolder));
        folder = QDir(folder).filePath(subfolder);
    }
    // Overrides the program folder before the window is built and clicked, so the expected path is
    // known.
    SetProgramFolder(folder);
    // No Guida.pdf in this folder: the click still hands the path over and shows nothing.
    QVERIFY(!QFile::exists(ProgramFolder() + QStringLiteral("Guida.pdf")));

    TfrmGuida window(AppWindows().frmAvvio);
    window.show();
    QTest::mouseClick(window.findChild<QWidget *>(target), Qt::LeftButton);
    // The path is handed over inside double quotes, which keeps a folder such as "Il mio
    // programma" in one piece. cleanPath() drops a trailing slash, so the one added here is not
    // doubled.
    const QString expected = QStringLiteral("\"") + QDir::cleanPath(folder) + QStringLiteral("/Guida.pdf\"");
    // Comparing the whole list also proves that one click opens the manual only once.
    QCOMPARE(app.shell.opened, QStringList{expected});
    if (!subfolder.isEmpty())
        QVERIFY(app.shell.opened.first().contains(QStringLiteral("/Il mio programma/Guida.pdf\"")));
    // The click includes the release, after which the link must be back to its normal colour.
    QCOMPARE(window.lnkWeb->Color(), QColor::fromRgba(0xFF00008B));
    QVERIFY(window.isVisible());
    QVERIFY(app.dialogs.shown.isEmpty());
}

// Space and Return must each open the manual once and leave the window open.
void TestGuida::manualLinkFromTheKeyboard()
{
    TAppFixture app;
    TfrmGuida window(AppWindows().frmAvvio);
    window.show();
    window.lnkWeb->setFocus();
    QTest::keyClick(window.lnkWeb, Qt::Key_Space);
    QTest::keyClick(window.lnkWeb, Qt::Key_Return);
    QCOMPARE(app.shell.opened.size(), 2);
    // No slash is added here because ProgramFolder() is expected to end with one.
    QCOMPARE(app.shell.opened.at(0), QStringLiteral("\"") + ProgramFolder() + QStringLiteral("Guida.pdf\""));
    QVERIFY(window.isVisible());
}

// Here the window is shown without a modal loop, so the button itself has to hide it, and it must
// not open the manual.
void TestGuida::closeButtonCloses()
{
    TAppFixture app;
    TfrmGuida window(AppWindows().frmAvvio);
    window.show();
    QVERIFY(window.isVisible());
    window.btnChiudi->click();
    QVERIFY(!window.isVisible());
    QVERIFY(app.shell.opened.isEmpty());
}

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
