/*
 * Checks how the card editor presents a card: its labels have to give assistive tools the same
 * text as they show, and long fields have to show their beginning after a card is loaded or saved.
 * init opens a three-card archive in an editor built directly, without the window registry. Each
 * data row carries a function that works the editor, and the test runs it before looking at the
 * widgets, so a new case needs only a new row.
 */
#include "UiFixtures.h"
#include "storage/ArchiveFile.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/widgets/LiveLabel.h"

#include <QAccessible>
#include <QScrollBar>
#include <QtTest>

#include <functional>

using TEditorAction = std::function<void(TCardEditorWindow &)>;
// Lets a row store a function in a data column, to be fetched and called by the test.
Q_DECLARE_METATYPE(TEditorAction)

namespace {

// 19 characters and 90 more make 109, within the title's limit of 120, so nothing is cut off.
const QString kLongTitle = QStringLiteral("Inizio del titolo, ") + QString(90, QLatin1Char('t'));
// 208 characters, within the 250 of purpose and notes; category and creator take 50, so they get
// the first 50.
const QString kLongText = QStringLiteral("Inizio, ") + QString(200, QLatin1Char('x'));

// Sixty lines, meant to be more than the memo can show at once, so that it has something to
// scroll.
QString ManyLines()
{
    QString text;
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("Riga %1 del prompt\r\n").arg(i);
    return text;
}

TCard LongCard()
{
    return MakeCard({kLongTitle, kLongText.left(50), kLongText.left(50), QStringLiteral("01/02/2025"), ManyLines(),
                     kLongText, kLongText, QStringLiteral("No")});
}

// Its short texts stand in the fields before the long card is loaded over them; creator and notes
// are empty.
TCard ShortCard(int n)
{
    return MakeCard({QStringLiteral("Titolo %1").arg(n), QStringLiteral("Categoria"), QString(),
                     QStringLiteral("01/02/2025"), QStringLiteral("Testo\r\n"), QStringLiteral("Scopo"), QString(),
                     QStringLiteral("S\u00EC")});
}

template <class T> T *Find(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

class TestCardEditorView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void labelsSpeakTheirContent_data();
    void labelsSpeakTheirContent();
    void longFieldsShowTheirBeginning_data();
    void longFieldsShowTheirBeginning();

private:
    TUiFixture *m_ui = nullptr;
    TCardEditorWindow *m_editor = nullptr;
};

void TestCardEditorView::init()
{
    m_ui = new TUiFixture;
    const QString path = m_ui->folder.Path(QStringLiteral("Ricette.gpt"));
    // The long card is first and the archive holds three, so a card saved as new becomes number 4.
    WriteArchive(path, {LongCard(), ShortCard(2), ShortCard(3)});
    m_editor = new TCardEditorWindow;
    m_editor->OpenArchive({path, QStringLiteral("Prove")});
    m_editor->show();
}

void TestCardEditorView::cleanup()
{
    // The editor goes before the fixture whose folder holds its archive, the reverse of the order
    // in init.
    delete m_editor;
    delete m_ui;
}

// Each row names the label to look at, the text it has to show and speak, and the fixed
// description that tells what the label is for.
void TestCardEditorView::labelsSpeakTheirContent_data()
{
    QTest::addColumn<TEditorAction>("action");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QString position = QStringLiteral("Posizione della scheda");
    // init opened the archive under the name "Prove", so "Ricette" can come only from this second
    // call.
    QTest::newRow("an archive opened") << TEditorAction([](TCardEditorWindow &e) {
        e.OpenArchive({QStringLiteral("/dev/null"), QStringLiteral("Ricette")});
    }) << "lblName"
                                       << "Ricette"
                                       << "Nome dell'archivio";
    QTest::newRow("last card") << TEditorAction([](TCardEditorWindow &e) {
        Find<QAbstractButton>(&e, "cmdLast")->click();
    }) << "lblPosition"
                               << "3" << position;
    QTest::newRow("previous card") << TEditorAction([](TCardEditorWindow &e) {
        Find<QAbstractButton>(&e, "cmdLast")->click();
        Find<QAbstractButton>(&e, "cmdPrevious")->click();
    }) << "lblPosition"
                                   << "2" << position;
    // First puts "1" in the label, so that New has a text to clear.
    QTest::newRow("a new card") << TEditorAction([](TCardEditorWindow &e) {
        Find<QAbstractButton>(&e, "cmdFirst")->click();
        Find<QAbstractButton>(&e, "cmdNew")->click();
    }) << "lblPosition"
                                << "" << position;
    // The Enter event is sent by hand, so the hint appears without a real mouse pointer. sendEvent
    // returns after delivery, which is why the event may live on the stack.
    QTest::newRow("a hint") << TEditorAction([](TCardEditorWindow &e) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(Find<QWidget>(&e, "cmdSave"), &enter);
    }) << "panInfo"
                            << "Salva la scheda corrente in archivio."
                            << "Barra dei suggerimenti";
}

void TestCardEditorView::labelsSpeakTheirContent()
{
    QFETCH(TEditorAction, action);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, description);
    action(*m_editor);
    auto *widget = Find<QLabel>(m_editor, qPrintable(label));
    QCOMPARE(widget->text(), name);
    // What a screen reader would be given. The pointer is null when the widget has no accessible
    // interface, so it is checked before use.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    QCOMPARE(spoken->text(QAccessible::Description), description);
    // The class that announces every change is the one in place.
    QVERIFY(qobject_cast<TLiveLabel *>(widget));
}

void TestCardEditorView::longFieldsShowTheirBeginning_data()
{
    QTest::addColumn<TEditorAction>("action");
    QTest::addColumn<QString>("position");
    // Going to the last card first makes First load the long texts over the short ones of card 3.
    QTest::newRow("navigation") << TEditorAction([](TCardEditorWindow &e) {
        Find<QAbstractButton>(&e, "cmdLast")->click();
        Find<QAbstractButton>(&e, "cmdFirst")->click();
    }) << "1";
    // The search and incomplete-cards lists put their card in with ShowCard.
    QTest::newRow("recall from a list") << TEditorAction([](TCardEditorWindow &e) { e.ShowCard(LongCard(), 7); })
                                        << "7";
    // Setting a QLineEdit's text leaves its cursor at the end, and the memo is moved to its end on
    // purpose, so the save itself has to bring each field back to its start.
    QTest::newRow("save after typing") << TEditorAction([](TCardEditorWindow &e) {
        Find<QAbstractButton>(&e, "cmdNew")->click();
        Find<QLineEdit>(&e, "txtTitle")->setText(kLongTitle);
        Find<QLineEdit>(&e, "txtCategory")->setText(kLongText.left(50));
        Find<QLineEdit>(&e, "txtCreator")->setText(kLongText.left(50));
        Find<QLineEdit>(&e, "txtPurpose")->setText(kLongText);
        Find<QLineEdit>(&e, "txtNotes")->setText(kLongText);
        auto *memo = Find<TMemo>(&e, "txtPrompt");
        memo->SetText(ManyLines());
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        memo->ensureCursorVisible();
        // Proves that the memo was scrolled down before the save. On failure this leaves only the
        // lambda, and Save is then not clicked.
        QVERIFY(memo->verticalScrollBar()->value() > 0);
        Find<QAbstractButton>(&e, "cmdSave")->click();
    }) << "4";
}

void TestCardEditorView::longFieldsShowTheirBeginning()
{
    QFETCH(TEditorAction, action);
    QFETCH(QString, position);
    action(*m_editor);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), position);
    for (const char *name : {"txtTitle", "txtCategory", "txtCreator", "txtDate", "txtPurpose", "txtNotes"}) {
        auto *edit = Find<QLineEdit>(m_editor, name);
        // In an empty field the cursor is at 0 anyway, so each field needs some text for the next
        // check to mean anything. The field's name is printed on failure.
        QVERIFY2(edit->text().size() > 1, name);
        QVERIFY2(edit->cursorPosition() == 0, name);
    }
    auto *memo = Find<TMemo>(m_editor, "txtPrompt");
    QVERIFY(memo->Text().startsWith(QStringLiteral("Riga 1 del prompt\r\n")));
    QCOMPARE(memo->textCursor().position(), 0);
    QCOMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->minimum());
    // A memo that fits its text is at the minimum without any reset; a maximum above 0 shows that
    // there was something to scroll.
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
}

QTEST_MAIN(TestCardEditorView)
#include "tst_cardeditor_view.moc"
