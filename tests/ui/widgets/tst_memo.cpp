/*
 * Drives a live TMemo with keys, the clipboard, an input method event and a drop, then compares
 * what Text() and Length() report. Qt Test runs init() before and cleanup() after each data row,
 * so a limit or text set in one case does not reach the next. A _data function feeds the test of
 * the same name, one run per row.
 */
#include "storage/Card.h"
#include "ui/widgets/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

// The memo's stored text form beyond the line splitting, and its length limit
// against every way text comes in.
class TestMemo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedTextComesBack_data();
    void storedTextComesBack();
    void typedLinesGetCrLf();
    void typingStopsAtTheLimit();
    void pasteIsCut_data();
    void pasteIsCut();
    void cutPasteIsOneUndoStep();
    void inputMethodTextIsCut();
    void dropIsCut();
    void programTextIsNeverCut();

private:
    TMemo *m_memo = nullptr;
};

void TestMemo::init()
{
    m_memo = new TMemo(nullptr);
    m_memo->resize(400, 200);
    m_memo->show();
    m_memo->activateWindow();
    // Key handling depends on focus, which needs an active window. If the wait fails, QVERIFY
    // returns from init() and Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_memo));
    m_memo->setFocus();
}

void TestMemo::cleanup()
{
    delete m_memo;
    m_memo = nullptr;
}

void TestMemo::storedTextComesBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "";
    // Three lines, the last one empty: each carries its own CR LF, and the blanks at the line ends
    // must survive.
    QTest::newRow("lines with trailing blanks") << "Scrivi  \r\n  una poesia \r\n\r\n";
    QTest::newRow("accented letters and symbols")
        << "\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9 \u20AC \u201Cvirgolette\u201D \u2026\r\n";
    // QTextDocument::toPlainText() turns a no-break space into an ordinary one, so a text form
    // that relied on it alone would fail here.
    QTest::newRow("no-break space and tab") << "a\u00A0b\tc\r\n";
    // Every character a Windows-1252 byte can decode to, CR and LF aside.
    QString all;
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        const char byte = static_cast<char>(b);
        all += DecodeField(&byte, 1);
    }
    QTest::newRow("every byte of the code page") << all + QStringLiteral("\r\n");
}

void TestMemo::storedTextComesBack()
{
    QFETCH(QString, stored);
    m_memo->SetText(stored);
    QCOMPARE(m_memo->Text(), stored);
}

void TestMemo::typedLinesGetCrLf()
{
    QTest::keyClicks(m_memo, QStringLiteral("uno"));
    QTest::keyClick(m_memo, Qt::Key_Return);
    QTest::keyClicks(m_memo, QStringLiteral("due"));
    QTest::keyClick(m_memo, Qt::Key_Return, Qt::ShiftModifier); // a line separator shows as a new line
    QTest::keyClicks(m_memo, QStringLiteral("tre"));
    // The last line gets its CR LF without a Return typed after it. The Return that follows
    // therefore adds an empty fourth line, seen as one more CR LF.
    QCOMPARE(m_memo->Text(), QStringLiteral("uno\r\ndue\r\ntre\r\n"));
    QTest::keyClick(m_memo, Qt::Key_Return);
    QCOMPARE(m_memo->Text(), QStringLiteral("uno\r\ndue\r\ntre\r\n\r\n"));
}

void TestMemo::typingStopsAtTheLimit()
{
    m_memo->SetMaxLength(10);
    QTest::keyClicks(m_memo, QStringLiteral("abcd"));
    QTest::keyClick(m_memo, Qt::Key_Return);
    QTest::keyClicks(m_memo, QStringLiteral("efghijklm"));
    // 4 letters, 1 for the break and 5 letters make 10, so j to m are refused. The CR LF that
    // Text() puts after the last line is not counted.
    QCOMPARE(m_memo->Length(), 10);
    QCOMPARE(m_memo->Text(), QStringLiteral("abcd\r\nefghi\r\n"));
    QTest::keyClick(m_memo, Qt::Key_Return); // a line break counts as well
    QCOMPARE(m_memo->Length(), 10);
    // Typing over a selection replaces it.
    QTest::keyClick(m_memo, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(m_memo, Qt::Key_Left, Qt::ShiftModifier);
    // X replaces the selected "hi", taking the length from 10 to 9, and Y fills it to 10 again.
    QTest::keyClicks(m_memo, QStringLiteral("XY"));
    QCOMPARE(m_memo->Text(), QStringLiteral("abcd\r\nefgXY\r\n"));
    // Deleting and moving still work when full.
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    QTest::keyClicks(m_memo, QStringLiteral("Z"));
    QCOMPARE(m_memo->Text(), QStringLiteral("abcd\r\nefgXZ\r\n"));
}

void TestMemo::pasteIsCut_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("select"); // characters selected back from the end
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::newRow("fits whole") << "abc" << 0 << "de"
                                << "abcde\r\n";
    QTest::newRow("cut to the room") << "abcdef" << 0 << "123456"
                                     << "abcdef1234\r\n";
    // 7 + 1 + 1 + 1 = 10: the first pasted break fits as one, and the second break and the 3 are
    // dropped. The final CR LF expected here is the one Text() adds.
    QTest::newRow("CR LF counts as one") << "abcdefg" << 0 << "1\r\n2\r\n3"
                                         << "abcdefg1\r\n2\r\n";
    QTest::newRow("full: nothing comes in") << "abcdefghij" << 0 << "1"
                                            << "abcdefghij\r\n";
    QTest::newRow("a selection makes room") << "abcdefghij" << 3 << "12345"
                                            << "abcdefg123\r\n";
    // One place is free, but the emoji is two UTF-16 units, and a cut by units would leave a lone
    // high surrogate.
    QTest::newRow("no half surrogate pair") << "abcdefghi" << 0 << "\U0001F600"
                                            << "abcdefghi\r\n";
    // Characters beyond the code page take their references' bytes.
    QTest::newRow("an emoji takes nine") << "a" << 0 << "\U0001F600b"
                                         << "a\U0001F600\r\n";
    // U+0416 is 1046, stored as &#1046; in 7 bytes, so a second letter would bring it to 14.
    QTest::newRow("cyrillic letters take seven") << "" << 0 << "\u0416\u0436\u0436"
                                                 << "\u0416\r\n";
    // The ";" would make the "&" before it take five bytes: 11 in all.
    QTest::newRow("a typed reference needs its escape") << "&#9731" << 0 << ";"
                                                        << "&#9731\r\n";
}

void TestMemo::pasteIsCut()
{
    QFETCH(QString, before);
    QFETCH(int, select);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    m_memo->SetMaxLength(10);
    m_memo->SetText(before);
    m_memo->moveCursor(QTextCursor::End);
    // Steps back with the anchor held at the end, so the selection covers the last characters and
    // the paste replaces them.
    for (int i = 0; i < select; ++i)
        m_memo->moveCursor(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    QApplication::clipboard()->setText(clipboard);
    QTest::keySequence(m_memo, QKeySequence::Paste);
    QCOMPARE(m_memo->Text(), after);
    QVERIFY(m_memo->Length() <= 10);
}

void TestMemo::cutPasteIsOneUndoStep()
{
    m_memo->SetMaxLength(10);
    QTest::keyClicks(m_memo, QStringLiteral("abcdef"));
    QApplication::clipboard()->setText(QStringLiteral("123456"));
    QTest::keySequence(m_memo, QKeySequence::Paste);
    QCOMPARE(m_memo->Text(), QStringLiteral("abcdef1234\r\n"));
    m_memo->undo();
    QCOMPARE(m_memo->Text(), QStringLiteral("abcdef\r\n"));
    m_memo->redo();
    QCOMPARE(m_memo->Text(), QStringLiteral("abcdef1234\r\n"));
}

void TestMemo::inputMethodTextIsCut()
{
    m_memo->SetMaxLength(5);
    QTest::keyClicks(m_memo, QStringLiteral("abc"));
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("\u00E8\u00E9\u00EA\u00EB"));
    // Committed text arrives without key presses, so a limit kept only in key handling would miss
    // it. Each of these letters is one byte in Windows-1252, so 2 of the 4 fit after abc.
    QApplication::sendEvent(m_memo, &event);
    QCOMPARE(m_memo->Text(), QStringLiteral("abc\u00E8\u00E9\r\n"));
}

void TestMemo::dropIsCut()
{
    m_memo->SetMaxLength(5);
    m_memo->SetText(QStringLiteral("abc"));
    QMimeData data;
    data.setText(QStringLiteral("12345"));
    QWidget *target = m_memo->viewport();
    // 200 pixels right of the cursor is past the end of this short line, so the dropped text lands
    // after abc.
    const QPoint at = m_memo->cursorRect(m_memo->textCursor()).center() + QPoint(200, 0);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(m_memo->Text(), QStringLiteral("abc12\r\n"));
}

void TestMemo::programTextIsNeverCut()
{
    // A card written by another program may hold more than the editor lets a
    // user type; showing it must not lose any of it.
    m_memo->SetMaxLength(5);
    m_memo->SetText(QStringLiteral("abcdefgh\r\n"));
    QCOMPARE(m_memo->Text(), QStringLiteral("abcdefgh\r\n"));
    // The text is already 3 over the limit, so the room left is negative, and that has to count as
    // none.
    QTest::keyClicks(m_memo, QStringLiteral("x"));
    QCOMPARE(m_memo->Text(), QStringLiteral("abcdefgh\r\n"));
}

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
