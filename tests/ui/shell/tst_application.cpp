// What the application object and the Qt side of the platform layer give every
// window: captions as the window system receives them, message boxes, fonts
// and the Italian of Qt's own dialogs.
#include "UiFixtures.h"
#include "base/FontSubstitutes.h"
#include "ui/access/PasswordChangeWindow.h"
#include "ui/access/PasswordWindow.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/editor/CardPreviewWindow.h"
#include "ui/editor/CardPrintWindow.h"
#include "ui/editor/HistoryWindow.h"
#include "ui/editor/VariablesWindow.h"
#include "ui/exchange/ExportWindow.h"
#include "ui/exchange/ImportPreviewWindow.h"
#include "ui/review/CardSearchWindow.h"
#include "ui/review/IncompleteCardsWindow.h"
#include "ui/shell/LumetraApplication.h"
#include "ui/shell/QtMessageDialogs.h"
#include "ui/start/CreateArchiveWindow.h"
#include "ui/start/CreditsWindow.h"
#include "ui/start/HelpWindow.h"
#include "ui/start/InfoWindow.h"
#include "ui/start/OpenArchiveWindow.h"
#include "ui/start/RestoreWindow.h"
#include "ui/start/StartWindow.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using TWindowMaker = std::function<QWidget *()>;
// Qt Test keeps table values in QVariant, so a type used with addColumn() and QFETCH() has to be
// known to the meta-type system. The macro specialises a Qt template and must therefore stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(TWindowMaker)
Q_DECLARE_METATYPE(TMessageKind)

namespace {

// Installed before any catalogue, it is asked only what no catalogue answered.
class TUntranslatedRecorder final : public QTranslator {
public:
    // Mutable because translate() is const. A set, so a text that is asked for many times is
    // listed once.
    mutable QSet<QString> asked;
    // Qt asks its translators from the last installed to the first and stops at the first answer,
    // so a call that arrives here was left unanswered by those installed later.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // The context is kept with the text, giving entries such as "QPrintDialog: Print", which
        // tell which class the untranslated word belongs to.
        asked.insert(QString::fromUtf8(context) + QStringLiteral(": ") + QString::fromUtf8(sourceText));
        // A null string means "no translation", and Qt falls back to the source text. An empty
        // string that is not null would count as an answer and blank the text on screen.
        return QString();
    }
    // A translator with no loaded data calls itself empty by default, and installTranslator()
    // reports failure for an empty one.
    bool isEmpty() const override { return false; }
};

// Gives up ownership of the box, because a window maker returns a plain pointer; the tests that
// call the maker put it straight into a unique_ptr.
QWidget *Box(TMessageKind kind)
{
    return BuildMessageBox(kind, QStringLiteral("Testo"), nullptr).release();
}

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noNameIsAddedToCaptions();
    void captionsReachTheWindowSystemUnchanged_data();
    void captionsReachTheWindowSystemUnchanged();
    void styleSheetsNameOnlyThemeColours_data();
    void styleSheetsNameOnlyThemeColours();
    void messageBoxes_data();
    void messageBoxes();
    void messageBoxesSitOverTheWindowThatRaisedThem();
    void fontsHaveDeliberateSubstitutes_data();
    void fontsHaveDeliberateSubstitutes();
    void printDialogIsAllItalian();
    void escapeDoesWhatTheClosingButtonDoes_data();
    void escapeDoesWhatTheClosingButtonDoes();

private:
    // Has to live as long as it is installed. In main() the test object is made after the
    // application and destroyed before it, and the destructor of QTranslator takes it off the
    // application's list.
    TUntranslatedRecorder m_untranslated;
};

void TestApplication::initTestCase()
{
    // The order of these two calls matters. Catalogues installed afterwards are asked before the
    // recorder; the other way round, it would be asked first and would note texts that do have a
    // translation.
    QCoreApplication::installTranslator(&m_untranslated);
    InstallItalianTranslation(*QCoreApplication::instance());
}

void TestApplication::noNameIsAddedToCaptions()
{
    // Qt appends a display name set on the application to every caption the
    // window manager shows; unset, it follows the application name.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Lumetra"));
    // The name is changed for a moment to see whether the display name follows it. The result is
    // kept in a variable and the old name restored before comparing, because a failing QCOMPARE
    // returns at once and would leave "Altro" in place for the tests that follow.
    QCoreApplication::setApplicationName(QStringLiteral("Altro"));
    const QString followed = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
    QCOMPARE(followed, QStringLiteral("Altro"));
    // The windows are still grouped under the program's desktop entry.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("it.lumetra.Lumetra"));
}

void TestApplication::captionsReachTheWindowSystemUnchanged_data()
{
    // The table holds functions that make windows, not windows, so a window exists only while its
    // own row is being tested. styleSheetsNameOnlyThemeColours_data() reuses these rows.
    QTest::addColumn<TWindowMaker>("make");
    QTest::addColumn<QString>("caption");
    // The leading space is part of the caption and is compared like any other character. The row
    // names also end up in the names of the saved pictures.
    QTest::newRow("frmPassword") << TWindowMaker([] { return new TPasswordWindow; }) << " Lumetra - Accesso";
    QTest::newRow("frmCardPreview") << TWindowMaker([] { return new TCardPreviewWindow(nullptr); })
                                    << " Anteprima di stampa";
    QTest::newRow("frmOpenArchive") << TWindowMaker([] { return new TOpenArchiveWindow; })
                                    << " Lumetra - Apertura archivio prompt";
    QTest::newRow("frmStart") << TWindowMaker([] { return new TStartWindow; }) << " Lumetra";
    QTest::newRow("frmPasswordChange") << TWindowMaker([] { return new TPasswordChangeWindow; }) << " Cambia password";
    QTest::newRow("frmCreateArchive") << TWindowMaker([] { return new TCreateArchiveWindow; })
                                      << " Lumetra - Creazione nuovo archivio prompt";
    QTest::newRow("frmCardEditor") << TWindowMaker([] { return new TCardEditorWindow; })
                                   << " Lumetra - Gestione archivio prompt";
    QTest::newRow("frmExport") << TWindowMaker([] { return new TExportWindow(nullptr); })
                               << " Esporta archivio prompt in Excel";
    QTest::newRow("frmHelp") << TWindowMaker([] { return new THelpWindow(nullptr); })
                             << " Guida all'utilizzo del software";
    QTest::newRow("frmInfo") << TWindowMaker([] { return new TInfoWindow(nullptr); }) << " Informazioni su Lumetra";
    QTest::newRow("frmIncompleteCards") << TWindowMaker([] { return new TIncompleteCardsWindow(nullptr); })
                                        << " Riepilogo schede prompt da completare";
    QTest::newRow("frmCredits") << TWindowMaker([] { return new TCreditsWindow(nullptr); }) << " Lumetra";
    QTest::newRow("frmCardPrint") << TWindowMaker([] { return new TCardPrintWindow(nullptr); }) << " Stampa scheda";
    QTest::newRow("frmCardSearch") << TWindowMaker([] { return new TCardSearchWindow(nullptr); })
                                   << " Trova prompt in archivio";
    // Message box captions have no leading space. The three kinds that ask a question share
    // "Conferma", while plain messages and unhandled errors carry the program's name.
    QTest::newRow("warning") << TWindowMaker([] { return Box(TMessageKind::Warning); }) << "Avviso";
    QTest::newRow("information") << TWindowMaker([] { return Box(TMessageKind::Information); }) << "Informazione";
    QTest::newRow("confirmation") << TWindowMaker([] { return Box(TMessageKind::Confirmation); }) << "Conferma";
    QTest::newRow("confirmation, No by default")
        << TWindowMaker([] { return Box(TMessageKind::ConfirmationDefaultNo); }) << "Conferma";
    QTest::newRow("yes, no, cancel") << TWindowMaker([] { return Box(TMessageKind::YesNoCancel); }) << "Conferma";
    QTest::newRow("error") << TWindowMaker([] { return Box(TMessageKind::Error); }) << "Errore";
    QTest::newRow("plain message") << TWindowMaker([] { return Box(TMessageKind::Plain); }) << "Lumetra";
    QTest::newRow("unhandled error") << TWindowMaker([] { return Box(TMessageKind::Unhandled); }) << "Lumetra";
}

void TestApplication::captionsReachTheWindowSystemUnchanged()
{
    QFETCH(TWindowMaker, make);
    QFETCH(QString, caption);
    // The makers hand over ownership, so the window is deleted even when a check below returns
    // early.
    const std::unique_ptr<QWidget> window(make());
    window->winId(); // the native window, without running any show handler
    QVERIFY(window->windowHandle());
    // The title of the native window and that of the widget are held separately. A name added on
    // the way to the window system would show in the first and not in the second, so both are
    // compared.
    QCOMPARE(window->windowHandle()->title(), caption);
    QCOMPARE(window->windowTitle(), caption);
    // Each window as it is first made, for comparing the look across changes.
    SaveShot(window.get(), QStringLiteral("window-") + QString::fromLatin1(QTest::currentDataTag()));
}

void TestApplication::styleSheetsNameOnlyThemeColours_data()
{
    // Takes over the columns and rows of the caption test. The rows added below must fill the
    // caption column too, although this test does not read it, hence the empty strings.
    captionsReachTheWindowSystemUnchanged_data();
    QTest::newRow("frmHistory") << TWindowMaker([] { return new THistoryWindow(nullptr); }) << QString();
    QTest::newRow("frmImportPreview") << TWindowMaker([] { return new TImportPreviewWindow(nullptr); }) << QString();
    QTest::newRow("frmRestore") << TWindowMaker([] { return new TRestoreWindow(nullptr); }) << QString();
    QTest::newRow("frmVariables") << TWindowMaker([] { return new TVariablesWindow(nullptr); }) << QString();
}

void TestApplication::styleSheetsNameOnlyThemeColours()
{
    QFETCH(TWindowMaker, make);
    const std::unique_ptr<QWidget> window(make());
    // A colour name the theme does not know stays in the sheet as it was
    // written, and Qt drops the rule it stands in.
    static const QRegularExpression leftOver(QStringLiteral("@[A-Za-z]"));
    // The pattern finds an "@" followed by a letter, the form of a colour name that was not
    // replaced. findChildren() searches the whole tree but leaves out the window itself, which is
    // put in front by hand.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window.get());
    for (const QWidget *widget : widgets)
        QVERIFY2(!widget->styleSheet().contains(leftOver), qPrintable(widget->objectName() + widget->styleSheet()));
}

void TestApplication::messageBoxes_data()
{
    QTest::addColumn<TMessageKind>("kind");
    QTest::addColumn<bool>("withIcon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    // Warning, information and error share these two buttons; the two yes-or-no kinds share the
    // pair below and differ just in the default answer.
    const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("warning") << TMessageKind::Warning << true << okCancel << QMessageBox::Ok;
    QTest::newRow("information") << TMessageKind::Information << true << okCancel << QMessageBox::Ok;
    QTest::newRow("confirmation") << TMessageKind::Confirmation << true << yesNo << QMessageBox::Yes;
    QTest::newRow("confirmation, No by default")
        << TMessageKind::ConfirmationDefaultNo << true << yesNo << QMessageBox::No;
    QTest::newRow("yes, no, cancel") << TMessageKind::YesNoCancel << true << (yesNo | QMessageBox::Cancel)
                                     << QMessageBox::Yes;
    QTest::newRow("error") << TMessageKind::Error << true << okCancel << QMessageBox::Ok;
    // A table cell must have exactly the type of its column, so the single button is converted to
    // the flags type. The plain kind is the one without a picture.
    QTest::newRow("plain message") << TMessageKind::Plain << false << QMessageBox::StandardButtons(QMessageBox::Ok)
                                   << QMessageBox::Ok;
    QTest::newRow("unhandled error") << TMessageKind::Unhandled << true << QMessageBox::StandardButtons(QMessageBox::Ok)
                                     << QMessageBox::Ok;
}

void TestApplication::messageBoxes()
{
    QFETCH(TMessageKind, kind);
    QFETCH(bool, withIcon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    // The text holds the pair "\n\r" twice in a row, and each pair has to become one "\n". "Prima
    // riga\n\r\n\rSeconda" thus keeps its blank line as "Prima riga\n\nSeconda".
    const std::unique_ptr<QMessageBox> box =
        BuildMessageBox(kind, QStringLiteral("Prima riga\n\r\n\rSeconda"), nullptr);
    QCOMPARE(box->text(), QStringLiteral("Prima riga\n\nSeconda"));
    QCOMPARE(box->standardButtons(), buttons);
    // defaultButton() returns a push button; standardButton() turns it back into the value that
    // the table holds.
    QCOMPARE(box->standardButton(box->defaultButton()), defaultButton);
    // The program's own drawing, never the toolkit's stock pictures.
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(!box->iconPixmap().isNull(), withIcon);
    // Some desktop styles put icons on standard buttons, so their absence is checked on each
    // button of the box.
    for (QAbstractButton *button : box->buttons())
        QVERIFY(button->icon().isNull());
    // Shown with show() instead of exec(), so the test keeps control and can send the key itself.
    box->show();
    // Enter gives the default answer.
    QTest::keyClick(box.get(), Qt::Key_Return);
    // The box has closed by now but still exists, because the unique_ptr holds it, so the answer
    // can be read from it.
    QCOMPARE(box->standardButton(box->clickedButton()), defaultButton);
    // Escape gives Cancel where there is one, and changes nothing.
    if (buttons.testFlag(QMessageBox::Cancel)) {
        // A new box is needed, since the first already carries the answer given with Enter.
        const std::unique_ptr<QMessageBox> again = BuildMessageBox(kind, QStringLiteral("Testo"), nullptr);
        again->show();
        QTest::keyClick(again.get(), Qt::Key_Escape);
        QCOMPARE(again->standardButton(again->clickedButton()), QMessageBox::Cancel);
    }
}

void TestApplication::messageBoxesSitOverTheWindowThatRaisedThem()
{
    // The three parent candidates live on the stack. The dialog made later is a child of the
    // second window but is destroyed before it, so it is not deleted twice.
    QWidget first;
    first.setWindowTitle(QStringLiteral(" Primo"));
    auto *button = new QPushButton(QStringLiteral("Premi"), &first);
    QWidget second;
    first.show();
    second.show();
    QApplication::setActiveWindow(&second);

    // No window is active, no input yet: a visible window still carries the box.
    QApplication::setActiveWindow(nullptr);
    // Either window is accepted, because nothing so far says which of the two the user is working
    // in.
    QWidget *parent = MessageParent();
    QVERIFY(parent == &first || parent == &second);

    // The window the user clicked in, whichever the window system made active.
    QApplication::setActiveWindow(&second);
    // The click goes to the first window while the second is the active one, so the two signals
    // disagree and the last input has to win.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(MessageParent(), static_cast<QWidget *>(&first));

    // Answering a box does not make the box the home of the next message.
    {
        // The block destroys the box before the question is put again.
        const std::unique_ptr<QMessageBox> box =
            BuildMessageBox(TMessageKind::Confirmation, QStringLiteral("?"), MessageParent());
        QCOMPARE(box->parentWidget(), static_cast<QWidget *>(&first));
        box->show();
        // This key press is input too, and it lands in the box. The check after the block shows
        // that it does not replace the first window as the place of the last input.
        QTest::keyClick(box.get(), Qt::Key_Return);
    }
    QCOMPARE(MessageParent(), static_cast<QWidget *>(&first));

    // A modal dialog in front carries the messages its handlers raise.
    QDialog modal(&second);
    // The last click was in the first window, yet the modal dialog comes before it: a box placed
    // under a modal dialog could not be answered.
    modal.setModal(true);
    modal.show();
    QCOMPARE(MessageParent(), static_cast<QWidget *>(&modal));
    modal.hide();

    // With both windows hidden no candidate is left and the result is null, although the last
    // click is still on record.
    first.hide();
    second.hide();
    QVERIFY(!MessageParent());
}

void TestApplication::fontsHaveDeliberateSubstitutes_data()
{
    QTest::addColumn<QString>("family");
    // The family that should appear on a machine where the requested one is not installed.
    QTest::addColumn<QString>("drawnWith");
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono";
    QTest::newRow("Verdana") << "Verdana"
                             << "DejaVu Sans";
    QTest::newRow("Tahoma") << "Tahoma"
                            << "DejaVu Sans";
}

void TestApplication::fontsHaveDeliberateSubstitutes()
{
    QFETCH(QString, family);
    // Not const, because it is replaced further down when the machine has the requested font.
    QFETCH(QString, drawnWith);
    // Qt keeps the names it registers in lower case.
    QCOMPARE(QFont::substitutes(family), QStringList{drawnWith.toLower()});
    // A machine that has the font itself draws with it.
    if (QFontDatabase::hasFamily(family))
        drawnWith = family;
    // QFont keeps the name that was asked for; QFontInfo tells which family is really used, so the
    // comparison has to go through QFontInfo.
    QFont font(family);
    font.setPixelSize(12);
    QCOMPARE(QFontInfo(font).family(), drawnWith);
    // Font matching runs again for bold, and a family without a bold face could give way to
    // another one, so the check is repeated.
    font.setBold(true);
    QCOMPARE(QFontInfo(font).family(), drawnWith);
}

void TestApplication::printDialogIsAllItalian()
{
    // Drops whatever earlier tests left in the recorder, so that the list at the end covers this
    // dialog alone.
    m_untranslated.asked.clear();
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // Shown without exec(), which would block the test until someone answered the dialog.
    dialog.show();
    // The options part shows the rest of the dialog's words.
    QPushButton *options = nullptr;
    // The button is found by its Italian text, ampersand included, so the search itself already
    // needs Qt's Italian catalogue to be loaded.
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text().startsWith(QStringLiteral("&Opzioni")))
            options = button;
    }
    // Stops here with a hint at the likely cause; the next line would otherwise use a null
    // pointer.
    QVERIFY2(options, "the print dialog has no Italian options button: is qtbase_it.qm installed?");
    options->click();
    // Lets the opened part finish its pending work, so that texts asked for late are noted before
    // the list is read.
    QCoreApplication::processEvents();
    QStringList left = m_untranslated.asked.values();
    // A set has no fixed order; sorting makes the failure output the same from run to run.
    left.sort();
    QCOMPARE(left, QStringList());
}

void TestApplication::escapeDoesWhatTheClosingButtonDoes_data()
{
    QTest::addColumn<TWindowMaker>("make");
    QTest::addColumn<QString>("closingButton");
    // False for the password change window, which is tested with Escape and not with Enter.
    QTest::addColumn<bool>("dialog"); // Enter presses the focused button (the kept windows have their own keys)
    QTest::newRow("search") << TWindowMaker([] { return new TCardSearchWindow(nullptr); }) << "btnCancel" << true;
    QTest::newRow("incomplete cards") << TWindowMaker([] { return new TIncompleteCardsWindow(nullptr); }) << "btnClose"
                                      << true;
    QTest::newRow("spreadsheet export") << TWindowMaker([] { return new TExportWindow(nullptr); }) << "cmdExit" << true;
    QTest::newRow("card sheet preview") << TWindowMaker([] { return new TCardPreviewWindow(nullptr); }) << "btnCancel"
                                        << true;
    QTest::newRow("card sheet print") << TWindowMaker([] { return new TCardPrintWindow(nullptr); }) << "btnCancel"
                                      << true;
    QTest::newRow("help") << TWindowMaker([] { return new THelpWindow(nullptr); }) << "btnClose" << true;
    QTest::newRow("restore") << TWindowMaker([] { return new TRestoreWindow(nullptr); }) << "btnClose" << true;
    QTest::newRow("information") << TWindowMaker([] { return new TInfoWindow(nullptr); }) << "btnClose" << true;
    QTest::newRow("credits") << TWindowMaker([] { return new TCreditsWindow(nullptr); }) << "btnClose" << true;
    QTest::newRow("change password") << TWindowMaker([] { return new TPasswordChangeWindow; }) << "cmdExit" << false;
}

// Escape closes every window that has a closing button, through that button,
// so it does exactly what the button does; Enter presses the focused button.
void TestApplication::escapeDoesWhatTheClosingButtonDoes()
{
    QFETCH(TWindowMaker, make);
    QFETCH(QString, closingButton);
    QFETCH(bool, dialog);
    // Made before the window and therefore destroyed after it, so the window has its surroundings
    // for its whole life.
    TUiFixture fixture;
    const std::unique_ptr<QWidget> window(make());
    auto *button = window->findChild<QAbstractButton *>(closingButton);
    QVERIFY(button);
    int pressed = 0;
    // Counts real presses of the button. A window that closed on Escape by another way would leave
    // the count at 0, even though it disappears as expected.
    connect(button, &QAbstractButton::clicked, window.get(), [&pressed] { ++pressed; });

    window->show();
    // Key handling depends on the active window and its focus, so the window is made active
    // without waiting for the window system.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // Exactly one press: a second would mean that whatever the button does was done twice.
    QCOMPARE(pressed, 1);
    QVERIFY(!window->isVisible());
    if (!dialog)
        return;

    // The same window is shown again. Closing it must have hidden it and not deleted it, since the
    // unique_ptr still owns it.
    window->show();
    QApplication::setActiveWindow(window.get());
    // Enter is meant for the button that has the focus, so the closing button is given it first.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // The count carries on from the Escape part, so 2 stands for one more press.
    QCOMPARE(pressed, 2);
    QVERIFY(!window->isVisible());
}

// Written out because QTEST_MAIN would create a plain QApplication. The exit code is what qExec()
// returns, which is not zero when a test fails.
int main(int argc, char **argv)
{
    // The program's own application object, so that the test sees what it sets up.
    TLumetraApplication app(argc, argv);
    // Made after the application, since the test object holds a translator that is installed on
    // it.
    TestApplication test;
    // QTEST_MAIN would also set this; it tells Qt Test where the source lies, for finding test
    // data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
