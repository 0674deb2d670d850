/*
 * Drives the application's start and the switches between its windows with no person at the
 * screen. Tests that touch windows, formats, the shell or error display first make a TAppFixture,
 * then reach windows through Windows(), press buttons by object name and check what is visible.
 * What would leave the program is observed instead: its end as a signal of app.windows, opened
 * addresses in app.shell, messages in app.dialogs. Order matters, because asking the coordinator
 * for a window makes it when it does not exist yet.
 */
#include "UiFixtures.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "base/Formatting.h"
#include "base/OpenURL.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "program/Coordinator.h"
#include "ui/access/PasswordChangeWindow.h"
#include "ui/access/PasswordWindow.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/editor/CardPreviewWindow.h"
#include "ui/editor/CardPrintWindow.h"
#include "ui/exchange/ExportWindow.h"
#include "ui/review/CardSearchWindow.h"
#include "ui/review/IncompleteCardsWindow.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/shell/WindowFlow.h"
#include "ui/start/CreateArchiveWindow.h"
#include "ui/start/CreditsWindow.h"
#include "ui/start/HelpWindow.h"
#include "ui/start/InfoWindow.h"
#include "ui/start/OpenArchiveWindow.h"
#include "ui/start/StartWindow.h"

#include <QtTest>

// QtTest runs these private slots in the order declared, except openTargets_data, which it calls
// to get the rows for openTargets. Each test makes its own fixture, so none depends on windows
// left by another.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void windowsAreCreatedInOrder();
    void othersAreMadeAfterThePasswordWindowShows();
    void passwordAnsweredBeforeTheOthersExist();
    void dateFormatIsSetBeforeAnyWindowShows();
    void keptWindowsSwitch();
    void startWindowEndsTheProgram();
    void editorClosingReturnsToStart();
    void dialogsAreFreshInstances();
    void siteLinkGoesToTheShell();
    void openTargets_data();
    void openTargets();
    void unhandledErrorsAreShown();
};

void TestStartup::windowsAreCreatedInOrder()
{
    TAppFixture app;
    QStringList names;
    // InOrder() yields all fourteen windows although Start() was never called. None may be visible
    // merely because it was made.
    for (QWidget *w : Windows().InOrder()) {
        names << w->objectName();
        QVERIFY(!w->isVisible());
        QVERIFY(w->windowTitle().startsWith(QLatin1Char(' ')));
    }
    // The order is part of what is checked, so a window added or moved in the coordinator needs
    // the same change here.
    QCOMPARE(names, QStringList({"frmPassword", "frmCardPreview", "frmOpenArchive", "frmStart", "frmPasswordChange",
                                 "frmCreateArchive", "frmCardEditor", "frmExport", "frmHelp", "frmInfo",
                                 "frmIncompleteCards", "frmCredits", "frmCardPrint", "frmCardSearch"}));
    // Get() must hand out the very instance that stands in the ordered list, not a second one.
    QCOMPARE(Windows().InOrder().front(), static_cast<QWidget *>(Windows().Get<TPasswordWindow>()));
    QCOMPARE(Windows().Get<TStartWindow>()->windowTitle(), QStringLiteral(" Lumetra"));
    QCOMPARE(Windows().Get<TCardEditorWindow>()->windowTitle(), QStringLiteral(" Lumetra - Gestione archivio prompt"));
    QCOMPARE(Windows().Get<TCardSearchWindow>()->windowTitle(), QStringLiteral(" Trova prompt in archivio"));
}

namespace {

// The top-level windows that exist now, by object name, without asking the
// coordinator (its accessors would make the missing ones).
QStringList ExistingWindows()
{
    QStringList names;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // Qt lists other top-level widgets too, such as menus and popups; the "frm" prefix keeps
        // only the program's windows.
        if (w->objectName().startsWith(QLatin1String("frm")))
            names << w->objectName();
    }
    // Qt promises no order for topLevelWidgets(), so the names are sorted to give the same list
    // each time.
    names.sort();
    return names;
}

} // namespace

// The password window must reach the screen without waiting for the other
// thirteen; they follow by themselves, so the first click finds them ready.
void TestStartup::othersAreMadeAfterThePasswordWindowShows()
{
    TAppFixture app;
    // This has to come before any call that could make windows, or the list would already hold
    // more than the password window.
    QCOMPARE(ExistingWindows(), QStringList{QStringLiteral("frmPassword")});
    Windows().Start();
    QVERIFY(Windows().Get<TPasswordWindow>()->isVisible());
    // Runs the event loop until the count reaches 14 or the wait times out. Counting with
    // InOrder() would make the windows itself and prove nothing.
    QTRY_COMPARE(ExistingWindows().size(), 14);
    for (QWidget *w : Windows().InOrder())
        QCOMPARE(w->isVisible(), w == Windows().Get<TPasswordWindow>());
}

// A password confirmed before the others were made still leads to the start
// window, and changing it to the change-password window.
void TestStartup::passwordAnsweredBeforeTheOthersExist()
{
    {
        // Each half has its own block, so the first fixture is destroyed before the second is
        // made.
        TAppFixture app;
        // The password is stored in capitals and typed in small letters below, so the test passes
        // only if that difference does not matter.
        WriteBytes(PasswordFilePath(),
                   "[Accesso]\r\nValore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n");
        TPasswordWindow *password = Windows().Get<TPasswordWindow>();
        // Shown directly instead of through Start(), and no event loop runs before the click, so
        // the other windows are still to be made when OK is pressed.
        password->show();
        Find<QLineEdit>(password, "txtPassword")->setText(QStringLiteral("lampadinaverde"));
        Find<QAbstractButton>(password, "cmdOK")->click();
        // Checked before Get<TStartWindow>() is called, since that call would make the window and
        // hide a failure of the OK button.
        QVERIFY(ExistingWindows().contains(QStringLiteral("frmStart")));
        QVERIFY(Windows().Get<TStartWindow>()->isVisible());
        QVERIFY(!password->isVisible());
    }
    {
        TAppFixture app;
        TPasswordWindow *password = Windows().Get<TPasswordWindow>();
        password->show();
        Find<QAbstractButton>(password, "btnChangePassword")->click();
        QVERIFY(Windows().Get<TPasswordChangeWindow>()->isVisible());
        // Closing the change window without changing anything must lead back to the password
        // window.
        Windows().Get<TPasswordChangeWindow>()->close();
        QVERIFY(password->isVisible());
    }
}

void TestStartup::dateFormatIsSetBeforeAnyWindowShows()
{
    // No window is shown here: the formats must already be in force once the fixture exists.
    TAppFixture app;
    QCOMPARE(ShortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(DecimalSeparator(), QLatin1Char(','));
    // Day and month differ and have one digit each, so the check catches both a swapped order and
    // a lost leading zero.
    QCOMPARE(FormatShortDate(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
}

void TestStartup::keptWindowsSwitch()
{
    TAppFixture app;
    TCoordinator &w = Windows();
    w.Get<TPasswordWindow>()->show();
    Find<QLineEdit>(w.Get<TPasswordWindow>(), "txtPassword")->setText(QStringLiteral("lampadinaverde"));
    Find<TPictureButton>(w.Get<TStartWindow>(), "btnCreateArchive")->click();
    QVERIFY(w.Get<TCreateArchiveWindow>()->isVisible());
    QVERIFY(!w.Get<TStartWindow>()->isVisible());
    w.Get<TCreateArchiveWindow>()->close();
    // The start window was not shown by this test itself; it appears because closing the other
    // window switches to it.
    QVERIFY(w.Get<TStartWindow>()->isVisible());
    QVERIFY(!w.Get<TCreateArchiveWindow>()->isVisible());

    Find<TPictureButton>(w.Get<TStartWindow>(), "imgOpenArchive")->click();
    QVERIFY(w.Get<TOpenArchiveWindow>()->isVisible());
    // The open window remembers where closing it should lead. Opened from the start window, it
    // must hold StartWindow, which the close below then follows.
    QCOMPARE(w.Get<TOpenArchiveWindow>()->OnClose(), TOpenArchiveWindow::TOnClose::StartWindow);
    w.Get<TOpenArchiveWindow>()->close();
    QVERIFY(w.Get<TStartWindow>()->isVisible());
    QVERIFY(!w.Get<TOpenArchiveWindow>()->isVisible());
}

void TestStartup::startWindowEndsTheProgram()
{
    TAppFixture app;
    // The spy adds up signals over the whole test, hence the counts 1, 2 and 3 for the three ways
    // out. Ending is only announced by the signal, so the windows can be shown again afterwards.
    QSignalSpy ended(&app.windows, &TCoordinator::programEnded);
    Windows().Get<TStartWindow>()->show();
    Windows().Get<TStartWindow>()->close();
    QCOMPARE(ended.count(), 1);
    Windows().Get<TStartWindow>()->show();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "imgExit")->click();
    QCOMPARE(ended.count(), 2);
    Windows().Get<TPasswordWindow>()->show();
    Find<QAbstractButton>(Windows().Get<TPasswordWindow>(), "cmdExit")->click();
    QCOMPARE(ended.count(), 3);
}

void TestStartup::editorClosingReturnsToStart()
{
    TAppFixture app;
    QSignalSpy ended(&app.windows, &TCoordinator::programEnded);
    TCoordinator &w = Windows();
    // The window to show comes first and the one to leave second.
    SwitchWindow(w.Get<TCardEditorWindow>(), w.Get<TStartWindow>());
    QVERIFY(w.Get<TCardEditorWindow>()->isVisible());
    w.Get<TCardEditorWindow>()->close();
    QVERIFY(w.Get<TStartWindow>()->isVisible());
    QVERIFY(!w.Get<TCardEditorWindow>()->isVisible());
    SwitchWindow(w.Get<TCardEditorWindow>(), w.Get<TStartWindow>());
    Find<QAbstractButton>(w.Get<TCardEditorWindow>(), "cmdExit")->click();
    QVERIFY(w.Get<TStartWindow>()->isVisible());
    // Neither the close nor the exit button of the editor may end the program; both only go back
    // to the start window.
    QCOMPARE(ended.count(), 0);
}

void TestStartup::dialogsAreFreshInstances()
{
    TAppFixture app;
    QStringList seen;
    bool startupInstanceUsed = false;
    bool modal = true;
    bool closeButton = false;
    // The runner is handed each dialog in place of the usual modal loop, which would wait for a
    // user. It gathers its findings in the flags above: one wrong dialog is enough to flip a flag,
    // and later ones cannot flip it back.
    SetDialogRunner([&](QDialog &dialog) {
        seen << dialog.objectName();
        startupInstanceUsed |= &dialog == static_cast<QDialog *>(Windows().Get<TInfoWindow>());
        modal &= dialog.isModal();
        closeButton |= bool(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        // On failure this returns from the lambda only; the failure is still recorded for the
        // test.
        QCOMPARE(dialog.parentWidget(), static_cast<QWidget *>(Windows().Get<TStartWindow>()));
    });
    Windows().Get<TStartWindow>()->show();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "imgInfo")->click();
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "imgCopyright")->click();
    QCOMPARE(seen, QStringList({"frmInfo", "frmCredits"}));
    QVERIFY(!startupInstanceUsed);
    QVERIFY(modal);
    QVERIFY(!closeButton);
    // Both were destroyed when they closed.
    QCOMPARE(Windows().Get<TStartWindow>()->findChildren<TInfoWindow *>().size(), 0);
}

void TestStartup::siteLinkGoesToTheShell()
{
    TAppFixture app;
    Find<TPictureButton>(Windows().Get<TStartWindow>(), "imgWebsite")->click();
    // Comparing the whole list also proves that one click opens the address just once.
    QCOMPARE(app.shell.opened, QStringList{QString::fromLatin1(Settings::PublisherWebAddress)});
    QVERIFY(app.shell.opened.first().startsWith(QStringLiteral("https://")));
}

// Rows for TargetUrl(): text with a scheme stays a web or mail address, anything else becomes a
// local file, and one outer pair of quotes is dropped first. With doubled quotes the inner pair
// survives as part of the file name.
void TestStartup::openTargets_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web address") << "https://www.lumetra.it" << QUrl(QStringLiteral("https://www.lumetra.it"));
    QTest::newRow("quoted mailto") << "\"mailto:info@lumetra.it\"" << QUrl(QStringLiteral("mailto:info@lumetra.it"));
    QTest::newRow("quoted path with blanks") << "\"/opt/Il mio programma/Guida.pdf\""
                                             << QUrl::fromLocalFile(QStringLiteral("/opt/Il mio programma/Guida.pdf"));
    QTest::newRow("plain path") << "/tmp/Lumetra.xls" << QUrl::fromLocalFile(QStringLiteral("/tmp/Lumetra.xls"));
    QTest::newRow("only one pair of quotes dropped")
        << "\"\"/tmp/a\"\"" << QUrl::fromLocalFile(QStringLiteral("\"/tmp/a\""));
}

void TestStartup::openTargets()
{
    QFETCH(QString, command);
    QFETCH(QUrl, url);
    QCOMPARE(TMisc::TargetUrl(command), url);
}

void TestStartup::unhandledErrorsAreShown()
{
    TAppFixture app;
    // Guarded() must catch the exception and pass its what() text on to the dialogs; if it
    // escaped, the checks below would not be reached.
    Guarded([] { throw std::runtime_error("Accesso negato."); });
    QCOMPARE(app.dialogs.LastKind(), QStringLiteral("unhandled"));
    QCOMPARE(app.dialogs.LastText(), QStringLiteral("Accesso negato."));
}

// The tests build widgets, so they need the main function that makes a full application object.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
