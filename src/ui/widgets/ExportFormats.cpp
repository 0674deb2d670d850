/*
 * Offers the export formats in a popup menu and carries out an export to a chosen one. The table
 * kEntries supplies the menu texts, the action names and the dialog's caption and filter, so menu
 * and dialog name a format alike. MakeFormatsButton only passes the choice to its callbacks.
 * RunFormatExport does the work: it asks for a path, calls ExportArchive, then shows the failure
 * or offers to open the file.
 */
#include "ui/widgets/ExportFormats.h"

#include "base/MessageDialogs.h"
#include "base/OpenURL.h"
#include "storage/ArchiveCatalog.h"
#include "ui/shell/FileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>

namespace {
// The texts are UTF-16 literals that end in a zero, which QString::fromUtf16 relies on when it
// gets no length.
struct TFormatEntry {
    TExchangeFormat format;
    const char *action;
    const char16_t *text;
    const char16_t *filter;
};

// The order of the rows is the order of the menu, and the first row is also what Entry falls back
// on. A new format needs a row here to be offered.
const TFormatEntry kEntries[] = {
    {TExchangeFormat::Csv, "actCsv", u"Testo CSV (.csv)", u"File CSV (*.csv)"},
    {TExchangeFormat::Json, "actJson", u"JSON (.json)", u"File JSON (*.json)"},
    {TExchangeFormat::Markdown, "actMarkdown", u"Documento Markdown (.md)", u"Documento Markdown (*.md)"},
    {TExchangeFormat::Xlsx, "actXlsx", u"Cartella di lavoro di Excel (.xlsx)", u"Cartella di lavoro di Excel (*.xlsx)"},
};

const TFormatEntry &Entry(TExchangeFormat format)
{
    for (const TFormatEntry &entry : kEntries) {
        if (entry.format == format)
            return entry;
    }
    // A format without a row is described as CSV, so the reference returned is valid for every
    // value.
    return kEntries[0];
}

} // namespace

QString FormatsHint()
{
    return QStringLiteral("Esporta le schede, con il testo dei prompt, in CSV, JSON, Markdown o Excel (.xlsx).");
}

QString FormatDialogCaption(TExchangeFormat format)
{
    // For Json this gives " Esporta le schede in JSON (.json)".
    return QStringLiteral(" Esporta le schede in %1").arg(QString::fromUtf16(Entry(format).text));
}

QString FormatDialogFilter(TExchangeFormat format)
{
    return QString::fromUtf16(Entry(format).filter);
}

TPictureButton *MakeFormatsButton(QWidget *parent, const QRect &geometry,
                                  const std::function<void(TExchangeFormat)> &chosen,
                                  const std::function<void()> &guide)
{
    auto *button = new TPictureButton(parent, QStringLiteral("cmdOtherFormats"), QStringLiteral("formats"), QString(),
                                      QStringLiteral("Altri formati"));
    button->setGeometry(geometry);
    // Measured on the shorter side so the icon fits both ways: a button of 40 by 28 gets an icon
    // of 24 pixels.
    button->SetIconPixels(std::min(geometry.width(), geometry.height()) - 4);
    button->setAccessibleDescription(FormatsHint());
    button->setToolTip(FormatsHint());
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("mnuFormats"));
    menu->setAccessibleName(QStringLiteral("Altri formati"));
    for (const TFormatEntry &entry : kEntries) {
        QAction *action = menu->addAction(QString::fromUtf16(entry.text));
        action->setObjectName(QLatin1String(entry.action));
        const TExchangeFormat format = entry.format;
        // chosen and format are captured by value, because the caller's function object may be
        // gone when the menu is used. With button as context, the connection ends when the button
        // is destroyed. Both callbacks are called without a test, so neither may be empty.
        QObject::connect(action, &QAction::triggered, button, [chosen, format] { chosen(format); });
    }
    menu->addSeparator();
    QAction *help = menu->addAction(QStringLiteral("Guida ai formati"));
    help->setObjectName(QStringLiteral("actFormatsHelp"));
    QObject::connect(help, &QAction::triggered, button, [guide] { guide(); });
    button->setMenu(menu);
    // A click opens the menu at once, so the button needs no click handler of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    // The arrow a menu button draws would crowd the small picture.
    button->setStyleSheet(button->styleSheet() +
                          QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    return button;
}

void RunFormatExport(QWidget *owner, const QString &archivePath, TExchangeFormat format)
{
    // The documents folder may be unknown or not exist on disk; the home folder then takes its
    // place as the dialog's starting point.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // Used twice: as the suggested file name and as the name handed to ExportArchive. If it is
    // "Ricette" and the extension "json", the dialog suggests Ricette.json.
    const QString name = ArchiveDisplayName(QFileInfo(archivePath).fileName());
    const QString extension = FormatExtension(format);
    QString path = FileDialogs().AskSaveFileName(owner, FormatDialogCaption(format),
                                                 QDir(folder).filePath(name + QLatin1Char('.') + extension),
                                                 FormatDialogFilter(format));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // A name typed without its extension still gets the format chosen.
    if (FormatOfPath(path) != format)
        path += QLatin1Char('.') + extension;

    // Override cursors stack, so this one needs exactly one restore. That comes before any
    // message, which would otherwise appear under the wait cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TExportResult result = ExportArchive(archivePath, path, format, name);
    QGuiApplication::restoreOverrideCursor();
    // An empty failure text is the sign of success.
    if (!result.failure.isEmpty()) {
        ShowPlainMessage(result.failure);
        return;
    }
    // Taken from path after the extension was added, so the question names the file really
    // written. Below, the path is quoted because folder and file names may contain blanks.
    const QFileInfo written(path);
    if (AskConfirmation(QStringLiteral("Le schede in archivio sono state esportate con successo nel file %1 della "
                                       "cartella %2.\r\n\r\nSi vuole aprire il file?")
                            .arg(written.fileName(), QDir::toNativeSeparators(written.absolutePath()))))
        TMisc::Open(QLatin1Char('"') + path + QLatin1Char('"'));
}
