#include "UiFixtures.h"
#include "ui/AppWindows.h"
#include "ui/Dizionario.h"

#include <QtTest>

namespace {

const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");

TScheda Card(int n, const QString &completed)
{
    return MakeCard({QStringLiteral("Titolo %1").arg(n), QStringLiteral("Categoria %1").arg(n),
                     QStringLiteral("Autore"), QStringLiteral("0%1/01/2025").arg(n),
                     QStringLiteral("Riga uno %1\r\nRiga due\r\n").arg(n), QStringLiteral("Scopo %1").arg(n),
                     QStringLiteral("Note %1").arg(n), completed});
}

} // namespace

class TestDizionarioNav : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnANewCard();
    void browsesThreeCards();
    void emptyArchive_data();
    void emptyArchive();
    void oddCompletedMarkKeepsTheCheckBox();
    void deletedArchiveIsRecreated();
    void unreadableArchiveShowsTheAccessMessage();

private:
    TAppFixture *m_app = nullptr;
    TfrmDizionario *m_editor = nullptr;
    QString m_path;
};

void TestDizionarioNav::init()
{
    m_app = new TAppFixture;
    m_editor = AppWindows().frmDizionario;
    m_path = m_app->folder.Path(QStringLiteral("Ricette.gpt"));
    WriteArchive(m_path, {Card(1, QStringLiteral("S\u00EC")), Card(2, QStringLiteral("No")),
                          Card(3, QStringLiteral("S\u00EC"))});
    m_editor->lblFile->setText(m_path);
    m_editor->lblNome->setText(QStringLiteral("Ricette"));
    m_editor->show();
}

void TestDizionarioNav::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

void TestDizionarioNav::opensOnANewCard()
{
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QCOMPARE(m_editor->txtAnno->text(), TodayText());
    QCOMPARE(m_editor->txtParola->text(), QString());
    QVERIFY(!m_editor->chkCompletato->isChecked());
    QCOMPARE(m_editor->txtParola->maxLength(), 120);
    QCOMPARE(m_editor->txtSettore->maxLength(), 50);
    QCOMPARE(m_editor->txtCreatore->maxLength(), 50);
    QCOMPARE(m_editor->txtAnno->maxLength(), 10);
    QCOMPARE(m_editor->txtDefinizione->maxLength(), 250);
    QCOMPARE(m_editor->txtNote->maxLength(), 250);
    QCOMPARE(m_editor->txtSpiegazione->MaxLength(), 5000);
}

void TestDizionarioNav::browsesThreeCards()
{
    m_editor->cmdAvanti->click(); // a new card: next shows card 1
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("Titolo 1"));
    QCOMPARE(m_editor->txtSpiegazione->Text(), QStringLiteral("Riga uno 1\r\nRiga due\r\n"));
    QVERIFY(m_editor->chkCompletato->isChecked());

    m_editor->cmdUltimo->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_editor->txtNote->text(), QStringLiteral("Note 3"));
    m_editor->txtParola->setText(QStringLiteral("modificato"));
    m_editor->cmdAvanti->click(); // at the end: nothing changes, no message
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("modificato"));
    m_editor->cmdUltimo->click(); // shows card 3 again
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("Titolo 3"));
    m_editor->cmdIndietro->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(m_editor->txtSettore->text(), QStringLiteral("Categoria 2"));
    QVERIFY(!m_editor->chkCompletato->isChecked());
    m_editor->cmdPrimo->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    m_editor->cmdIndietro->click(); // at the start: nothing
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_app->dialogs.shown.size(), 0);
    SaveShot(m_editor, QStringLiteral("editor-card"));
}

void TestDizionarioNav::emptyArchive_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("labelBefore");
    QTest::addColumn<QString>("labelAfter");
    QTest::addColumn<bool>("message");
    QTest::newRow("first") << "cmdPrimo"
                           << ""
                           << "" << true;
    QTest::newRow("previous") << "cmdIndietro"
                              << ""
                              << "" << true;
    QTest::newRow("next") << "cmdAvanti"
                          << ""
                          << "" << true;
    QTest::newRow("last") << "cmdUltimo"
                          << ""
                          << "" << true;
    QTest::newRow("first keeps a stale label") << "cmdPrimo"
                                               << "4"
                                               << "4" << true;
    QTest::newRow("next empties a stale label") << "cmdAvanti"
                                                << "4"
                                                << "" << true;
    QTest::newRow("previous from 1 says nothing") << "cmdIndietro"
                                                  << "1"
                                                  << "1" << false;
}

void TestDizionarioNav::emptyArchive()
{
    QFETCH(QString, button);
    QFETCH(QString, labelBefore);
    QFETCH(QString, labelAfter);
    QFETCH(bool, message);
    WriteBytes(m_path, QByteArray());
    m_editor->lblPosizione->setText(labelBefore);
    m_editor->findChild<QAbstractButton *>(button)->click();
    QCOMPARE(m_editor->lblPosizione->text(), labelAfter);
    if (message) {
        QCOMPARE(m_app->dialogs.shown.size(), 1);
        QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("information"));
        QCOMPARE(m_app->dialogs.LastText(), kEmpty);
    } else {
        QCOMPARE(m_app->dialogs.shown.size(), 0);
    }
}

void TestDizionarioNav::oddCompletedMarkKeepsTheCheckBox()
{
    WriteArchive(m_path, {Card(1, QStringLiteral("S\u00EC")), Card(2, QStringLiteral("forse")),
                          Card(3, QStringLiteral("No  "))});
    m_editor->cmdPrimo->click();
    QVERIFY(m_editor->chkCompletato->isChecked());
    m_editor->cmdAvanti->click();
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("Titolo 2"));
    QVERIFY(m_editor->chkCompletato->isChecked());
    m_editor->cmdAvanti->click();
    QVERIFY(!m_editor->chkCompletato->isChecked());
}

void TestDizionarioNav::deletedArchiveIsRecreated()
{
    QFile::remove(m_path);
    m_editor->cmdPrimo->click();
    QVERIFY(QFile::exists(m_path));
    QCOMPARE(QFileInfo(m_path).size(), 0);
    QCOMPARE(m_app->dialogs.LastText(), kEmpty);
}

void TestDizionarioNav::unreadableArchiveShowsTheAccessMessage()
{
    QFile::remove(m_path);
    QDir().mkdir(m_path); // a folder where the archive should be
    m_editor->txtParola->setText(QStringLiteral("in corso"));
    m_editor->cmdUltimo->click();
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("error"));
    QCOMPARE(m_app->dialogs.LastText(),
             QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                            "possedere i privilegi di scrittura nella cartella di installazione del programma."));
    QCOMPARE(m_editor->txtParola->text(), QStringLiteral("in corso"));

    // A label that is not a number is a failure too.
    QDir().rmdir(m_path);
    WriteArchive(m_path, {Card(1, QStringLiteral("No"))});
    m_editor->lblPosizione->setText(QStringLiteral("x"));
    m_app->dialogs.Clear();
    m_editor->cmdAvanti->click();
    QCOMPARE(m_app->dialogs.LastKind(), QStringLiteral("error"));
}

QTEST_MAIN(TestDizionarioNav)
#include "tst_dizionario_nav.moc"
