#include "exchange/Exporters.h"

#include "output/Export.h"
#include "output/ExportGrid.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cstring>
#include <functional>

namespace {

constexpr qsizetype kChunkBytes = 4 << 20;

// The UTF-8 form of every Windows-1252 byte.
struct TUtf8Table {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<unsigned char, 256> length{};
    TUtf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QByteArray utf8 = FromCp1252(&byte, 1).toUtf8();
            length[static_cast<std::size_t>(b)] = static_cast<unsigned char>(utf8.size());
            std::memcpy(bytes[static_cast<std::size_t>(b)].data(), utf8.constData(), std::size_t(utf8.size()));
        }
    }
};

const TUtf8Table &Utf8Table()
{
    static const TUtf8Table table;
    return table;
}

constexpr quint64 kOnes = 0x0101010101010101ull;
constexpr quint64 kHighs = 0x8080808080808080ull;

// Whether some byte of the word equals c.
bool HasByte(quint64 word, char c)
{
    const quint64 x = word ^ (kOnes * static_cast<unsigned char>(c));
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// The UTF-8 form of Windows-1252 bytes, every quote doubled when doubleQuotes.
// Written straight into the array's room: eight plain bytes at a time.
void AppendUtf8(QByteArray &out, const char *data, qsizetype size, bool doubleQuotes)
{
    const TUtf8Table &table = Utf8Table();
    const qsizetype start = out.size();
    out.resize(start + 3 * size); // the most: three bytes for each (a doubled quote is two)
    char *p = out.data() + start;
    qsizetype i = 0;
    while (i < size) {
        if (size - i >= 8) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            if ((word & kHighs) == 0 && !(doubleQuotes && HasByte(word, '"'))) {
                std::memcpy(p, &word, sizeof word);
                p += 8;
                i += 8;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(data[i++]);
        if (b < 0x80) {
            *p++ = static_cast<char>(b);
            if (b == '"' && doubleQuotes)
                *p++ = '"';
        } else {
            for (unsigned char k = 0; k < table.length[b]; ++k)
                *p++ = table.bytes[b][k];
        }
    }
    out.resize(p - out.constData());
}

// A field's text as its bytes, up to the terminator.
template <std::size_t N> QByteArrayView FieldBytes(const char (&field)[N])
{
    const void *zero = std::memchr(field, 0, N);
    return QByteArrayView(field, zero ? static_cast<const char *>(zero) - field : qsizetype(N));
}

std::array<QByteArrayView, kExchangeFieldCount> CardFields(const TScheda &card)
{
    return {FieldBytes(card.Parola), FieldBytes(card.Settore),     FieldBytes(card.Creatore),
            FieldBytes(card.Anno),   FieldBytes(card.Spiegazione), FieldBytes(card.Definizione),
            FieldBytes(card.Note),   FieldBytes(card.Completato)};
}

bool LooksLikeFormula(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == '\'')
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == '=' || c == '+' || c == '-' || c == '@';
}

void AppendCsvField(QByteArray &out, QByteArrayView text)
{
    const bool guard = LooksLikeFormula(text);
    bool quote = false;
    qsizetype i = 0;
    for (; !quote && text.size() - i >= 8; i += 8) {
        quint64 word;
        std::memcpy(&word, text.data() + i, sizeof word);
        quote = HasByte(word, ',') || HasByte(word, '"') || HasByte(word, '\r') || HasByte(word, '\n');
    }
    for (; !quote && i < text.size(); ++i)
        quote = text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n';
    if (quote)
        out += '"';
    if (guard)
        out += '\'';
    AppendUtf8(out, text.data(), text.size(), quote);
    if (quote)
        out += '"';
}

void AppendJsonString(QByteArray &out, const QString &text)
{
    static const char kHex[] = "0123456789abcdef";
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            escaped += QLatin1String("\\\"");
            break;
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20) {
                escaped += QLatin1String("\\u00");
                escaped += QLatin1Char(kHex[u >> 4]);
                escaped += QLatin1Char(kHex[u & 15]);
            } else {
                escaped += c;
            }
        }
    }
    out += '"';
    out += escaped.toUtf8();
    out += '"';
}

// Inline Markdown text: one line, the characters that would start markup escaped.
QString MarkdownInline(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    bool inBreak = false;
    for (QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!inBreak)
                result += QLatin1Char(' ');
            inBreak = true;
            continue;
        }
        inBreak = false;
        if (QStringLiteral("\\`*_[]<>#|~!").contains(c))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

QString MarkdownFence(const QString &text)
{
    int longest = 0, run = 0;
    for (QChar c : text) {
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return QString(std::max(3, longest + 1), QLatin1Char('`'));
}

QString ReadFailure(const std::exception &error)
{
    return QStringLiteral("Attenzione: il sistema non permette di leggere l'archivio.\r\n\r\n%1")
        .arg(QString::fromStdString(error.what()));
}

QString WriteFailure(const QString &path)
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati nel file %1.\r\n\r\n"
                          "Accertarsi di poter scrivere nella cartella scelta e che il file non sia gi\u00E0 aperto.")
        .arg(QFileInfo(path).fileName());
}

// Streams the archive's cards into a file through QSaveFile, in chunks.
TExportResult WriteCards(const QString &archivePath, const QString &path, const QByteArray &head,
                         const std::function<void(QByteArray &, const TScheda &, int)> &appendCard,
                         const QByteArray &tail)
{
    TExportResult result;
    QSaveFile out(path);
    // Unbuffered: QSaveFile commits even when flushing its buffer fails, which
    // would put a short file in the place of the earlier one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.failure = WriteFailure(path);
        return result;
    }
    QByteArray chunk = head;
    chunk.reserve(kChunkBytes + 64 * 1024);
    TArchiveFile file;
    try {
        file.OpenOrCreate(archivePath);
        while (!file.AtEnd()) {
            const TScheda &card = file.ReadNextInPlace();
            appendCard(chunk, card, file.Position());
            ++result.cards;
            if (chunk.size() >= kChunkBytes) {
                if (out.write(chunk) != chunk.size())
                    break;
                chunk.resize(0);
            }
        }
        file.Close();
    } catch (const std::exception &error) {
        out.cancelWriting();
        result.failure = ReadFailure(error);
        return result;
    }
    chunk += tail;
    if (out.write(chunk) != chunk.size() || !out.commit()) {
        result.failure = WriteFailure(path);
        result.cards = 0;
    }
    return result;
}

TExportResult ExportWorksheet(const QString &archivePath, const QString &path)
{
    TExportResult result;
    TExportRows rows = LoadExportRows(archivePath);
    result.cards = rows.Count();
    // The window's grid keeps its empty rows for an archive without cards.
    if (rows.IsEmpty())
        rows.AppendBlankRows(TExportGridModel::kInitialRows);
    if (WriteExportFile(path, rows) != TExportOutcome::Written) {
        result.failure = WriteFailure(path);
        result.cards = 0;
    }
    return result;
}

} // namespace

TExchangeFormat FormatOfPath(const QString &path)
{
    const QString suffix = AsciiLower(QFileInfo(path).suffix());
    if (suffix == QLatin1String("csv"))
        return TExchangeFormat::Csv;
    if (suffix == QLatin1String("json"))
        return TExchangeFormat::Json;
    if (suffix == QLatin1String("md"))
        return TExchangeFormat::Markdown;
    if (suffix == QLatin1String("xlsx"))
        return TExchangeFormat::Xlsx;
    if (suffix == QLatin1String("xls"))
        return TExchangeFormat::Xls;
    return TExchangeFormat::Unknown;
}

QString FormatExtension(TExchangeFormat format)
{
    switch (format) {
    case TExchangeFormat::Csv:
        return QStringLiteral("csv");
    case TExchangeFormat::Json:
        return QStringLiteral("json");
    case TExchangeFormat::Markdown:
        return QStringLiteral("md");
    case TExchangeFormat::Xlsx:
        return QStringLiteral("xlsx");
    case TExchangeFormat::Xls:
        return QStringLiteral("xls");
    case TExchangeFormat::Unknown:
        break;
    }
    return QString();
}

QByteArray CsvHeader()
{
    QByteArray header("\xEF\xBB\xBF");
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        if (f > 0)
            header += ',';
        header += ExchangeFieldName(f).toUtf8();
    }
    header += "\r\n";
    return header;
}

void AppendCsvCard(QByteArray &out, const TScheda &card)
{
    const auto fields = CardFields(card);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            out += ',';
        AppendCsvField(out, fields[f]);
    }
    out += "\r\n";
}

void AppendJsonCard(QByteArray &out, const TScheda &card, int number, bool first)
{
    out += first ? "\n  {\n    \"numero\": " : ",\n  {\n    \"numero\": ";
    out += QByteArray::number(number);
    const TCardValues values = CardValues(card);
    for (int f = 0; f < kExchangeFieldCount; ++f) {
        out += ",\n    \"";
        out += ExchangeFieldKey(f).toLatin1();
        out += "\": ";
        AppendJsonString(out, values[static_cast<std::size_t>(f)]);
    }
    out += "\n  }";
}

void AppendMarkdownCard(QByteArray &out, const TScheda &card, int number)
{
    const TCardValues values = CardValues(card);
    QString text = QStringLiteral("## %1. %2\n\n").arg(number).arg(MarkdownInline(TrimLow(values[kTitolo])));
    for (int f : {int(kCategoria), int(kCreatore), int(kData), int(kScopo), int(kNote), int(kCompletato)}) {
        const QString value = MarkdownInline(TrimLow(values[static_cast<std::size_t>(f)]));
        text += QStringLiteral("- **%1:**").arg(ExchangeFieldName(f));
        text += value.isEmpty() ? QStringLiteral("\n") : QLatin1Char(' ') + value + QLatin1Char('\n');
    }
    QString prompt = values[kTesto];
    prompt.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    prompt.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!prompt.isEmpty() && !prompt.endsWith(QLatin1Char('\n')))
        prompt += QLatin1Char('\n');
    const QString fence = MarkdownFence(prompt);
    text += QLatin1Char('\n') + fence + QStringLiteral("text\n") + prompt + fence + QStringLiteral("\n\n");
    out += text.toUtf8();
}

TExportResult ExportArchive(const QString &archivePath, const QString &path, TExchangeFormat format,
                            const QString &title)
{
    switch (format) {
    case TExchangeFormat::Csv:
        return WriteCards(
            archivePath, path, CsvHeader(), [](QByteArray &out, const TScheda &card, int) { AppendCsvCard(out, card); },
            QByteArray());
    case TExchangeFormat::Json: {
        bool first = true;
        TExportResult result = WriteCards(
            archivePath, path, QByteArrayLiteral("["),
            [&first](QByteArray &out, const TScheda &card, int number) {
                AppendJsonCard(out, card, number, first);
                first = false;
            },
            QByteArrayLiteral("\n]\n"));
        return result;
    }
    case TExchangeFormat::Markdown: {
        const QByteArray head = QStringLiteral("# %1\n\n").arg(MarkdownInline(title)).toUtf8();
        return WriteCards(
            archivePath, path, head,
            [](QByteArray &out, const TScheda &card, int number) { AppendMarkdownCard(out, card, number); },
            QByteArray());
    }
    case TExchangeFormat::Xlsx:
        return ExportXlsx(archivePath, path);
    case TExchangeFormat::Xls:
        return ExportWorksheet(archivePath, path);
    case TExchangeFormat::Unknown:
        break;
    }
    TExportResult result;
    result.failure = QStringLiteral("Formato di esportazione non riconosciuto: usare un file .csv, .json, .md, "
                                    ".xlsx o .xls.");
    return result;
}
