/*
 * Shows the program's messages as modal Qt boxes and turns the button pressed into the caller's
 * answer. A request passes from TQtMessageDialogs through RunBox to BuildMessageBox, which dresses
 * the box according to its kind, while MessageParent picks the window it lies over. That choice
 * leans on the window last noted by an application-wide event filter. InstallQtMessageDialogs
 * therefore has to run once the application object exists, or the filter is not put in place.
 */
#include "ui/shell/QtMessageDialogs.h"

#include "ui/shell/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
struct TKindLook {
    QString title;
    QString iconName; // empty: no icon
    QMessageBox::StandardButtons buttons;
    // Has to be one of buttons, otherwise setDefaultButton finds nothing to mark.
    QMessageBox::StandardButton defaultButton;
};

TKindLook LookOf(TMessageKind kind)
{
    const auto okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    switch (kind) {
    case TMessageKind::Warning:
        return {QStringLiteral("Avviso"), QStringLiteral("warning"), okCancel, QMessageBox::Ok};
    case TMessageKind::Information:
        return {QStringLiteral("Informazione"), QStringLiteral("info"), okCancel, QMessageBox::Ok};
    case TMessageKind::Confirmation:
        return {QStringLiteral("Conferma"), QStringLiteral("help"), yesNo, QMessageBox::Yes};
    // The same box as Confirmation, except that Return answers No.
    case TMessageKind::ConfirmationDefaultNo:
        return {QStringLiteral("Conferma"), QStringLiteral("help"), yesNo, QMessageBox::No};
    case TMessageKind::YesNoCancel:
        return {QStringLiteral("Conferma"), QStringLiteral("help"), yesNo | QMessageBox::Cancel, QMessageBox::Yes};
    case TMessageKind::Error:
        return {QStringLiteral("Errore"), QStringLiteral("error"), okCancel, QMessageBox::Ok};
    case TMessageKind::Plain:
        return {QStringLiteral("Lumetra"), QString(), QMessageBox::Ok, QMessageBox::Ok};
    case TMessageKind::Unhandled:
        return {QStringLiteral("Lumetra"), QStringLiteral("error"), QMessageBox::Ok, QMessageBox::Ok};
    }
    // Reached only by a value outside the enumeration, since all its kinds return above; the
    // result has no title, icon or buttons.
    return {};
}

// The buttons look like the command buttons of the windows.
QString BoxStyle()
{
    // Sheet replaces the colour names first and arg fills in the font afterwards, so the family
    // name is never searched for colours.
    return Theme::Sheet(
               QStringLiteral("QPushButton { color: @Navy; font-family: %1; font-size: %2px; font-weight: bold;"
                              " border: 1px solid @FrameBlue; border-radius: 5px; min-width: 84px; min-height: 28px;"
                              " padding: 0px 8px;"
                              " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @White, stop:1 @SoftBlue); }"
                              "QPushButton:hover { background: @MistBlue; }"
                              "QPushButton:pressed { background: @WorkingArea; }"
                              "QPushButton:focus { border: 2px solid @Navy; }"))
        .arg(Theme::Verdana(Theme::kLabel).family())
        .arg(Theme::kLabel);
}

// The one slot shared by the tracker, which writes it, and MessageParent, which reads it. The
// QPointer turns null when the window is deleted, so no stale address comes back.
QPointer<QWidget> &InputWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Notes the window of every mouse press and key press, so that a message a
// handler raises finds its window even where the window system has not
// made that window active (no window manager, a focus change still on its way).
class TInputWindowTracker final : public QObject {
protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            // Qt also delivers these events to QWindow objects, which are not widgets; the
            // static_cast below holds only after this test.
            if (receiver->isWidgetType()) {
                QWidget *window = static_cast<QWidget *>(receiver)->window();
                // The answer to one message must not make the next one its child.
                if (!qobject_cast<QMessageBox *>(window))
                    InputWindow() = window;
            }
            break;
        default:
            break;
        }
        // False passes the event on to its receiver. True would swallow clicks and keys throughout
        // the program.
        return false;
    }
};

// Accepts null and refuses it, so MessageParent can test each candidate just as it was found.
bool CanCarry(const QWidget *window)
{
    return window && window->isVisible() && !qobject_cast<const QMessageBox *>(window);
}

int RunBox(TMessageKind kind, const QString &text)
{
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(kind, text, MessageParent());
    return box->exec();
}

// Only Yes counts as agreement; No, Escape and the title bar give false. Boxes without a Yes
// button always give false, which the Show methods ignore.
bool Run(TMessageKind kind, const QString &text)
{
    return RunBox(kind, text) == QMessageBox::Yes;
}

class TQtMessageDialogs final : public IMessageDialogs {
public:
    void ShowWarning(const QString &text) override { Run(TMessageKind::Warning, text); }
    void ShowInformation(const QString &text) override { Run(TMessageKind::Information, text); }
    bool AskConfirmation(const QString &text) override { return Run(TMessageKind::Confirmation, text); }
    bool AskConfirmationDefaultNo(const QString &text) override
    {
        return Run(TMessageKind::ConfirmationDefaultNo, text);
    }
    TYesNoCancel AskYesNoCancel(const QString &text) override
    {
        // Escape and the title bar answer Cancel, the box's escape button.
        switch (RunBox(TMessageKind::YesNoCancel, text)) {
        case QMessageBox::Yes:
            return TYesNoCancel::Yes;
        case QMessageBox::No:
            return TYesNoCancel::No;
        default:
            return TYesNoCancel::Cancel;
        }
    }
    void ShowError(const QString &text) override { Run(TMessageKind::Error, text); }
    void ShowPlainMessage(const QString &text) override { Run(TMessageKind::Plain, text); }
    void ShowUnhandledError(const QString &text) override { Run(TMessageKind::Unhandled, text); }
};

} // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(TMessageKind kind, const QString &text, QWidget *parent)
{
    const TKindLook look = LookOf(kind);
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, look.title, DisplayText(text), look.buttons, parent);
    // Message text may contain angle brackets; as plain text, <b> appears as three characters
    // instead of switching to bold.
    box->setTextFormat(Qt::PlainText);
    box->setAccessibleName(look.title);
    box->setAccessibleDescription(DisplayText(text));
    box->setStyleSheet(BoxStyle());
    // The size is in logical pixels: at a device pixel ratio of 2 the SVG is drawn 96 by 96 and
    // stays sharp.
    if (!look.iconName.isEmpty())
        box->setIconPixmap(
            QIcon(QStringLiteral(":/icons/%1.svg").arg(look.iconName)).pixmap(QSize(48, 48), box->devicePixelRatioF()));
    for (QAbstractButton *button : box->buttons()) {
        // No stock icons from the desktop theme beside the words.
        button->setIcon(QIcon());
        button->setCursor(Qt::PointingHandCursor);
    }
    box->setDefaultButton(look.defaultButton);
    return box;
}

QWidget *MessageParent()
{
    // A modal dialog blocks the other windows, so a box placed over one of those could end up
    // behind it. That is why it is asked for before the window of the last input.
    if (QWidget *modal = QApplication::activeModalWidget(); CanCarry(modal))
        return modal;
    if (QWidget *input = InputWindow(); CanCarry(input))
        return input;
    if (QWidget *active = QApplication::activeWindow(); CanCarry(active))
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Open menus and tooltips are top-level widgets too, but they close by themselves and make
        // poor parents.
        if (CanCarry(window) && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip))
            return window;
    }
    return nullptr;
}

void InstallQtMessageDialogs()
{
    // Static because only its address is handed over, and that must stay valid after this function
    // returns.
    static TQtMessageDialogs real;
    SetDefaultDialogs(&real);
    static QPointer<TInputWindowTracker> tracker;
    // A second call finds the tracker and adds no second filter. The application object owns the
    // tracker and deletes it, which clears the QPointer, so a later application object gets a new
    // one at the next call.
    if (!tracker && qApp) {
        tracker = new TInputWindowTracker;
        tracker->setParent(qApp);
        qApp->installEventFilter(tracker);
    }
}
