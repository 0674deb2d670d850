#include "ui/shell/LumetraApplication.h"

#include "base/FontSubstitutes.h"
#include "ui/shell/ErrorPolicy.h"
#include "ui/shell/QtMessageDialogs.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTranslator>

#include <cstring>

namespace {
struct TGapText {
    const char *context;
    const char *source;
    const char *italian;
};

// Texts of Qt's print and file dialogs that Debian's qtbase_it.qm leaves in English.
const TGapText kGaps[] = {
    {"QPrintSettingsOutput", "Pages", "Pagine"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Stampa fronte/retro"},
    {"QPrintSettingsOutput", "Off", "Disattivata"},
    {"QPrintSettingsOutput", "Long side binding", "Rilegatura sul lato lungo"},
    {"QPrintSettingsOutput", "Short side binding", "Rilegatura sul lato corto"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indicare pagine o intervalli separati da virgole. Un intervallo \u00E8 dato da due numeri separati da un "
     "trattino. Ad esempio: 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
    {"QAbstractFileIconProvider", "Drive", "Unit\u00E0"},
    {"QAbstractFileIconProvider", "Folder", "Cartella"},
    {"QGuiApplication", "QT_LAYOUT_DIRECTION", "LTR"},
};

// Answers only the texts above, whatever the catalogue installed beside it holds.
class TItalianGapsTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!context || !sourceText)
            return QString();
        for (const TGapText &gap : kGaps) {
            if (std::strcmp(gap.context, context) == 0 && std::strcmp(gap.source, sourceText) == 0)
                return QString::fromUtf8(gap.italian);
        }
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// The program's mark, which every window and dialog shows, drawn once at the
// sizes window managers ask for. An icon made straight from the drawing would
// load the icon-engine plugin and draw again for each window as it is made,
// which the start-up to the password window would wait for.
QIcon DrawProgramIcon()
{
    QSvgRenderer drawing(QStringLiteral(":/icons/lumetra.svg"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TLumetraApplication::TLumetraApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Lumetra"));
    // No display name: Qt would add it to every caption the window manager shows.
    // The desktop file name still groups the windows under the program's entry and icon.
    setDesktopFileName(QStringLiteral("it.lumetra.Lumetra"));
    // No organisation: the user's data folder is then <data home>/Lumetra.
    setQuitOnLastWindowClosed(false);
    setWindowIcon(DrawProgramIcon());
    InstallFontSubstitutes();
    InstallQtMessageDialogs();
}

bool TLumetraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        HandleUnhandledError(error);
    } catch (...) {
        HandleUnhandledError();
    }
    return false;
}

void InstallItalianTranslation(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
    app.installTranslator(new TItalianGapsTranslator(&app));
}
