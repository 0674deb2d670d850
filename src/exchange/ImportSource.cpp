#include "exchange/ImportSource.h"

#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// "Il file" or "Il file act.csv": every message names the file it is about when it has a name.
QString TheFile(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Il file") : QStringLiteral("Il file %1").arg(name);
}

QString MissingColumnsText(TImportSource::Format format, const QString &name)
{
    if (format == TImportSource::Format::Json)
        return QStringLiteral("%1 non contiene schede con un titolo e un testo del prompt.\r\n\r\n"
                              "Ogni scheda deve essere un oggetto con le chiavi \"titolo\" e \"testo_prompt\" "
                              "(oppure \"title\" e \"prompt\").")
            .arg(TheFile(name));
    return QStringLiteral("%1 non ha una colonna per il titolo e una per il testo del prompt.\r\n\r\n"
                          "La prima riga deve indicare i nomi delle colonne, ad esempio Titolo, Categoria, "
                          "Testo prompt, Scopo (oppure act,prompt).")
        .arg(TheFile(name));
}

// Why a file could not be opened, in Italian (Qt's own texts are English).
QString OpenFailureText(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("Impossibile leggere %1: \u00E8 una cartella, non un file.").arg(info.fileName());
    int error = EIO;
    if (!info.exists())
        error = ENOENT;
    else if (!info.isReadable())
        error = EACCES;
    return QStringLiteral("Impossibile leggere il file %1.\r\n\r\n%2").arg(info.fileName(), SystemErrorText(error));
}

// Line and column (1-based, in characters) of a byte offset into UTF-8 text.
std::pair<int, int> LineAndColumn(const QByteArray &text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    int line = 1, column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text.at(i));
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column; // continuation bytes belong to the character before
        }
    }
    return {line, column};
}

void AddOnce(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name))
        names += name;
}

bool HasTitleAndPrompt(const std::array<bool, kExchangeFieldCount> &columns)
{
    return columns[kTitle] && columns[kPrompt];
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
QJsonArray CardArray(const QJsonDocument &document, bool &found)
{
    found = true;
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
    found = false;
    return {};
}

// Large CSV files are read this much at a time; the header must lie in the first block.
constexpr qsizetype kHeadBytes = 1 << 20;
constexpr qsizetype kWindowBytes = 4 << 20;

} // namespace

// A file whose rows are read from it each time they are walked, and what it
// was like when it was first read: a file changed since then is not read on.
struct TImportSource::TFileBody {
    explicit TFileBody(const QString &path) : file(path) {}
    bool Open()
    {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        size = file.size();
        modified = QFileInfo(file.fileName()).lastModified();
        return true;
    }
    // The open file has its size still, and the name holds no other version
    // (a file moved away or deleted is still read through the open handle).
    bool Unchanged() const
    {
        const QFileInfo now(file.fileName());
        return file.size() == size && (!now.exists() || now.lastModified() == modified);
    }

    QFile file;
    qint64 textStart = 0; // behind a UTF-8 mark
    qint64 size = 0;
    QDateTime modified;
};

TImportSource TImportSource::FromFile(const QString &path)
{
    const auto body = std::make_shared<TFileBody>(path);
    QFile &file = body->file;
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo(path).isDir() || !body->Open()) {
        TImportSource source;
        source.m_error = OpenFailureText(path);
        return source;
    }
    // A UTF-8 mark is left unread: dropping it later would copy the whole file.
    const bool mark = file.peek(3) == QByteArray("\xEF\xBB\xBF");
    if (mark)
        file.skip(3);
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool csv = suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tsv");
    if (csv && !file.isSequential()) {
        // A large file is not kept in memory: its rows are read from it when
        // walked. A pipe, which cannot be read twice, is.
        const QByteArray head = file.read(kHeadBytes);
        if (!file.atEnd() && !head.startsWith("\xEF\xBB\xBF") && !head.startsWith("\xFF\xFE") &&
            !head.startsWith("\xFE\xFF")) {
            body->textStart = mark ? 3 : 0;
            TImportSource source;
            source.m_name = name;
            if (source.ReadCsvFile(head, body))
                return source;
        }
        file.seek(mark ? 3 : 0);
    }
    const QByteArray bytes = file.readAll();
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
    return FromBytes(bytes, format, name);
}

bool TImportSource::ReadCsvFile(const QByteArray &head, const std::shared_ptr<TFileBody> &body)
{
    // The encoding is the whole file's: every byte is looked at once, a block
    // at a time; a character cut by a block's end is looked at with the next.
    QFile &file = body->file;
    bool valid = true;
    QByteArray block(kWindowBytes + 4, Qt::Uninitialized);
    qsizetype carried = 0;
    {
        const qsizetype whole = ValidUtf8Length(head.constData(), head.size());
        valid = head.size() - whole < 4;
        carried = valid ? head.size() - whole : 0;
        std::memcpy(block.data(), head.constData() + whole, static_cast<std::size_t>(carried));
    }
    while (valid) {
        const qint64 got = file.read(block.data() + carried, kWindowBytes);
        if (got < 0)
            return false;
        const qsizetype size = carried + static_cast<qsizetype>(got);
        const qsizetype whole = ValidUtf8Length(block.constData(), size);
        if (got == 0) {
            valid = whole == size;
            break;
        }
        valid = size - whole < 4;
        carried = size - whole;
        std::memmove(block.data(), block.constData() + whole, static_cast<std::size_t>(carried));
    }
    m_format = Format::Csv;
    m_text.bytes = head;
    m_text.encoding = valid ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    m_cellsChecked = true;
    if (!ReadHeader(false) || !body->Unchanged())
        return false;
    m_text.bytes.clear();
    m_file = body;
    if (m_error.isEmpty() && !HasTitleAndPrompt(m_columns))
        m_error = MissingColumnsText(m_format, m_name);
    return true;
}

TImportSource TImportSource::FromBytes(const QByteArray &bytes, Format format, const QString &name)
{
    TImportSource source;
    source.m_name = name;
    source.m_format = format;
    if (format == Format::Json)
        source.ReadJson(bytes);
    else
        source.ReadCsv(bytes);
    if (source.m_error.isEmpty() && !HasTitleAndPrompt(source.m_columns))
        source.m_error = MissingColumnsText(format, name);
    return source;
}

TImportSource TImportSource::FromBytesInWindows(const QByteArray &bytes, qsizetype window)
{
    TImportSource source = FromBytes(bytes, Format::Csv);
    source.m_window = window;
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
    // UTF-16 comes back as UTF-8 unchecked; anything else was checked on the way.
    const bool utf16 = raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF");
    m_cellsChecked = !utf16 || IsValidUtf8(m_text.bytes.constData(), m_text.bytes.size());
    ReadHeader(true);
}

bool TImportSource::ReadHeader(bool whole)
{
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
    // Only the file's first bytes may be at hand: they must hold the header whole.
    if (offset >= size) {
        if (!whole)
            return false;
        m_error = QStringLiteral("%1 non contiene righe da importare.").arg(TheFile(m_name));
        return true;
    }
    if (!separator) {
        qsizetype lineEnd = 0;
        separator = DetectSeparator(data + offset, size - offset, &lineEnd);
        if (!whole && lineEnd >= size - offset)
            return false;
    }
    m_separator = separator;
    TCsvReader reader(data + offset, size - offset, separator);
    std::vector<QByteArray> header;
    reader.Next(header);
    if (!whole && reader.Position() >= size - offset)
        return false;
    m_bodyStart = offset + reader.Position();
    m_bodyLine = line + reader.NextLine() - 1;
    m_fieldOfColumn.assign(header.size(), -1);
    for (std::size_t c = 0; c < header.size(); ++c) {
        const QString name = DecodeText(header[c], m_text.encoding);
        const int field = FieldOfHeaderName(name);
        // A name given twice: the first column of that name counts.
        if (field < 0 || m_columns[static_cast<std::size_t>(field)]) {
            AddOnce(m_unusedColumns, TrimLow(name));
            continue;
        }
        m_fieldOfColumn[c] = field;
        m_columns[static_cast<std::size_t>(field)] = true;
    }
    return true;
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
        const auto [line, column] = LineAndColumn(bytes, error.offset);
        m_error = QStringLiteral("%1 non contiene JSON valido: errore alla riga %2, colonna %3.")
                      .arg(TheFile(m_name))
                      .arg(line)
                      .arg(column);
        return;
    }
    bool found = false;
    m_objects = CardArray(document, found);
    if (!found) {
        m_error = QStringLiteral("%1 non contiene un elenco di schede.").arg(TheFile(m_name));
        return;
    }
    if (m_objects.isEmpty()) {
        m_error = QStringLiteral("%1 non contiene nessuna scheda da importare.").arg(TheFile(m_name));
        return;
    }
    for (const QJsonValue &value : std::as_const(m_objects)) {
        const QJsonObject object = value.toObject();
        std::array<bool, kExchangeFieldCount> given{};
        for (auto it = object.begin(); it != object.end(); ++it) {
            const int field = FieldOfHeaderName(it.key());
            // As for the rows: a second key for a field already given is not read.
            if (field < 0 || given[static_cast<std::size_t>(field)]) {
                AddOnce(m_unusedColumns, it.key());
                continue;
            }
            QString text;
            given[static_cast<std::size_t>(field)] = JsonText(it.value(), text);
            // A null is an empty field; a nested object is left out.
            if (!given[static_cast<std::size_t>(field)] && it.value().isObject())
                AddOnce(m_unusedColumns, it.key());
            m_columns[static_cast<std::size_t>(field)] = true;
        }
    }
}

void TImportSource::ForEach(const std::function<bool(const TImportRecord &)> &visit) const
{
    ForEachRow([&](const TImportRow &row) { return row.record ? visit(*row.record) : visit(Record(row)); });
}

TImportRecord TImportSource::Record(const TImportRow &row) const
{
    if (row.record)
        return *row.record;
    TImportRecord record;
    record.line = row.line;
    record.present = m_columns;
    const std::vector<QByteArrayView> &cells = *row.cells;
    const std::size_t n = std::min(cells.size(), m_fieldOfColumn.size());
    for (std::size_t c = 0; c < n; ++c) {
        const int field = m_fieldOfColumn[c];
        if (field >= 0) {
            record.values[static_cast<std::size_t>(field)] =
                UnguardedCell(DecodeText(cells[c].data(), cells[c].size(), m_text.encoding));
        }
    }
    return record;
}

bool TImportSource::ForEachRow(const std::function<bool(const TImportRow &)> &visit, QString *failure) const
{
    TImportRow row;
    if (m_format == Format::Json) {
        TImportRecord record;
        row.record = &record;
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
            row.line = record.line;
            if (!visit(row))
                return true;
        }
        return true;
    }

    const auto rowOf = [&](const std::vector<QByteArrayView> &cells, int line) {
        for (QByteArrayView cell : cells) {
            for (char c : cell) {
                if (static_cast<unsigned char>(c) > 32) {
                    row.line = line;
                    return true;
                }
            }
        }
        return false; // nothing but blanks
    };
    std::vector<QByteArrayView> cells;
    row.cells = &cells;
    if (!m_file && m_window <= 0) {
        TCsvReader reader(m_text.bytes.constData() + m_bodyStart, m_text.bytes.size() - m_bodyStart, m_separator);
        while (reader.Next(cells)) {
            if (rowOf(cells, m_bodyLine + reader.Line() - 1) && !visit(row))
                return true;
        }
        return true;
    }

    // A window of the text at a time: a row that reaches the window's end may
    // go on behind it, so it is read again once the window holds more.
    const qsizetype windowBytes = m_window > 0 ? m_window : kWindowBytes;
    QByteArray window(windowBytes, Qt::Uninitialized);
    qint64 next = m_bodyStart; // where in the text the next read begins
    qsizetype start = 0, filled = 0;
    int linesBefore = 0; // lines of the body before the window's start
    bool end = false;
    for (;;) {
        if (!end) {
            std::memmove(window.data(), window.constData() + start, static_cast<std::size_t>(filled - start));
            filled -= start;
            start = 0;
            if (filled == window.size())
                window.resize(window.size() * 2);
            const qsizetype got = ReadBody(next, window.data() + filled, window.size() - filled, failure);
            if (got < 0)
                return false;
            end = got == 0;
            next += got;
            filled += got;
        }
        TCsvReader reader(window.constData() + start, filled - start, m_separator);
        for (;;) {
            const qsizetype rowStart = reader.Position();
            const int rowLine = reader.NextLine();
            if (!reader.Next(cells)) {
                if (end)
                    return true;
                start += rowStart;
                linesBefore += rowLine - 1;
                break;
            }
            if (!end && reader.Position() >= filled - start) {
                start += rowStart;
                linesBefore += rowLine - 1;
                break;
            }
            if (rowOf(cells, m_bodyLine + linesBefore + reader.Line() - 1) && !visit(row))
                return true;
        }
    }
}

qsizetype TImportSource::ReadBody(qint64 offset, char *to, qsizetype most, QString *failure) const
{
    if (!m_file) {
        const qsizetype got = std::clamp<qsizetype>(m_text.bytes.size() - offset, 0, most);
        std::memcpy(to, m_text.bytes.constData() + offset, static_cast<std::size_t>(got));
        return got;
    }
    QFile &file = m_file->file;
    const QString name = QFileInfo(file.fileName()).fileName();
    if (!m_file->Unchanged()) {
        if (failure)
            *failure = QStringLiteral("Il file %1 \u00E8 stato modificato dopo la lettura: ripetere l'importazione.")
                           .arg(name);
        return -1;
    }
    const qint64 got = file.seek(m_file->textStart + offset) ? file.read(to, most) : -1;
    if (got < 0 && failure)
        *failure = QStringLiteral("Impossibile leggere il file %1.\r\n\r\n%2").arg(name, SystemErrorText(EIO));
    return static_cast<qsizetype>(got);
}
