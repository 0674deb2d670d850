/*
 * Drives the variables dialog from the card editor: a prompt goes into the memo, an editor button
 * is clicked, and a function given to SetDialogRunner acts in the dialog that opens. The click
 * comes back once the dialog is done, so the tests then read the clipboard, the recorded messages
 * and the opened pages. The runner therefore has to be set before the click, and it is taken out
 * afterwards. The last tests build the window directly to look at its fields, height and texts.
 */
#include "UiFixtures.h"
#include "base/Settings.h"
#include "editor/PromptVariables.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/editor/VariablesWindow.h"
#include "ui/shell/WindowFlow.h"
#include "ui/widgets/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

namespace {

const QString kCopied = QStringLiteral("Il prompt corrente \u00E8 stato copiato in memoria.\n\r\n\rE' ora possibile "
                                       "incollarlo nel campo di input di qualsiasi chatbot di intelligenza "
                                       "artificiale.");
// One name twice without a default, one name with a default after the bar. The text ends in \r\n
// because the memo ends its text that way, so memo and clipboard can be compared with it as it
// stands.
const QString kPrompt = QStringLiteral("Scrivi a {{destinatario}} sul tema {{argomento|le ferie}}.\r\n"
                                       "Firma: {{destinatario}}\r\n");

// What one showing of the variables dialog looked like, and the button the script pressed there.
struct TAsked {
    QStringList names;
    QStringList values;
};

} // namespace

// Qt Test runs init() and cleanup() around each test and, where a test has a _data slot, around
// each of its rows, so a row does not see the clipboard, messages or values of the row before.
class TestVariablesWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void handOff_data();
    void handOff();
    void withoutPlaceholdersNothingIsAsked_data();
    void withoutPlaceholdersNothingIsAsked();
    void valuesUsedComeBack();
    void keyboard();
    void emptyValueAsksOnce_data();
    void emptyValueAsksOnce();
    void emptyValueLooksMissing();
    void heightFitsTheFields_data();
    void heightFitsTheFields();
    void dialogLook();

private:
    // Presses button in the editor with the prompt in the memo; the dialog
    // (if it shows) gets values typed and choice pressed.
    QList<TAsked> Press(const QString &button, const QString &prompt, const QStringList &values, const QString &choice);

    TAppFixture *m_app = nullptr;
    TCardEditorWindow *m_editor = nullptr;
};

void TestVariablesWindow::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    m_editor->show();
    // Values used once are offered again by later dialogs. They are cleared so that "Anna" from
    // one row of handOff() is not in the field of the next, where an empty one is expected.
    RunVariableMemory().Clear();
    // A marker: a test that expects nothing to be copied checks that this word is still there.
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
}

void TestVariablesWindow::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// The runner is called from inside the click, so asked is filled by the time the click returns:
// one entry for each dialog that ran, none if the editor opened no dialog. button is an object
// name in the editor, choice one in the dialog; btnCopy exists in both.
QList<TAsked> TestVariablesWindow::Press(const QString &button, const QString &prompt, const QStringList &values,
                                         const QString &choice)
{
    QList<TAsked> asked;
    SetDialogRunner([&](QDialog &dialog) {
        // A dialog of another name ends the lambda here, before the static_cast below could treat
        // it as a TVariablesWindow.
        QCOMPARE(dialog.objectName(), QStringLiteral("frmVariables"));
        QCOMPARE(dialog.parentWidget(), m_editor);
        QVERIFY(dialog.isModal());
        auto &window = static_cast<TVariablesWindow &>(dialog);
        TAsked shown;
        // Read before anything is typed, so values holds what the dialog offered by itself: a
        // remembered value, a default or nothing.
        for (QLineEdit *edit : ValueEdits(window)) {
            shown.names << edit->accessibleName();
            shown.values << edit->text();
        }
        asked << shown;
        // Fewer values than fields leave the remaining fields as offered. With {"Anna"} and the
        // two fields of kPrompt, destinatario becomes Anna and argomento keeps "le ferie"; surplus
        // values are ignored.
        for (int i = 0; i < values.size() && i < ValueEdits(window).size(); ++i)
            ValueEdits(window).at(i)->setText(values.at(i));
        dialog.findChild<QPushButton *>(choice)->click();
    });
    Find<TMemo>(m_editor, "txtPrompt")->SetText(prompt);
    m_editor->findChild<QAbstractButton *>(button)->click();
    // The lambda holds references to asked, values and choice, which may not outlive this call, so
    // it must not stay installed.
    SetDialogRunner({});
    return asked;
}

void TestVariablesWindow::handOff_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("messages");
    // One typed value fills both places of destinatario, and the untouched argomento field gives
    // its default.
    const QString filled = QStringLiteral("Scrivi a Anna sul tema le ferie.\r\nFirma: Anna\r\n");
    const QString chatGPT = QString::fromLatin1(Settings::ChatGPTStartPage);
    QTest::newRow("copy, filled") << "btnCopy"
                                  << "btnCopy" << filled << QStringList() << QStringList{kCopied};
    QTest::newRow("copy, as stored") << "btnCopy"
                                     << "btnCopyWithout" << kPrompt << QStringList() << QStringList{kCopied};
    QTest::newRow("copy, cancelled") << "btnCopy"
                                     << "btnCancel"
                                     << "vecchio" << QStringList() << QStringList();
    // A chatbot button copies the same text, but opens the page in place of the confirming
    // message.
    QTest::newRow("ChatGPT, filled") << "btnChatGPT"
                                     << "btnCopy" << filled << QStringList{chatGPT} << QStringList();
    QTest::newRow("Gemini, as stored") << "btnGemini"
                                       << "btnCopyWithout" << kPrompt
                                       << QStringList{QString::fromLatin1(Settings::GeminiStartPage)} << QStringList();
    QTest::newRow("Copilot, cancelled") << "btnCopilot"
                                        << "btnCancel"
                                        << "vecchio" << QStringList() << QStringList();
}

void TestVariablesWindow::handOff()
{
    QFETCH(QString, button);
    QFETCH(QString, choice);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, messages);
    const QList<TAsked> asked = Press(button, kPrompt, {QStringLiteral("Anna")}, choice);
    QCOMPARE(asked.size(), 1);
    // Each name once, with its default.
    QCOMPARE(asked.first().names, (QStringList{"destinatario", "argomento"}));
    QCOMPARE(asked.first().values, (QStringList{"", "le ferie"}));
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(m_app->shell.opened, opened);
    QStringList shown;
    for (const auto &message : m_app->dialogs.shown)
        shown << message.second;
    QCOMPARE(shown, messages);
    // The card on screen keeps its placeholders.
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), kPrompt);
}

// Texts without a usable placeholder. Each ends in \r\n because the clipboard is compared with the
// very text given to the memo, which would otherwise add a line break.
void TestVariablesWindow::withoutPlaceholdersNothingIsAsked_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::newRow("plain") << "Scrivi una poesia.\r\n";
    QTest::newRow("unclosed") << "Scrivi a {{destinatario\r\n";
    QTest::newRow("empty") << "Testo {{}} e {{ }}\r\n";
    QTest::newRow("across a line break") << "Testo {{nome\r\n}}\r\n";
}

void TestVariablesWindow::withoutPlaceholdersNothingIsAsked()
{
    QFETCH(QString, prompt);
    Find<TMemo>(m_editor, "txtPrompt")->SetText(prompt);
    QCOMPARE(DialogsRunBy([this] { Find<QAbstractButton>(m_editor, "btnCopy")->click(); }), QStringList());
    QCOMPARE(QApplication::clipboard()->text(), prompt);
    QCOMPARE(m_app->dialogs.LastText(), kCopied);
    // A chatbot copies it as it is, without a word, and opens at once.
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    // Emptied together with the clipboard, so that the checks below see what the second click did
    // and not the first one's copy and message.
    m_app->dialogs.Clear();
    QCOMPARE(DialogsRunBy([this] { Find<QAbstractButton>(m_editor, "btnChatGPT")->click(); }), QStringList());
    QCOMPARE(m_app->shell.opened, QStringList{QString::fromLatin1(Settings::ChatGPTStartPage)});
    QCOMPARE(QApplication::clipboard()->text(), prompt);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

// Four dialogs in a row share the remembered values, which go by name and not by prompt. The first
// uses Anna and il mare. The last prompt shares only argomento with it, so that field offers "il
// mare" over its new default "altro", while mittente, not used before, falls back to "io".
void TestVariablesWindow::valuesUsedComeBack()
{
    Press(QStringLiteral("btnCopy"), kPrompt, {QStringLiteral("Anna"), QStringLiteral("il mare")},
          QStringLiteral("btnCopy"));
    // Values typed but not used are forgotten.
    Press(QStringLiteral("btnCopy"), kPrompt, {QStringLiteral("Bruno")}, QStringLiteral("btnCancel"));
    Press(QStringLiteral("btnCopy"), kPrompt, {QStringLiteral("Carlo")}, QStringLiteral("btnCopyWithout"));
    const QList<TAsked> asked =
        Press(QStringLiteral("btnCopy"), QStringLiteral("{{argomento|altro}} per {{mittente|io}}"), {},
              QStringLiteral("btnCopy"));
    QCOMPARE(asked.first().names, (QStringList{"argomento", "mittente"}));
    QCOMPARE(asked.first().values, (QStringList{"il mare", "io"}));
    // The memo ends the text with a line break, as always.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("il mare per io\r\n"));
}

void TestVariablesWindow::keyboard()
{
    // Enter goes from one value to the next and copies from the last; Escape cancels.
    Find<TMemo>(m_editor, "txtPrompt")->SetText(QStringLiteral("{{a}} {{b}}"));
    SetDialogRunner([](QDialog &dialog) {
        auto &window = static_cast<TVariablesWindow &>(dialog);
        dialog.show();
        // focusWidget() answers for the active window, so the dialog has to be made active before
        // the focus can be checked.
        QApplication::setActiveWindow(&dialog);
        QCOMPARE(QApplication::focusWidget(), ValueEdits(window).at(0));
        QTest::keyClicks(ValueEdits(window).at(0), QStringLiteral("uno"));
        QTest::keyClick(ValueEdits(window).at(0), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ValueEdits(window).at(1));
        QTest::keyClicks(ValueEdits(window).at(1), QStringLiteral("due"));
        QTest::keyClick(ValueEdits(window).at(1), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    Find<QAbstractButton>(m_editor, "btnCopy")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("uno due\r\n"));

    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    SetDialogRunner([](QDialog &dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    Find<QAbstractButton>(m_editor, "btnCopy")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vecchio"));
    SetDialogRunner({});
}

// values are typed into fields a and b; question is the expected text, empty where none may be
// asked; copyAnyway is the answer given to it, and true as well in the row without a question,
// since the copy then goes through by itself.
void TestVariablesWindow::emptyValueAsksOnce_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("copyAnyway");
    QTest::addColumn<QString>("clipboard");
    const QString one = QStringLiteral("Attenzione: la variabile \"a\" non ha un valore.\r\n\r\nCopiare comunque il "
                                       "prompt lasciandola vuota?");
    const QString two = QStringLiteral("Attenzione: le variabili \"a\", \"b\" non hanno un valore.\r\n\r\nCopiare "
                                       "comunque il prompt lasciandole vuote?");
    // The space in front of due is the one between the two placeholders; the empty value adds
    // nothing.
    QTest::newRow("one empty, copied") << QStringList{"", "due"} << one << true << " due\r\n";
    // Two spaces count as no value, and so does the tab two rows further down.
    QTest::newRow("one blank, kept") << QStringList{"  ", "due"} << one << false << "vecchio";
    QTest::newRow("two empty, copied") << QStringList{"", ""} << two << true << " \r\n";
    QTest::newRow("two empty, kept") << QStringList{"", "\t"} << two << false << "vecchio";
    QTest::newRow("none empty") << QStringList{"uno", "due"} << QString() << true << "uno due\r\n";
}

// An empty value is never copied silently: one question for all of them, and
// No leaves the dialog open on the first empty field.
void TestVariablesWindow::emptyValueAsksOnce()
{
    QFETCH(QStringList, values);
    QFETCH(QString, question);
    QFETCH(bool, copyAnyway);
    QFETCH(QString, clipboard);
    Find<TMemo>(m_editor, "txtPrompt")->SetText(QStringLiteral("{{a}} {{b}}"));
    m_app->dialogs.answers = {copyAnyway};
    bool stayedOpen = false;
    SetDialogRunner([&](QDialog &dialog) {
        auto &window = static_cast<TVariablesWindow &>(dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        for (int i = 0; i < values.size(); ++i)
            ValueEdits(window).at(i)->setText(values.at(i));
        Find<QPushButton>(&dialog, "btnCopy")->click();
        // Copying ends the dialog with Accepted. After a No the result is still something else and
        // the dialog goes on.
        stayedOpen = dialog.result() != QDialog::Accepted;
        if (stayedOpen) {
            QCOMPARE(QApplication::focusWidget(), ValueEdits(window).at(0));
            Find<QPushButton>(&dialog, "btnCancel")->click();
        }
    });
    Find<QAbstractButton>(m_editor, "btnCopy")->click();
    SetDialogRunner({});
    QCOMPARE(stayedOpen, !copyAnyway);
    // Built in the order of events and compared as a whole list, which is what proves a single
    // question: for two empty fields answered Yes it is one confirmation, then one information. A
    // No ends with the confirmation alone.
    QList<QPair<QString, QString>> expected;
    if (!question.isEmpty())
        expected.append({QStringLiteral("confirmation"), question});
    if (copyAnyway)
        expected.append({QStringLiteral("information"), kCopied});
    QCOMPARE(m_app->dialogs.shown, expected);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

void TestVariablesWindow::emptyValueLooksMissing()
{
    TVariablesWindow window(m_editor);
    window.SetVariables({{QStringLiteral("a"), QString()}, {QStringLiteral("b"), QStringLiteral("x")}});
    QLineEdit *empty = ValueEdits(window).at(0);
    QLineEdit *filled = ValueEdits(window).at(1);
    QCOMPARE(empty->placeholderText(), QStringLiteral("Valore mancante"));
    QCOMPARE(empty->accessibleDescription(), QStringLiteral("Valore mancante"));
    QVERIFY(empty->styleSheet().contains(QLatin1String("#DC143C"), Qt::CaseInsensitive));
    QVERIFY(!filled->styleSheet().contains(QLatin1String("#DC143C"), Qt::CaseInsensitive));
    QCOMPARE(filled->accessibleDescription(), QString());
    window.show();
    SaveShot(&window, QStringLiteral("variables-missing"));
    // Typing a value takes the red away; emptying it brings it back.
    empty->setText(QStringLiteral("valore"));
    // setText() and clear() emit textChanged but not textEdited, so the look has to follow each
    // change of the text and not just typing.
    QVERIFY(!empty->styleSheet().contains(QLatin1String("#DC143C"), Qt::CaseInsensitive));
    filled->clear();
    QVERIFY(filled->styleSheet().contains(QLatin1String("#DC143C"), Qt::CaseInsensitive));
}

void TestVariablesWindow::heightFitsTheFields_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("5") << 5;
    QTest::newRow("20") << 20;
}

// No large empty area under a few fields; many fields scroll in the tallest window.
void TestVariablesWindow::heightFitsTheFields()
{
    QFETCH(int, count);
    QList<TVariable> variables;
    for (int i = 0; i < count; ++i)
        variables.append({QStringLiteral("nome%1").arg(i + 1), QStringLiteral("x")});
    TVariablesWindow window(m_editor);
    window.SetVariables(variables);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.height() <= 430);
    auto *buttons = Find<QPushButton>(&window, "btnCopy");
    QVERIFY(buttons->mapTo(&window, QPoint(0, buttons->height())).y() <= window.height());
    const QLineEdit *last = ValueEdits(window).last();
    const int lastBottom = last->mapTo(&window, QPoint(0, last->height())).y();
    const int buttonsTop = buttons->mapTo(&window, QPoint(0, 0)).y();
    // With few fields the last one must end above the buttons and no more than 40 pixels away: a
    // field ending at 200 passes with buttons at 240 and fails at 241. With 20 fields the last one
    // may be scrolled out of sight, so the height is checked instead.
    if (count <= 5) {
        QVERIFY2(lastBottom < buttonsTop, qPrintable(QString::number(lastBottom)));
        QVERIFY2(buttonsTop - lastBottom <= 40, qPrintable(QString::number(buttonsTop - lastBottom)));
    } else {
        QCOMPARE(window.height(), 430);
    }
}

void TestVariablesWindow::dialogLook()
{
    TVariablesWindow window(m_editor);
    window.SetVariables(
        {{QStringLiteral("destinatario"), QString()}, {QStringLiteral("argomento"), QStringLiteral("x")}});
    QCOMPARE(window.windowTitle(), QStringLiteral(" Variabili del prompt"));
    QCOMPARE(ValueEdits(window).size(), 2);
    // Object names count from 1, the list from 0, so entry 1 is txtValue2.
    QCOMPARE(ValueEdits(window).at(1)->objectName(), QStringLiteral("txtValue2"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblVariable1"))->text(), QStringLiteral("destinatario:"));
    QCOMPARE(Find<QPushButton>(&window, "btnCopy")->text(), QStringLiteral("Copia"));
    QCOMPARE(Find<QPushButton>(&window, "btnCopyWithout")->text(), QStringLiteral("Copia senza compilare"));
    QCOMPARE(Find<QPushButton>(&window, "btnCancel")->text(), QStringLiteral("Annulla"));
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    window.show();
    SaveShot(&window, QStringLiteral("variables"));
}

// The class with Q_OBJECT stands in a .cpp file, so its moc output is included at the end; without
// it the link finds no meta-object for the class.
QTEST_MAIN(TestVariablesWindow)
#include "tst_variableswindow.moc"
