#pragma once

// Reading text files made elsewhere: which encoding they use, and their rows
// as comma- (or semicolon-, or tab-) separated values after RFC 4180.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>
#include <vector>

enum class TTextEncoding { Utf8, Windows1252 };

// A file's bytes ready for a reader that works on ASCII-compatible bytes: a
// byte-order mark is dropped and UTF-16 (which only comes with a mark) is
// turned into UTF-8. Bytes that are valid UTF-8 are read as UTF-8, any other
// bytes as Windows-1252, the code page spreadsheets on Italian Windows save in.
struct TImportText {
    QByteArray bytes;
    TTextEncoding encoding = TTextEncoding::Utf8;
    bool byteOrderMark = false;
};
TImportText PrepareImportText(const QByteArray &raw);

bool IsValidUtf8(const char *data, qsizetype size);
// How many bytes from the start are whole, valid UTF-8 characters: size when
// all are, else where the first invalid or unfinished character begins.
qsizetype ValidUtf8Length(const char *data, qsizetype size);
QString DecodeText(const char *data, qsizetype size, TTextEncoding encoding);
inline QString DecodeText(const QByteArray &bytes, TTextEncoding encoding)
{
    return DecodeText(bytes.constData(), bytes.size(), encoding);
}

// The separator of the first line: whichever of ',', ';' and tab occurs most
// often outside quotes (',' when none does; on a tie ';', then tab, then ',').
// lineEnd, when given, learns where that line ends (size when it does not).
char DetectSeparator(const char *data, qsizetype size, qsizetype *lineEnd = nullptr);

// Reads records one after the other. Quoted fields may hold separators,
// doubled quotes and line breaks; records end at CR LF, LF or a lone CR.
// What RFC 4180 does not allow is read as spreadsheets read it: a quote inside
// an unquoted field is a plain character, text behind a closing quote belongs
// to the same field, and a quote left open runs to the end of the file.
class TCsvReader {
public:
    TCsvReader(const char *data, qsizetype size, char separator);

    // The next record's fields, each as its bytes without the quoting; false
    // when the data is used up.
    bool Next(std::vector<QByteArray> &fields);
    // The same without a copy of each field: the views point into the data, or
    // into the reader for a field that had doubled quotes or text behind its
    // closing quote, and stay valid until the next call.
    bool Next(std::vector<QByteArrayView> &fields);
    // The 1-based line on which the record that Next returned last begins.
    int Line() const { return m_recordLine; }
    // Where the next record begins: its byte offset and its 1-based line.
    qsizetype Position() const { return m_pos; }
    int NextLine() const { return m_line; }

private:
    // Where a field's bytes are: in the data, or in m_joined.
    struct TSpan {
        bool joined;
        qsizetype start;
        qsizetype length;
    };

    void ConsumeLineEnd();
    void CountBreaks(qsizetype from, qsizetype to);

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    char m_separator;
    int m_line = 1;
    int m_recordLine = 0;
    std::vector<TSpan> m_spans;
    std::string m_joined; // fields put together from pieces, grown by doubling
    std::vector<QByteArrayView> m_views;
};

// A "sep=X" line (Excel's hint for the separator) at the start: X, else 0.
char SeparatorHint(const char *data, qsizetype size);
