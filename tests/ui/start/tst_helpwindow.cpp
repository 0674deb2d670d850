/*
 * Checks the help window, both built directly on a bare owner and opened by the help buttons of
 * the start window and the card editor. A click on such a button ends in the dialog runner that
 * the test installs, where Observe() copies what the window shows into a TShown, because the
 * dialog is gone once the click has returned. The link to the PDF manual is judged by
 * app.shell.opened, the record of the texts handed to the shell. Each test makes its fixture
 * first, so the fixture outlives the local windows of that test.
 */
#include "UiFixtures.h"
#include "base/Guides.h"
#include "base/ProgramFolder.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/HelpWindow.h"
#include "ui/start/StartWindow.h"
#include "ui/widgets/LinkButton.h"

#include <QDir>
#include <QScrollBar>
#include <QtTest>

namespace {

// What a help window showed while it was "modal".
struct TShown {
    QString objectName;
    // Compared by address with the expected owner; the record does not own it.
    QWidget *parent = nullptr;
    bool modal = false;
    QString title;
    QString body;
    int blocks = 0;
    // Both scroll values start at -1, which guideButtons() would reject: it wants 0 for the
    // position and more than 0 for the maximum.
    int scroll = -1;
    int scrollMaximum = -1;
    QColor link;
};

// Shows the dialog without blocking and reads its widgets. The cast is unchecked, so a runner may
// call this just for buttons that open a THelpWindow.
TShown Observe(QDialog &dialog)
{
    dialog.show();
    // Lets the pending show and layout events run first; the scroll range read below depends on
    // the final size of the text box.
    QCoreApplication::processEvents();
    auto &window = static_cast<THelpWindow &>(dialog);
    TShown shown;
    shown.objectName = dialog.objectName();
    shown.parent = dialog.parentWidget();
    shown.modal = dialog.isModal();
    shown.title = Find<QLabel>(&window, "lblHeading")->text();
    shown.body = Find<QPlainTextEdit>(&window, "txtGuide")->toPlainText();
    shown.blocks = Find<QPlainTextEdit>(&window, "txtGuide")->document()->blockCount();
    shown.scroll = Find<QPlainTextEdit>(&window, "txtGuide")->verticalScrollBar()->value();
    shown.scrollMaximum = Find<QPlainTextEdit>(&window, "txtGuide")->verticalScrollBar()->maximum();
    shown.link = Find<TLinkButton>(&window, "lnkWeb")->Color();
    return shown;
}

// The body as the text box gives it back: one line per paragraph, an empty line between.
QString OnScreen(const TGuide &guide)
{
    // GuideBody() ends its lines with CR LF, while toPlainText() gives back a bare LF, so the two
    // would differ at each line end without this.
    return GuideBody(guide).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// Qt Test runs the private slots as tests. A slot named like a test plus _data fills the rows for
// it, and the test then runs once per row.
class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void windowLook();
    void guideButtons_data();
    void guideButtons();
    void freshWindowEachTime();
    void manualLink_data();
    void manualLink();
    void manualLinkFromTheKeyboard();
    void manualComesFromTheInstallation();
    void closeButtonCloses();
};

void TestHelpWindow::windowLook()
{
    TUiFixture app;
    QWidget owner;
    THelpWindow window(&owner);
    // The leading blank is part of the expected title.
    QCOMPARE(window.windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
    QCOMPARE(window.size(), QSize(670, 572));
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Find<QWidget>(&window, "panContainer")->size(), QSize(642, 540));
    QCOMPARE(Find<QWidget>(&window, "imgLogo")->size(), QSize(587, 69));
    QStringList bannerWords;
    for (QLabel *label : Find<QWidget>(&window, "imgLogo")->findChildren<QLabel *>())
        bannerWords << label->text();
    QVERIFY(bannerWords.contains(QStringLiteral("Guida all'utilizzo del software")));

    // Measures each banner text in the label's own font: one wider than its label would be cut
    // off. On failure the message is the text concerned.
    for (QLabel *label : Find<QWidget>(&window, "imgLogo")->findChildren<QLabel *>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    QCOMPARE(Find<QLabel>(&window, "lblHeading")->text(), QStringLiteral("Argomento della guida."));
    QCOMPARE(Find<QLabel>(&window, "lblHeading")->font().family(), QStringLiteral("Arial"));
    QCOMPARE(Find<QLabel>(&window, "lblHeading")->font().pixelSize(), 16);
    QVERIFY(Find<QLabel>(&window, "lblHeading")->font().bold());
    QCOMPARE(Find<QLabel>(&window, "lblHeading")->palette().color(QPalette::WindowText), QColor(0xDC, 0x14, 0x3C));

    QCOMPARE(Find<QPlainTextEdit>(&window, "txtGuide")->size(), QSize(625, 350));
    QVERIFY(Find<QPlainTextEdit>(&window, "txtGuide")->isReadOnly());
    QCOMPARE(Find<QPlainTextEdit>(&window, "txtGuide")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(Find<QPlainTextEdit>(&window, "txtGuide")->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(Find<QPlainTextEdit>(&window, "txtGuide")->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(Find<QPlainTextEdit>(&window, "txtGuide")->font().pixelSize(), 12);
    QVERIFY(Find<QPlainTextEdit>(&window, "txtGuide")->font().bold());

    QCOMPARE(Find<QLabel>(&window, "imgPDF")->size(), QSize(27, 27));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->text(), QStringLiteral("Visualizza guida in formato PDF"));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->font().pixelSize(), 14);
    QVERIFY(Find<TLinkButton>(&window, "lnkWeb")->font().underline());
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->Color(), QColor::fromRgba(0xFF00008B));
    // x + width - 1 is the last pixel column of the picture. With the picture at x = 10 and 27
    // wide, that is column 36, so the link must start at 37 or further right.
    QVERIFY(Find<TLinkButton>(&window, "lnkWeb")->x() >
            Find<QLabel>(&window, "imgPDF")->x() + Find<QLabel>(&window, "imgPDF")->width() - 1);
    QCOMPARE(Find<QPushButton>(&window, "btnClose")->text(), QStringLiteral("Chiudi"));
    QVERIFY(Find<QPushButton>(&window, "btnClose")->x() > Find<TLinkButton>(&window, "lnkWeb")->x());

    // The casts give the braced list one element type; a range-for cannot deduce it from three
    // different pointer types.
    for (QWidget *w : {static_cast<QWidget *>(Find<QLabel>(&window, "imgPDF")),
                       static_cast<QWidget *>(Find<TLinkButton>(&window, "lnkWeb")),
                       static_cast<QWidget *>(Find<QPushButton>(&window, "btnClose"))}) {
        QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    QVERIFY(!Find<QPlainTextEdit>(&window, "txtGuide")->accessibleName().isEmpty());
}

void TestHelpWindow::guideButtons_data()
{
    // QFETCH finds a column by the name of its variable, so a column and the variable in
    // guideButtons() must be renamed together.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("start window") << "imgHelp"
                                  << "Uno sguardo ad Lumetra";
    QTest::newRow("card editor") << "cmdHelp"
                                 << "Gestione archivi prompt";
}

void TestHelpWindow::guideButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    TAppFixture app;
    // The button name also picks the window that holds it: whatever is not imgHelp is looked for
    // in the card editor. A row for a third window needs a branch of its own here.
    QWidget *owner = button == QLatin1String("imgHelp") ? static_cast<QWidget *>(Windows().Get<TStartWindow>())
                                                        : static_cast<QWidget *>(Windows().Get<TCardEditorWindow>());
    QList<TShown> shown;
    // The runner keeps a reference to the list, so the list has to be declared before it and live
    // through the click.
    SetDialogRunner([&shown](QDialog &dialog) { shown << Observe(dialog); });
    owner->findChild<QAbstractButton *>(button)->click();
    // Has to come before first(): a failing QCOMPARE leaves the method, and first() must not be
    // called on an empty list.
    QCOMPARE(shown.size(), 1);
    const TShown &s = shown.first();
    QCOMPARE(s.objectName, QStringLiteral("frmHelp"));
    QCOMPARE(s.parent, owner);
    QVERIFY(s.modal);
    QCOMPARE(s.title, title);
    const TGuide guide = title == QLatin1String("Gestione archivi prompt") ? ArchiveGuide() : OverviewGuide();
    QCOMPARE(s.body, OnScreen(guide));
    // Counts the text lines of the guide: its opening paragraphs, then for each section one line
    // for the heading plus its paragraphs.
    qsizetype paragraphs = guide.paragraphs.size();
    for (const TGuideSection &section : guide.sections)
        paragraphs += 1 + section.paragraphs.size();
    // n text lines have n - 1 empty lines between them. Two opening paragraphs and one section of
    // three give 2 + 1 + 3 = 6 lines, so 11 blocks.
    QCOMPARE(s.blocks, 2 * paragraphs - 1);
    // The guide is longer than the box: the scroll bar is there, the text starts at its top.
    QVERIFY(s.scrollMaximum > 0);
    QCOMPARE(s.scroll, 0);
    // Destroyed once closed.
    QCOMPARE(owner->findChildren<THelpWindow *>().size(), 0);
}

// Clicks the help button twice and spoils the first window in between, by scrolling it and holding
// its link. If the second click reused that window, the second TShown would carry the old scroll
// position and link colour.
void TestHelpWindow::freshWindowEachTime()
{
    TAppFixture app;
    QList<TShown> shown;
    bool shotTaken = false;
    SetDialogRunner([&](QDialog &dialog) {
        shown << Observe(dialog);
        auto &window = static_cast<THelpWindow &>(dialog);
        // The runner is called once per click; the flag keeps the picture to the first window,
        // before it is scrolled.
        if (!shotTaken) {
            SaveShot(&window, QStringLiteral("help-overview"));
            shotTaken = true;
        }
        // Leave the window scrolled down with the link held, as a user might.
        Find<QPlainTextEdit>(&window, "txtGuide")
            ->verticalScrollBar()
            ->setValue(Find<QPlainTextEdit>(&window, "txtGuide")->verticalScrollBar()->maximum());
        // A press without a release, so the link is still in its pressed state when the runner
        // returns.
        QTest::mousePress(Find<TLinkButton>(&window, "lnkWeb"), Qt::LeftButton);
        // Inside the lambda a failing QCOMPARE leaves just the lambda. The test is marked as
        // failed but goes on with the next click.
        QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->Color(), QColor::fromRgba(0xFFFFA500));
    });
    Windows().Get<TStartWindow>()->show();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "imgHelp")->click();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "imgHelp")->click();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).scroll, 0);
    QCOMPARE(shown.at(1).link, QColor::fromRgba(0xFF00008B));
    QCOMPARE(shown.at(1).body, shown.at(0).body);
    // A link that is pressed but not released counts as no click, so nothing may have reached the
    // shell.
    QVERIFY(app.shell.opened.isEmpty());
}

void TestHelpWindow::manualLink_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QString>("target");
    // An empty subfolder stands for the fixture's own folder.
    QTest::newRow("text link") << ""
                               << "lnkWeb";
    QTest::newRow("picture") << ""
                             << "imgPDF";
    QTest::newRow("folder with blanks, text link") << "Il mio programma"
                                                   << "lnkWeb";
    QTest::newRow("folder with blanks, picture") << "Il mio programma"
                                                 << "imgPDF";
}

void TestHelpWindow::manualLink()
{
    QFETCH(QString, subfolder);
    QFETCH(QString, target);
    TUiFixture app;
    QString folder = app.folder.Path();
    if (!subfolder.isEmpty()) {
        QVERIFY(QDir(folder).mkpath(subfolder));
        folder = QDir(folder).filePath(subfolder);
    }
    // Set before the window is built, so that neither its construction nor the click can work with
    // the fixture's folder instead.
    SetProgramFolder(folder);
    // No Guida.pdf in this folder: the click still hands the path over and shows nothing.
    QVERIFY(!QFile::exists(ProgramFolder() + QStringLiteral("Guida.pdf")));

    QWidget owner;
    THelpWindow window(&owner);
    window.show();
    // Looked up as a plain QWidget because the target is a label in some rows and a TLinkButton in
    // others.
    QTest::mouseClick(window.findChild<QWidget *>(target), Qt::LeftButton);
    // The path goes out in double quotes, which keeps a folder with blanks in one piece.
    // cleanPath() drops a slash at the end, so the one added here is not doubled: /tmp/x/Il mio
    // programma becomes "/tmp/x/Il mio programma/Guida.pdf", quotes included.
    const QString expected = QStringLiteral("\"") + QDir::cleanPath(folder) + QStringLiteral("/Guida.pdf\"");
    QCOMPARE(app.shell.opened, QStringList{expected});
    if (!subfolder.isEmpty())
        QVERIFY(app.shell.opened.first().contains(QStringLiteral("/Il mio programma/Guida.pdf\"")));
    // mouseClick() presses and releases, so the link must be back in its resting colour by now.
    QCOMPARE(Find<TLinkButton>(&window, "lnkWeb")->Color(), QColor::fromRgba(0xFF00008B));
    QVERIFY(window.isVisible());
    QVERIFY(app.dialogs.shown.isEmpty());
}

void TestHelpWindow::manualLinkFromTheKeyboard()
{
    TUiFixture app;
    QWidget owner;
    THelpWindow window(&owner);
    window.show();
    Find<TLinkButton>(&window, "lnkWeb")->setFocus();
    QTest::keyClick(Find<TLinkButton>(&window, "lnkWeb"), Qt::Key_Space);
    QTest::keyClick(Find<TLinkButton>(&window, "lnkWeb"), Qt::Key_Return);
    // One opening for Space and one for Return; a key that did nothing, or that counted twice,
    // would change the size.
    QCOMPARE(app.shell.opened.size(), 2);
    // ProgramFolder() already ends with a slash, so none is added before the file name.
    QCOMPARE(app.shell.opened.at(0), QStringLiteral("\"") + ProgramFolder() + QStringLiteral("Guida.pdf\""));
    QVERIFY(window.isVisible());
}

void TestHelpWindow::manualComesFromTheInstallation()
{
    // An installed copy: the data folder is the user's, the manual the installation's.
    TUiFixture app;
    QTemporaryDir installation;
    // The blank in "usr local" makes the quoting matter here too.
    const QString share = installation.path() + QStringLiteral("/usr local/share/lumetra");
    QVERIFY(QDir().mkpath(share));
    SetInstallationFolder(share);
    QWidget owner;
    THelpWindow window(&owner);
    window.show();
    Find<TLinkButton>(&window, "lnkWeb")->click();
    // Set back before the checks: a failing QCOMPARE leaves the method at once, and the folder
    // would then stay set for the tests that follow.
    SetInstallationFolder(QString());
    QCOMPARE(app.shell.opened, QStringList{QStringLiteral("\"") + share + QStringLiteral("/Guida.pdf\"")});
    QVERIFY(!app.shell.opened.first().contains(app.folder.Path()));
}

void TestHelpWindow::closeButtonCloses()
{
    TUiFixture app;
    QWidget owner;
    THelpWindow window(&owner);
    window.show();
    QVERIFY(window.isVisible());
    Find<QPushButton>(&window, "btnClose")->click();
    // Closing hides the window; the object is a local one and can still be asked.
    QVERIFY(!window.isVisible());
    QVERIFY(app.shell.opened.isEmpty());
}

// Supplies main(). The class with Q_OBJECT is defined in this .cpp, so its moc output has to be
// included at the end.
QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
