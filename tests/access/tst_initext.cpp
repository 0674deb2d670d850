/*
 * Checks the reading and writing of one value in INI text held as bytes. Reading must find the key
 * under blanks, other letter case and either kind of line break, and writing must change the key's
 * line and leave the other bytes alone. Each written text is also read back, so the two functions
 * have to agree.
 */
#include "access/IniText.h"

#include <QtTest>

class TestIniText : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void write_data();
    void write();
};

void TestIniText::read_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QByteArray("[Accesso]\r\nValore=AB01\r\n") << "AB01";
    QTest::newRow("LF only, no final break") << QByteArray("[Accesso]\nValore=AB01") << "AB01";
    QTest::newRow("blanks around names and value") << QByteArray(" [ Accesso ] \r\n\tValore \t= AB01 \r\n") << "AB01";
    QTest::newRow("names in other case") << QByteArray("[ACCESSO]\r\nvalore=AB01\r\n") << "AB01";
    // The three mark bytes stand before the bracket, and unless they are skipped the first line is
    // not seen as a section.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Accesso]\r\nValore=AB01\r\n") << "AB01";
    QTest::newRow("first of two keys") << QByteArray("[Accesso]\r\nValore=1\r\nValore=2\r\n") << "1";
    QTest::newRow("first section wins") << QByteArray("[Accesso]\r\nValore=1\r\n[Accesso]\r\nValore=2\r\n") << "1";
    // The line is split at its first equals sign, so later ones belong to the value.
    QTest::newRow("'=' inside the value") << QByteArray("[Accesso]\r\nValore=a=b\r\n") << "a=b";
    // Byte 80 tells the encodings apart: it is the euro sign in Windows-1252 but a control
    // character in Latin-1.
    QTest::newRow("Windows-1252 value") << QByteArray("[Accesso]\r\nValore=citt\xE0 \x80\r\n")
                                        << QStringLiteral("citt\u00E0 \u20AC");
    // From here on the result is empty, whether the key is missing, out of place or has no value;
    // IniValue does not tell these cases apart.
    QTest::newRow("comment is not a key") << QByteArray("[Accesso]\r\n;Valore=1\r\n") << "";
    QTest::newRow("key of another section") << QByteArray("[Altro]\r\nValore=1\r\n[Accesso]\r\n") << "";
    QTest::newRow("key before any section") << QByteArray("Valore=1\r\n[Accesso]\r\n") << "";
    QTest::newRow("empty value") << QByteArray("[Accesso]\r\nValore=\r\n") << "";
    QTest::newRow("empty text") << QByteArray() << "";
}

void TestIniText::read()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, value);
    QCOMPARE(IniValue(ini, QStringLiteral("Accesso"), QStringLiteral("Valore")), value);
}

void TestIniText::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty text") << QByteArray() << QByteArray("[Accesso]\r\nValore=NEW\r\n");
    // The key's own line is written anew without its blanks. The rest mixes LF and CRLF, has a
    // section name in lower case, a byte above 127 and no final break, and all of it must come
    // back unchanged.
    QTest::newRow("replaced in place, the rest kept")
        << QByteArray(";c\r\n[Altro]\nK=1\n\n[accesso]\r\nA=1\r\n  Valore = OLD  \r\nB=2\r\n[Z]\r\nY=\xE8")
        << QByteArray(";c\r\n[Altro]\nK=1\n\n[accesso]\r\nA=1\r\nValore=NEW\r\nB=2\r\n[Z]\r\nY=\xE8");
    // The last line had no break, so none is added.
    QTest::newRow("replaced on the last line without a break")
        << QByteArray("[Accesso]\nValore=OLD") << QByteArray("[Accesso]\nValore=NEW");
    // The new line goes after the last key and before the blank line, which goes on separating the
    // sections.
    QTest::newRow("missing key added at the end of its section")
        << QByteArray("[Accesso]\r\nA=1\r\n\r\n[Z]\r\nY=2\r\n")
        << QByteArray("[Accesso]\r\nA=1\r\nValore=NEW\r\n\r\n[Z]\r\nY=2\r\n");
    // The header has no line break of its own, so one must come first; otherwise the key would run
    // on from the closing bracket.
    QTest::newRow("missing key, section on the last line")
        << QByteArray("[Z]\r\n[Accesso]") << QByteArray("[Z]\r\n[Accesso]\r\nValore=NEW\r\n");
    QTest::newRow("missing section appended")
        << QByteArray("[Z]\r\nY=2") << QByteArray("[Z]\r\nY=2\r\n[Accesso]\r\nValore=NEW\r\n");
    // IniValue reads the first of two equal keys, so that is the one to replace.
    QTest::newRow("only the first key replaced")
        << QByteArray("[Accesso]\r\nValore=1\r\nValore=2\r\n") << QByteArray("[Accesso]\r\nValore=NEW\r\nValore=2\r\n");
}

void TestIniText::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QByteArray written =
        WithIniValue(before, QStringLiteral("Accesso"), QStringLiteral("Valore"), QStringLiteral("NEW"));
    // Comparing bytes rather than decoded text catches changed line breaks and re-encoded
    // characters too.
    QCOMPARE(written, after);
    QCOMPARE(IniValue(written, QStringLiteral("Accesso"), QStringLiteral("Valore")), QStringLiteral("NEW"));
}

QTEST_GUILESS_MAIN(TestIniText)
#include "tst_initext.moc"
