// How the editor's controls are laid out and what their hints and keys are:
// the window's look, kept apart from what its buttons do (CardEditorWindow.cpp).
#include "ui/editor/CardEditorWindow.h"

#include "editor/EditorHints.h"
#include "ui/widgets/ShortcutGuard.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QShortcut>

namespace {

// A flat panel: the same colour is passed for both fill arguments. A transparent border, the
// default, stands for no border, and SetBorder is then not called. The geometry is relative to
// parent, as it is throughout the window.
TGradientPanel *Shape(QWidget *parent, const char *name, const QRect &geometry, QColor fill,
                      QColor border = Qt::transparent)
{
    auto *shape = new TGradientPanel(parent, fill, fill);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(geometry);
    if (border != Qt::transparent)
        shape->SetBorder(border);
    return shape;
}

// A picture button of 37 by 39 pixels, with no caption, so accessibleName is the only wording it
// is given here. In a 50 pixel high panel the default y leaves 5 above and 6 below. Buttons in a
// row stand 43 apart, 37 plus a gap of 6: x = 6, 49, 92.
TPictureButton *ToolButton(QWidget *parent, const char *name, const char *icon, const QString &accessibleName, int x,
                           int y = 5)
{
    auto *button = new TPictureButton(parent, QLatin1String(name), QLatin1String(icon), QString(), accessibleName);
    button->setGeometry(x, y, 37, 39);
    button->SetIconPixels(30);
    return button;
}

// A picture button with a caption, which serves as its accessible name too.
TPictureButton *TextButton(QWidget *parent, const char *name, const char *icon, const QString &text,
                           const QRect &geometry)
{
    auto *button = new TPictureButton(parent, QLatin1String(name), QLatin1String(icon), text, text);
    button->setGeometry(geometry);
    button->SetIconPixels(24);
    button->SetTextFont(Theme::Verdana(Theme::kLarge, true), Theme::kNavy);
    // Appended to the sheet the button already has, because setStyleSheet alone would replace it.
    // The @ names are theme colours, so the text has to pass through Theme::Sheet first.
    button->setStyleSheet(
        button->styleSheet() +
        Theme::Sheet(QStringLiteral("QToolButton { border: 1px solid @FrameBlue; border-radius: 5px;"
                                    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @White,"
                                    " stop:1 @SoftBlue); padding: 0px 6px; }"
                                    "QToolButton:hover { background: @MistBlue; }")));
    return button;
}

TLiveLabel *LiveLabel(QWidget *parent, const char *name, const QString &text, const QString &description,
                      const QFont &font, QColor color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new TLiveLabel(parent, QLatin1String(name), description);
    // Calls the base class's setText by name, passing by whatever TLiveLabel declares under it:
    // this is the starting text, not a change to it.
    label->QLabel::setText(text);
    StyleLabel(label, font, color, alignment);
    return label;
}

QLabel *FieldLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    QLabel *label = MakeLabel(parent, QLatin1String(name), text, Theme::Verdana(Theme::kText, true), Theme::kNavy);
    label->setGeometry(x, y, 220, 18);
    return label;
}

// The box that goes with a label made by FieldLabel, so the label has to exist first. The two are
// tied as buddies, and the box takes its accessible name from the label.
QLineEdit *FieldEdit(QWidget *parent, const char *name, QLabel *label, const QRect &geometry, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    // QLineEdit applies the limit to text set from code as well as to typing: with 50, a text of
    // 60 characters put in by setText keeps its first 50.
    edit->setMaxLength(maxLength);
    // Drops the closing colon, "Titolo:" becoming "Titolo"; a label text without one would lose
    // its last letter.
    edit->setAccessibleName(label->text().chopped(1));
    label->setBuddy(edit);
    ApplyFieldLook(edit, Theme::kText, true);
    return edit;
}

// Calls action when the mouse enters or moves over the widget's own area; over
// one of its children it stays silent, though the child's moves reach it too.
class BareAreaFilter : public QObject {
public:
    // The widget becomes the filter's parent and deletes it, so callers can create one with new
    // and keep no pointer.
    BareAreaFilter(QWidget *widget, std::function<void()> action)
        : QObject(widget), m_widget(widget), m_action(std::move(action))
    {
        // Without tracking, Qt sends moves only while a mouse button is held down.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }

protected:
    // Only watches: every path returns false, so the widget still receives the event.
    bool eventFilter(QObject *, QEvent *event) override
    {
        QPointF position;
        if (event->type() == QEvent::MouseMove) {
            position = static_cast<QMouseEvent *>(event)->position();
        } else if (event->type() == QEvent::Enter) {
            const auto *enter = dynamic_cast<QEnterEvent *>(event);
            // An Enter event that is not a QEnterEvent carries no position to test, so it counts
            // as being over the bare area.
            if (!enter) {
                m_action();
                return false;
            }
            position = enter->position();
        } else {
            return false;
        }
        // The position is in the widget's own coordinates, also for a move passed up from a child,
        // and childAt finds visible children only. Null therefore means that the pointer is over
        // the widget itself.
        if (!m_widget->childAt(position.toPoint()))
            m_action();
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_action;
};

} // namespace

// Runs after the Build methods, since it looks the controls up by name and uses them at once. Each
// name in EditorHints and HintBackgroundPieces has to lead to a control, as the result is not
// checked for null.
void TCardEditorWindow::WireHintsAndShortcuts()
{
    for (const TEditorHint &entry : EditorHints()) {
        QWidget *control = Control(entry.control);
        // A copy for the lambda to hold, so that it does not depend on entry once the loop has
        // moved on.
        const QString hint = entry.hint;
        OnMouseMove(control, [this, hint] { ShowHint(hint); });
        control->setToolTip(HintToolTip(entry));
        control->setAccessibleDescription(hint);
        if (entry.shortcut.isEmpty())
            continue;
        // The keys do exactly what a click on the button does.
        auto *shortcut = new QShortcut(entry.shortcut, this);
        KeepShortcutFromEdits(this, entry.shortcut);
        // The keys work while this window is the active one, whichever of its controls has the
        // focus.
        shortcut->setContext(Qt::WindowShortcut);
        // An entry with a shortcut has to name a button: for another kind of control the cast
        // gives null, and connect then makes no connection.
        auto *button = qobject_cast<QAbstractButton *>(control);
        // click() does nothing on a disabled button, so the keys follow its state: while
        // cmdHistory is disabled, its shortcut has no effect.
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
    // An empty hint once the pointer is on the background between the controls. A filter that also
    // reacted over children would replace the hint of the control under the pointer.
    for (const QString &name : HintBackgroundPieces())
        new BareAreaFilter(Control(name), [this] { ShowHint(QString()); });
}

// The order itself is data: to change where Enter leads, change EnterOrder(), not this loop. Like
// the hints, this needs the controls to be built, and both names of a step to exist.
void TCardEditorWindow::WireEnterOrder()
{
    for (const TEnterStep &step : EnterOrder()) {
        QWidget *next = Control(step.to);
        OnEnterKey(Control(step.from), [next] { next->setFocus(); });
    }
}

// The panels stand 6 pixels apart, each x being the previous x plus its width plus 6: 6 + 135 + 6
// = 147, then 147 + 160 + 6 = 313. Widening one means moving those to its right.
void TCardEditorWindow::BuildToolbar(QWidget *pan)
{
    shpButtons01 = Shape(pan, "shpButtons01", QRect(6, 6, 135, 50), Qt::white);
    cmdNew = ToolButton(shpButtons01, "cmdNew", "new", QStringLiteral("Nuova scheda"), 6);
    cmdSave = ToolButton(shpButtons01, "cmdSave", "save", QStringLiteral("Salva scheda"), 49);
    cmdSearch = ToolButton(shpButtons01, "cmdSearch", "find", QStringLiteral("Trova scheda"), 92);

    shpButtons02 = Shape(pan, "shpButtons02", QRect(147, 6, 160, 50), Qt::white);
    cmdPreview = TextButton(shpButtons02, "cmdPreview", "preview", QStringLiteral("Anteprima"), QRect(6, 9, 148, 32));
    shpButtons03 = Shape(pan, "shpButtons03", QRect(313, 6, 160, 50), Qt::white);
    cmdPrint = TextButton(shpButtons03, "cmdPrint", "print", QStringLiteral("Stampa"), QRect(6, 9, 148, 32));

    shpButtons04 = Shape(pan, "shpButtons04", QRect(479, 6, 290, 50), Qt::white);
    cmdFirst = ToolButton(shpButtons04, "cmdFirst", "first", QStringLiteral("Prima scheda"), 6);
    cmdPrevious = ToolButton(shpButtons04, "cmdPrevious", "previous", QStringLiteral("Scheda precedente"), 49);
    // Empty until ShowPosition fills it. It takes the place between the two pairs of arrows, x 92
    // to 196, with 6 pixels free on either side.
    lblPosition = LiveLabel(shpButtons04, "lblPosition", QString(), QStringLiteral("Posizione della scheda"),
                            Theme::Verdana(Theme::kEmphasis, true), Theme::kNavy, Qt::AlignCenter);
    lblPosition->setGeometry(92, 13, 104, 24);
    cmdNext = ToolButton(shpButtons04, "cmdNext", "next", QStringLiteral("Scheda successiva"), 202);
    cmdLast = ToolButton(shpButtons04, "cmdLast", "last", QStringLiteral("Ultima scheda"), 245);

    shpButtons05 = Shape(pan, "shpButtons05", QRect(775, 6, 49, 50), Qt::white);
    cmdExcel = ToolButton(shpButtons05, "cmdExcel", "excel", QStringLiteral("Esporta in Excel"), 6);
    shpButtons06 = Shape(pan, "shpButtons06", QRect(830, 6, 49, 50), Qt::white);
    cmdIncompleteCards =
        ToolButton(shpButtons06, "cmdIncompleteCards", "checklist", QStringLiteral("Schede da completare"), 6);
    shpButtons07 = Shape(pan, "shpButtons07", QRect(885, 6, 92, 50), Qt::white);
    cmdHelp = ToolButton(shpButtons07, "cmdHelp", "help", QStringLiteral("Guida"), 6);
    cmdExit = ToolButton(shpButtons07, "cmdExit", "door", QStringLiteral("Esci"), 49);
}

// shpBackground01 comes first because the other panels are its children. They fill its 572 pixels
// from top to bottom with gaps of 6: 8 to 42, 48 to 118, 124 to 480 and 486 to 564, which leaves 8
// below.
void TCardEditorWindow::BuildWorkingArea(QWidget *pan)
{
    shpBackground01 = Shape(pan, "shpBackground01", QRect(6, 62, 982, 572), Theme::kWorkingArea);

    bkgName = Shape(shpBackground01, "bkgName", QRect(8, 8, 966, 34), Theme::kMediumBlue, Qt::yellow);
    lblName = LiveLabel(bkgName, "lblName", QStringLiteral("Nome Archivio"), QStringLiteral("Nome dell'archivio"),
                        Theme::Verdana(Theme::kHeading, true), Qt::yellow, Qt::AlignCenter);
    // Leaves 44 pixels at both ends (966 - 44 - 878 = 44), so the centred name is centred in the
    // whole strip. The label has to be created before cmdHistory: that button reaches from 37 to
    // 67, over the label's left end, and a later sibling lies on top.
    lblName->setGeometry(44, 2, 878, 30);
    cmdImport = ToolButton(bkgName, "cmdImport", "import", QStringLiteral("Importa schede"), 3, 2);
    // ToolButton's 39 pixels would not fit the strip's height of 34; at y = 2, a height of 30
    // leaves 2 above and below.
    cmdImport->setFixedSize(30, 30);
    cmdImport->SetIconPixels(24);
    cmdImport->setStyleSheet(cmdImport->styleSheet() +
                             QStringLiteral("QToolButton { background: white; border-radius: 4px; }"));
    // Beside the import button, over the empty left end of the centred name.
    cmdHistory = ToolButton(bkgName, "cmdHistory", "history", QStringLiteral("Cronologia"), 37, 2);
    cmdHistory->setFixedSize(30, 30);
    cmdHistory->SetIconPixels(24);
    // The plain rule holds in every state, so without the :disabled one the button would stay
    // white while it cannot be used.
    cmdHistory->setStyleSheet(cmdHistory->styleSheet() +
                              Theme::Sheet(QStringLiteral("QToolButton { background: white; border-radius: 4px; }"
                                                          "QToolButton:disabled { background: @DisabledBlue; }")));
    // Disabled until ShowPosition finds a card with a number on screen.
    cmdHistory->setEnabled(false);
    btnFocus = new QPushButton(bkgName);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setGeometry(0, 0, 1, 1);
    btnFocus->hide();
    // The toolbar row is full: the quick search sits at the end of the strip below it.
    cmdQuickSearch = new TPictureButton(bkgName, QStringLiteral("cmdQuickSearch"), QStringLiteral("quicksearch"),
                                        QString(), QStringLiteral("Ricerca rapida"));
    cmdQuickSearch->setGeometry(926, 3, 36, 28);
    cmdQuickSearch->SetIconPixels(22);
    // Set outright, not appended as for the two buttons at the left end, so this sheet replaces
    // the one the button had.
    cmdQuickSearch->setStyleSheet(
        Theme::Sheet(QStringLiteral("QToolButton { background: white; border: 1px solid @Yellow;"
                                    " border-radius: 4px; } QToolButton:hover { background: @MistBlue; }")));

    // Label and box of a field share their x, and each box ends 10 pixels before the next begins:
    // 60 + 334 + 10 = 404.
    shpBackground02 = Shape(shpBackground01, "shpBackground02", QRect(8, 48, 966, 70), Qt::white);
    icoTitle = MakePicture(shpBackground02, QStringLiteral("icoTitle"), QStringLiteral("title"), QRect(10, 15, 40, 40));
    lblTitle = FieldLabel(shpBackground02, "lblTitle", QStringLiteral("Titolo:"), 60, 6);
    lblCategory = FieldLabel(shpBackground02, "lblCategory", QStringLiteral("Categoria:"), 404, 6);
    lblCreator = FieldLabel(shpBackground02, "lblCreator", QStringLiteral("Creatore:"), 614, 6);
    lblDate = FieldLabel(shpBackground02, "lblDate", QStringLiteral("Data creazione:"), 824, 6);
    txtTitle = FieldEdit(shpBackground02, "txtTitle", lblTitle, QRect(60, 28, 334, 32), 120);
    txtCategory = FieldEdit(shpBackground02, "txtCategory", lblCategory, QRect(404, 28, 200, 32), 50);
    txtCreator = FieldEdit(shpBackground02, "txtCreator", lblCreator, QRect(614, 28, 200, 32), 50);
    txtDate = FieldEdit(shpBackground02, "txtDate", lblDate, QRect(824, 28, 120, 32), 10);

    shpBackground03 = Shape(shpBackground01, "shpBackground03", QRect(8, 124, 966, 356), Qt::white);
    panPrompt = new QWidget(shpBackground03);
    panPrompt->setObjectName(QStringLiteral("panPrompt"));
    panPrompt->setGeometry(8, 4, 950, 348);
    // A plain widget holding the picture and the words, so that both can be addressed under one
    // name.
    icoPrompt = new QWidget(panPrompt);
    icoPrompt->setObjectName(QStringLiteral("icoPrompt"));
    icoPrompt->setGeometry(18, 0, 910, 30);
    MakePicture(icoPrompt, QStringLiteral("icoPromptIcon"), QStringLiteral("prompt"), QRect(0, 3, 24, 24));
    MakeLabel(icoPrompt, QStringLiteral("icoPromptWords"), QStringLiteral("TESTO PROMPT"),
              Theme::Verdana(Theme::kEmphasis, true), Theme::kNavy)
        ->setGeometry(32, 0, 400, 30);
    bkgPrompt = Shape(panPrompt, "bkgPrompt", QRect(18, 32, 910, 242), Theme::kWorkingArea);
    // Unlike the one-line fields, the prompt is given no maximum length here.
    txtPrompt = new TMemo(bkgPrompt);
    txtPrompt->setObjectName(QStringLiteral("txtPrompt"));
    txtPrompt->setGeometry(6, 6, 898, 230);
    txtPrompt->setFont(Theme::Verdana(Theme::kText, true));
    txtPrompt->setAccessibleName(QStringLiteral("Testo prompt"));
    txtPrompt->setStyleSheet(
        Theme::Sheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid @FrameBlue; }")));
    // Tab goes on to the next control, as in the one-line fields, instead of putting a tab
    // character into the prompt.
    txtPrompt->setTabChangesFocus(true);

    sfoCopy = Shape(panPrompt, "sfoCopy", QRect(18, 282, 330, 56), Qt::white, Theme::kFrameBlue);
    icoCopy = MakePicture(sfoCopy, QStringLiteral("icoCopy"), QStringLiteral("copy"), QRect(10, 12, 32, 32));
    icoHand = MakePicture(sfoCopy, QStringLiteral("icoHand"), QStringLiteral("hand"), QRect(48, 16, 24, 24));
    btnCopy = TextButton(sfoCopy, "btnCopy", "copy", QStringLiteral("Copia Prompt"), QRect(80, 10, 238, 36));
    // Ends at 356 + 572 = 928, level with the right edge of bkgPrompt (18 + 910). The three
    // buttons of 178 stand 9 apart, with 10 left at either end.
    sfoChatbot = Shape(panPrompt, "sfoChatbot", QRect(356, 282, 572, 56), Qt::white, Theme::kFrameBlue);
    btnChatGPT =
        TextButton(sfoChatbot, "btnChatGPT", "chatgpt", QStringLiteral("Apri ChatGPT"), QRect(10, 10, 178, 36));
    btnGemini = TextButton(sfoChatbot, "btnGemini", "gemini", QStringLiteral("Apri Gemini"), QRect(197, 10, 178, 36));
    btnCopilot =
        TextButton(sfoChatbot, "btnCopilot", "copilot", QStringLiteral("Apri Copilot"), QRect(384, 10, 178, 36));

    shpBackground04 = Shape(shpBackground01, "shpBackground04", QRect(8, 486, 966, 78), Qt::white);
    icoPurpose =
        MakePicture(shpBackground04, QStringLiteral("icoPurpose"), QStringLiteral("purpose"), QRect(10, 19, 40, 40));
    lblPurpose = FieldLabel(shpBackground04, "lblPurpose", QStringLiteral("Scopo:"), 60, 6);
    lblNotes = FieldLabel(shpBackground04, "lblNotes", QStringLiteral("Note:"), 418, 6);
    txtPurpose = FieldEdit(shpBackground04, "txtPurpose", lblPurpose, QRect(60, 28, 348, 32), 250);
    txtNotes = FieldEdit(shpBackground04, "txtNotes", lblNotes, QRect(418, 28, 358, 32), 250);
    icoCompleted = MakePicture(shpBackground04, QStringLiteral("icoCompleted"), QStringLiteral("completed"),
                               QRect(792, 28, 32, 32));
    chkCompleted = new QCheckBox(QStringLiteral("Completato"), shpBackground04);
    chkCompleted->setObjectName(QStringLiteral("chkCompleted"));
    chkCompleted->setAccessibleName(chkCompleted->text());
    chkCompleted->setGeometry(830, 28, 130, 32);
    chkCompleted->setFont(Theme::Verdana(Theme::kLabel, true));
    chkCompleted->setCursor(Qt::PointingHandCursor);
}

// ---------------------------------------------------------------------------

void TCardEditorWindow::BuildHintBar(QWidget *pan)
{
    // Starts 6 pixels below the working area, which ends at 62 + 572 = 634, and has the same x and
    // width.
    shpInfo = Shape(pan, "shpInfo", QRect(6, 640, 982, 44), Theme::kMediumBlue, Qt::yellow);
    panInfo = LiveLabel(shpInfo, "panInfo", DesignHintText(), QStringLiteral("Barra dei suggerimenti"),
                        Theme::Tahoma(Theme::kEmphasis), Qt::white);
    panInfo->setGeometry(14, 2, 956, 40);
}
