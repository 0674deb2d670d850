// How the editor's controls are laid out and what their hints and keys are:
// the window's look, kept apart from what its buttons do (Dizionario.cpp).
#include "ui/Dizionario.h"

#include "editor/EditorHints.h"
#include "ui/ShortcutGuard.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QShortcut>

namespace {

// Passes the same colour for both ends of the gradient, which gives a flat panel. A border is set
// only when the caller names one, transparent standing for none.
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

// Makes an icon-only button, so the accessible name is the only wording it is given here. The
// default y of 5 nearly centres its 39 pixels in a panel 50 high, and callers step x by 43, the
// width of 37 plus a gap of 6: 6, 49, 92.
TPictureButton *ToolButton(QWidget *parent, const char *name, const char *icon, const QString &accessibleName, int x,
                           int y = 5)
{
    auto *button = new TPictureButton(parent, QLatin1String(name), QLatin1String(icon), QString(), accessibleName);
    button->setGeometry(x, y, 37, 39);
    button->SetIconPixels(30);
    return button;
}

TPictureButton *TextButton(QWidget *parent, const char *name, const char *icon, const QString &text,
                           const QRect &geometry)
{
    // The text is passed twice, as the caption and as the accessible name, so what is read aloud
    // matches what is seen.
    auto *button = new TPictureButton(parent, QLatin1String(name), QLatin1String(icon), text, text);
    button->setGeometry(geometry);
    button->SetIconPixels(24);
    button->SetTextFont(Theme::Verdana(Theme::kLarge, true), Theme::kNavy);
    // setStyleSheet replaces the whole sheet, so the button's existing rules are put in front. The
    // new ones come after them and win where both set the same property with equal selectors.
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
    // The qualified call uses QLabel's own setText for the starting text, whatever TLiveLabel may
    // define under that name.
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

// Creates a line edit tied to a label made beforehand, since both its accessible name and its
// buddy link come from that label.
QLineEdit *FieldEdit(QWidget *parent, const char *name, QLabel *label, const QRect &geometry, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    // This limit counts characters. The constructor later gives the same edits a stored width,
    // which counts bytes.
    edit->setMaxLength(maxLength);
    // Drops the last character of the label, its colon: "Titolo:" gives the name "Titolo". A label
    // without a colon would lose a letter.
    edit->setAccessibleName(label->text().chopped(1));
    label->setBuddy(edit);
    ApplyFieldLook(edit, Theme::kText, true);
    return edit;
}

// Calls action when the mouse enters or moves over the widget's own area; over
// one of its children it stays silent, though the child's moves reach it too.
class BareAreaFilter : public QObject {
public:
    // The filter is a child of the widget it watches, so it is deleted with it and m_widget stays
    // valid for as long as events can arrive.
    BareAreaFilter(QWidget *widget, std::function<void()> action)
        : QObject(widget), m_widget(widget), m_action(std::move(action))
    {
        // Without tracking, Qt reports mouse moves only while a button is held down.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }

protected:
    // Returns false on every path, so the widget still receives the events and its own handling is
    // unaffected.
    bool eventFilter(QObject *, QEvent *event) override
    {
        QPointF position;
        if (event->type() == QEvent::MouseMove) {
            position = static_cast<QMouseEvent *>(event)->position();
        } else if (event->type() == QEvent::Enter) {
            // An Enter event sent as a plain QEvent carries no position. It is then taken as being
            // over the bare area, and the action runs.
            const auto *enter = dynamic_cast<QEnterEvent *>(event);
            if (!enter) {
                m_action();
                return false;
            }
            position = enter->position();
        } else {
            return false;
        }
        // The position is in the widget's own coordinates, and childAt gives null where no visible
        // child lies. In a panel like shpPulsanti01, x 46 falls between cmdNuovo, which ends at
        // 43, and cmdSalva, which starts at 49, so the action runs; at (20, 20) cmdNuovo is found
        // and it does not.
        if (!m_widget->childAt(position.toPoint()))
            m_action();
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_action;
};

} // namespace

// Goes through the hint table once and gives each named control its hint in three forms: the bar
// at the bottom, the tooltip and the accessible description. An entry with a key also gets a
// shortcut. The controls must already exist under their object names.
void TfrmDizionario::WireHintsAndShortcuts()
{
    for (const TEditorHint &entry : EditorHints()) {
        QWidget *control = Control(entry.control);
        const QString hint = entry.hint;
        // The handler runs long after this loop, so it holds its own copy of the hint.
        OnMouseMove(control, [this, hint] { panInfo->setText(hint); });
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
        // The cast gives null for a control that is not a button, and connect would then fail: an
        // entry with a key must name a button.
        auto *button = qobject_cast<QAbstractButton *>(control);
        // click() does nothing on a disabled button, so the history key has no effect while
        // cmdCronologia is disabled for an unsaved card.
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
    // Clearing over the bare background keeps the last control's hint from lingering after the
    // mouse has left it. No pointer to the filters is kept, since each belongs to its widget.
    for (const QString &name : HintBackgroundPieces())
        new BareAreaFilter(Control(name), [this] { panInfo->clear(); });
}

// Each step of the table links one control to the one that gets the focus on Enter. The target is
// looked up once, here, and its pointer kept in the handler, so a control must not be deleted and
// recreated after this has run.
void TfrmDizionario::WireEnterOrder()
{
    for (const TEnterStep &step : EnterOrder()) {
        QWidget *next = Control(step.to);
        OnEnterKey(Control(step.from), [next] { next->setFocus(); });
    }
}

// Places the row of seven panels along the top. The object names matter beyond styling: Control()
// finds the pieces by them, so renaming one means renaming it in the hint and Enter tables too.
void TfrmDizionario::BuildToolbar(QWidget *pan)
{
    // Positions are fixed numbers with 6 pixels between panels: this one ends at 6 + 135 = 141 and
    // the next starts at 147. Widening a panel means moving all those to its right. The 135 is
    // three buttons of 37 and four gaps of 6.
    shpPulsanti01 = Shape(pan, "shpPulsanti01", QRect(6, 6, 135, 50), Qt::white);
    cmdNuovo = ToolButton(shpPulsanti01, "cmdNuovo", "new", QStringLiteral("Nuova scheda"), 6);
    cmdSalva = ToolButton(shpPulsanti01, "cmdSalva", "save", QStringLiteral("Salva scheda"), 49);
    cmdTrova = ToolButton(shpPulsanti01, "cmdTrova", "find", QStringLiteral("Trova scheda"), 92);

    shpPulsanti02 = Shape(pan, "shpPulsanti02", QRect(147, 6, 160, 50), Qt::white);
    cmdAnteprima =
        TextButton(shpPulsanti02, "cmdAnteprima", "preview", QStringLiteral("Anteprima"), QRect(6, 9, 148, 32));
    shpPulsanti03 = Shape(pan, "shpPulsanti03", QRect(313, 6, 160, 50), Qt::white);
    cmdStampa = TextButton(shpPulsanti03, "cmdStampa", "print", QStringLiteral("Stampa"), QRect(6, 9, 148, 32));

    shpPulsanti04 = Shape(pan, "shpPulsanti04", QRect(479, 6, 290, 50), Qt::white);
    cmdPrimo = ToolButton(shpPulsanti04, "cmdPrimo", "first", QStringLiteral("Prima scheda"), 6);
    cmdIndietro = ToolButton(shpPulsanti04, "cmdIndietro", "previous", QStringLiteral("Scheda precedente"), 49);
    // Starts out empty; ShowPosition() fills it once a card has been put on screen.
    lblPosizione = LiveLabel(shpPulsanti04, "lblPosizione", QString(), QStringLiteral("Posizione della scheda"),
                             Theme::Verdana(Theme::kEmphasis, true), Theme::kNavy, Qt::AlignCenter);
    // Fills the space between the arrows with 6 pixels to spare on either side: cmdIndietro ends
    // at 86, the label runs from 92 to 196, and cmdAvanti starts at 202.
    lblPosizione->setGeometry(92, 13, 104, 24);
    cmdAvanti = ToolButton(shpPulsanti04, "cmdAvanti", "next", QStringLiteral("Scheda successiva"), 202);
    cmdUltimo = ToolButton(shpPulsanti04, "cmdUltimo", "last", QStringLiteral("Ultima scheda"), 245);

    // One button of 37 with a margin of 6 on each side makes 49; the last panel, with two buttons,
    // comes to 92.
    shpPulsanti05 = Shape(pan, "shpPulsanti05", QRect(775, 6, 49, 50), Qt::white);
    cmdExcel = ToolButton(shpPulsanti05, "cmdExcel", "excel", QStringLiteral("Esporta in Excel"), 6);
    shpPulsanti06 = Shape(pan, "shpPulsanti06", QRect(830, 6, 49, 50), Qt::white);
    cmdNonCompletati =
        ToolButton(shpPulsanti06, "cmdNonCompletati", "checklist", QStringLiteral("Schede da completare"), 6);
    shpPulsanti07 = Shape(pan, "shpPulsanti07", QRect(885, 6, 92, 50), Qt::white);
    cmdGuida = ToolButton(shpPulsanti07, "cmdGuida", "help", QStringLiteral("Guida"), 6);
    cmdEsci = ToolButton(shpPulsanti07, "cmdEsci", "door", QStringLiteral("Esci"), 49);
}

// Stacks four strips inside shpSfondo01: the archive's name, the title row, the prompt, and the
// purpose row. They are 6 pixels apart, the first ending at 8 + 34 = 42 and the second starting at
// 48, so a change of height shifts the strips below. Coordinates are relative to the direct
// parent, not to the window.
void TfrmDizionario::BuildWorkingArea(QWidget *pan)
{
    shpSfondo01 = Shape(pan, "shpSfondo01", QRect(6, 62, 982, 572), Theme::kWorkingArea);

    bkgNome = Shape(shpSfondo01, "bkgNome", QRect(8, 8, 966, 34), Theme::kMediumBlue, Qt::yellow);
    lblNome = LiveLabel(bkgNome, "lblNome", QStringLiteral("Nome Archivio"), QStringLiteral("Nome dell'archivio"),
                        Theme::Verdana(Theme::kHeading, true), Qt::yellow, Qt::AlignCenter);
    // Leaves 44 pixels at both ends, as 44 + 878 = 922 and 966 - 922 = 44, so the name is centred
    // on the whole strip.
    lblNome->setGeometry(44, 2, 878, 30);
    cmdImporta = ToolButton(bkgNome, "cmdImporta", "import", QStringLiteral("Importa schede"), 3, 2);
    // Overrides the 37 by 39 from ToolButton, which would not fit in a strip 34 high.
    cmdImporta->setFixedSize(30, 30);
    cmdImporta->SetIconPixels(24);
    cmdImporta->setStyleSheet(cmdImporta->styleSheet() +
                              QStringLiteral("QToolButton { background: white; border-radius: 4px; }"));
    // Beside the import button, over the empty left end of the centred name.
    cmdCronologia = ToolButton(bkgNome, "cmdCronologia", "history", QStringLiteral("Cronologia"), 37, 2);
    // The button covers x 37 to 67 and so overlaps lblNome, which starts at 44. Being created
    // later, it lies above the label and gets the clicks there; creating it first would put the
    // label on top.
    cmdCronologia->setFixedSize(30, 30);
    cmdCronologia->SetIconPixels(24);
    // The disabled rule is needed because the plain white background would otherwise apply in that
    // state too, and the button would look usable.
    cmdCronologia->setStyleSheet(cmdCronologia->styleSheet() +
                                 Theme::Sheet(QStringLiteral("QToolButton { background: white; border-radius: 4px; }"
                                                             "QToolButton:disabled { background: @DisabledBlue; }")));
    // Disabled until ShowPosition() finds a card with a position above 0.
    cmdCronologia->setEnabled(false);
    btnFocus = new QPushButton(bkgNome);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setGeometry(0, 0, 1, 1);
    // Hidden explicitly, so it does not appear when its parent is shown. SaveCard() aims the focus
    // at it to take it off the field being edited.
    btnFocus->hide();
    // The toolbar row is full: the quick search sits at the end of the strip below it.
    cmdRicercaRapida = new TPictureButton(bkgNome, QStringLiteral("cmdRicercaRapida"), QStringLiteral("quicksearch"),
                                          QString(), QStringLiteral("Ricerca rapida"));
    cmdRicercaRapida->setGeometry(926, 3, 36, 28);
    cmdRicercaRapida->SetIconPixels(22);
    // The button's existing sheet is not put in front here, so these rules replace it entirely.
    cmdRicercaRapida->setStyleSheet(
        Theme::Sheet(QStringLiteral("QToolButton { background: white; border: 1px solid @Yellow;"
                                    " border-radius: 4px; } QToolButton:hover { background: @MistBlue; }")));

    shpSfondo02 = Shape(shpSfondo01, "shpSfondo02", QRect(8, 48, 966, 70), Qt::white);
    icoParola = MakePicture(shpSfondo02, QStringLiteral("icoParola"), QStringLiteral("title"), QRect(10, 15, 40, 40));
    lblParola = FieldLabel(shpSfondo02, "lblParola", QStringLiteral("Titolo:"), 60, 6);
    lblSettore = FieldLabel(shpSfondo02, "lblSettore", QStringLiteral("Categoria:"), 404, 6);
    lblCreatore = FieldLabel(shpSfondo02, "lblCreatore", QStringLiteral("Creatore:"), 614, 6);
    lblAnno = FieldLabel(shpSfondo02, "lblAnno", QStringLiteral("Data creazione:"), 824, 6);
    // The last argument of these four matches the stored widths set in the constructor: 120, 50,
    // 50 and 10. The two sets of numbers should be changed together.
    txtParola = FieldEdit(shpSfondo02, "txtParola", lblParola, QRect(60, 28, 334, 32), 120);
    txtSettore = FieldEdit(shpSfondo02, "txtSettore", lblSettore, QRect(404, 28, 200, 32), 50);
    txtCreatore = FieldEdit(shpSfondo02, "txtCreatore", lblCreatore, QRect(614, 28, 200, 32), 50);
    txtAnno = FieldEdit(shpSfondo02, "txtAnno", lblAnno, QRect(824, 28, 120, 32), 10);

    shpSfondo03 = Shape(shpSfondo01, "shpSfondo03", QRect(8, 124, 966, 356), Qt::white);
    panTesto = new QWidget(shpSfondo03);
    panTesto->setObjectName(QStringLiteral("panTesto"));
    panTesto->setGeometry(8, 4, 950, 348);
    icoGare = new QWidget(panTesto);
    icoGare->setObjectName(QStringLiteral("icoGare"));
    icoGare->setGeometry(18, 0, 910, 30);
    MakePicture(icoGare, QStringLiteral("icoGareIcona"), QStringLiteral("prompt"), QRect(0, 3, 24, 24));
    MakeLabel(icoGare, QStringLiteral("icoGareTesto"), QStringLiteral("TESTO PROMPT"),
              Theme::Verdana(Theme::kEmphasis, true), Theme::kNavy)
        ->setGeometry(32, 0, 400, 30);
    bkgTesto = Shape(panTesto, "bkgTesto", QRect(18, 32, 910, 242), Theme::kWorkingArea);
    txtSpiegazione = new TMemo(bkgTesto);
    txtSpiegazione->setObjectName(QStringLiteral("txtSpiegazione"));
    // A margin of 6 on every side of bkgTesto: 910 - 12 = 898 and 242 - 12 = 230.
    txtSpiegazione->setGeometry(6, 6, 898, 230);
    txtSpiegazione->setFont(Theme::Verdana(Theme::kText, true));
    txtSpiegazione->setAccessibleName(QStringLiteral("Testo prompt"));
    txtSpiegazione->setStyleSheet(
        Theme::Sheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid @FrameBlue; }")));
    // Tab leaves the field instead of typing a tab character. Without this the tab order set in
    // the constructor would stop here for a keyboard user.
    txtSpiegazione->setTabChangesFocus(true);

    sfoCopia = Shape(panTesto, "sfoCopia", QRect(18, 282, 330, 56), Qt::white, Theme::kFrameBlue);
    icoCopia = MakePicture(sfoCopia, QStringLiteral("icoCopia"), QStringLiteral("copy"), QRect(10, 12, 32, 32));
    icoMano = MakePicture(sfoCopia, QStringLiteral("icoMano"), QStringLiteral("hand"), QRect(48, 16, 24, 24));
    btnCopia = TextButton(sfoCopia, "btnCopia", "copy", QStringLiteral("Copia Prompt"), QRect(80, 10, 238, 36));
    // Starts 8 pixels after sfoCopia, which ends at 348, and reaches 356 + 572 = 928, level with
    // the right edge of the prompt above. The three buttons of 178 stand 9 apart, with 10 left at
    // each end.
    sfoChatbot = Shape(panTesto, "sfoChatbot", QRect(356, 282, 572, 56), Qt::white, Theme::kFrameBlue);
    btnChatGPT =
        TextButton(sfoChatbot, "btnChatGPT", "chatgpt", QStringLiteral("Apri ChatGPT"), QRect(10, 10, 178, 36));
    btnGemini = TextButton(sfoChatbot, "btnGemini", "gemini", QStringLiteral("Apri Gemini"), QRect(197, 10, 178, 36));
    btnCopilot =
        TextButton(sfoChatbot, "btnCopilot", "copilot", QStringLiteral("Apri Copilot"), QRect(384, 10, 178, 36));

    shpSfondo04 = Shape(shpSfondo01, "shpSfondo04", QRect(8, 486, 966, 78), Qt::white);
    icoDefinizione =
        MakePicture(shpSfondo04, QStringLiteral("icoDefinizione"), QStringLiteral("purpose"), QRect(10, 19, 40, 40));
    lblDefinizione = FieldLabel(shpSfondo04, "lblDefinizione", QStringLiteral("Scopo:"), 60, 6);
    lblNote = FieldLabel(shpSfondo04, "lblNote", QStringLiteral("Note:"), 418, 6);
    // This and the note field take 250 characters, the same number as their stored widths in the
    // constructor.
    txtDefinizione = FieldEdit(shpSfondo04, "txtDefinizione", lblDefinizione, QRect(60, 28, 348, 32), 250);
    txtNote = FieldEdit(shpSfondo04, "txtNote", lblNote, QRect(418, 28, 358, 32), 250);
    icoCompletato =
        MakePicture(shpSfondo04, QStringLiteral("icoCompletato"), QStringLiteral("completed"), QRect(792, 28, 32, 32));
    chkCompletato = new QCheckBox(QStringLiteral("Completato"), shpSfondo04);
    chkCompletato->setObjectName(QStringLiteral("chkCompletato"));
    chkCompletato->setAccessibleName(chkCompletato->text());
    chkCompletato->setGeometry(830, 28, 130, 32);
    chkCompletato->setFont(Theme::Verdana(Theme::kLabel, true));
    chkCompletato->setCursor(Qt::PointingHandCursor);
}

// ---------------------------------------------------------------------------

void TfrmDizionario::BuildHintBar(QWidget *pan)
{
    // Sits 6 pixels below the working area, which ends at 62 + 572 = 634, and ends at 684 in a
    // window 692 high.
    shpInfo = Shape(pan, "shpInfo", QRect(6, 640, 982, 44), Theme::kMediumBlue, Qt::yellow);
    // The starting text stays until the mouse first moves over a control with a hint or over a
    // background piece, which replaces or clears it.
    panInfo = LiveLabel(shpInfo, "panInfo", DesignHintText(), QStringLiteral("Barra dei suggerimenti"),
                        Theme::Tahoma(Theme::kEmphasis), Qt::white);
    panInfo->setGeometry(14, 2, 956, 40);
}
