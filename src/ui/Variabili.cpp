/*
 * Builds a modal form with one edit per prompt variable and turns what the user does there into a
 * TVariablesAnswer. AskVariables creates the window, fills it through SetVariables, runs it and
 * then reads the answer without looking at the dialog result. m_variables and txtValori run in
 * parallel: the edit at index i holds the value of the variable at index i, and SetVariables
 * rebuilds both. The button slots write m_answer before they close the window.
 */
#include "ui/Variabili.h"

#include "base/MessageDialogs.h"
#include "storage/Text.h"
#include "ui/EventHooks.h"
#include "ui/ReviewWindow.h"
#include "ui/VariablesStep.h"
#include "ui/WindowFlow.h"

#include <QFormLayout>
#include <QScrollArea>

#include <algorithm>

namespace {

// The rows' room: the header above, the buttons below.
constexpr int kRowsTop = 106;
// With the rows at their tallest, these figures add up to the constructor's sizes: 106 + 240 + 12
// + 40 + 8 = 406 for the panel, and 406 + 2 * 12 = 430 for the window.
constexpr int kMostRowsHeight = 240;
constexpr int kLeastRowsHeight = 44;
constexpr int kButtonsGap = 12;
constexpr int kButtonsHeight = 40;
constexpr int kButtonsBelow = 8;
constexpr int kPanelWidth = 576;
constexpr int kMargin = 12;

} // namespace

TfrmVariabili::TfrmVariabili(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmVariabili"), QStringLiteral(" Variabili del prompt"), QSize(600, 430),
                    Theme::kDialogBlue, Qt::white, true)
{
    QWidget *pan = MakeCentredPanel(this, QSize(kPanelWidth, 406));
    m_panel = pan;
    auto *sfondo = new TGradientPanel(pan, Qt::white, Theme::kPaleBlue);
    sfondo->setObjectName(QStringLiteral("shpSfondo"));
    sfondo->setGeometry(0, 0, 576, 96);
    sfondo->SetBorder(Theme::kLightSteelBlue);
    sfondo->SetRadius(6);
    MakePicture(sfondo, QStringLiteral("icoVariabili"), QStringLiteral("prompt"), QRect(12, 14, 32, 32));
    lblTitolo = MakeLabel(sfondo, QStringLiteral("lblTitolo"), QStringLiteral("Compilare le variabili del prompt"),
                          Theme::Verdana(Theme::kHeading, true), Theme::kNavy);
    lblTitolo->setGeometry(54, 12, 510, 36);
    lblSpiega = MakeLabel(sfondo, QStringLiteral("lblSpiega"),
                          QStringLiteral("Il testo contiene dei segnaposto tra doppie parentesi graffe. Scrivere il "
                                         "valore di ciascuno e premere Copia: il prompt compilato andr\u00E0 negli "
                                         "Appunti."),
                          Theme::Verdana(Theme::kText), Theme::kNavy);
    lblSpiega->setWordWrap(true);
    lblSpiega->setGeometry(54, 46, 510, 44);

    panVariabili = new QScrollArea(pan);
    panVariabili->setObjectName(QStringLiteral("panVariabili"));
    // Starting geometry, for rows at their tallest; FitHeight sets it again once the rows are
    // known.
    panVariabili->setGeometry(0, 106, 576, 240);
    panVariabili->setWidgetResizable(true);
    panVariabili->setFrameShape(QFrame::NoFrame);
    panVariabili->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    btnCopia = MakeCommandButton(pan, QStringLiteral("btnCopia"), QStringLiteral("copy"), QStringLiteral("Copia"),
                                 QRect(0, 358, 150, 40));
    btnCopiaSenza = MakeCommandButton(pan, QStringLiteral("btnCopiaSenza"), QStringLiteral("copy"),
                                      QStringLiteral("Copia senza compilare"), QRect(160, 358, 256, 40));
    btnAnnulla = MakeCommandButton(pan, QStringLiteral("btnAnnulla"), QStringLiteral("door"), QStringLiteral("Annulla"),
                                   QRect(426, 358, 150, 40));
    connect(btnCopia, &QPushButton::clicked, this, &TfrmVariabili::btnCopiaClick);
    connect(btnCopiaSenza, &QPushButton::clicked, this, &TfrmVariabili::btnCopiaSenzaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmVariabili::btnAnnullaClick);
    // Escape is the keyboard's "Annulla".
    AddClosingButton(btnAnnulla);
}

void TfrmVariabili::SetVariables(const QList<TVariable> &variables)
{
    m_variables = variables;
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("panRighe"));
    auto *form = new QFormLayout(rows);
    form->setContentsMargins(8, 4, 16, 4);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Only the list is emptied here. On a second call the old edits live until setWidget below,
    // which deletes the previous rows widget with its children.
    txtValori.clear();
    for (int i = 0; i < variables.size(); ++i) {
        QLabel *label =
            MakeLabel(rows, QStringLiteral("lblVariabile%1").arg(i + 1), variables.at(i).name + QLatin1Char(':'),
                      Theme::Verdana(Theme::kText, true), Theme::kNavy);
        label->setMaximumWidth(220);
        label->setWordWrap(true);
        auto *edit = new QLineEdit(rows);
        edit->setObjectName(QStringLiteral("txtValore%1").arg(i + 1));
        edit->setText(variables.at(i).value);
        edit->setAccessibleName(variables.at(i).name);
        edit->setMinimumHeight(30);
        ApplyFieldLook(edit, Theme::kText, true);
        label->setBuddy(edit);
        form->addRow(label, edit);
        txtValori.append(edit);
        edit->setPlaceholderText(QStringLiteral("Valore mancante"));
        // Called by hand because the text was set before the signal is connected; a row that
        // starts empty is marked at once.
        ShowValueState(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { ShowValueState(edit); });
    }
    panVariabili->setWidget(rows);
    FitHeight(form->sizeHint().height());
    // Enter goes from one value to the next, and from the last one copies.
    for (int i = 0; i < txtValori.size(); ++i) {
        // This needs a second pass: each handler holds a pointer to the following edit, which does
        // not exist yet while the rows are being built.
        QLineEdit *next = i + 1 < txtValori.size() ? txtValori.at(i + 1) : nullptr;
        OnEnterKey(txtValori.at(i), [this, next] {
            if (next)
                next->setFocus();
            else
                btnCopia->click();
        });
    }
    // Chains the buttons after the last edit. With no rows, previous starts null and the chain
    // begins at btnCopia.
    QWidget *previous = txtValori.isEmpty() ? nullptr : txtValori.last();
    for (QWidget *button : {static_cast<QWidget *>(btnCopia), static_cast<QWidget *>(btnCopiaSenza),
                            static_cast<QWidget *>(btnAnnulla)}) {
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    if (!txtValori.isEmpty()) {
        txtValori.first()->setFocus();
        txtValori.first()->selectAll();
    }
}

void TfrmVariabili::ShowValueState(QLineEdit *edit)
{
    const bool missing = IsBlankLow(edit->text());
    // Restyled only when the state changes, not on every key.
    const QVariant shown = edit->property("valoreMancante");
    // A new edit has no such property, so isValid() is false and the first call styles it
    // whichever state it is in.
    if (shown.isValid() && shown.toBool() == missing)
        return;
    edit->setProperty("valoreMancante", missing);
    // Puts the plain look back first. It replaces the whole sheet, so the red rules below never
    // pile up and they go away once a value is typed.
    ApplyFieldLook(edit, Theme::kText, true);
    if (missing)
        edit->setStyleSheet(
            edit->styleSheet() +
            Theme::Sheet(QStringLiteral("QLineEdit { border: 2px solid @Crimson; background-color: @MistyRose; }"
                                        "QLineEdit:focus { background-color: @Yellow; }")));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::PlaceholderText, Theme::kCrimson);
    edit->setPalette(palette);
    edit->setToolTip(missing ? QStringLiteral("Valore mancante") : QString());
    edit->setAccessibleDescription(missing ? QStringLiteral("Valore mancante") : QString());
}

void TfrmVariabili::FitHeight(int rowsHeight)
{
    // Rows of 130 keep their height: the buttons go to 106 + 130 + 12 = 248, the panel is 296 high
    // and the window 320. Rows of 500 are cut to 240 and scroll; an empty list still gets 44.
    const int rowsRoom = std::clamp(rowsHeight, kLeastRowsHeight, kMostRowsHeight);
    panVariabili->setGeometry(0, kRowsTop, kPanelWidth, rowsRoom);
    const int buttonsTop = kRowsTop + rowsRoom + kButtonsGap;
    for (QPushButton *button : {btnCopia, btnCopiaSenza, btnAnnulla})
        button->move(button->x(), buttonsTop);
    // MakeCentredPanel places the panel only once, so panel and window are resized together here
    // to keep the same margin on every side.
    m_panel->setGeometry(kMargin, kMargin, kPanelWidth, buttonsTop + kButtonsHeight + kButtonsBelow);
    setFixedSize(kPanelWidth + 2 * kMargin, m_panel->height() + 2 * kMargin);
}

void TfrmVariabili::btnCopiaClick()
{
    // An empty value is copied only when the user says so, once for all of them.
    QStringList missing;
    QLineEdit *firstMissing = nullptr;
    // Bounded by both lists, so the index stays valid in the shorter one.
    for (int i = 0; i < m_variables.size() && i < txtValori.size(); ++i) {
        if (!IsBlankLow(txtValori.at(i)->text()))
            continue;
        missing << m_variables.at(i).name;
        if (!firstMissing)
            firstMissing = txtValori.at(i);
    }
    // Refusing keeps the window open with m_answer untouched and puts the cursor in the first
    // empty field.
    if (firstMissing && !AskConfirmation(MissingValuesQuestion(missing))) {
        firstMissing->setFocus();
        return;
    }
    m_answer.choice = TVariablesAnswer::Fill;
    m_answer.values.clear();
    // Values go out exactly as typed: the check above only tests for blanks, and nothing is
    // trimmed here.
    for (int i = 0; i < m_variables.size() && i < txtValori.size(); ++i)
        m_answer.values.insert(m_variables.at(i).name, txtValori.at(i)->text());
    accept();
}

void TfrmVariabili::btnCopiaSenzaClick()
{
    // Starts from a fresh answer, so what was typed in the edits is not handed over.
    m_answer = TVariablesAnswer();
    m_answer.choice = TVariablesAnswer::AsStored;
    accept();
}

void TfrmVariabili::btnAnnullaClick()
{
    // AskVariables does not see whether the window was accepted or rejected, so the cancelled
    // state has to be in the answer itself.
    m_answer = TVariablesAnswer();
    reject();
}

TVariablesAnswer AskVariables(QWidget *owner, const QList<TVariable> &variables)
{
    // The window lives on the stack; Answer() returns a copy, which outlasts it.
    TfrmVariabili window(owner);
    window.SetVariables(variables);
    ExecDialog(window);
    return window.Answer();
}
