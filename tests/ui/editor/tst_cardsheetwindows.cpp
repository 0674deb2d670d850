/*
 * Checks the two small windows through which the card editor previews a card on screen or prints
 * it on paper. Apart from the test of their looks, the tests press the editor's button, then a
 * button in the window that opens. Nobody is there to answer a dialog, so a runner receives each
 * one, drives it, closes it and notes what it saw in a TSeen. A TPrintSeams object is set up
 * before the press, and its counters tell how far the printing got. The card is typed into the
 * editor and left unsaved, which proves that the fields themselves are what gets printed.
 */
#include "PrintSeams.h"
#include "ReportFixtures.h"
#include "UiFixtures.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/editor/CardPreviewWindow.h"
#include "ui/editor/CardPrintWindow.h"
#include "ui/shell/ReportPreview.h"
#include "ui/shell/WindowFlow.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What a runner saw of one card-sheet window.
struct TSeen {
    // Stays 0 when the dialog is not a card-sheet window, because a failed QVERIFY returns from
    // the runner before the count goes up.
    int windows = 0;
    int previews = 0;
    // Set only after the button press has returned, so a window that never opened also reads as
    // not closed.
    bool closedAfterwards = false;
    // Held by value, so the tests can read the report after the preview has been closed.
    TPreparedReport previewed;
};

} // namespace

// QtTest runs the private slots as tests, and a _data slot feeds rows to the slot it is named
// after. init and cleanup run around every row, so each row gets its own program and editor.
class TestCardSheetWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowsLook_data();
    void windowsLook();
    void cancelClosesAndDoesNothing_data();
    void cancelClosesAndDoesNothing();
    void previewShowsTheCardAsTyped();
    void previewOffersOnlyItsFourCommands();
    void printCancelledPrintsNothing();
    void printConfirmedWritesOneA4Page();
    void noPrinterSaysSoAndCloses();

private:
    // Opens the window from the editor's button, presses button in it, and
    // lets preview (if any) look at the preview before it is closed.
    TSeen Run(const char *editorButton, const char *windowButton,
              const std::function<void(TReportPreview &)> &preview = {});

    TAppFixture *m_app = nullptr;
    // Not owned here: init asks Windows() for it each time, and nothing in this class deletes it.
    TCardEditorWindow *m_editor = nullptr;
    // Shared by all the tests and removed with the test object, which is why each test that writes
    // a PDF uses a file name of its own.
    QTemporaryDir m_dir;
};

// Fills the editor with values chosen to be awkward in print. The preview test relies on these
// exact texts, so a change here has to be matched there.
void TestCardSheetWindows::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    m_editor->OpenArchive({m_app->folder.Path(QStringLiteral("Ricette.gpt")), QStringLiteral("Ricette")});
    m_editor->show();
    // A card typed into the editor and never saved.
    Find<QLabel>(m_editor, "lblName")->setText(QStringLiteral("Ricette"));
    // The number comes back on the sheet as "p. 7".
    PutEditorOn(m_editor, QStringLiteral("7"));
    // The outer spaces must be gone from the sheet, while [DATE] must come out as typed and not be
    // taken for something to fill in.
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("  Pasta [DATE] "));
    Find<QLineEdit>(m_editor, "txtCategory")->setText(QStringLiteral("Cucina"));
    Find<QLineEdit>(m_editor, "txtCreator")->setText(QStringLiteral("Mario"));
    Find<QLineEdit>(m_editor, "txtDate")->setText(QStringLiteral("05/03/2025"));
    // Blank lines before, between and after the text: only the one in the middle may reach the
    // sheet.
    Find<TMemo>(m_editor, "txtPrompt")->SetText(QStringLiteral("\r\n\r\nPrima riga\r\n\r\nTerza riga\r\n\r\n"));
    Find<QLineEdit>(m_editor, "txtPurpose")->setText(QStringLiteral("Scopo"));
    Find<QLineEdit>(m_editor, "txtNotes")->setText(QStringLiteral("Note"));
    // Ticked so that the preview test can check that the sheet does not say so in words.
    Find<QCheckBox>(m_editor, "chkCompleted")->setChecked(true);
}

void TestCardSheetWindows::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

// Works because the click on the editor's button returns only after its dialogs have been through
// the runner. The window and the preview it leads to arrive at the same runner and are told apart
// by type. With the default empty preview callback, the preview is just recorded and closed.
TSeen TestCardSheetWindows::Run(const char *editorButton, const char *windowButton,
                                const std::function<void(TReportPreview &)> &preview)
{
    TSeen seen;
    SetDialogRunner([&](QDialog &dialog) {
        if (auto *shown = qobject_cast<TReportPreview *>(&dialog)) {
            ++seen.previews;
            seen.previewed = shown->Report();
            // Shown without exec(), so no event loop waits for a user; the callback then finds a
            // visible window with its pages laid out.
            shown->show();
            if (preview)
                preview(*shown);
            // Also reached when the callback has already closed the preview, where it changes
            // nothing.
            shown->close();
            return;
        }
        auto *window = qobject_cast<TCardSheetWindow *>(&dialog);
        QVERIFY(window);
        ++seen.windows;
        // The window must belong to the editor. If this fails the runner stops here, and
        // closedAfterwards stays false for the caller to notice.
        QCOMPARE(window->parentWidget(), static_cast<QWidget *>(m_editor));
        window->show();
        window->findChild<QPushButton *>(QLatin1String(windowButton))->click();
        // Read right after the click, so the window has to close during the click itself and not
        // at some later event.
        seen.closedAfterwards = !window->isVisible();
    });
    m_editor->findChild<QAbstractButton *>(QLatin1String(editorButton))->click();
    // The runner refers to seen and preview, which end with this call, so it must not stay
    // installed.
    SetDialogRunner({});
    return seen;
}

// One row for each window. The two share their layout and differ in title, picture, wording and
// the text of the button that goes ahead.
void TestCardSheetWindows::windowsLook_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRect>("pictureGeometry");
    QTest::addColumn<QStringList>("wording");
    QTest::addColumn<QString>("button");
    QTest::newRow("preview")
        << true << " Anteprima di stampa"
        << "icoPreviewPicture" << QRect(24, 32, 315, 182)
        << QStringList{"Anteprima di stampa",
                       "Questa operazione consente di visualizzare in anteprima i dati che appariranno in stampa.",
                       "Fare clic su Mostra anteprima per visualizzare il documento sullo schermo prima di eseguire "
                       "la stampa su carta."}
        << "Mostra anteprima";
    QTest::newRow("print")
        << false << " Stampa scheda"
        << "imgPrintPicture" << QRect(22, 28, 315, 189)
        << QStringList{"Stampa scheda",
                       "Questa operazione provveder\u00E0 a stampare la scheda corrente su carta con i dati immessi "
                       "dall'utente.",
                       "Premere il pulsante Stampa per dare avvio alla stampa oppure premere Annulla per annullare "
                       "l'operazione."}
        << "Stampa";
}

// Builds the window directly instead of going through Run, since nothing is pressed. The
// unique_ptr destroys the window at the end of the test, before cleanup deletes the program, and a
// destroyed child leaves its parent's list, so it is not deleted twice.
void TestCardSheetWindows::windowsLook()
{
    QFETCH(bool, preview);
    QFETCH(QString, caption);
    QFETCH(QString, picture);
    QFETCH(QRect, pictureGeometry);
    QFETCH(QStringList, wording);
    QFETCH(QString, button);
    std::unique_ptr<TCardSheetWindow> window;
    if (preview)
        window = std::make_unique<TCardPreviewWindow>(m_editor);
    else
        window = std::make_unique<TCardPrintWindow>(m_editor);
    window->show();
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->size(), QSize(362, 287));
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    // The title bar offers no close, minimize or maximize button, so the window is left through
    // its own buttons.
    QVERIFY(!(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("shpBackground"))->geometry(), QRect(18, 18, 327, 215));
    QWidget *panel = window->findChild<QWidget *>(picture);
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), pictureGeometry);
    QCOMPARE(QStringList({Find<QLabel>(window.get(), "lblHeading")->text(),
                          Find<QLabel>(window.get(), "lblSentence1")->text(),
                          Find<QLabel>(window.get(), "lblSentence2")->text()}),
             wording);
    for (QLabel *label : {Find<QLabel>(window.get(), "lblHeading"), Find<QLabel>(window.get(), "lblSentence1"),
                          Find<QLabel>(window.get(), "lblSentence2")}) {
        QVERIFY(label->isVisible());
        // A label's geometry counts from its parent's corner, so it is compared with rect(), which
        // starts at 0,0, and not with the panel's place in the window.
        QVERIFY(panel->rect().contains(label->geometry()));
        // The whole wording shows: no sentence is cut at the bottom.
        QVERIFY(label->heightForWidth(label->width()) <= label->height() || !label->wordWrap());
    }
    QVERIFY(Find<QLabel>(window.get(), "icoReader")->isVisible());
    QVERIFY(Find<QLabel>(window.get(), "icoPrinter")->isVisible());

    QCOMPARE(Find<QAbstractButton>(window.get(), "btnCancel")->text(), QStringLiteral("Annulla"));
    QCOMPARE(Find<QAbstractButton>(window.get(), "btnCancel")->geometry(), QRect(18, 243, 137, 28));
    QCOMPARE(Find<QPushButton>(window.get(), "btnPrint")->text(), button);
    // Flush with the background on the right: 208 + 137 = 345, the same as 18 + 327. The cancel
    // button shares its left edge at 18.
    QCOMPARE(Find<QPushButton>(window.get(), "btnPrint")->geometry(), QRect(208, 243, 137, 28));
    for (QPushButton *b : {Find<QPushButton>(window.get(), "btnCancel"), Find<QPushButton>(window.get(), "btnPrint")}) {
        QCOMPARE(b->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(b->accessibleName(), b->text());
    }
    SaveShot(window.get(), preview ? QStringLiteral("card-preview") : QStringLiteral("card-print"));
}

void TestCardSheetWindows::cancelClosesAndDoesNothing_data()
{
    QTest::addColumn<QString>("editorButton");
    QTest::newRow("preview") << "cmdPreview";
    QTest::newRow("print") << "cmdPrint";
}

void TestCardSheetWindows::cancelClosesAndDoesNothing()
{
    QFETCH(QString, editorButton);
    TPrintSeams seams;
    // The bytes behind qPrintable live until the end of this statement, which covers the whole of
    // Run.
    const TSeen seen = Run(qPrintable(editorButton), "btnCancel");
    QCOMPARE(seen.windows, 1);
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seen.previews, 0);
    QCOMPARE(seams.dialogs, 0);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCardSheetWindows::previewShowsTheCardAsTyped()
{
    TPrintSeams seams;
    bool maximized = false;
    int pages = 0;
    double zoom = 0;
    // Starts at a value other than the expected one, so the check below cannot pass if the
    // callback never ran.
    QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::FitToWidth;
    // The values are copied out while the preview is open, because Run closes it before returning.
    const TSeen seen = Run("cmdPreview", "btnPrint", [&](TReportPreview &preview) {
        maximized = preview.windowState() & Qt::WindowMaximized;
        pages = preview.prvPages->pageCount();
        zoom = preview.prvPages->zoomFactor();
        mode = preview.prvPages->zoomMode();
        QVERIFY(preview.isModal());
        SaveShot(&preview, QStringLiteral("card-preview-sheet"));
    });
    QCOMPARE(seen.windows, 1);
    QCOMPARE(seen.previews, 1);
    QVERIFY(seen.closedAfterwards);
    QVERIFY(maximized);
    QCOMPARE(pages, 1);
    QCOMPARE(mode, QPrintPreviewWidget::CustomZoom);
    // The preview opens at actual size, not fitted to the window, although it is maximized.
    QCOMPARE(zoom, 1.0);
    QCOMPARE(seams.dialogs, 0);

    QCOMPARE(seen.previewed.name, QStringLiteral("Scheda Prompt"));
    QCOMPARE(seen.previewed.pages.size(), 1);
    const TPreparedPage &page = seen.previewed.pages[0];
    QCOMPARE(page.Find(QStringLiteral("lblName"))->Texts(), QStringList{"Ricette"});
    QCOMPARE(page.Find(QStringLiteral("txtPage"))->Texts(), QStringList{"p. 7"});
    QCOMPARE(page.Find(QStringLiteral("txtTitle"))->Texts(), QStringList{"Pasta [DATE]"});
    // Two blank lines dropped at the top and the blank ending dropped at the bottom, the inner one
    // kept: three lines in all.
    QCOMPARE(page.Find(QStringLiteral("txtPrompt"))->Texts(), (QStringList{"Prima riga", "", "Terza riga"}));
    // contains() compares whole lines, so this looks for a line that is just the word and would
    // not trip over it inside a sentence.
    for (const TPreparedItem &item : page.items)
        QVERIFY(!item.Texts().contains(QStringLiteral("S\u00EC")));

    // A second preview starts from the stored template and shows the card as it is now.
    PutEditorOn(m_editor, QString());
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("Altro titolo"));
    const TSeen again = Run("cmdPreview", "btnPrint");
    const TPreparedPage &second = again.previewed.pages[0];
    QCOMPARE(second.Find(QStringLiteral("txtTitle"))->Texts(), QStringList{"Altro titolo"});
    // Without a number the prefix still prints, with its space.
    QCOMPARE(second.Find(QStringLiteral("txtPage"))->Texts(), QStringList{"p. "});
}

// Drives the preview's own commands from inside the callback, in the order a user might, ending
// with the one that closes it.
void TestCardSheetWindows::previewOffersOnlyItsFourCommands()
{
    TPrintSeams seams;
    seams.pdf = m_dir.filePath(QStringLiteral("dall-anteprima.pdf"));
    QStringList commands;
    bool fullScreen = false;
    bool backToMaximized = false;
    double zoomedIn = 0;
    Run("cmdPreview", "btnPrint", [&](TReportPreview &preview) {
        // Toolbar entries that are not tool buttons, such as separators, are passed over; what
        // remains must be the exact list, in order.
        for (QAction *action : preview.tlbCommands->actions()) {
            if (QWidget *widget = preview.tlbCommands->widgetForAction(action))
                if (auto *button = qobject_cast<QToolButton *>(widget))
                    commands.append(button->text());
        }
        preview.actFullScreen->trigger();
        fullScreen = preview.windowState() & Qt::WindowFullScreen;
        // The second press must return to maximized, the state the preview opened in, and not to a
        // normal window.
        preview.actFullScreen->trigger();
        backToMaximized = preview.windowState() & Qt::WindowMaximized;
        Find<QToolButton>(&preview, "btnZoom")->menu()->actions().first()->trigger(); // "Ingrandisci"
        zoomedIn = preview.prvPages->zoomFactor();
        preview.actPrint->trigger();
        // The print dialog belongs to the preview on top, not to the editor underneath.
        QCOMPARE(seams.lastOwner, static_cast<QWidget *>(&preview));
        preview.actClose->trigger();
        QVERIFY(!preview.isVisible());
    });
    QCOMPARE(commands, (QStringList{"Stampa", "Zoom", "Schermo intero", "Chiudi"}));
    QVERIFY(fullScreen);
    QVERIFY(backToMaximized);
    QVERIFY(zoomedIn > 1.0);
    QCOMPARE(seams.dialogs, 1);
    QCOMPARE(PdfPageSizes(seams.pdf).size(), 1);
}

void TestCardSheetWindows::printCancelledPrintsNothing()
{
    // seams.pdf stays unset here; naming a file is what the confirmed case adds.
    TPrintSeams seams;
    const TSeen seen = Run("cmdPrint", "btnPrint");
    QCOMPARE(seen.windows, 1);
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seen.previews, 0);
    QCOMPARE(seams.dialogs, 1);
    // The page count, name and layout are already known when the print dialog appears, so they can
    // be checked even though nothing is printed.
    QCOMPARE(seams.lastPageCount, 1);
    QCOMPARE(seams.lastDocName, QStringLiteral("Scheda Prompt"));
    QCOMPARE(seams.lastLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(seams.lastLayout.orientation(), QPageLayout::Portrait);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCardSheetWindows::printConfirmedWritesOneA4Page()
{
    TPrintSeams seams;
    seams.pdf = m_dir.filePath(QStringLiteral("scheda.pdf"));
    const TSeen seen = Run("cmdPrint", "btnPrint");
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seams.dialogs, 1);
    const QList<QSizeF> pages = PdfPageSizes(seams.pdf);
    QCOMPARE(pages.size(), 1);
    // PDF sizes are in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.28, and 297 mm gives
    // 841.89. One point of slack allows for rounding.
    QVERIFY(qAbs(pages[0].width() - 595.28) < 1.0);
    QVERIFY(qAbs(pages[0].height() - 841.89) < 1.0);
    // A successful print says nothing to the user.
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestCardSheetWindows::noPrinterSaysSoAndCloses()
{
    TPrintSeams seams;
    // With no printer the print dialog must not open at all; a single message takes its place, and
    // the window closes all the same.
    seams.hasTarget = false;
    const TSeen seen = Run("cmdPrint", "btnPrint");
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seams.dialogs, 0);
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
    QCOMPARE(m_app->dialogs.LastText(), NoPrinterText());
}

// Supplies main() for this test program. The .moc include must follow the class, because Q_OBJECT
// is used in a .cpp file.
QTEST_MAIN(TestCardSheetWindows)
#include "tst_cardsheetwindows.moc"
