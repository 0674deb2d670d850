#pragma once

// A file of prompts made elsewhere, walked row by row.

#include "exchange/CsvReader.h"
#include "exchange/ExchangeFields.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One row of the file, its texts as the file gives them.
struct TImportRecord {
    int line = 0; // CSV: the line the row begins on; JSON: the object's 1-based number
    TCardValues values;
    std::array<bool, kExchangeFieldCount> present{}; // whether the row gives the field at all
};

// One row as the file holds it, before its texts are decoded.
struct TImportRow {
    int line = 0;
    // CSV: the row's cells, unquoted, in the file's encoding; valid during the visit.
    const std::vector<QByteArrayView> *cells = nullptr;
    // JSON: the row's texts.
    const TImportRecord *record = nullptr;
};

class TImportSource {
public:
    enum class Format { Csv, Json };

    // Reads the file; the format comes from the extension (.json, else CSV),
    // or from the first character for an extension of neither. A CSV file of
    // more than a megabyte is kept open rather than in memory: its encoding
    // and header are learned now, its rows read from it each time they are walked.
    static TImportSource FromFile(const QString &path);
    // name, when given, is the file's name that messages about it show.
    static TImportSource FromBytes(const QByteArray &bytes, Format format, const QString &name = QString());
    // The rows of CSV bytes read window bytes at a time, as a large file's
    // are: the rows are the same as FromBytes gives.
    static TImportSource FromBytesInWindows(const QByteArray &bytes, qsizetype window);

    // Why nothing can be imported from the file (empty when it can be).
    const QString &Error() const { return m_error; }
    Format Kind() const { return m_format; }
    // "UTF-8" or "Windows-1252" for CSV; JSON is always UTF-8.
    QString EncodingName() const;
    char Separator() const { return m_separator; }
    // Which fields the file has a column (CSV) or, in some object, a key (JSON) for.
    const std::array<bool, kExchangeFieldCount> &Columns() const { return m_columns; }
    // The columns (CSV, by their header) or keys (JSON) that no field takes,
    // in the order first met: what the import leaves out of the cards.
    const QStringList &UnusedColumns() const { return m_unusedColumns; }

    // Every row in file order; rows that hold nothing at all (the empty lines
    // and empty rows spreadsheets leave) are passed over. visit returns false to stop.
    void ForEach(const std::function<bool(const TImportRecord &)> &visit) const;
    // The same rows undecoded, for work that stays on the bytes. A large CSV
    // file is read again each time; false (and why in failure) when it can no
    // longer be read, or no longer holds what it held at first.
    bool ForEachRow(const std::function<bool(const TImportRow &)> &visit, QString *failure = nullptr) const;
    // A row's texts, as ForEach gives them.
    TImportRecord Record(const TImportRow &row) const;

    // CSV: the encoding of the cells, and the field each column stands for (-1: none).
    TTextEncoding CellEncoding() const { return m_text.encoding; }
    const std::vector<int> &FieldOfColumn() const { return m_fieldOfColumn; }
    // Whether the cells are known to be valid in their encoding, so that they
    // can be read byte by byte (not so only for UTF-16 turned into UTF-8 that
    // was not checked).
    bool CellsChecked() const { return m_cellsChecked; }

private:
    struct TFileBody;

    void ReadCsv(const QByteArray &raw);
    bool ReadCsvFile(const QByteArray &head, const std::shared_ptr<TFileBody> &body);
    bool ReadHeader(bool whole);
    qsizetype ReadBody(qint64 offset, char *to, qsizetype most, QString *failure) const;
    void ReadJson(const QByteArray &raw);

    QString m_error;
    QString m_name; // the file's, for messages
    Format m_format = Format::Csv;
    QStringList m_unusedColumns;
    std::array<bool, kExchangeFieldCount> m_columns{};
    // CSV
    TImportText m_text;
    char m_separator = ',';
    qsizetype m_bodyStart = 0;
    int m_bodyLine = 1;
    std::vector<int> m_fieldOfColumn;
    bool m_cellsChecked = false;
    std::shared_ptr<TFileBody> m_file; // rows read from the file when set
    qsizetype m_window = 0;            // bytes read at a time; 0: all at once
    // JSON
    QJsonArray m_objects;
};
