/*
 * Sets up the application object, keeps exceptions from event handlers out of Qt's event loop, and
 * switches Qt's own texts and formats to Italian.
 */
#include "ui/LumetraApplication.h"

#include "ui/QtMessageDialogs.h"
#include "ui/WindowFlow.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TLumetraApplication::TLumetraApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Lumetra"));
    setApplicationDisplayName(QStringLiteral("Lumetra"));
    setOrganizationName(QStringLiteral("Lumetra"));
    // Closing the last window does not end the program; the event loop needs an explicit quit.
    setQuitOnLastWindowClosed(false);
    InstallQtMessageDialogs();
}

// Qt does not support exceptions passing through its event loop, so each is reported here and the
// event counts as not handled.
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
    // Owned by the application once loaded; if loading fails it is deleted and Qt's built-in texts
    // remain.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}
