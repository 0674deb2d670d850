/*
 * Checks the steps between the editor's texts and a stored card: which required field is reported
 * as missing, how the texts fill the fixed-size TCard record, and when the shown card counts as
 * changed. Complete() supplies texts with the required fields filled, and the tests vary them from
 * there. For the last check a TShownCard is first given its starting texts, through PutCard or
 * PutNewCard, and IsChanged then compares the current texts with them.
 */
#include "editor/CardSave.h"
#include "editor/ShownCard.h"

#include <QtTest>

#include <cstring>

// Both types are used as columns of test data, which Qt keeps in variants. The declarations must
// stand outside any namespace and before that use.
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
// Creator, date, notes and the completed mark keep their defaults. The prompt ends in a line break
// so that the tests notice if it gets trimmed; its 7 characters enter the offsets in
// fillClearsWhatTheBufferHeld.
TCardTexts Complete()
{
    TCardTexts t;
    t.title = QStringLiteral("Titolo");
    t.category = QStringLiteral("Categoria");
    t.prompt = QStringLiteral("Testo\r\n");
    t.purpose = QStringLiteral("Scopo");
    return t;
}
} // namespace

void TestCardSave::firstMissingField_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<RequiredField>("missing");
    const QString ok = QStringLiteral("x");
    // The last character is no white space but a control code; being below 32, it counts as blank
    // as well.
    const QString blank = QStringLiteral(" \t\r\n\x01");
    QTest::newRow("all there") << ok << ok << ok << ok << RequiredField::None;
    // Where several fields are empty, the first in the order title, category, prompt, purpose is
    // reported. The rows below fill them one after another to show each step.
    QTest::newRow("all empty: the title first") << ""
                                                << ""
                                                << ""
                                                << "" << RequiredField::Title;
    QTest::newRow("title of blanks, tabs and breaks") << blank << ok << ok << ok << RequiredField::Title;
    QTest::newRow("category next") << ok << ""
                                   << ""
                                   << "" << RequiredField::Category;
    QTest::newRow("prompt before purpose") << ok << ok << ""
                                           << "" << RequiredField::Prompt;
    QTest::newRow("prompt of empty lines") << ok << ok << "\r\n\r\n  \r\n" << ok << RequiredField::Prompt;
    QTest::newRow("purpose last") << ok << ok << ok << "   " << RequiredField::Purpose;
    QTest::newRow("leading blanks are no gap") << "  x" << ok << ok << ok << RequiredField::None;
    // A no-break space is above code 32: it counts as text.
    QTest::newRow("no-break space is text") << QStringLiteral("\u00A0") << ok << ok << ok << RequiredField::None;
}

void TestCardSave::firstMissingField()
{
    QFETCH(QString, title);
    QFETCH(QString, category);
    QFETCH(QString, prompt);
    QFETCH(QString, purpose);
    QFETCH(RequiredField, missing);
    TCardTexts t;
    t.title = title;
    t.category = category;
    t.prompt = prompt;
    t.purpose = purpose;
    QCOMPARE(FirstMissingField(t), missing);
}

void TestCardSave::fillStoresTextsUntrimmed()
{
    TCardTexts t = Complete();
    t.title = QStringLiteral("  Ricetta \u00E8 ");
    t.creator = QString();
    // The date is stored as typed, even when it is no date.
    t.date = QStringLiteral("non so");
    t.notes = QString(300, QLatin1Char('n'));
    t.completed = true;
    TCard card;
    FillCardFromTexts(t, card);
    // Thirteen bytes are 12 characters and the closing zero. The accented letter takes a single
    // byte, E8, and the blanks at both ends are kept.
    QCOMPARE(QByteArray(card.title, 13), QByteArray("  Ricetta \xE8 \0", 13));
    QCOMPARE(card.creator[0], '\0');
    QCOMPARE(DecodeField(card.date), QStringLiteral("non so"));
    QCOMPARE(DecodeField(card.prompt), QStringLiteral("Testo\r\n"));
    // Of the 300 characters 250 are kept, since the field's 251 bytes must also hold the closing
    // zero.
    QCOMPARE(DecodeField(card.notes), QString(250, QLatin1Char('n')));
    QCOMPARE(QByteArray(card.completed, 3), QByteArray("S\xEC\0", 3));
    t.completed = false;
    FillCardFromTexts(t, card);
    QCOMPARE(QByteArray(card.completed, 3), QByteArray("No\0", 3));
}

void TestCardSave::fillClearsWhatTheBufferHeld()
{
    TCard card;
    // No text in Complete() and neither completed word contains a capital Z, so any Z found
    // afterwards is a byte that filling did not overwrite.
    std::memset(&card, 'Z', sizeof card);
    FillCardFromTexts(Complete(), card);
    const QByteArray bytes(reinterpret_cast<const char *>(&card), sizeof card);
    QCOMPARE(bytes.count('Z'), 0);
    // This fixes the record's layout to the byte. The prompt starts at 234 and takes 7 of its 5001
    // bytes, so 4994 zeros follow; then come "Scopo" with 246 zeros, an empty field of 251, and
    // "No" with its closing zero. Changing a field's size or place breaks this line.
    QCOMPARE(bytes.mid(234 + 7), QByteArray(5001 - 7, '\0') + QByteArray("Scopo", 5) + QByteArray(251 - 5, '\0') +
                                     QByteArray(251, '\0') + QByteArray("No\0", 3));
}

void TestCardSave::changedSinceShown_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::addColumn<TCardTexts>("current");
    QTest::addColumn<bool>("changed");
    TCardTexts empty;
    // The same date is put again in changedSinceShown, and the two must agree for "new card as
    // shown" to compare equal texts.
    empty.date = QStringLiteral("17/12/2026");
    const TCardTexts card = Complete();
    // The texts are taken by value, so each row changes one field of its own copy. The completed
    // mark is no QString, which is why its two variants are built separately.
    const auto with = [](TCardTexts texts, QString TCardTexts::*field, const QString &text) {
        texts.*field = text;
        return texts;
    };
    TCardTexts checked = card;
    checked.completed = true;
    TCardTexts emptyChecked = empty;
    emptyChecked.completed = true;

    QTest::newRow("card as shown") << false << card << false;
    QTest::newRow("card, title") << false << with(card, &TCardTexts::title, QStringLiteral("Altro")) << true;
    // On an existing card a single blank is a change, whereas the same kind of text in a new
    // card's notes is not, as "new card, blanks only" shows.
    QTest::newRow("card, a blank added") << false << with(card, &TCardTexts::notes, QStringLiteral(" ")) << true;
    QTest::newRow("card, prompt") << false << with(card, &TCardTexts::prompt, QStringLiteral("Testo\r\nx\r\n")) << true;
    QTest::newRow("card, date") << false << with(card, &TCardTexts::date, QStringLiteral("01/01/2020")) << true;
    QTest::newRow("card, check") << false << checked << true;
    QTest::newRow("new card as shown") << true << empty << false;
    // A new card starts with a date already filled in, so a difference in the date alone does not
    // count as something entered.
    QTest::newRow("new card, date only") << true << with(empty, &TCardTexts::date, QString()) << false;
    QTest::newRow("new card, blanks only") << true << with(empty, &TCardTexts::notes, QStringLiteral(" \t")) << false;
    QTest::newRow("new card, title") << true << with(empty, &TCardTexts::title, QStringLiteral("T")) << true;
    QTest::newRow("new card, creator") << true << with(empty, &TCardTexts::creator, QStringLiteral("Io")) << true;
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
        put.date = QStringLiteral("17/12/2026");
        shown.PutNewCard(put);
    } else {
        shown.PutCard(put);
    }
    QCOMPARE(shown.IsNewCard(), newCard);
    QCOMPARE(shown.IsChanged(current), changed);
    // Once the card on screen is put again (saved), it is no longer changed.
    shown.PutCard(current);
    // The rows for a new card pass through PutCard here too: a title "T" that counted as a change
    // before is now part of what is shown.
    QVERIFY(!shown.IsChanged(current));
}

QTEST_GUILESS_MAIN(TestCardSave)
#include "tst_cardsave.moc"
