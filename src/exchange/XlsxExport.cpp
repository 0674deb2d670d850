// The Excel workbook export, through libxlsxwriter.

#include "exchange/Exporters.h"

#include "output/ExportGrid.h"
#include "storage/ArchiveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace {

// The grid column each field is shown in, for its width; the prompt text has
// no grid column and gets a wide one of its own.
constexpr int kGridColumnOf[kExchangeFieldCount] = {1, 2, 3, 4, -1, 5, 6, 7};
constexpr int kPromptColumnPixels = 500;
// About as many characters of the default font as a line of that column holds,
// and the height of one line, in points. Excel fits a wrapped row to its text
// when it opens the file, other spreadsheet programs keep the height written:
// the rows are written about as high as their prompt text needs.
constexpr int kPromptLineChars = 70;
constexpr double kLinePoints = 15.0;
constexpr double kHighestRowPoints = 409.0; // Excel's limit

double RowPoints(const QString &prompt)
{
    int lines = 0;
    for (const QString &line : prompt.split(QLatin1Char('\n')))
        lines += std::max<int>(1, int((line.size() + kPromptLineChars - 1) / kPromptLineChars));
    if (prompt.endsWith(QLatin1Char('\n')))
        --lines; // the break behind the last line opens no line of its own
    return std::min(kHighestRowPoints, std::max(1, lines) * kLinePoints);
}

QString FailureText(const QString &path)
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati nel file %1.\r\n\r\n"
                          "Accertarsi di poter scrivere nella cartella scelta e che il file non sia gi\u00E0 aperto.")
        .arg(QFileInfo(path).fileName());
}

class TWorkbook {
public:
    explicit TWorkbook(const QByteArray &path)
    {
        lxw_workbook_options options{};
        // Rows go to disk as they are written, so a large archive needs little memory.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(path.constData(), &options);
    }
    ~TWorkbook()
    {
        if (m_book)
            workbook_close(m_book); // frees it; the file is removed by the caller
    }
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

    lxw_workbook *Get() const { return m_book; }
    bool Close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        return error == LXW_NO_ERROR;
    }

private:
    lxw_workbook *m_book = nullptr;
};

} // namespace

TExportResult ExportXlsx(const QString &archivePath, const QString &path)
{
    TExportResult result;
    // libxlsxwriter writes the whole file at the end; it does so into a
    // temporary file beside the target that takes the target's name when done.
    QTemporaryFile temporary(
        QFileInfo(path).absoluteDir().filePath(QFileInfo(path).fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open()) {
        result.failure = FailureText(path);
        return result;
    }
    temporary.close();
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());

    TWorkbook book(temporaryName);
    if (!book.Get()) {
        result.failure = FailureText(path);
        return result;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book.Get(), "Lumetra");
    lxw_format *bold = workbook_add_format(book.Get());
    format_set_bold(bold);
    lxw_format *top = workbook_add_format(book.Get());
    format_set_align(top, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *wrapped = workbook_add_format(book.Get());
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);

    for (int f = 0; f < kExchangeFieldCount; ++f) {
        const int grid = kGridColumnOf[f];
        const auto pixels = static_cast<uint32_t>(grid < 0 ? kPromptColumnPixels : ExportColumn(grid).width);
        worksheet_set_column_pixels(sheet, lxw_col_t(f), lxw_col_t(f), pixels, f == kTesto ? wrapped : top);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    for (int f = 0; f < kExchangeFieldCount; ++f)
        worksheet_write_string(sheet, 0, lxw_col_t(f), ExchangeFieldName(f).toUtf8().constData(), bold);

    try {
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        lxw_row_t row = 0;
        while (!file.AtEnd()) {
            TCardValues values = CardValues(file.ReadNextInPlace());
            ++row;
            // A cell's line breaks are single line feeds.
            for (QString &text : values)
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            worksheet_set_row(sheet, row, RowPoints(values[kTesto]), nullptr);
            for (int f = 0; f < kExchangeFieldCount; ++f) {
                const QString &text = values[static_cast<std::size_t>(f)];
                if (text.isEmpty())
                    continue;
                if (worksheet_write_string(sheet, row, lxw_col_t(f), text.toUtf8().constData(),
                                           f == kTesto ? wrapped : top) != LXW_NO_ERROR)
                    throw std::runtime_error("cell");
            }
            ++result.cards;
        }
        file.Close();
    } catch (const EInOutError &error) {
        result.cards = 0;
        result.failure = QStringLiteral("Attenzione: il sistema non permette di leggere l'archivio.\r\n\r\n%1")
                             .arg(QString::fromStdString(error.what()));
        return result;
    } catch (const std::exception &) {
        result.cards = 0;
        result.failure = FailureText(path);
        return result;
    }
    // The file keeps the permissions of the one it replaces, as a QSaveFile would.
    const QFileDevice::Permissions permissions =
        QFileInfo::exists(path) ? QFile::permissions(path)
                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!book.Close() || !QFile::setPermissions(temporary.fileName(), permissions) ||
        std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        result.cards = 0;
        result.failure = FailureText(path);
        return result;
    }
    temporary.setAutoRemove(false);
    return result;
}
