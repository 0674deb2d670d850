/*
 * Checks the two card-sheet windows opened from the dictionary editor, one leading to a print
 * preview and the other to the printer, and the single page they produce. init fills the editor
 * with a card that is never saved, so the right page can come only from what stands in the editor.
 * Run carries most tests: it installs a dialog runner, clicks the editor's button, presses one
 * button in the window and returns a TSeen. TPrintSeams covers the printer side: it counts print
 * dialogs and, given a pdf path, lets the print go to that file.
 */
#include "PrintSeams.h"
#include "ReportFixtures.h"
#include "UiFixtures.h"
#include "program/Coordinator.h"
#include "ui/AnteprimaLemma.h"
#include "ui/Dizionario.h"
#include "ui/ReportPreview.h"
#include "ui/StampaLemma.h"
#include "ui/WindowFlow.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What a runner saw of one card-sheet window.
struct TSeen {
    // Card-sheet windows and previews are counted apart, so a test can tell that one came up more
    // than once or not at all.
    int windows = 0;
    int previews = 0;
    // Read right after the window's button was clicked, so it tells whether that click closed the
    // window.
    bool closedAfterwards = false;
    // Report of the last preview, kept as a member so that it can be examined once the preview is
    // closed.
    TPreparedReport previewed;
};

} // namespace

class TestStampaScheda : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowsLook_data();
    void windowsLook();
    void annullaClosesAndDoesNothing_data();
    void annullaClosesAndDoesNothing();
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
    TfrmDizionario *m_editor = nullptr;
    // Removed with its contents when the test object is destroyed; the tests share it and
    // therefore use different file names.
    QTemporaryDir m_dir;
};

void TestStampaScheda::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().Get<TfrmDizionario>();
    m_editor->OpenArchive({m_app->folder.Path(QStringLiteral("Ricette.gpt")), QStringLiteral("Ricette")});
    m_editor->show();
    // A card typed into the editor and never saved.
    Find<QLabel>(m_editor, "lblNome")->setText(QStringLiteral("Ricette"));
    PutEditorOn(m_editor, QStringLiteral("7"));
    // The outer blanks must be dropped in print, and [DATE] must come out as typed rather than be
    // filled in.
    Find<QLineEdit>(m_editor, "txtParola")->setText(QStringLiteral("  Pasta [DATE] "));
    Find<QLineEdit>(m_editor, "txtSettore")->setText(QStringLiteral("Cucina"));
    Find<QLineEdit>(m_editor, "txtCreatore")->setText(QStringLiteral("Mario"));
    Find<QLineEdit>(m_editor, "txtAnno")->setText(QStringLiteral("05/03/2025"));
    // Blank lines around the text must not be printed but the one between must: the preview test
    // expects "Prima riga", "", "Terza riga".
    Find<TMemo>(m_editor, "txtSpiegazione")->SetText(QStringLiteral("\r\n\r\nPrima riga\r\n\r\nTerza riga\r\n\r\n"));
    Find<QLineEdit>(m_editor, "txtDefinizione")->setText(QStringLiteral("Scopo"));
    Find<QLineEdit>(m_editor, "txtNote")->setText(QStringLiteral("Note"));
    // With the box ticked, the preview test can check that no item of the page prints "Sì".
    Find<QCheckBox>(m_editor, "chkCompletato")->setChecked(true);
}

void TestStampaScheda::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

TSeen TestStampaScheda::Run(const char *editorButton, const char *windowButton,
                            const std::function<void(TReportPreview &)> &preview)
{
    TSeen seen;
    // The runner is handed the dialogs that the click brings up and has to show them itself. It
    // tells them apart by type: a preview is looked for first, and anything else must be a
    // TCardSheetWindow.
    SetDialogRunner([&](QDialog &dialog) {
        if (auto *shown = qobject_cast<TReportPreview *>(&dialog)) {
            ++seen.previews;
            // The report is taken and the preview shown before the test's callback looks at it,
            // and the preview is closed right after, so live values such as the zoom must be
            // copied out in the callback.
            seen.previewed = shown->Report();
            shown->show();
            if (preview)
                preview(*shown);
            shown->close();
            return;
        }
        auto *window = qobject_cast<TCardSheetWindow *>(&dialog);
        // These macros leave with a bare return, which fits the lambda but would not compile
        // directly in Run, since that returns a TSeen. A failure ends only this call of the
        // runner; the test method goes on.
        QVERIFY(window);
        ++seen.windows;
        QCOMPARE(window->parentWidget(), static_cast<QWidget *>(m_editor));
        window->show();
        window->findChild<QPushButton *>(QLatin1String(windowButton))->click();
        seen.closedAfterwards = !window->isVisible();
    });
    m_editor->findChild<QAbstractButton *>(QLatin1String(editorButton))->click();
    // The runner holds references to seen and preview, so it has to be removed before Run returns.
    SetDialogRunner({});
    return seen;
}

void TestStampaScheda::windowsLook_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRect>("pictureGeometry");
    QTest::addColumn<QStringList>("wording");
    QTest::addColumn<QString>("button");
    QTest::newRow("anteprima")
        << true << " Anteprima di stampa"
        << "icoInf01" << QRect(24, 32, 315, 182)
        << QStringList{"Anteprima di stampa",
                       "Questa operazione consente di visualizzare in anteprima i dati che appariranno in stampa.",
                       "Fare clic su Mostra anteprima per visualizzare il documento sullo schermo prima di eseguire "
                       "la stampa su carta."}
        << "Mostra anteprima";
    QTest::newRow("stampa")
        << false << " Stampa scheda"
        << "imgLogo01" << QRect(22, 28, 315, 189)
        << QStringList{"Stampa scheda",
                       "Questa operazione provveder\u00E0 a stampare la scheda corrente su carta con i dati immessi "
                       "dall'utente.",
                       "Premere il pulsante Stampa per dare avvio alla stampa oppure premere Annulla per annullare "
                       "l'operazione."}
        << "Stampa";
}

void TestStampaScheda::windowsLook()
{
    QFETCH(bool, preview);
    QFETCH(QString, caption);
    QFETCH(QString, picture);
    QFETCH(QRect, pictureGeometry);
    QFETCH(QStringList, wording);
    QFETCH(QString, button);
    // The editor is the Qt parent, but the unique_ptr destroys the window first, at the end of the
    // test, and a destroyed child leaves its parent's list, so it is not deleted twice.
    std::unique_ptr<TCardSheetWindow> window;
    if (preview)
        window = std::make_unique<TfrmAnteprimaLemma>(m_editor);
    else
        window = std::make_unique<TfrmStampaLemma>(m_editor);
    window->show();
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->size(), QSize(362, 287));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("shpSfondo"))->geometry(), QRect(18, 18, 327, 215));
    QWidget *panel = window->findChild<QWidget *>(picture);
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), pictureGeometry);
    QCOMPARE(
        QStringList({Find<QLabel>(window.get(), "lblTitolo")->text(), Find<QLabel>(window.get(), "lblRigo01")->text(),
                     Find<QLabel>(window.get(), "lblRigo02")->text()}),
        wording);
    for (QLabel *label : {Find<QLabel>(window.get(), "lblTitolo"), Find<QLabel>(window.get(), "lblRigo01"),
                          Find<QLabel>(window.get(), "lblRigo02")}) {
        QVERIFY(label->isVisible());
        // rect() starts at 0,0 in the panel's own coordinates and a label's geometry is relative
        // to its parent, so the two compare only while the labels are children of the panel.
        QVERIFY(panel->rect().contains(label->geometry()));
        // The whole wording shows: no sentence is cut at the bottom.
        QVERIFY(label->heightForWidth(label->width()) <= label->height() || !label->wordWrap());
    }
    QVERIFY(Find<QLabel>(window.get(), "icoLettore")->isVisible());
    QVERIFY(Find<QLabel>(window.get(), "icoStampante")->isVisible());

    QCOMPARE(Find<QAbstractButton>(window.get(), "btnAnnulla")->text(), QStringLiteral("Annulla"));
    QCOMPARE(Find<QAbstractButton>(window.get(), "btnAnnulla")->geometry(), QRect(18, 243, 137, 28));
    QCOMPARE(Find<QPushButton>(window.get(), "btnStampa")->text(), button);
    // The buttons line up with the background shape: the left one starts at 18 like the shape, and
    // 208 + 137 = 345 equals its right edge, 18 + 327.
    QCOMPARE(Find<QPushButton>(window.get(), "btnStampa")->geometry(), QRect(208, 243, 137, 28));
    for (QPushButton *b :
         {Find<QPushButton>(window.get(), "btnAnnulla"), Find<QPushButton>(window.get(), "btnStampa")}) {
        QCOMPARE(b->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(b->accessibleName(), b->text());
    }
    SaveShot(window.get(), preview ? QStringLiteral("anteprima-lemma") : QStringLiteral("stampa-lemma"));
}

void TestStampaScheda::annullaClosesAndDoesNothing_data()
{
    QTest::addColumn<QString>("editorButton");
    QTest::newRow("anteprima") << "cmdAnteprima";
    QTest::newRow("stampa") << "cmdStampa";
}

void TestStampaScheda::annullaClosesAndDoesNothing()
{
    QFETCH(QString, editorButton);
    TPrintSeams seams;
    const TSeen seen = Run(qPrintable(editorButton), "btnAnnulla");
    QCOMPARE(seen.windows, 1);
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seen.previews, 0);
    QCOMPARE(seams.dialogs, 0);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestStampaScheda::previewShowsTheCardAsTyped()
{
    TPrintSeams seams;
    // These starting values differ from the expected ones, so the checks also fail if the callback
    // never ran.
    bool maximized = false;
    int pages = 0;
    double zoom = 0;
    QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::FitToWidth;
    const TSeen seen = Run("cmdAnteprima", "btnStampa", [&](TReportPreview &preview) {
        maximized = preview.windowState() & Qt::WindowMaximized;
        pages = preview.prvPagine->pageCount();
        zoom = preview.prvPagine->zoomFactor();
        mode = preview.prvPagine->zoomMode();
        QVERIFY(preview.isModal());
        SaveShot(&preview, QStringLiteral("anteprima-scheda"));
    });
    QCOMPARE(seen.windows, 1);
    QCOMPARE(seen.previews, 1);
    QVERIFY(seen.closedAfterwards);
    QVERIFY(maximized);
    QCOMPARE(pages, 1);
    QCOMPARE(mode, QPrintPreviewWidget::CustomZoom);
    QCOMPARE(zoom, 1.0);
    QCOMPARE(seams.dialogs, 0);

    QCOMPARE(seen.previewed.name, QStringLiteral("Scheda Prompt"));
    QCOMPARE(seen.previewed.pages.size(), 1);
    const TPreparedPage &page = seen.previewed.pages[0];
    QCOMPARE(page.Find(QStringLiteral("lblNome"))->Texts(), QStringList{"Ricette"});
    QCOMPARE(page.Find(QStringLiteral("txtPagina"))->Texts(), QStringList{"p. 7"});
    QCOMPARE(page.Find(QStringLiteral("txtParola"))->Texts(), QStringList{"Pasta [DATE]"});
    QCOMPARE(page.Find(QStringLiteral("txtSpiegazione"))->Texts(), (QStringList{"Prima riga", "", "Terza riga"}));
    for (const TPreparedItem &item : page.items)
        QVERIFY(!item.Texts().contains(QStringLiteral("S\u00EC")));

    // A second preview starts from the stored template and shows the card as it is now.
    PutEditorOn(m_editor, QString());
    Find<QLineEdit>(m_editor, "txtParola")->setText(QStringLiteral("Altro titolo"));
    const TSeen again = Run("cmdAnteprima", "btnStampa");
    const TPreparedPage &second = again.previewed.pages[0];
    QCOMPARE(second.Find(QStringLiteral("txtParola"))->Texts(), QStringList{"Altro titolo"});
    // Without a page the prefix alone remains: "p. 7" before, "p. " now. A number left over from
    // the first preview would show here.
    QCOMPARE(second.Find(QStringLiteral("txtPagina"))->Texts(), QStringList{"p. "});
}

void TestStampaScheda::previewOffersOnlyItsFourCommands()
{
    TPrintSeams seams;
    // With a path set the print is carried out into this file; without one it counts as cancelled,
    // as in printCancelledPrintsNothing.
    seams.pdf = m_dir.filePath(QStringLiteral("dall-anteprima.pdf"));
    QStringList commands;
    bool fullScreen = false;
    bool backToMaximized = false;
    double zoomedIn = 0;
    Run("cmdAnteprima", "btnStampa", [&](TReportPreview &preview) {
        for (QAction *action : preview.tlbComandi->actions()) {
            if (QWidget *widget = preview.tlbComandi->widgetForAction(action))
                if (auto *button = qobject_cast<QToolButton *>(widget))
                    commands.append(button->text());
        }
        // The same action leads there and back: the first trigger gives full screen, the second
        // must restore the maximized state and not a normal window.
        preview.actSchermoIntero->trigger();
        fullScreen = preview.windowState() & Qt::WindowFullScreen;
        preview.actSchermoIntero->trigger();
        backToMaximized = preview.windowState() & Qt::WindowMaximized;
        Find<QToolButton>(&preview, "btnZoom")->menu()->actions().first()->trigger(); // "Ingrandisci"
        zoomedIn = preview.prvPagine->zoomFactor();
        preview.actStampa->trigger();
        QCOMPARE(seams.lastOwner, static_cast<QWidget *>(&preview));
        preview.actChiudi->trigger();
        QVERIFY(!preview.isVisible());
    });
    QCOMPARE(commands, (QStringList{"Stampa", "Zoom", "Schermo intero", "Chiudi"}));
    QVERIFY(fullScreen);
    QVERIFY(backToMaximized);
    QVERIFY(zoomedIn > 1.0);
    QCOMPARE(seams.dialogs, 1);
    QCOMPARE(PdfPageSizes(seams.pdf).size(), 1);
}

void TestStampaScheda::printCancelledPrintsNothing()
{
    TPrintSeams seams;
    const TSeen seen = Run("cmdStampa", "btnStampa");
    QCOMPARE(seen.windows, 1);
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seen.previews, 0);
    // The dialog is reached once with page count, name and layout already set, and since no pdf
    // path was given it counts as cancelled: the window closes and no message follows.
    QCOMPARE(seams.dialogs, 1);
    QCOMPARE(seams.lastPageCount, 1);
    QCOMPARE(seams.lastDocName, QStringLiteral("Scheda Prompt"));
    QCOMPARE(seams.lastLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(seams.lastLayout.orientation(), QPageLayout::Portrait);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestStampaScheda::printConfirmedWritesOneA4Page()
{
    TPrintSeams seams;
    seams.pdf = m_dir.filePath(QStringLiteral("scheda.pdf"));
    const TSeen seen = Run("cmdStampa", "btnStampa");
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seams.dialogs, 1);
    const QList<QSizeF> pages = PdfPageSizes(seams.pdf);
    QCOMPARE(pages.size(), 1);
    // A4 is 210 x 297 mm; at 72 points to the inch, 210 / 25.4 * 72 = 595.28 and 297 / 25.4 * 72 =
    // 841.89. The tolerance of one point allows for rounding in the file.
    QVERIFY(qAbs(pages[0].width() - 595.28) < 1.0);
    QVERIFY(qAbs(pages[0].height() - 841.89) < 1.0);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
}

void TestStampaScheda::noPrinterSaysSoAndCloses()
{
    TPrintSeams seams;
    // With no printer to print on, no print dialog may open: one plain message says so and the
    // window still closes.
    seams.hasTarget = false;
    const TSeen seen = Run("cmdStampa", "btnStampa");
    QVERIFY(seen.closedAfterwards);
    QCOMPARE(seams.dialogs, 0);
    QCOMPARE(m_app->dialogs.shown.size(), 1);
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("plain"));
    QCOMPARE(m_app->dialogs.LastText(), NoPrinterText());
}

QTEST_MAIN(TestStampaScheda)
#include "tst_stampascheda.moc"
