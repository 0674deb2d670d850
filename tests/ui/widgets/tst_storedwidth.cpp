/*
 * Checks that a QLineEdit given a limit of 12 by SetStoredWidth() takes typed and pasted text only
 * while its stored size stays within it. Bytes count, not characters, so one kept as a numeric
 * reference costs several. Each data row gets a fresh field, deleted after the run.
 */
#include "storage/FieldCodec.h"
#include "ui/widgets/StoredWidth.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

// A one-line field of the editor, limited by the bytes its text takes when
// stored, driven by keys and the clipboard as a user drives it.
class TestStoredWidth : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typingStopsAtTheLimit();
    void pasteKeepsWhatFits_data();
    void pasteKeepsWhatFits();

private:
    QLineEdit *m_edit = nullptr;
};

void TestStoredWidth::init()
{
    m_edit = new QLineEdit;
    SetStoredWidth(m_edit, 12);
    m_edit->show();
    QApplication::setActiveWindow(m_edit);
    m_edit->setFocus();
}

void TestStoredWidth::cleanup()
{
    delete m_edit;
    m_edit = nullptr;
}

void TestStoredWidth::typingStopsAtTheLimit()
{
    QTest::keyClicks(m_edit, QStringLiteral("abc"));
    QApplication::clipboard()->setText(QStringLiteral("\U0001F680"));
    QTest::keySequence(m_edit, QKeySequence::Paste); // 3 + 9 bytes: full
    QCOMPARE(m_edit->text(), QStringLiteral("abc\U0001F680"));
    QTest::keyClicks(m_edit, QStringLiteral("d"));
    QCOMPARE(m_edit->text(), QStringLiteral("abc\U0001F680"));
    // Deleting makes room again, and typing goes on where the cursor is.
    QTest::keyClick(m_edit, Qt::Key_Home);
    // Removing the a leaves 2 + 9 = 11 bytes, so x fits at the start and y is refused.
    QTest::keyClick(m_edit, Qt::Key_Delete);
    QTest::keyClicks(m_edit, QStringLiteral("xy"));
    QCOMPARE(m_edit->text(), QStringLiteral("xbc\U0001F680"));
    QCOMPARE(StoredLength(m_edit->text()), 12);
}

void TestStoredWidth::pasteKeepsWhatFits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::newRow("plain text cut") << "abc" << 3 << "0123456789"
                                    << "abc012345678";
    // U+4E2D is 20013, stored as &#20013; in 8 bytes: 4 + 8 = 12, and the second character would
    // bring it to 20.
    QTest::newRow("reference that would cross the limit") << "abcd" << 4 << "\u4E2D\u6587"
                                                          << "abcd\u4E2D";
    // 2 + 9 = 11 leaves one byte, too little for a second emoji. The b behind the cursor must not
    // be pushed out to make room.
    QTest::newRow("in the middle, the end kept") << "ab" << 1 << "\U0001F680\U0001F680"
                                                 << "a\U0001F680b";
    QTest::newRow("nothing fits") << "abcdefghijkl" << 12 << "m"
                                  << "abcdefghijkl";
}

void TestStoredWidth::pasteKeepsWhatFits()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    // The starting texts take 12 bytes or fewer, so they are within the limit before the paste.
    m_edit->setText(before);
    m_edit->setCursorPosition(cursor);
    QApplication::clipboard()->setText(clipboard);
    QTest::keySequence(m_edit, QKeySequence::Paste);
    QCOMPARE(m_edit->text(), after);
    QVERIFY(StoredLength(m_edit->text()) <= 12);
}

QTEST_MAIN(TestStoredWidth)
#include "tst_storedwidth.moc"
