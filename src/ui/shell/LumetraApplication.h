#pragma once

#include <QApplication>

// The application object: whatever an event handler lets escape is shown in a
// message box and the program goes on.
class TLumetraApplication : public QApplication {
    Q_OBJECT
public:
    TLumetraApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Italian texts for Qt's own dialogs and menus.
void InstallItalianTranslation(QCoreApplication &app);
