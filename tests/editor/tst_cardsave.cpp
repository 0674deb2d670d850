#include "editor/CardSave.h"
#include "editor/ShownCard.h"

#include <QtTest>

#include <cstring>

Q_DECLARE_METATYPE(RequiredField)
Q_DECLARE_METATYPE(TCardTexts)

class TestCardSave : public QObject {
    Q_OBJECT
private slots:
    void firstMissingField_data();
    void firstMissingField();
    void fillStoresTextsUntrimmed();
    void fillClearsWhatTheBufferHeld();
    void changedSinceShown_data();
    void changedSinceShown();
};

namespace {
TCardTexts Complete()
{
    TCardTexts t;
    t.parola = QStringLiteral("Titolo");
    t.settore = QStringLiteral("Categoria");
    t.spiegazione = QStringLiteral("Testo\r\n");
    t.definizione = QStringLiteral("Scopo");
    return t;
}
} // namespace

void TestCardSave::firstMissingField_data()
{
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QString>("settore");
    QTest::addColumn<QString>("spiegazione");
    QTest::addColumn<QString>("definizione");
    QTest::addColumn<RequiredField>("missing");
    const QString ok = QStringLiteral("x");
    const QString blank = QStringLiteral(" \t\r\n\x01");
    QTest::newRow("all there") << ok << ok << ok << ok << RequiredField::None;
    QTest::newRow("all empty: the title first") << ""
                                                << ""
                                                << ""
                                                << "" << RequiredField::Parola;
    QTest::newRow("title of blanks, tabs and breaks") << blank << ok << ok << ok << RequiredField::Parola;
    QTest::newRow("category next") << ok << ""
                                   << ""
                                   << "" << RequiredField::Settore;
    QTest::newRow("prompt before purpose") << ok << ok << ""
                                           << "" << RequiredField::Spiegazione;
    QTest::newRow("prompt of empty lines") << ok << ok << "\r\n\r\n  \r\n" << ok << RequiredField::Spiegazione;
    QTest::newRow("purpose last") << ok << ok << ok << "   " << RequiredField::Definizione;
    QTest::newRow("leading blanks are no gap") << "  x" << ok << ok << ok << RequiredField::None;
    // A no-break space is above code 32: it counts as text.
    QTest::newRow("no-break space is text") << QStringLiteral("\u00A0") << ok << ok << ok << RequiredField::None;
}

void TestCardSave::firstMissingField()
{
    QFETCH(QString, parola);
    QFETCH(QString, settore);
    QFETCH(QString, spiegazione);
    QFETCH(QString, definizione);
    QFETCH(RequiredField, missing);
    TCardTexts t;
    t.parola = parola;
    t.settore = settore;
    t.spiegazione = spiegazione;
    t.definizione = definizione;
    QCOMPARE(FirstMissingField(t), missing);
}

void TestCardSave::fillStoresTextsUntrimmed()
{
    TCardTexts t = Complete();
    t.parola = QStringLiteral("  Ricetta \u00E8 ");
    t.creatore = QString();
    t.anno = QStringLiteral("non so");
    t.note = QString(300, QLatin1Char('n'));
    t.completato = true;
    TScheda card;
    FillCardFromTexts(t, card);
    QCOMPARE(QByteArray(card.Parola, 13), QByteArray("  Ricetta \xE8 \0", 13));
    QCOMPARE(card.Creatore[0], '\0');
    QCOMPARE(DecodeField(card.Anno), QStringLiteral("non so"));
    QCOMPARE(DecodeField(card.Spiegazione), QStringLiteral("Testo\r\n"));
    QCOMPARE(DecodeField(card.Note), QString(250, QLatin1Char('n')));
    QCOMPARE(QByteArray(card.Completato, 3), QByteArray("S\xEC\0", 3));
    t.completato = false;
    FillCardFromTexts(t, card);
    QCOMPARE(QByteArray(card.Completato, 3), QByteArray("No\0", 3));
}

void TestCardSave::fillClearsWhatTheBufferHeld()
{
    TScheda card;
    std::memset(&card, 'Z', sizeof card);
    FillCardFromTexts(Complete(), card);
    const QByteArray bytes(reinterpret_cast<const char *>(&card), sizeof card);
    QCOMPARE(bytes.count('Z'), 0);
    QCOMPARE(bytes.mid(234 + 7), QByteArray(5001 - 7, '\0') + QByteArray("Scopo", 5) + QByteArray(251 - 5, '\0') +
                                     QByteArray(251, '\0') + QByteArray("No\0", 3));
}

void TestCardSave::changedSinceShown_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::addColumn<TCardTexts>("current");
    QTest::addColumn<bool>("changed");
    TCardTexts empty;
    empty.anno = QStringLiteral("17/12/2026");
    const TCardTexts card = Complete();
    const auto with = [](TCardTexts texts, QString TCardTexts::*field, const QString &text) {
        texts.*field = text;
        return texts;
    };
    TCardTexts checked = card;
    checked.completato = true;
    TCardTexts emptyChecked = empty;
    emptyChecked.completato = true;

    QTest::newRow("card as shown") << false << card << false;
    QTest::newRow("card, title") << false << with(card, &TCardTexts::parola, QStringLiteral("Altro")) << true;
    QTest::newRow("card, a blank added") << false << with(card, &TCardTexts::note, QStringLiteral(" ")) << true;
    QTest::newRow("card, prompt") << false << with(card, &TCardTexts::spiegazione, QStringLiteral("Testo\r\nx\r\n"))
                                  << true;
    QTest::newRow("card, date") << false << with(card, &TCardTexts::anno, QStringLiteral("01/01/2020")) << true;
    QTest::newRow("card, check") << false << checked << true;
    QTest::newRow("new card as shown") << true << empty << false;
    QTest::newRow("new card, date only") << true << with(empty, &TCardTexts::anno, QString()) << false;
    QTest::newRow("new card, blanks only") << true << with(empty, &TCardTexts::note, QStringLiteral(" \t")) << false;
    QTest::newRow("new card, title") << true << with(empty, &TCardTexts::parola, QStringLiteral("T")) << true;
    QTest::newRow("new card, creator") << true << with(empty, &TCardTexts::creatore, QStringLiteral("Io")) << true;
    QTest::newRow("new card, check") << true << emptyChecked << true;
}

void TestCardSave::changedSinceShown()
{
    QFETCH(bool, newCard);
    QFETCH(TCardTexts, current);
    QFETCH(bool, changed);
    TShownCard shown;
    TCardTexts put = Complete();
    if (newCard) {
        put = TCardTexts();
        put.anno = QStringLiteral("17/12/2026");
        shown.PutNewCard(put);
    } else {
        shown.PutCard(put);
    }
    QCOMPARE(shown.IsNewCard(), newCard);
    QCOMPARE(shown.IsChanged(current), changed);
    // Once the card on screen is put again (saved), it is no longer changed.
    shown.PutCard(current);
    QVERIFY(!shown.IsChanged(current));
}

QTEST_GUILESS_MAIN(TestCardSave)
#include "tst_cardsave.moc"
