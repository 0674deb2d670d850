#include "exchange/ImportSource.h"

#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

QString MissingColumnsText(TImportSource::Format format)
{
    if (format == TImportSource::Format::Json)
        return QStringLiteral("Il file JSON non contiene schede con un titolo e un testo del prompt.\r\n\r\n"
                              "Ogni scheda deve essere un oggetto con le chiavi \"titolo\" e \"testo_prompt\" "
                              "(oppure \"title\" e \"prompt\").");
    return QStringLiteral("Il file non ha una colonna per il titolo e una per il testo del prompt.\r\n\r\n"
                          "La prima riga deve indicare i nomi delle colonne, ad esempio Titolo, Categoria, "
                          "Testo prompt, Scopo (oppure act,prompt).");
}

bool HasTitleAndPrompt(const std::array<bool, kExchangeFieldCount> &columns)
{
    return columns[kTitolo] && columns[kTesto];
}

// A JSON value as the text of a field; false when it gives none.
bool JsonText(const QJsonValue &value, QString &text)
{
    switch (value.type()) {
    case QJsonValue::String:
        text = value.toString();
        return true;
    case QJsonValue::Double:
    case QJsonValue::Bool:
        text = value.toVariant().toString();
        return true;
    case QJsonValue::Array: {
        // A list of words (tags, several authors) reads as one text.
        QStringList parts;
        for (const QJsonValue &item : value.toArray()) {
            QString part;
            if (item.isString() || item.isDouble())
                parts += item.toVariant().toString();
        }
        text = parts.join(QStringLiteral(", "));
        return true;
    }
    default:
        return false;
    }
}

// The list of cards in a JSON document: the document itself when it is an
// array, else the first array member of the top object.
QJsonArray CardArray(const QJsonDocument &document)
{
    if (document.isArray())
        return document.array();
    const QJsonObject top = document.object();
    for (const char *key : {"schede", "prompts", "cards", "items", "data"}) {
        const QJsonValue value = top.value(QLatin1String(key));
        if (value.isArray())
            return value.toArray();
    }
    for (auto it = top.begin(); it != top.end(); ++it) {
        if (it.value().isArray())
            return it.value().toArray();
    }
    return {};
}

} // namespace

QString UnguardedCell(const QString &cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell.at(i) == QLatin1Char('\''))
        ++i;
    if (i == 0 || i == cell.size())
        return cell;
    const QChar next = cell.at(i);
    if (next == QLatin1Char('=') || next == QLatin1Char('+') || next == QLatin1Char('-') || next == QLatin1Char('@'))
        return cell.mid(1);
    return cell;
}

TImportSource TImportSource::FromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        TImportSource source;
        source.m_error =
            QStringLiteral("Impossibile leggere il file %1.\r\n\r\n%2")
                .arg(QFileInfo(path).fileName(), file.error() == QFileDevice::OpenError && !QFileInfo::exists(path)
                                                     ? SystemErrorText(ENOENT)
                                                     : file.errorString());
        return source;
    }
    // A UTF-8 mark is left unread: dropping it later would copy the whole file.
    const bool mark = file.peek(3) == QByteArray("\xEF\xBB\xBF");
    if (mark)
        file.skip(3);
    const QByteArray bytes = file.readAll();
    const QString suffix = QFileInfo(path).suffix().toLower();
    Format format = Format::Csv;
    if (suffix == QLatin1String("json")) {
        format = Format::Json;
    } else if (suffix != QLatin1String("csv") && suffix != QLatin1String("txt") && suffix != QLatin1String("tsv")) {
        for (char c : bytes) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            if (c == '[' || c == '{')
                format = Format::Json;
            break;
        }
    }
    return FromBytes(bytes, format);
}

TImportSource TImportSource::FromBytes(const QByteArray &bytes, Format format)
{
    TImportSource source;
    source.m_format = format;
    if (format == Format::Json)
        source.ReadJson(bytes);
    else
        source.ReadCsv(bytes);
    if (source.m_error.isEmpty() && !HasTitleAndPrompt(source.m_columns))
        source.m_error = MissingColumnsText(format);
    return source;
}

QString TImportSource::EncodingName() const
{
    if (m_format == Format::Json || m_text.encoding == TTextEncoding::Utf8)
        return QStringLiteral("UTF-8");
    return QStringLiteral("Windows-1252");
}

void TImportSource::ReadCsv(const QByteArray &raw)
{
    m_text = PrepareImportText(raw);
    const char *data = m_text.bytes.constData();
    const qsizetype size = m_text.bytes.size();
    qsizetype offset = 0;
    int line = 1;
    char separator = SeparatorHint(data, size);
    // The header is the first line that holds more than blanks and separators.
    for (bool hint = separator != 0; offset < size; hint = false) {
        qsizetype end = offset;
        bool blank = true;
        while (end < size && data[end] != '\r' && data[end] != '\n') {
            const char c = data[end++];
            blank = blank && (c == ' ' || c == '\t' || c == ',' || c == ';');
        }
        if (!hint && !blank)
            break;
        offset = end;
        if (offset < size && data[offset] == '\r' && offset + 1 < size && data[offset + 1] == '\n')
            ++offset;
        if (offset < size)
            ++offset;
        ++line;
    }
    if (offset >= size) {
        m_error = QStringLiteral("Il file non contiene righe da importare.");
        return;
    }
    if (!separator)
        separator = DetectSeparator(data + offset, size - offset);
    m_separator = separator;
    TCsvReader reader(data + offset, size - offset, separator);
    std::vector<QByteArray> header;
    reader.Next(header);
    m_bodyStart = offset + reader.Position();
    m_bodyLine = line + reader.NextLine() - 1;
    m_fieldOfColumn.assign(header.size(), -1);
    for (std::size_t c = 0; c < header.size(); ++c) {
        const int field = FieldOfHeaderName(DecodeText(header[c], m_text.encoding));
        // A name given twice: the first column of that name counts.
        if (field < 0 || m_columns[static_cast<std::size_t>(field)])
            continue;
        m_fieldOfColumn[c] = field;
        m_columns[static_cast<std::size_t>(field)] = true;
    }
}

void TImportSource::ReadJson(const QByteArray &raw)
{
    const TImportText text = PrepareImportText(raw);
    QJsonParseError error{};
    QByteArray bytes = text.bytes;
    if (text.encoding == TTextEncoding::Windows1252)
        bytes = FromCp1252(text.bytes).toUtf8(); // not JSON's encoding, but what an old editor may save
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        m_error = QStringLiteral("Il file JSON non \u00E8 valido: errore al carattere %1.").arg(error.offset + 1);
        return;
    }
    m_objects = CardArray(document);
    if (m_objects.isEmpty()) {
        m_error = QStringLiteral("Il file JSON non contiene un elenco di schede.");
        return;
    }
    for (const QJsonValue &value : std::as_const(m_objects)) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const int field = FieldOfHeaderName(it.key());
            if (field >= 0)
                m_columns[static_cast<std::size_t>(field)] = true;
        }
    }
}

void TImportSource::ForEach(const std::function<bool(const TImportRecord &)> &visit) const
{
    TImportRecord record;
    if (m_format == Format::Json) {
        int number = 0;
        for (const QJsonValue &value : m_objects) {
            record.line = ++number;
            record.values = {};
            record.present = {};
            const QJsonObject object = value.toObject();
            bool any = false;
            for (auto it = object.begin(); it != object.end(); ++it) {
                const int field = FieldOfHeaderName(it.key());
                if (field < 0 || record.present[static_cast<std::size_t>(field)])
                    continue;
                QString text;
                if (!JsonText(it.value(), text))
                    continue;
                record.values[static_cast<std::size_t>(field)] = text;
                record.present[static_cast<std::size_t>(field)] = true;
                any = true;
            }
            if (!any && value.isObject() && object.isEmpty())
                continue;
            if (!visit(record))
                return;
        }
        return;
    }

    TCsvReader reader(m_text.bytes.constData() + m_bodyStart, m_text.bytes.size() - m_bodyStart, m_separator);
    std::vector<QByteArray> cells;
    while (reader.Next(cells)) {
        bool blank = true;
        for (const QByteArray &cell : cells) {
            if (!blank)
                break;
            for (char c : cell) {
                if (static_cast<unsigned char>(c) > 32) {
                    blank = false;
                    break;
                }
            }
        }
        if (blank)
            continue;
        record.line = m_bodyLine + reader.Line() - 1;
        record.values = {};
        record.present = m_columns;
        const std::size_t n = std::min(cells.size(), m_fieldOfColumn.size());
        for (std::size_t c = 0; c < n; ++c) {
            const int field = m_fieldOfColumn[c];
            if (field >= 0)
                record.values[static_cast<std::size_t>(field)] = UnguardedCell(DecodeText(cells[c], m_text.encoding));
        }
        if (!visit(record))
            return;
    }
}
