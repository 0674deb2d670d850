#include "UiFixtures.h"
#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "base/Formatting.h"
#include "base/OpenURL.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "program/Coordinator.h"
#include "ui/AnteprimaLemma.h"
#include "ui/ApriArchivio.h"
#include "ui/Avvio.h"
#include "ui/CambiaPassword.h"
#include "ui/CreaArchivio.h"
#include "ui/Dizionario.h"
#include "ui/ExpDizionario.h"
#include "ui/Guida.h"
#include "ui/Info.h"
#include "ui/Password.h"
#include "ui/Segnalati.h"
#include "ui/Splash.h"
#include "ui/StampaLemma.h"
#include "ui/TrovaLemma.h"
#include "ui/WindowFlow.h"

#include <QtTest>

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
    for (QWidget *w : Windows().InOrder()) {
        names << w->objectName();
        QVERIFY(!w->isVisible());
        QVERIFY(w->windowTitle().startsWith(QLatin1Char(' ')));
    }
    QCOMPARE(names, QStringList({"frmPassword", "frmAnteprimaLemma", "frmApriArchivio", "frmAvvio", "frmCambiaPassword",
                                 "frmCreaArchivio", "frmDizionario", "frmExpDizionario", "frmGuida", "frmInfo",
                                 "frmSegnalati", "frmSplash", "frmStampaLemma", "frmTrovaLemma"}));
    QCOMPARE(Windows().InOrder().front(), static_cast<QWidget *>(Windows().Get<TfrmPassword>()));
    QCOMPARE(Windows().Get<TfrmAvvio>()->windowTitle(), QStringLiteral(" Lumetra"));
    QCOMPARE(Windows().Get<TfrmDizionario>()->windowTitle(), QStringLiteral(" Lumetra - Gestione archivio prompt"));
    QCOMPARE(Windows().Get<TfrmTrovaLemma>()->windowTitle(), QStringLiteral(" Trova prompt in archivio"));
}

namespace {

// The top-level windows that exist now, by object name, without asking the
// coordinator (its accessors would make the missing ones).
QStringList ExistingWindows()
{
    QStringList names;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(QLatin1String("frm")))
            names << w->objectName();
    }
    names.sort();
    return names;
}

} // namespace

// The password window must reach the screen without waiting for the other
// thirteen; they follow by themselves, so the first click finds them ready.
void TestStartup::othersAreMadeAfterThePasswordWindowShows()
{
    TAppFixture app;
    QCOMPARE(ExistingWindows(), QStringList{QStringLiteral("frmPassword")});
    Windows().Start();
    QVERIFY(Windows().Get<TfrmPassword>()->isVisible());
    QTRY_COMPARE(ExistingWindows().size(), 14);
    for (QWidget *w : Windows().InOrder())
        QCOMPARE(w->isVisible(), w == Windows().Get<TfrmPassword>());
}

// A password confirmed before the others were made still leads to the start
// window, and changing it to the change-password window.
void TestStartup::passwordAnsweredBeforeTheOthersExist()
{
    {
        TAppFixture app;
        WriteBytes(PasswordFilePath(),
                   "[Accesso]\r\nValore=" + Scramble(QStringLiteral("LAMPADINAVERDE")).toLatin1() + "\r\n");
        TfrmPassword *password = Windows().Get<TfrmPassword>();
        password->show();
        Find<QLineEdit>(password, "txtPassword")->setText(QStringLiteral("lampadinaverde"));
        Find<QAbstractButton>(password, "cmdOK")->click();
        QVERIFY(ExistingWindows().contains(QStringLiteral("frmAvvio")));
        QVERIFY(Windows().Get<TfrmAvvio>()->isVisible());
        QVERIFY(!password->isVisible());
    }
    {
        TAppFixture app;
        TfrmPassword *password = Windows().Get<TfrmPassword>();
        password->show();
        Find<QAbstractButton>(password, "btnCambiaPassword")->click();
        QVERIFY(Windows().Get<TfrmCambiaPassword>()->isVisible());
        Windows().Get<TfrmCambiaPassword>()->close();
        QVERIFY(password->isVisible());
    }
}

void TestStartup::dateFormatIsSetBeforeAnyWindowShows()
{
    TAppFixture app;
    QCOMPARE(ShortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(DecimalSeparator(), QLatin1Char(','));
    QCOMPARE(FormatShortDate(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
}

void TestStartup::keptWindowsSwitch()
{
    TAppFixture app;
    TCoordinator &w = Windows();
    w.Get<TfrmPassword>()->show();
    Find<QLineEdit>(w.Get<TfrmPassword>(), "txtPassword")->setText(QStringLiteral("lampadinaverde"));
    Find<TPictureButton>(w.Get<TfrmAvvio>(), "btnApp01")->click();
    QVERIFY(w.Get<TfrmCreaArchivio>()->isVisible());
    QVERIFY(!w.Get<TfrmAvvio>()->isVisible());
    w.Get<TfrmCreaArchivio>()->close();
    QVERIFY(w.Get<TfrmAvvio>()->isVisible());
    QVERIFY(!w.Get<TfrmCreaArchivio>()->isVisible());

    Find<TPictureButton>(w.Get<TfrmAvvio>(), "imgApp02")->click();
    QVERIFY(w.Get<TfrmApriArchivio>()->isVisible());
    QCOMPARE(w.Get<TfrmApriArchivio>()->OnClose(), TfrmApriArchivio::TOnClose::Avvio);
    w.Get<TfrmApriArchivio>()->close();
    QVERIFY(w.Get<TfrmAvvio>()->isVisible());
    QVERIFY(!w.Get<TfrmApriArchivio>()->isVisible());
}

void TestStartup::startWindowEndsTheProgram()
{
    TAppFixture app;
    QSignalSpy ended(&app.windows, &TCoordinator::programEnded);
    Windows().Get<TfrmAvvio>()->show();
    Windows().Get<TfrmAvvio>()->close();
    QCOMPARE(ended.count(), 1);
    Windows().Get<TfrmAvvio>()->show();
    Find<TPictureButton>(Windows().Get<TfrmAvvio>(), "imgEsci")->click();
    QCOMPARE(ended.count(), 2);
    Windows().Get<TfrmPassword>()->show();
    Find<QAbstractButton>(Windows().Get<TfrmPassword>(), "cmdEsci")->click();
    QCOMPARE(ended.count(), 3);
}

void TestStartup::editorClosingReturnsToStart()
{
    TAppFixture app;
    QSignalSpy ended(&app.windows, &TCoordinator::programEnded);
    TCoordinator &w = Windows();
    SwitchWindow(w.Get<TfrmDizionario>(), w.Get<TfrmAvvio>());
    QVERIFY(w.Get<TfrmDizionario>()->isVisible());
    w.Get<TfrmDizionario>()->close();
    QVERIFY(w.Get<TfrmAvvio>()->isVisible());
    QVERIFY(!w.Get<TfrmDizionario>()->isVisible());
    SwitchWindow(w.Get<TfrmDizionario>(), w.Get<TfrmAvvio>());
    Find<QAbstractButton>(w.Get<TfrmDizionario>(), "cmdEsci")->click();
    QVERIFY(w.Get<TfrmAvvio>()->isVisible());
    QCOMPARE(ended.count(), 0);
}

void TestStartup::dialogsAreFreshInstances()
{
    TAppFixture app;
    QStringList seen;
    bool startupInstanceUsed = false;
    bool modal = true;
    bool closeButton = false;
    SetDialogRunner([&](QDialog &dialog) {
        seen << dialog.objectName();
        startupInstanceUsed |= &dialog == static_cast<QDialog *>(Windows().Get<TfrmInfo>());
        modal &= dialog.isModal();
        closeButton |= bool(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(dialog.parentWidget(), static_cast<QWidget *>(Windows().Get<TfrmAvvio>()));
    });
    Windows().Get<TfrmAvvio>()->show();
    Find<TPictureButton>(Windows().Get<TfrmAvvio>(), "imgInfo")->click();
    Find<TPictureButton>(Windows().Get<TfrmAvvio>(), "imgCopyright")->click();
    QCOMPARE(seen, QStringList({"frmInfo", "frmSplash"}));
    QVERIFY(!startupInstanceUsed);
    QVERIFY(modal);
    QVERIFY(!closeButton);
    // Both were destroyed when they closed.
    QCOMPARE(Windows().Get<TfrmAvvio>()->findChildren<TfrmInfo *>().size(), 0);
}

void TestStartup::siteLinkGoesToTheShell()
{
    TAppFixture app;
    Find<TPictureButton>(Windows().Get<TfrmAvvio>(), "imgSito")->click();
    QCOMPARE(app.shell.opened, QStringList{QString::fromLatin1(Settings::PublisherWebAddress)});
    QVERIFY(app.shell.opened.first().startsWith(QStringLiteral("https://")));
}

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
    Guarded([] { throw std::runtime_error("Accesso negato."); });
    QCOMPARE(app.dialogs.LastKind(), QStringLiteral("unhandled"));
    QCOMPARE(app.dialogs.LastText(), QStringLiteral("Accesso negato."));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
