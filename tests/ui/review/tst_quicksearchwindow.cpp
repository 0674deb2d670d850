/*
 * Drives the quick search dialog the way a user does, through the real card editor and an archive
 * file on disk. Before a test runs, a new fixture is made, four known cards are written and the
 * editor is opened on them. Most tests then go through Open(), which presses the editor's button,
 * waits for the index and hands the running dialog to a callback. Checks on the dialog belong
 * inside that callback; checks on the editor, the clipboard or the messages shown come after it.
 * The four cards are chosen so that one word, "cena", separates the ranking of title, purpose and
 * prompt.
 */
#include "ReviewFixtures.h"
#include "UiFixtures.h"
#include "editor/EditorHints.h"
#include "editor/PromptVariables.h"
#include "program/Coordinator.h"
#include "search/QuickResultModel.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/editor/VariablesWindow.h"
#include "ui/review/QuickSearchWindow.h"
#include "ui/shell/WindowFlow.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Creator and date are the same on each card, so a query can tell the cards apart only by the four
// arguments.
TCard Card(const QString &title, const QString &category, const QString &purpose, const QString &prompt)
{
    CardTexts texts;
    texts.title = title;
    texts.category = category;
    texts.creator = QStringLiteral("Rossi");
    texts.date = QStringLiteral("05/03/2024");
    texts.prompt = prompt;
    texts.purpose = purpose;
    return MakeCard(texts);
}

QList<TCard> Cards()
{
    // The order here is the order in the archive, which the editor's position label counts from 1.
    // "cena" stands in the title of the first card, the purpose of the second, the prompt of the
    // third and nowhere in the fourth. The second prompt has one placeholder without a default and
    // one with the default "la cena"; the fourth is blank apart from its line end. Changing a text
    // here shifts expected results in several tests.
    return {Card(QStringLiteral("Ricette per la cena"), QStringLiteral("Cucina"), QStringLiteral("Idee"),
                 QStringLiteral("Suggerisci tre ricette.\r\n")),
            Card(QStringLiteral("Email al cliente"), QStringLiteral("Lavoro"), QStringLiteral("Reclamo sulla cena"),
                 QStringLiteral("Scrivi a {{destinatario}} sul tema {{argomento|la cena}}.\r\n")),
            Card(QStringLiteral("Poesia"), QStringLiteral("Citt\u00E0"), QStringLiteral("Auguri"),
                 QStringLiteral("Una poesia per la CENA di gala.\r\n")),
            Card(QStringLiteral("Vuota"), QStringLiteral("Varie"), QStringLiteral("Niente"), QStringLiteral("  \r\n"))};
}

// The titles the list shows, top to bottom.
QStringList Titles(const TQuickSearchWindow &window)
{
    // The model is asked anew on each call, so the result is a snapshot that a retrying macro can
    // take again and again.
    QStringList titles;
    const QAbstractItemModel *model = Find<QListView>(&window, "lstResults")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data().toString();
    return titles;
}

// Runs the event loop until the index is read. On a timeout the macro records the failure and
// leaves this helper, not its caller, so the calling test goes on.
void WaitForIndex(TQuickSearchWindow &window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!window.IsLoading(), 20000);
}

// Types the text and waits until the list has followed it.
void Type(TQuickSearchWindow &window, const QString &text)
{
    Find<QLineEdit>(&window, "txtSearch")->setText(text);
    // Compares the words of the query behind the current result, not the rows, because two queries
    // can give the same rows and an unchanged list would not show whether it has caught up. Both
    // sides go through the same parser, so case and spacing in the text do not matter here. The
    // cast needs the list to use the result model directly, with no proxy between them.
    QTRY_VERIFY(
        static_cast<TQuickResultModel *>(Find<QListView>(&window, "lstResults")->model())->Result().query.words ==
        ParseQuickQuery(text).words);
}

} // namespace

// Qt Test calls init() and cleanup() around each test slot, and again for each row of a _data()
// table, so no row sees the archive or the editor contents left by another.
class TestQuickSearchWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFromTheEditor_data();
    void opensFromTheEditor();
    void buttonTakesNoOtherControlsPlace();
    void typingShowsRankedCardsAfterAPause();
    void showsTheCardInTheEditor_data();
    void showsTheCardInTheEditor();
    void copiesThePrompt_data();
    void copiesThePrompt();
    void copyOfAnEmptyPromptWarns();
    void cardOfADeletedArchiveWarns_data();
    void cardOfADeletedArchiveWarns();
    void escapeCloses();
    void emptyArchiveSaysSo();
    void clearButtonHasAName();
    void longTitleLeavesTheCategoryInView();
    void readsTheArchiveAgainWhenAnotherProgramAppends();
    void screenshot();

private:
    void Open(const std::function<void(TQuickSearchWindow &)> &body);

    // Owned here: made in init() and deleted in cleanup().
    TAppFixture *m_app = nullptr;
    // Fetched from the window registry for each test and not deleted by this class.
    TCardEditorWindow *m_editor = nullptr;
    // The archive in the fixture's folder. Some tests rewrite, remove or extend this file behind
    // the editor's back.
    QString m_path;
};

void TestQuickSearchWindow::init()
{
    // The fixture comes first because the folder for the archive is taken from it.
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    m_path = m_app->folder.Path(QStringLiteral("Prove.gpt"));
    // The file has to exist before the editor is told to open it.
    WriteArchive(m_path, Cards());
    m_editor->OpenArchive({m_path, QStringLiteral("Prove")});
    m_editor->show();
    // Makes the editor the active window at once, so that focus and shortcuts work without waiting
    // for a window manager.
    QApplication::setActiveWindow(m_editor);
    // The remembered placeholder values are shared by the whole run. Without this, the "Anna"
    // typed in one row of copiesThePrompt() could turn up in the next, which expects
    // "destinatario" to start empty.
    RunVariableMemory().Clear();
}

void TestQuickSearchWindow::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// Runs body while the dialog is up. A QCOMPARE that fails inside body returns from the lambda
// alone, so the lines after Open() in the test still run. The body is held by reference and must
// not be kept beyond this call.
void TestQuickSearchWindow::Open(const std::function<void(TQuickSearchWindow &)> &body)
{
    RunFromButton<TQuickSearchWindow>(Find<QAbstractButton>(m_editor, "cmdQuickSearch"), m_editor,
                                      [&body](TQuickSearchWindow &window) {
                                          WaitForIndex(window);
                                          body(window);
                                      });
}

void TestQuickSearchWindow::opensFromTheEditor_data()
{
    QTest::addColumn<bool>("keys");
    QTest::newRow("picture button") << false;
    QTest::newRow("Ctrl+K") << true;
}

void TestQuickSearchWindow::opensFromTheEditor()
{
    QFETCH(bool, keys);
    // The whole list of dialogs is compared, so a key press or click that opened the dialog twice
    // would fail as well.
    const QStringList opened = DialogsRunBy([&] {
        if (keys) {
            // The focus is put in a text field on purpose: the shortcut has to work while the user
            // is typing, not just when no field has the keyboard.
            Find<QLineEdit>(m_editor, "txtNotes")->setFocus();
            QTest::keyClick(Find<QLineEdit>(m_editor, "txtNotes"), Qt::Key_K, Qt::ControlModifier);
        } else {
            Find<QAbstractButton>(m_editor, "cmdQuickSearch")->click();
        }
    });
    QCOMPARE(opened, QStringList{QStringLiteral("frmQuickSearch")});
}

void TestQuickSearchWindow::buttonTakesNoOtherControlsPlace()
{
    QAbstractButton *button = Find<QAbstractButton>(m_editor, "cmdQuickSearch");
    QCOMPARE(button->accessibleName(), QStringLiteral("Ricerca rapida"));
    const QString hint = QStringLiteral("Cerca un prompt in tutte le schede mentre si digita.");
    QCOMPARE(button->accessibleDescription(), hint);
    // The tooltip may say more after the hint, so its beginning alone is fixed.
    QVERIFY(button->toolTip().startsWith(hint));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    // Inside the editor's panel, over nothing a user acts on or reads.
    const QRect place(button->mapTo(m_editor, QPoint(0, 0)), button->size());
    // Both rectangles are mapped to the editor's coordinates, because widgets with different
    // parents have positions that cannot be compared directly.
    const QWidget *panel = m_editor->Panel();
    QVERIFY(QRect(panel->mapTo(m_editor, QPoint(0, 0)), panel->size()).contains(place));
    for (QWidget *other : m_editor->findChildren<QWidget *>()) {
        // The button's own ancestors and children overlap it by nature, and hidden widgets cover
        // nothing.
        if (other == button || other->isAncestorOf(button) || button->isAncestorOf(other) || !other->isVisible())
            continue;
        // Buttons, line edits and labels with text count as obstacles. Frames, panels and empty
        // labels may lie under the button.
        if (!qobject_cast<QAbstractButton *>(other) && !qobject_cast<QLineEdit *>(other) &&
            !(qobject_cast<QLabel *>(other) && !static_cast<QLabel *>(other)->text().isEmpty()))
            continue;
        const QRect otherPlace(other->mapTo(m_editor, QPoint(0, 0)), other->size());
        // The name of the widget that is overlapped goes into the failure message.
        QVERIFY2(!otherPlace.intersects(place), qPrintable(other->objectName()));
    }
}

void TestQuickSearchWindow::typingShowsRankedCardsAfterAPause()
{
    Open([](TQuickSearchWindow &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral(" Ricerca rapida"));
        QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(&window, "txtSearch"));
        // Nothing typed: every card, in the order of the result lines.
        QCOMPARE(Titles(window), (QStringList{"Email al cliente", "Poesia", "Ricette per la cena", "Vuota"}));
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("4 schede trovate"));

        // Sets the text directly instead of through Type(), which would wait for the list and so
        // hide the pause that the next check looks for.
        Find<QLineEdit>(&window, "txtSearch")->setText(QStringLiteral("CENA"));
        // The list waits for a pause in the typing.
        QCOMPARE(Titles(window).size(), 4);
        // The order is the ranking: title match, then purpose, then prompt. The query is in
        // capitals while two of the three cards have the word in small letters, so case is ignored
        // too.
        QTRY_COMPARE(Titles(window), (QStringList{"Ricette per la cena", "Email al cliente", "Poesia"}));
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("3 schede trovate"));
        QCOMPARE(Find<QLabel>(&window, "lblFound")->accessibleName(), Find<QLabel>(&window, "lblFound")->text());
        // The best match is made current, so Enter can act on it without any arrow key.
        QCOMPARE(Find<QListView>(&window, "lstResults")->currentIndex().row(), 0);
        const QModelIndex third = Find<QListView>(&window, "lstResults")->model()->index(2, 0);
        QCOMPARE(third.data(TQuickResultModel::CategoryRole).toString(), QStringLiteral("Citt\u00E0"));
        // The snippet comes without the line end that is stored with the prompt.
        QCOMPARE(third.data(TQuickResultModel::SnippetRole).toString(),
                 QStringLiteral("Una poesia per la CENA di gala."));
        // Bold ranges are a flat list of start and length. In "Una poesia per la CENA di gala."
        // the word begins at character 18 and has 4 letters, giving 18, 4.
        QCOMPARE(third.data(TQuickResultModel::BoldRole).value<QList<int>>(), (QList<int>{18, 4}));
        // The words found are bold in the title and the category as well.
        const QModelIndex first = Find<QListView>(&window, "lstResults")->model()->index(0, 0);
        // "Ricette per la cena" has "cena" at character 15. The category "Cucina" does not contain
        // the word, so its list is empty.
        QCOMPARE(first.data(TQuickResultModel::TitleBoldRole).value<QList<int>>(), (QList<int>{15, 4}));
        QCOMPARE(first.data(TQuickResultModel::CategoryBoldRole).value<QList<int>>(), QList<int>());
        // The two words are found in different fields of one card: "ricette" fills characters 0 to
        // 6 of the title, giving 0, 7, and "cucina" the whole category, giving 0, 6. Neither field
        // holds both words.
        Type(window, QStringLiteral("cucina ricette"));
        const QModelIndex only = Find<QListView>(&window, "lstResults")->model()->index(0, 0);
        QCOMPARE(only.data(TQuickResultModel::TitleBoldRole).value<QList<int>>(), (QList<int>{0, 7}));
        QCOMPARE(only.data(TQuickResultModel::CategoryBoldRole).value<QList<int>>(), (QList<int>{0, 6}));

        // Typed without the accent, the word still finds the category "Città". One result also
        // switches the count to the singular form.
        Type(window, QStringLiteral("citta"));
        QCOMPARE(Titles(window), QStringList{"Poesia"});
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("1 scheda trovata"));
        Type(window, QStringLiteral("zzz"));
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("Nessuna scheda trovata"));
    });
}

void TestQuickSearchWindow::emptyArchiveSaysSo()
{
    // Replaces the four cards from init() with none. This has to happen before Open(), which waits
    // for the index to be read from the file.
    WriteArchive(m_path, {});
    Open([](TQuickSearchWindow &window) {
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("L'archivio non contiene schede."));
        // With a query that finds nothing, the message about the empty archive stays and does not
        // turn into "Nessuna scheda trovata", which would suggest trying other words.
        Type(window, QStringLiteral("cena"));
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("L'archivio non contiene schede."));
    });
}

void TestQuickSearchWindow::clearButtonHasAName()
{
    Open([](TQuickSearchWindow &window) {
        auto *search = Find<QLineEdit>(&window, "txtSearch");
        // Text is entered first because Qt shows the clear button of a line edit when there is
        // something to clear.
        Type(window, QStringLiteral("cena"));
        QStringList names;
        // Qt builds the clear button as a tool button inside the line edit, with no accessor for
        // it, so it is looked up by type. Comparing the whole list also fixes that there is just
        // one.
        for (QToolButton *button : search->findChildren<QToolButton *>())
            names << button->accessibleName();
        QCOMPARE(names, QStringList{QStringLiteral("Cancella la ricerca")});
    });
}

// A title too long for the row gives way to its category.
void TestQuickSearchWindow::longTitleLeavesTheCategoryInView()
{
    // Five characters plus twenty times twelve make a text of 245 characters, far wider than the
    // row.
    const QString title = QStringLiteral("Cena ") + QStringLiteral("molto lunga ").repeated(20);
    WriteArchive(m_path, {Card(title, QStringLiteral("Categoria in vista"), QStringLiteral("Scopo"),
                               QStringLiteral("Testo della cena.\r\n"))});
    Open([](TQuickSearchWindow &window) {
        Type(window, QStringLiteral("cena"));
        auto *list = Find<QListView>(&window, "lstResults");
        const QModelIndex row = list->model()->index(0, 0);
        const QRect rect = list->visualRect(row);
        // The row is painted by its delegate into a white picture of its own. The style option
        // carries no selected or focused state, so highlight colours cannot disturb the search for
        // the category's ink.
        QImage picture(rect.size(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&picture);
            QStyleOptionViewItem option;
            // The row is moved to the origin, because the picture holds this row and nothing else.
            option.rect = QRect(QPoint(0, 0), rect.size());
            list->itemDelegate()->paint(&painter, option, row);
        }
        // The category's dark cyan shows in the right part of the title line
        // (the title's blue and the snippet's black have no such pixel).
        bool seen = false;
        for (int x = rect.width() / 2; x < rect.width() && !seen; ++x) {
            for (int y = 0; y < rect.height() / 2 && !seen; ++y) {
                const QColor ink(picture.pixel(x, y));
                // Dark cyan has little red and nearly equal green and blue: 0, 128, 128 would
                // pass. Black fails on green, white fails on red. Smoothed letter edges blend
                // towards white and may fail, but a single solid pixel is enough.
                seen = ink.red() < 60 && ink.green() > 90 && std::abs(ink.green() - ink.blue()) < 15;
            }
        }
        QVERIFY(seen);
        SaveShot(&window, QStringLiteral("quick-search-long-title"));
    });
}

void TestQuickSearchWindow::showsTheCardInTheEditor_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter in the search line") << "enter";
    QTest::newRow("Enter in the list") << "list";
    QTest::newRow("double click") << "double";
    QTest::newRow("button") << "button";
}

void TestQuickSearchWindow::showsTheCardInTheEditor()
{
    QFETCH(QString, how);
    // Starts from a blank card, so the title and purpose checked at the end can have come from the
    // dialog alone.
    m_editor->PrepareNewCard();
    bool closed = false;
    Open([&](TQuickSearchWindow &window) {
        Find<QLineEdit>(&window, "txtSearch")->setText(QStringLiteral("cena"));
        // The arrows move through the list from the search line, even while the list catches up.
        QTest::keyClick(Find<QLineEdit>(&window, "txtSearch"), Qt::Key_Down);
        // Row 1 is "Poesia" in the unfiltered list and "Email al cliente" in the ranked one. The
        // title checked at the end therefore shows that the chosen row belongs to the text just
        // typed, not to the older list.
        QCOMPARE(Find<QListView>(&window, "lstResults")->currentIndex().row(), 1);
        if (how == QLatin1String("enter")) {
            QTest::keyClick(Find<QLineEdit>(&window, "txtSearch"), Qt::Key_Return);
        } else if (how == QLatin1String("list")) {
            Find<QListView>(&window, "lstResults")->setFocus();
            QTest::keyClick(Find<QListView>(&window, "lstResults"), Qt::Key_Return);
        } else if (how == QLatin1String("double")) {
            DoubleClickRow(Find<QListView>(&window, "lstResults"), 1);
        } else {
            Find<QPushButton>(&window, "btnShow")->click();
        }
        // Read inside the callback, while the reference to the dialog is still valid.
        closed = !window.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Email al cliente"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtPurpose")->text(), QStringLiteral("Reclamo sulla cena"));
    // The position is the card's place in the archive, counted from 1; "Email al cliente" was
    // written second.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    // The dialog is gone from the editor's children, so repeated searches do not pile up hidden
    // windows under it.
    QCOMPARE(m_editor->findChildren<TQuickSearchWindow *>().size(), 0);
}

void TestQuickSearchWindow::cardOfADeletedArchiveWarns_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+Enter") << "ctrl+enter";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("copy") << "copy";
}

// The index was read, then another computer deleted the archive: showing or
// copying a card says so once, the editor keeps its card, nothing is copied,
// and the archive is not made again.
void TestQuickSearchWindow::cardOfADeletedArchiveWarns()
{
    QFETCH(QString, how);
    // Gives the editor an empty title and position, which the checks after Open() expect to find
    // untouched.
    m_editor->PrepareNewCard();
    Open([&](TQuickSearchWindow &window) {
        Type(window, QStringLiteral("cena"));
        QVERIFY(Find<QListView>(&window, "lstResults")->model()->rowCount() > 0);
        // Removed after the results are listed, so the dialog still offers cards whose file no
        // longer exists.
        QVERIFY(QFile::remove(m_path));
        if (how == QLatin1String("copy"))
            Find<QPushButton>(&window, "btnCopy")->click();
        else
            QTest::keyClick(Find<QLineEdit>(&window, "txtSearch"), Qt::Key_Return,
                            how == QLatin1String("ctrl+enter") ? Qt::ControlModifier : Qt::NoModifier);
    });
    // The complete record of messages is compared, so a second warning for the same action would
    // fail.
    QCOMPARE(m_app->dialogs.shown,
             (QList<QPair<QString, QString>>{
                 {QStringLiteral("warning"),
                  QStringLiteral("Attenzione: l'archivio \"Prove\" non esiste pi\u00F9: \u00E8 stato eliminato o "
                                 "spostato, forse da un altro computer.")}}));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QString());
    // Opening the missing file for writing would create an empty archive in its place; this guards
    // against it.
    QVERIFY(!QFile::exists(m_path));
}

void TestQuickSearchWindow::copiesThePrompt_data()
{
    QTest::addColumn<QString>("query");
    // True copies with Ctrl+C in the list, false with the dialog's button.
    QTest::addColumn<bool>("keys");
    QTest::addColumn<QString>("choice"); // button of the variables dialog, empty when none shows
    QTest::addColumn<QString>("copied");
    QTest::newRow("no placeholders, button") << "ricette" << false << ""
                                             << "Suggerisci tre ricette.\r\n";
    QTest::newRow("no placeholders, Ctrl+C") << "ricette" << true << ""
                                             << "Suggerisci tre ricette.\r\n";
    // "Anna" is typed for "destinatario", while "argomento" keeps its default "la cena".
    QTest::newRow("filled") << "email" << true << "btnCopy"
                            << "Scrivi a Anna sul tema la cena.\r\n";
    QTest::newRow("as stored") << "email" << false << "btnCopyWithout"
                               << "Scrivi a {{destinatario}} sul tema {{argomento|la cena}}.\r\n";
    // The clipboard keeps the text that was put there before the dialog opened.
    QTest::newRow("cancelled") << "email" << true << "btnCancel"
                               << "vecchio";
}

void TestQuickSearchWindow::copiesThePrompt()
{
    QFETCH(QString, query);
    QFETCH(bool, keys);
    QFETCH(QString, choice);
    QFETCH(QString, copied);
    // A known old text, so that a copy that did not happen can be told from one that did.
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    QStringList asked;
    bool stillOpen = false;
    Open([&](TQuickSearchWindow &window) {
        Type(window, query);
        // Set before the copy is started, because the variables dialog is answered while the key
        // press or click is still being handled. Without placeholders no dialog comes up and the
        // list of questions stays empty.
        SetDialogRunner([&](QDialog &dialog) {
            auto &variables = static_cast<TVariablesWindow &>(dialog);
            QCOMPARE(dialog.objectName(), QStringLiteral("frmVariables"));
            // The variables dialog belongs to the search dialog, not to the editor beneath it.
            QCOMPARE(dialog.parentWidget(), &window);
            // Names and starting values are noted before anything is typed, so the defaults can be
            // checked afterwards.
            for (QLineEdit *edit : ValueEdits(variables))
                asked << edit->accessibleName() + QLatin1Char('=') + edit->text();
            // The first field alone is filled; the second has to work with its default.
            ValueEdits(variables).first()->setText(QStringLiteral("Anna"));
            dialog.findChild<QPushButton *>(choice)->click();
        });
        if (keys) {
            // The list takes the focus because in the search line Ctrl+C is the field's own
            // command for copying selected text.
            Find<QListView>(&window, "lstResults")->setFocus();
            QTest::keyClick(Find<QListView>(&window, "lstResults"), Qt::Key_C, Qt::ControlModifier);
        } else {
            Find<QPushButton>(&window, "btnCopy")->click();
        }
        stillOpen = window.isVisible();
        // A cancelled copy leaves the status line empty, so the user is not told of a copy that
        // was not made.
        QCOMPARE(Find<QLabel>(&window, "lblStatus")->text(),
                 choice == QLatin1String("btnCancel") ? QString() : QStringLiteral("Prompt copiato negli Appunti."));
    });
    QVERIFY(stillOpen);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    // The placeholders are asked for in the order in which they stand in the prompt.
    QCOMPARE(asked, choice.isEmpty() ? QStringList() : (QStringList{"destinatario=", "argomento=la cena"}));
    QVERIFY(m_app->dialogs.shown.isEmpty());
    // The card in the archive never changes.
    QCOMPARE(ReadBytes(m_path).mid(kCardSize, kCardSize),
             QByteArray(reinterpret_cast<const char *>(&Cards().at(1)), kCardSize));
}

void TestQuickSearchWindow::copyOfAnEmptyPromptWarns()
{
    QApplication::clipboard()->setText(QStringLiteral("vecchio"));
    Open([](TQuickSearchWindow &window) {
        // The query finds the card by its title. Its prompt is two spaces and a line end, which
        // counts as empty for copying.
        Type(window, QStringLiteral("vuota"));
        Find<QPushButton>(&window, "btnCopy")->click();
    });
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("warning"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Attenzione: il campo di testo non contiene nessun prompt da copiare in memoria."));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vecchio"));
}

void TestQuickSearchWindow::escapeCloses()
{
    bool closed = false;
    Open([&](TQuickSearchWindow &window) {
        // The first result is current at this point, yet Escape must not show it: the editor's
        // position stays blank afterwards.
        QTest::keyClick(Find<QLineEdit>(&window, "txtSearch"), Qt::Key_Escape);
        closed = !window.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QString());
}

void TestQuickSearchWindow::readsTheArchiveAgainWhenAnotherProgramAppends()
{
    // Holds the raw bytes of one more card, to be added to the archive by a separate process. The
    // two paths reach the shell as $0 and $1, so spaces or quotes in them need no escaping.
    const QString extra = m_app->folder.Path(QStringLiteral("scheda.bin"));
    const TCard added = Card(QStringLiteral("Cena di Natale"), QStringLiteral("Feste"), QStringLiteral("Menu"),
                             QStringLiteral("Un menu.\r\n"));
    WriteBytes(extra, QByteArray(reinterpret_cast<const char *>(&added), kCardSize));
    Open([&](TQuickSearchWindow &window) {
        // The query is in place before the file grows, so the later change in the list cannot come
        // from typing.
        Type(window, QStringLiteral("cena"));
        QCOMPARE(Titles(window).size(), 3);
        // Another program (another workstation, in real use) appends a card.
        QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), QStringLiteral("cat \"$0\" >> \"$1\""), extra, m_path}),
                 0);
        // Nothing is typed or clicked here. The dialog has to notice the longer file by itself,
        // read it and run the same query again, hence the long limit.
        QTRY_COMPARE_WITH_TIMEOUT(Titles(window),
                                  (QStringList{"Cena di Natale", "Ricette per la cena", "Email al cliente", "Poesia"}),
                                  20000);
        QCOMPARE(Find<QLabel>(&window, "lblFound")->text(), QStringLiteral("4 schede trovate"));
        // The new card is there for the editor too.
        Find<QListView>(&window, "lstResults")
            ->setCurrentIndex(Find<QListView>(&window, "lstResults")->model()->index(0, 0));
        Find<QPushButton>(&window, "btnShow")->click();
    });
    // The editor opened the archive when it held four cards, so showing the fifth means that it
    // has followed the growth of the file as well.
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("5"));
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Cena di Natale"));
}

void TestQuickSearchWindow::screenshot()
{
    // Nothing is compared here; the pictures are for looking at. The second one has bold words in
    // both the title and the category.
    Open([](TQuickSearchWindow &window) {
        Type(window, QStringLiteral("cena"));
        SaveShot(&window, QStringLiteral("quick-search"));
        Type(window, QStringLiteral("cucina ricette"));
        SaveShot(&window, QStringLiteral("quick-search-category"));
    });
}

// Supplies main() with a plain QApplication. The moc output is included below because the class
// with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestQuickSearchWindow)
#include "tst_quicksearchwindow.moc"
