#include "UiFixtures.h"
#include "backup/BackupStore.h"
#include "backup/Backups.h"
#include "base/ProgramFolder.h"
#include "program/Coordinator.h"
#include "ui/editor/CardEditorWindow.h"
#include "ui/shell/WindowFlow.h"
#include "ui/widgets/Memo.h"

#include <QDir>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

namespace {

const QString kArchive = QStringLiteral("Prompt");
const QDateTime kNewest(QDate(2026, 3, 15), QTime(18, 0, 0));
const QString kNoCopies = QStringLiteral(
    "Questo archivio non ha ancora copie di sicurezza: il programma ne crea una da solo prima della prima modifica "
    "dell'archivio in ogni sessione di lavoro, e da allora qui compaiono le versioni precedenti della scheda.");

// Card 2 with its prompt; the cards around it never change.
QList<TCard> Archive(const QString &prompt, int cards = 3)
{
    QList<TCard> list;
    for (int n = 1; n <= cards; ++n) {
        const bool ours = n == 2;
        list << MakeCard({ours ? QStringLiteral("Articolo") : QStringLiteral("Altra %1").arg(n),
                          QStringLiteral("Scrittura"), QStringLiteral("Marta"), QStringLiteral("02/03/2026"),
                          ours ? prompt : QStringLiteral("Altro testo\r\n"), QStringLiteral("Bozze"), QString(),
                          QStringLiteral("No")});
    }
    return list;
}

const QString kFirst = QStringLiteral("Scrivi un articolo breve sul caff\u00E8.\r\nUsa un tono allegro.\r\n");
const QString kSecond = QStringLiteral("Scrivi un articolo lungo sul caff\u00E8 italiano.\r\nUsa un tono allegro.\r\n");
const QString kThird = QStringLiteral("Scrivi un articolo lungo sul caff\u00E8 italiano.\r\nUsa un tono serio.\r\n");

QString Time(int index)
{
    return FormatCopyTime(kNewest.addSecs(-3600 * index));
}

QStringList Rows(const QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text() + QStringLiteral(" | ") + table->item(row, 1)->text();
    return rows;
}

} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buttonBesideTheImportButton();
    void disabledOnANewCard();
    void versionsNewestFirst_data();
    void versionsNewestFirst();
    void differencesBesideTheVersionAbove();
    void restoreFillsTheFieldsAndSavesNothing();
    void noCopiesYet();
    void escapeAndCloseButtonClose_data();
    void escapeAndCloseButtonClose();
    void everyControlHasAName();

private:
    // The archive as saved (card 2 holding saved) and its copies from the newest.
    void MakeArchive(const QString &saved, const QStringList &copies);
    void ShowCardTwo();
    // Presses the history button and runs drive in the window while it is open.
    void RunHistory(const std::function<void(QDialog &)> &drive);
    QString Path() const { return m_app->folder.Path(QStringLiteral("Prompt.gpt")); }

    TAppFixture *m_app = nullptr;
    TCardEditorWindow *m_editor = nullptr;
};

void TestHistoryWindow::init()
{
    m_app = new TAppFixture;
    m_editor = Windows().Get<TCardEditorWindow>();
    m_editor->OpenArchive({Path(), kArchive});
    m_editor->setWindowState(Qt::WindowNoState);
    m_editor->setGeometry(0, 0, 1016, 713);
    m_editor->show();
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
}

void TestHistoryWindow::cleanup()
{
    SetDialogRunner({});
    delete m_app;
    m_app = nullptr;
}

void TestHistoryWindow::MakeArchive(const QString &saved, const QStringList &copies)
{
    WriteArchive(Path(), Archive(saved));
    const QString folder = CopyFolder(ProgramFolder(), kArchive);
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < copies.size(); ++i) {
        const QString name = CopyFileName(kArchive, kNewest.addSecs(-3600 * i));
        // An empty text stands for a copy taken when the archive had one card.
        WriteArchive(folder + name, copies.at(i).isEmpty() ? Archive(QString(), 1) : Archive(copies.at(i)));
    }
}

void TestHistoryWindow::ShowCardTwo()
{
    Find<QAbstractButton>(m_editor, "cmdFirst")->click();
    Find<QAbstractButton>(m_editor, "cmdNext")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
}

void TestHistoryWindow::RunHistory(const std::function<void(QDialog &)> &drive)
{
    int runs = 0;
    SetDialogRunner([&](QDialog &dialog) {
        ++runs;
        QCOMPARE(dialog.objectName(), QStringLiteral("frmHistory"));
        QCOMPARE(dialog.parentWidget(), static_cast<QWidget *>(m_editor));
        QVERIFY(dialog.isModal());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        drive(dialog);
        if (dialog.isVisible())
            Find<QAbstractButton>(&dialog, "btnClose")->click();
        QVERIFY(!dialog.isVisible());
    });
    Find<QAbstractButton>(m_editor, "cmdHistory")->click();
    SetDialogRunner({});
    QCOMPARE(runs, 1);
}

void TestHistoryWindow::buttonBesideTheImportButton()
{
    auto *history = Find<QToolButton>(m_editor, "cmdHistory");
    auto *import = Find<QToolButton>(m_editor, "cmdImport");
    QCOMPARE(history->parentWidget(), import->parentWidget());
    QCOMPARE(history->geometry().center().y(), import->geometry().center().y());
    QVERIFY(history->x() > import->geometry().right() && history->x() - import->geometry().right() < 10);
    QCOMPARE(history->size(), import->size());
    // The name strip's own controls stay where they were.
    QCOMPARE(Find<QLabel>(m_editor, "lblName")->geometry(), QRect(44, 2, 878, 30));
    QCOMPARE(import->geometry(), QRect(3, 2, 30, 30));
    QCOMPARE(history->accessibleName(), QStringLiteral("Cronologia"));
    QVERIFY(history->accessibleDescription().contains(QStringLiteral("versioni precedenti")));
    QVERIFY(history->toolTip().contains(QStringLiteral("copie di sicurezza")));
    QVERIFY(history->toolTip().contains(QStringLiteral("Ctrl+H")));
    QVERIFY(!history->icon().isNull());
    QCOMPARE(history->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(history->focusPolicy() & Qt::TabFocus);
}

void TestHistoryWindow::disabledOnANewCard()
{
    MakeArchive(kSecond, {kFirst});
    auto *history = Find<QToolButton>(m_editor, "cmdHistory");
    QVERIFY(!history->isEnabled());
    QCOMPARE(DialogsRunBy([] { QTest::keyClick(Windows().Get<TCardEditorWindow>(), Qt::Key_H, Qt::ControlModifier); }),
             QStringList());
    ShowCardTwo();
    QVERIFY(history->isEnabled());
    SaveShot(m_editor, QStringLiteral("editor-history"));
    QCOMPARE(DialogsRunBy([] { QTest::keyClick(Windows().Get<TCardEditorWindow>(), Qt::Key_H, Qt::ControlModifier); }),
             QStringList{QStringLiteral("frmHistory")});
    Find<QAbstractButton>(m_editor, "cmdNew")->click();
    QVERIFY(!history->isEnabled());
    QCOMPARE(DialogsRunBy([] { QTest::keyClick(Windows().Get<TCardEditorWindow>(), Qt::Key_H, Qt::ControlModifier); }),
             QStringList());
    // Saved, the new card has a number and a history.
    Find<QLineEdit>(m_editor, "txtTitle")->setText(QStringLiteral("Nuova"));
    Find<QLineEdit>(m_editor, "txtCategory")->setText(QStringLiteral("Prove"));
    Find<TMemo>(m_editor, "txtPrompt")->SetText(QStringLiteral("Testo\r\n"));
    Find<QLineEdit>(m_editor, "txtPurpose")->setText(QStringLiteral("Scopo"));
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("4"));
    QVERIFY(history->isEnabled());
}

void TestHistoryWindow::versionsNewestFirst_data()
{
    QTest::addColumn<QString>("onScreen"); // empty: left as shown
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("card as shown") << QString()
                                   << QStringList{"Salvata | ", "Copia | " + Time(1), "Copia | " + Time(4)};
    QTest::newRow("card changed on screen")
        << QStringLiteral("Un altro testo.\r\n")
        << QStringList{"Sullo schermo (non salvata) | ", "Salvata | ", "Copia | " + Time(1), "Copia | " + Time(4)};
}

void TestHistoryWindow::versionsNewestFirst()
{
    QFETCH(QString, onScreen);
    QFETCH(QStringList, expected);
    // Two changes; the copy in the middle (index 3) predates card 2.
    MakeArchive(kThird, {kSecond, kSecond, kFirst, QString(), kFirst});
    ShowCardTwo();
    if (!onScreen.isEmpty())
        Find<TMemo>(m_editor, "txtPrompt")->SetText(onScreen);
    RunHistory([&](QDialog &dialog) {
        auto *list = Find<QTableWidget>(&dialog, "lstVersions");
        QCOMPARE(Rows(list), expected);
        QCOMPARE(Find<QLabel>(&dialog, "lblCopies")->text(),
                 QStringLiteral("Versioni cercate in 5 copie di sicurezza dell'archivio."));
        QVERIFY(Find<QLabel>(&dialog, "lblCard")->text().startsWith(QStringLiteral("Scheda n. 2")));
        if (!onScreen.isEmpty())
            SaveShot(&dialog, QStringLiteral("history-not-saved"));
    });
}

void TestHistoryWindow::differencesBesideTheVersionAbove()
{
    MakeArchive(kThird, {kSecond, kFirst});
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        auto *list = Find<QTableWidget>(&dialog, "lstVersions");
        auto *label = Find<QLabel>(&dialog, "lblComparison");
        auto *differences = Find<QTextBrowser>(&dialog, "txtDifferences");
        // The stored card is the newest: nothing above it.
        list->selectRow(0);
        QVERIFY(label->text().contains(QStringLiteral("pi\u00F9 recente")));
        QVERIFY(!differences->accessibleDescription().contains(QStringLiteral("aggiunto:")));
        // The newest copy beside the stored card: "allegro" became "serio".
        list->selectRow(1);
        QCOMPARE(label->text(), QStringLiteral("A sinistra la versione scelta, Copia del %1; a destra quella "
                                               "elencata sopra, Salvata.")
                                    .arg(Time(0)));
        QString spoken = differences->accessibleDescription();
        QVERIFY2(spoken.contains(QStringLiteral("Testo prompt, cambiato: Scrivi un articolo lungo sul caff\u00E8 "
                                                "italiano. Usa un tono [tolto: allegro.] [aggiunto: serio.]")),
                 qPrintable(spoken));
        QVERIFY(spoken.contains(QStringLiteral("Titolo: Articolo")));
        const QString html = differences->toHtml();
        QVERIFY(html.contains(QStringLiteral("line-through")));
        QVERIFY(html.contains(QStringLiteral("#c6efce")));
        QVERIFY(html.contains(QStringLiteral("#ffc7ce")));
        // The oldest beside the newest copy.
        list->selectRow(2);
        spoken = differences->accessibleDescription();
        QVERIFY2(spoken.contains(QStringLiteral("[tolto: breve] [aggiunto: lungo] sul caff\u00E8 [aggiunto: "
                                                "italiano.] [tolto: caff\u00E8.]")) ||
                     spoken.contains(QStringLiteral("[tolto: breve] [aggiunto: lungo] sul [tolto: caff\u00E8.] "
                                                    "[aggiunto: caff\u00E8 italiano.]")),
                 qPrintable(spoken));
        SaveShot(&dialog, QStringLiteral("history"));
    });
}

void TestHistoryWindow::restoreFillsTheFieldsAndSavesNothing()
{
    MakeArchive(kThird, {kSecond, kFirst});
    ShowCardTwo();
    const QByteArray before = ReadBytes(Path());
    const QStringList copiesBefore = QDir(CopyFolder(ProgramFolder(), kArchive)).entryList(QDir::Files);
    m_app->dialogs.Clear();
    RunHistory([&](QDialog &dialog) {
        Find<QTableWidget>(&dialog, "lstVersions")->selectRow(2);
        auto *restore = Find<QAbstractButton>(&dialog, "btnRestore");
        QVERIFY(restore->isEnabled());
        QCOMPARE(restore->text(), QStringLiteral("Ripristina questa versione"));
        restore->click();
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), kFirst);
    QCOMPARE(Find<QLineEdit>(m_editor, "txtTitle")->text(), QStringLiteral("Articolo"));
    QCOMPARE(Find<QLabel>(m_editor, "lblPosition")->text(), QStringLiteral("2"));
    // Nothing written, copied or said.
    QCOMPARE(ReadBytes(Path()), before);
    QCOMPARE(QDir(CopyFolder(ProgramFolder(), kArchive)).entryList(QDir::Files), copiesBefore);
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    QVERIFY(m_editor->CardChanged());

    // The history now starts from the fields brought back.
    RunHistory([&](QDialog &dialog) {
        QCOMPARE(Find<QTableWidget>(&dialog, "lstVersions")->item(0, 0)->text(),
                 QStringLiteral("Sullo schermo (non salvata)"));
    });
    // Saved as any edit is.
    Find<QAbstractButton>(m_editor, "cmdSave")->click();
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    TCard stored;
    std::memcpy(&stored, ReadBytes(Path()).constData() + kCardSize, sizeof stored);
    QCOMPARE(DecodeField(stored.prompt), kFirst);
    QVERIFY(!m_editor->CardChanged());
}

void TestHistoryWindow::noCopiesYet()
{
    WriteArchive(Path(), Archive(kFirst));
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        QCOMPARE(Rows(Find<QTableWidget>(&dialog, "lstVersions")), QStringList{"Salvata | "});
        auto *copies = Find<QLabel>(&dialog, "lblCopies");
        QCOMPARE(copies->text(), kNoCopies);
        QCOMPARE(copies->accessibleName(), kNoCopies);
        SaveShot(&dialog, QStringLiteral("history-without-copies"));
        // The stored card is what the fields show: nothing to bring back.
        QVERIFY(!Find<QAbstractButton>(&dialog, "btnRestore")->isEnabled());
    });
}

void TestHistoryWindow::escapeAndCloseButtonClose_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Chiudi") << false;
}

void TestHistoryWindow::escapeAndCloseButtonClose()
{
    QFETCH(bool, escape);
    MakeArchive(kThird, {kFirst});
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        Find<QTableWidget>(&dialog, "lstVersions")->selectRow(1);
        if (escape)
            QTest::keyClick(Find<QTableWidget>(&dialog, "lstVersions"), Qt::Key_Escape);
        else
            Find<QAbstractButton>(&dialog, "btnClose")->click();
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(Find<TMemo>(m_editor, "txtPrompt")->Text(), kThird);
    QVERIFY(!m_editor->CardChanged());
}

void TestHistoryWindow::everyControlHasAName()
{
    MakeArchive(kThird, {kSecond, kFirst});
    ShowCardTwo();
    RunHistory([&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Lumetra - Cronologia della scheda"));
        for (QWidget *control : dialog.findChildren<QWidget *>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(&dialog))
                continue;
            if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QAbstractItemView *>(control) ||
                qobject_cast<QTextBrowser *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    });
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
