/*
 * Turns the cards of an archive into an export file and every outcome into a TExportResult.
 * ExportArchive picks the route by format: JSON and Markdown stream through WriteCards, which
 * scans the archive and lets an append function add each card to a byte buffer that goes out in
 * chunks, while the worksheet reads all its rows before writing. The archive is opened before the
 * target, and the target is replaced only by the final commit. Failures caught on the way become
 * message texts in the result, with the card count at zero.
 */
#include "exchange/Exporters.h"
#include "exchange/ExportParts.h"

#include "base/Formatting.h"
#include "output/Export.h"
#include "output/ExportGrid.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveScan.h"
#include "storage/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <functional>

namespace {

// 4 << 20 is 4,194,304 bytes. This is a threshold rather than a ceiling, since the buffer is
// tested only after a whole card has been added.
constexpr qsizetype kChunkBytes = 4 << 20;

// Builds the escaped text in UTF-16 and converts it once at the end, so a character made of two
// units reaches toUtf8 as a pair.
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
            // Only the first break of a run adds a blank, so a CR LF or several empty lines
            // between two words leave a single space.
            if (!inBreak)
                result += QLatin1Char(' ');
            inBreak = true;
            continue;
        }
        inBreak = false;
        // The backslash is in the set too, so one already in the text stays literal instead of
        // escaping what follows it.
        if (QStringLiteral("\\`*_[]<>#|~!").contains(c))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

// A fenced block ends at a run of backticks at least as long as its opening, so the fence must be
// longer than any run in the text. With runs of 2 and 4 the fence has 5; with none it has the
// minimum of 3.
QString MarkdownFence(const QString &text)
{
    int longest = 0, run = 0;
    for (QChar c : text) {
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return QString(std::max(3, longest + 1), QLatin1Char('`'));
}

// Streams the archive's cards into a file through QSaveFile, in chunks.
TExportResult WriteCards(const QString &archivePath, const QString &path, const QByteArray &head,
                         const std::function<void(QByteArray &, const TCard &, int)> &appendCard,
                         const QByteArray &tail)
{
    TExportResult result;
    TArchiveFile file;
    // Comes before the target is opened, so an unreadable archive leaves the destination
    // untouched.
    if (!OpenForExport(file, archivePath, result))
        return result;
    QSaveFile out(path);
    // Unbuffered: QSaveFile commits even when flushing its buffer fails, which
    // would put a short file in the place of the earlier one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.failure = ExportWriteFailure(path);
        return result;
    }
    QByteArray chunk = head;
    // The extra 64 KB gives room to the card that crosses the threshold; a bigger one merely makes
    // the buffer grow.
    chunk.reserve(kChunkBytes + 64 * 1024);
    bool written = true;
    try {
        ScanCards(file, [&](const TCard &card, int position) {
            appendCard(chunk, card, position);
            ++result.cards;
            if (chunk.size() >= kChunkBytes) {
                // A short write counts as a failure as well. The flag is returned to the scan
                // below and checked again before the commit.
                written = out.write(chunk) == chunk.size();
                // resize(0) keeps the reserved memory for the next chunk, which clear() would
                // release.
                chunk.resize(0);
            }
            return written;
        });
        // Stays inside the try, so an exception from closing is reported as a read failure and
        // nothing is committed.
        file.Close();
    } catch (const std::exception &error) {
        out.cancelWriting();
        // Cards were counted as they were appended, so the count has to be taken back when no file
        // results.
        result.cards = 0;
        result.failure = ExportReadFailure(archivePath, error);
        return result;
    }
    chunk += tail;
    // The order matters: commit runs only when every earlier chunk and this last one, tail
    // included, were written in full.
    if (!written || out.write(chunk) != chunk.size() || !out.commit()) {
        out.cancelWriting();
        result.failure = ExportWriteFailure(path);
        result.cards = 0;
    }
    return result;
}

TExportResult ExportWorksheet(const QString &archivePath, const QString &path)
{
    TExportResult result;
    TExportRows rows;
    try {
        rows = ReadExportRows(archivePath);
    } catch (const std::exception &error) {
        result.failure = ExportReadFailure(archivePath, error);
        return result;
    }
    // Counted before the blank rows are added, so an empty archive reports 0 cards.
    result.cards = rows.Count();
    // The window's grid keeps its empty rows for an archive without cards.
    if (rows.IsEmpty())
        rows.AppendBlankRows(TExportGridModel::kInitialRows);
    if (WriteExportFile(path, rows) != TExportOutcome::Written) {
        result.failure = ExportWriteFailure(path);
        result.cards = 0;
    }
    return result;
}

} // namespace

bool OpenForExport(TArchiveFile &file, const QString &archivePath, TExportResult &result)
{
    try {
        file.OpenForReading(archivePath);
        return true;
    } catch (const std::exception &error) {
        result.failure = ExportReadFailure(archivePath, error);
        return false;
    }
}

QString ExportMissingArchive(const QString &archivePath)
{
    return QStringLiteral("L'archivio %1 non esiste: non \u00E8 stato esportato nulla.")
        .arg(QDir::toNativeSeparators(archivePath));
}

QString ExportReadFailure(const QString &archivePath, const std::exception &error)
{
    // Any other exception type gives a null pointer here and takes the general message with the
    // exception's own text.
    const auto *system = dynamic_cast<const EInOutError *>(&error);
    const QString shown = QDir::toNativeSeparators(archivePath);
    if (system && system->Code() == ENOENT)
        return ExportMissingArchive(archivePath);
    // Both texts go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    return QStringLiteral("Attenzione: il sistema non permette di leggere l'archivio %1.\r\n\r\n%2")
        .arg(shown, QString::fromStdString(error.what()));
}

QString ExportWriteFailure(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati nel file %1 della cartella "
                          "%2.\r\n\r\n"
                          "Accertarsi di poter scrivere nella cartella scelta e che il file non sia gi\u00E0 aperto.")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

QString ExportSummaryText(int cards, const QString &path)
{
    const QString where = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("%1 %2 in %3.")
        .arg(cards == 1 ? QStringLiteral("Esportata") : QStringLiteral("Esportate"),
             CountOf(cards, QStringLiteral("scheda"), QStringLiteral("schede")), where);
}

TExchangeFormat FormatOfPath(const QString &path)
{
    // suffix() is what follows the last dot: "cards.csv.json" is JSON, and a name without a dot is
    // Unknown.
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

// The comma goes before each object but the first, so no card needs to know whether another
// follows and the last leaves no stray comma.
void AppendJsonCard(QByteArray &out, const TCard &card, int number, bool first)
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

void AppendMarkdownCard(QByteArray &out, const TCard &card, int number)
{
    const TCardValues values = CardValues(card);
    // The number is filled in first because it can hold no percent sign; a title containing "%1"
    // then goes in last and stays as it is.
    QString text = QStringLiteral("## %1. %2\n\n").arg(number).arg(MarkdownInline(TrimLow(values[kTitle])));
    for (int f : {int(kCategory), int(kCreator), int(kDate), int(kPurpose), int(kNotes), int(kCompleted)}) {
        const QString value = MarkdownInline(TrimLow(values[static_cast<std::size_t>(f)]));
        text += QStringLiteral("- **%1:**").arg(ExchangeFieldName(f));
        text += value.isEmpty() ? QStringLiteral("\n") : QLatin1Char(' ') + value + QLatin1Char('\n');
    }
    QString prompt = values[kPrompt];
    // CR LF must be replaced before the lone CR, or each CR LF would become two line breaks.
    prompt.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    prompt.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The closing fence has to start on its own line. An empty prompt needs nothing, as the
    // opening line already ends with a break.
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
        return ExportCsv(archivePath, path);
    case TExchangeFormat::Json: {
        // Captured by reference and changed at the first card; this is valid because WriteCards
        // finishes the scan before it returns. Without cards, head and tail alone still form an
        // empty array.
        bool first = true;
        TExportResult result = WriteCards(
            archivePath, path, QByteArrayLiteral("["),
            [&first](QByteArray &out, const TCard &card, int number) {
                AppendJsonCard(out, card, number, first);
                first = false;
            },
            QByteArrayLiteral("\n]\n"));
        return result;
    }
    case TExchangeFormat::Markdown: {
        // The title passes through the inline rules so that a line break in it cannot end the
        // heading early.
        const QByteArray head = QStringLiteral("# %1\n\n").arg(MarkdownInline(title)).toUtf8();
        return WriteCards(
            archivePath, path, head,
            [](QByteArray &out, const TCard &card, int number) { AppendMarkdownCard(out, card, number); },
            QByteArray());
    }
    case TExchangeFormat::Xlsx:
        return ExportXlsx(archivePath, path);
    case TExchangeFormat::Xls:
        return ExportWorksheet(archivePath, path);
    case TExchangeFormat::Unknown:
        break;
    }
    // Reached for an unknown format only, before any file has been opened.
    TExportResult result;
    result.failure = QStringLiteral("Formato di esportazione non riconosciuto: usare un file .csv, .json, .md, "
                                    ".xlsx o .xls.");
    return result;
}
