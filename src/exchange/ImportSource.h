#pragma once

// A file of prompts made elsewhere, read once and walked row by row.

#include "exchange/CsvReader.h"
#include "exchange/ExchangeFields.h"

#include <QJsonArray>
#include <QString>

#include <functional>

// One row of the file, its texts as the file gives them.
struct TImportRecord {
    int line = 0; // CSV: the line the row begins on; JSON: the object's 1-based number
    TCardValues values;
    std::array<bool, kExchangeFieldCount> present{}; // whether the row gives the field at all
};

class TImportSource {
public:
    enum class Format { Csv, Json };

    // Reads the whole file; the format comes from the extension (.json, else
    // CSV), or from the first character for an extension of neither.
    static TImportSource FromFile(const QString &path);
    static TImportSource FromBytes(const QByteArray &bytes, Format format);

    // Why nothing can be imported from the file (empty when it can be).
    const QString &Error() const { return m_error; }
    Format Kind() const { return m_format; }
    // "UTF-8" or "Windows-1252" for CSV; JSON is always UTF-8.
    QString EncodingName() const;
    char Separator() const { return m_separator; }
    // Which fields the file has a column (CSV) or, in some object, a key (JSON) for.
    const std::array<bool, kExchangeFieldCount> &Columns() const { return m_columns; }

    // Every row in file order; rows that hold nothing at all (the empty lines
    // and empty rows spreadsheets leave) are passed over. visit returns false to stop.
    void ForEach(const std::function<bool(const TImportRecord &)> &visit) const;

private:
    void ReadCsv(const QByteArray &raw);
    void ReadJson(const QByteArray &raw);

    QString m_error;
    Format m_format = Format::Csv;
    std::array<bool, kExchangeFieldCount> m_columns{};
    // CSV
    TImportText m_text;
    char m_separator = ',';
    qsizetype m_bodyStart = 0;
    int m_bodyLine = 1;
    std::vector<int> m_fieldOfColumn;
    // JSON
    QJsonArray m_objects;
};

// A cell the CSV export guarded against spreadsheet formulas ("'=...") read back
// as it was stored: one leading apostrophe is dropped before = + - @.
QString UnguardedCell(const QString &cell);
