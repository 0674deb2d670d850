// The Excel workbook export, through libxlsxwriter.

#include "exchange/ExportParts.h"
#include "exchange/Exporters.h"

#include "exchange/WorkbookCheck.h"
#include "output/ExportGrid.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveScan.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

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

// Keeps libxlsxwriter's own "[ERROR]" lines, English and written straight
// to standard error, from the user's terminal: every failure is reported in
// Italian by the caller instead.
class TQuietLibraryErrors {
public:
    TQuietLibraryErrors()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~TQuietLibraryErrors()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    TQuietLibraryErrors(const TQuietLibraryErrors &) = delete;
    TQuietLibraryErrors &operator=(const TQuietLibraryErrors &) = delete;

private:
    int m_saved = -1;
};

class TWorkbook {
public:
    TWorkbook(const QByteArray &path, const QByteArray &temporaryFolder) : m_temporaryFolder(temporaryFolder)
    {
        lxw_workbook_options options{};
        // Rows go to disk as they are written, so a large archive needs little memory.
        options.constant_memory = LXW_TRUE;
        // The library's own temporary files lie beside the workbook, not in a
        // shared temporary folder that may be small or full.
        options.tmpdir = m_temporaryFolder.data();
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
    QByteArray m_temporaryFolder;
    lxw_workbook *m_book = nullptr;
};

// A libxlsxwriter call that did not succeed.
struct EWorkbookWrite {};

void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw EWorkbookWrite{};
}

template <class T> T *Check(T *made)
{
    if (!made)
        throw EWorkbookWrite{};
    return made;
}

} // namespace

TExportResult ExportXlsx(const QString &archivePath, const QString &path)
{
    TExportResult result;
    TArchiveFile file;
    if (!OpenForExport(file, archivePath, result))
        return result;
    // libxlsxwriter writes the whole file at the end; it does so into a
    // temporary file beside the target that takes the target's name only
    // once it has been read back whole.
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open()) {
        result.failure = ExportWriteFailure(path);
        return result;
    }
    temporary.close();
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());

    const TQuietLibraryErrors quiet;
    try {
        TWorkbook book(temporaryName, QFile::encodeName(target.absolutePath()));
        lxw_workbook *const workbook = Check(book.Get());
        lxw_worksheet *sheet = Check(workbook_add_worksheet(workbook, "Lumetra"));
        lxw_format *bold = Check(workbook_add_format(workbook));
        format_set_bold(bold);
        lxw_format *top = Check(workbook_add_format(workbook));
        format_set_align(top, LXW_ALIGN_VERTICAL_TOP);
        lxw_format *wrapped = Check(workbook_add_format(workbook));
        format_set_text_wrap(wrapped);
        format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);

        for (int f = 0; f < kExchangeFieldCount; ++f) {
            const int grid = kGridColumnOf[f];
            const auto pixels = static_cast<uint32_t>(grid < 0 ? kPromptColumnPixels : ExportColumn(grid).width);
            Check(worksheet_set_column_pixels(sheet, lxw_col_t(f), lxw_col_t(f), pixels, f == kPrompt ? wrapped : top));
        }
        worksheet_freeze_panes(sheet, 1, 0);
        for (int f = 0; f < kExchangeFieldCount; ++f)
            Check(worksheet_write_string(sheet, 0, lxw_col_t(f), ExchangeFieldName(f).toUtf8().constData(), bold));

        lxw_row_t row = 0;
        try {
            ScanCards(file, [&](const TCard &card, int) {
                TCardValues values = CardValues(card);
                ++row;
                // A cell's line breaks are single line feeds.
                for (QString &text : values)
                    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                Check(worksheet_set_row(sheet, row, RowPoints(values[kPrompt]), nullptr));
                for (int f = 0; f < kExchangeFieldCount; ++f) {
                    const QString &text = values[static_cast<std::size_t>(f)];
                    if (!text.isEmpty())
                        Check(worksheet_write_string(sheet, row, lxw_col_t(f), text.toUtf8().constData(),
                                                     f == kPrompt ? wrapped : top));
                }
                ++result.cards;
            });
            file.Close();
        } catch (const EInOutError &error) {
            result.cards = 0;
            result.failure = ExportReadFailure(archivePath, error);
            return result;
        }
        if (!book.Close())
            throw EWorkbookWrite{};
    } catch (const EWorkbookWrite &) {
        result.cards = 0;
        result.failure = ExportWriteFailure(path);
        return result;
    }
    // The file keeps the permissions of the one it replaces, as a QSaveFile would.
    const QFileDevice::Permissions permissions = target.exists() ? QFile::permissions(path)
                                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!WorkbookIsComplete(temporary.fileName()) || !QFile::setPermissions(temporary.fileName(), permissions) ||
        std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        result.cards = 0;
        result.failure = ExportWriteFailure(path);
        return result;
    }
    temporary.setAutoRemove(false);
    return result;
}
