// The CSV reader, the encoding guess and the separator guess on small byte strings.

#include "exchange/CsvReader.h"

#include <QtTest>

using TRecords = QList<QList<QByteArray>>;

namespace {

// Collects every record until Next returns false. When lines is given it grows in step with the
// records, so the same index in both lists means the same record.
TRecords ReadAll(const QByteArray &bytes, char separator, QList<int> *lines = nullptr)
{
    TCsvReader reader(bytes.constData(), bytes.size(), separator);
    TRecords records;
    std::vector<QByteArray> fields;
    while (reader.Next(fields)) {
        // The same vector goes into the next call, so its fields are copied into a list of their
        // own first.
        records.append(QList<QByteArray>(fields.begin(), fields.end()));
        // Line() has to be asked before the next call of Next, while it still speaks of the record
        // just read.
        if (lines)
            lines->append(reader.Line());
    }
    return records;
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void recordLines();
    void separator_data();
    void separator();
    void separatorHint_data();
    void separatorHint();
    void utf8Validity_data();
    void utf8Validity();
    void validUtf8Length_data();
    void validUtf8Length();
    void encoding_data();
    void encoding();
};

void TestCsvReader::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The separator is a one-character string so that a row can give it as a literal; records()
    // takes its first character.
    QTest::addColumn<QString>("separator");
    QTest::addColumn<TRecords>("expected");

    // The closing CR LF ends the second record and does not open an empty third.
    QTest::newRow("plain, CR LF") << QByteArray("a,b\r\nc,d\r\n") << "," << TRecords{{"a", "b"}, {"c", "d"}};
    // The end of the data closes a record just as a break would.
    QTest::newRow("no break at the end") << QByteArray("a,b\nc,d") << "," << TRecords{{"a", "b"}, {"c", "d"}};
    QTest::newRow("lone CR ends a record") << QByteArray("a\rb\r") << "," << TRecords{{"a"}, {"b"}};
    QTest::newRow("separator inside quotes") << QByteArray("\"a,b\",c\n") << "," << TRecords{{"a,b", "c"}};
    // Inside quotes a doubled quote stands for one, and a single one closes the field.
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x\n") << "," << TRecords{{"say \"hi\"", "x"}};
    QTest::newRow("line breaks inside quotes stay") << QByteArray("\"one\r\ntwo\nthree\",x\r\nnext,y\r\n") << ","
                                                    << TRecords{{"one\r\ntwo\nthree", "x"}, {"next", "y"}};
    // Two separators make three fields, so a separator at the end of a line leaves an empty field
    // behind it. A quoted empty field reads the same as a bare one.
    QTest::newRow("empty fields") << QByteArray(",,\n\"\",a,\n") << "," << TRecords{{"", "", ""}, {"", "a", ""}};
    QTest::newRow("empty line is one empty field") << QByteArray("a\n\nb\n") << "," << TRecords{{"a"}, {""}, {"b"}};
    QTest::newRow("semicolons, commas are text") << QByteArray("a,1;b,2\n") << ";" << TRecords{{"a,1", "b,2"}};
    QTest::newRow("tab") << QByteArray("a b\tc\n") << "\t" << TRecords{{"a b", "c"}};
    // A quote opens a quoted field only as its very first byte.
    QTest::newRow("quote inside an unquoted field is text")
        << QByteArray("5\" disk,x\n") << "," << TRecords{{"5\" disk", "x"}};
    // What follows the closing quote, up to the separator, is added as it stands.
    QTest::newRow("text behind a closing quote joins the field")
        << QByteArray("\"ab\"cd,x\n") << "," << TRecords{{"abcd", "x"}};
    // With no closing quote, separators and breaks are text up to the end of the data, and the
    // record is still returned.
    QTest::newRow("quote left open runs to the end")
        << QByteArray("a,\"open\nstill,open") << "," << TRecords{{"a", "open\nstill,open"}};
    // The blank is the first byte of the field, so both quotes are kept as text.
    QTest::newRow("blank before a quote: not quoted") << QByteArray("a, \"b\"\n") << "," << TRecords{{"a", " \"b\""}};
    // No bytes give no record, unlike an empty line, which gives one.
    QTest::newRow("nothing") << QByteArray() << "," << TRecords{};
}

void TestCsvReader::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(TRecords, expected);
    QCOMPARE(ReadAll(bytes, separator.at(0).toLatin1()), expected);
}

void TestCsvReader::recordLines()
{
    QList<int> lines;
    const TRecords records = ReadAll(QByteArray("h1,h2\r\n\"a\r\nb\",c\r\nd,\"e\nf\rg\"\r\nlast,x"), ',', &lines);
    QCOMPARE(records.size(), 4);
    QCOMPARE(lines, (QList<int>{1, 2, 4, 7}));
}

void TestCsvReader::separator_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("expected");
    // Only the first line is counted: the two semicolons of the second do not outweigh the one
    // comma of the header.
    QTest::newRow("commas") << QByteArray("act,prompt\nx;y;z\n") << ",";
    // Two semicolons win over the single comma in the last title.
    QTest::newRow("semicolons") << QByteArray("Titolo;Testo prompt;Note, varie\r\n") << ";";
    QTest::newRow("tabs") << QByteArray("Titolo\tTesto prompt\tScopo\n") << "\t";
    QTest::newRow("quoted separators do not count") << QByteArray("\"a;b;c\",\"d\"\n") << ",";
    // With no candidate in the line, the comma is the answer.
    QTest::newRow("one column") << QByteArray("Titolo\n") << ",";
    QTest::newRow("tie: semicolon") << QByteArray("a,b;c\n") << ";";
}

void TestCsvReader::separator()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, expected);
    QCOMPARE(QString(QLatin1Char(DetectSeparator(header.constData(), header.size()))), expected);
}

void TestCsvReader::separatorHint_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::newRow("sep=;") << QByteArray("sep=;\r\nTitolo;Testo\r\n") << int(';');
    // Upper case is accepted and the line break may be missing.
    QTest::newRow("SEP=, at the end") << QByteArray("SEP=,") << int(',');
    // The hint must be the whole line; one more character makes the line ordinary data, and 0 says
    // there is no hint.
    QTest::newRow("longer line") << QByteArray("sep=;x\n") << 0;
    QTest::newRow("a header") << QByteArray("Titolo,Testo\n") << 0;
}

void TestCsvReader::separatorHint()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QCOMPARE(int(SeparatorHint(bytes.constData(), bytes.size())), expected);
}

void TestCsvReader::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    // Characters of two, three and four bytes in turn.
    QTest::newRow("accents") << QByteArray("caff\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x98\x80") << true;
    // E8 announces a character of three bytes and none follow.
    QTest::newRow("Windows-1252 e grave") << QByteArray("caff\xE8") << false;
    // The two bytes would decode to 2F, which fits in one byte; UTF-8 allows only the shortest
    // form.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    // The bytes decode to D800, a surrogate, which UTF-8 may not hold.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    // The bytes decode to 110000 in hexadecimal, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut short") << QByteArray("ab\xE2\x82") << false;
    QTest::newRow("stray continuation") << QByteArray("\x80") << false;
}

void TestCsvReader::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(IsValidUtf8(bytes.constData(), bytes.size()), valid);
}

void TestCsvReader::validUtf8Length_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    // Two ASCII bytes, then characters of two and three bytes: 2 + 2 + 3 = 7.
    QTest::newRow("all valid") << QByteArray("ab\xC3\xA8\xE2\x82\xAC") << 7;
    // The length stops before the first byte of the unfinished character, so the valid part never
    // ends inside one.
    QTest::newRow("cut in the middle of a character") << QByteArray("ab\xE2\x82") << 2;
    QTest::newRow("four-byte character cut") << QByteArray("a\xF0\x9F\x98") << 1;
    // The literal is split because d, e and f are hexadecimal digits and would otherwise be read
    // as part of the escape.
    QTest::newRow("invalid byte") << QByteArray("abc\xFF"
                                                "def")
                                  << 3;
    QTest::newRow("continuation without a start") << QByteArray("a\x80") << 1;
    QTest::newRow("long ASCII run, then a cut character") << QByteArray(40, 'a') + "\xC3" << 40;
}

void TestCsvReader::validUtf8Length()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QCOMPARE(ValidUtf8Length(bytes.constData(), bytes.size()), qsizetype(length));
    // Ties the two functions together: a text is valid exactly when its valid length covers all of
    // it.
    QCOMPARE(IsValidUtf8(bytes.constData(), bytes.size()), length == bytes.size());
}

void TestCsvReader::encoding_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("mark");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFpi\xC3\xB9") << QStringLiteral("pi\u00F9") << true
                                     << true;
    QTest::newRow("UTF-8 without mark") << QByteArray("pi\xC3\xB9") << QStringLiteral("pi\u00F9") << true << false;
    // F9 cannot start a UTF-8 character, so the bytes are read as Windows-1252, where 80 is the
    // euro sign and 93 and 94 are curly quotes.
    QTest::newRow("Windows-1252") << QByteArray("pi\xF9 \x80 \x93x\x94")
                                  << QStringLiteral("pi\u00F9 \u20AC \u201Cx\u201D") << false << false;
    // The length is given because the literal holds zero bytes: two for the mark and two for each
    // of three characters. The utf8 column is true since UTF-16 input is expected to be handed on
    // as UTF-8.
    QTest::newRow("UTF-16 little end") << QByteArray("\xFF\xFEp\0i\0\xF9\0", 8) << QStringLiteral("pi\u00F9") << true
                                       << true;
    QTest::newRow("UTF-16 big end") << QByteArray("\xFE\xFF\0p\0i\0\xF9", 8) << QStringLiteral("pi\u00F9") << true
                                    << true;
}

void TestCsvReader::encoding()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QFETCH(bool, mark);
    const TImportText prepared = PrepareImportText(raw);
    QCOMPARE(prepared.encoding == TTextEncoding::Utf8, utf8);
    QCOMPARE(prepared.byteOrderMark, mark);
    // Decodes the prepared bytes, not the raw ones; a mark left in them would show up in front of
    // the expected text.
    QCOMPARE(DecodeText(prepared.bytes, prepared.encoding), text);
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
