/*
 * Shows the program's messages as Qt message boxes. Each method of the class picks an icon, a
 * title and buttons and hands them to Run, which blocks until the user answers; only
 * AskConfirmation uses the answer.
 */
#include "ui/QtMessageDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A modal window comes first, so a box raised from a dialog belongs to that dialog and not to a
// window behind it. With no active window the result is null and the box has no parent.
QWidget *DialogParent()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

QMessageBox::StandardButton Run(QMessageBox::Icon icon, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, DisplayText(text), buttons, DialogParent());
    box.setDefaultButton(defaultButton);
    // Plain text shows a < in a message as typed instead of reading it as markup.
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(title);
    box.setAccessibleDescription(DisplayText(text));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

class TQtMessageDialogs final : public IMessageDialogs {
public:
    void ShowWarning(const QString &text) override
    {
        Run(QMessageBox::Warning, QStringLiteral("Avviso"), text, QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Ok);
    }
    void ShowInformation(const QString &text) override
    {
        Run(QMessageBox::Information, QStringLiteral("Informazione"), text, QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Ok);
    }
    bool AskConfirmation(const QString &text) override
    {
        // Esc stands for No, so dismissing the question gives false.
        return Run(QMessageBox::Question, QStringLiteral("Conferma"), text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes) == QMessageBox::Yes;
    }
    void ShowError(const QString &text) override
    {
        Run(QMessageBox::Critical, QStringLiteral("Errore"), text, QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Ok);
    }
    void ShowPlainMessage(const QString &text) override
    {
        Run(QMessageBox::NoIcon, QStringLiteral("Lumetra"), text, QMessageBox::Ok, QMessageBox::Ok);
    }
    void ShowUnhandledError(const QString &text) override
    {
        Run(QMessageBox::Critical, QStringLiteral("Lumetra"), text, QMessageBox::Ok, QMessageBox::Ok);
    }
};

} // namespace

void InstallQtMessageDialogs()
{
    // Static, because SetDefaultDialogs receives its address and the object must outlive this
    // call.
    static TQtMessageDialogs real;
    SetDefaultDialogs(&real);
}
