// Grid cells of any text, as users may type them: the export stays one line
// of Windows-1252 with every markup character escaped, and a character the
// code page lacks written as its numeric reference.
#include "output/Export.h"
#include "storage/Text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input as UTF-16 text, cut into cells at every 0xFFFF.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), static_cast<qsizetype>(size / 2));
    std::vector<TExportCells> rows;
    TExportCells cells;
    int column = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i).unicode() == 0xFFFF) {
            cells[static_cast<std::size_t>(column)] = text.mid(start, i - start);
            start = i + 1;
            if (++column == kExportCells || i == text.size()) {
                rows.push_back(cells);
                cells = TExportCells();
                column = 0;
            }
        }
    }
    const QByteArray document = BuildExportDocument(rows);
    if (document.contains('\n'))
        std::abort();
    // Every '<' and '>' is markup of ours; every '&' starts one of the three
    // escapes or the numeric reference of a character the code page lacks.
    const QByteArray head = BuildExportDocument({});
    qsizetype markup = 0;
    for (char c : document)
        markup += (c == '<');
    qsizetype expectedMarkup = 0;
    for (char c : head)
        expectedMarkup += (c == '<');
    // Each row adds <tr>, </tr> and seven <td ...> and </td>.
    expectedMarkup += static_cast<qsizetype>(rows.size()) * (2 + 2 * kExportCells);
    if (markup != expectedMarkup)
        std::abort();
    for (qsizetype i = document.indexOf('&'); i >= 0; i = document.indexOf('&', i + 1)) {
        const QByteArray rest = document.mid(i, 5);
        if (rest.startsWith("&amp;") || rest.startsWith("&lt;") || rest.startsWith("&gt;"))
            continue;
        const qsizetype end = document.indexOf(';', i);
        bool number = false;
        const uint code =
            end > i + 2 && document.at(i + 1) == '#' ? document.mid(i + 2, end - i - 2).toUInt(&number) : 0;
        if (!number || code > 0x10FFFF || Cp1252Byte(code) >= 0 || document.at(i + 2) == '0')
            std::abort();
    }
    // Windows-1252 one byte per character: decoding and encoding again is the identity.
    if (ToCp1252(FromCp1252(document)) != document)
        std::abort();
    return 0;
}
