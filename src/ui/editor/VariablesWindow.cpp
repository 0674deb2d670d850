/*
 * Asks for the value of each placeholder and keeps the outcome as an answer the caller reads
 * afterwards. AskVariables runs the whole exchange: it builds the window, has SetVariables create
 * one row per variable, shows it modally and returns the answer. Row i of txtValues belongs to
 * entry i of m_variables, a pairing the copy button depends on. Each edit restyles itself through
 * ShowValueState as it is typed in, and FitHeight sizes the window to the rows.
 */
#include "ui/editor/VariablesWindow.h"

#include "base/MessageDialogs.h"
#include "storage/Text.h"
#include "ui/shell/VariablesStep.h"
#include "ui/shell/WindowFlow.h"
#include "ui/widgets/EventHooks.h"
#include "ui/widgets/ReviewWindow.h"

#include <QFormLayout>
#include <QScrollArea>

#include <algorithm>

namespace {

// The rows' room: the header above, the buttons below.
constexpr int kRowsTop = 106;
// The rows' area stays between these two heights; beyond the upper one the rows scroll inside it.
constexpr int kMostRowsHeight = 240;
constexpr int kLeastRowsHeight = 44;
constexpr int kButtonsGap = 12;
constexpr int kButtonsHeight = 40;
constexpr int kButtonsBelow = 8;
constexpr int kPanelWidth = 576;
constexpr int kMargin = 12;

} // namespace

// Lays everything out for the tallest case; SetVariables then shrinks it through FitHeight. The
// fixed numbers agree with the constants above: 106 + 240 + 12 puts the buttons at 358, and 358 +
// 40 + 8 gives the panel's 406.
TVariablesWindow::TVariablesWindow(QWidget *owner)
    : TDialogWindow(owner, QStringLiteral("frmVariables"), QStringLiteral(" Variabili del prompt"), QSize(600, 430),
                    Theme::kDialogBlue, Qt::white, true)
{
    QWidget *pan = MakeCentredPanel(this, QSize(kPanelWidth, 406));
    m_panel = pan;
    auto *backdrop = new TGradientPanel(pan, Qt::white, Theme::kPaleBlue);
    backdrop->setObjectName(QStringLiteral("shpBackground"));
    backdrop->setGeometry(0, 0, 576, 96);
    backdrop->SetBorder(Theme::kLightSteelBlue);
    backdrop->SetRadius(6);
    MakePicture(backdrop, QStringLiteral("icoVariables"), QStringLiteral("prompt"), QRect(12, 14, 32, 32));
    lblHeading = MakeLabel(backdrop, QStringLiteral("lblHeading"), QStringLiteral("Compilare le variabili del prompt"),
                           Theme::Verdana(Theme::kHeading, true), Theme::kNavy);
    lblHeading->setGeometry(54, 12, 510, 36);
    lblExplanation =
        MakeLabel(backdrop, QStringLiteral("lblExplanation"),
                  QStringLiteral("Il testo contiene dei segnaposto tra doppie parentesi graffe. Scrivere il "
                                 "valore di ciascuno e premere Copia: il prompt compilato andr\u00E0 negli "
                                 "Appunti."),
                  Theme::Verdana(Theme::kText), Theme::kNavy);
    lblExplanation->setWordWrap(true);
    lblExplanation->setGeometry(54, 46, 510, 44);

    panVariables = new QScrollArea(pan);
    panVariables->setObjectName(QStringLiteral("panVariables"));
    panVariables->setGeometry(0, 106, 576, 240);
    // Lets the rows' widget follow the width of the scroll area, so the edits can grow to fill it.
    panVariables->setWidgetResizable(true);
    panVariables->setFrameShape(QFrame::NoFrame);
    panVariables->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    btnCopy = MakeCommandButton(pan, QStringLiteral("btnCopy"), QStringLiteral("copy"), QStringLiteral("Copia"),
                                QRect(0, 358, 150, 40));
    btnCopyWithout = MakeCommandButton(pan, QStringLiteral("btnCopyWithout"), QStringLiteral("copy"),
                                       QStringLiteral("Copia senza compilare"), QRect(160, 358, 256, 40));
    btnCancel = MakeCommandButton(pan, QStringLiteral("btnCancel"), QStringLiteral("door"), QStringLiteral("Annulla"),
                                  QRect(426, 358, 150, 40));
    connect(btnCopy, &QPushButton::clicked, this, &TVariablesWindow::btnCopyClick);
    connect(btnCopyWithout, &QPushButton::clicked, this, &TVariablesWindow::btnCopyWithoutClick);
    connect(btnCancel, &QPushButton::clicked, this, &TVariablesWindow::btnCancelClick);
    // Escape is the keyboard's "Annulla".
    AddClosingButton(btnCancel);
}

void TVariablesWindow::SetVariables(const QList<TVariable> &variables)
{
    m_variables = variables;
    // Made without a parent because setWidget takes ownership below, deleting the rows of any
    // earlier call.
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("panRows"));
    auto *form = new QFormLayout(rows);
    form->setContentsMargins(8, 4, 16, 4);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The old pointers go before setWidget deletes the edits they refer to.
    txtValues.clear();
    for (int i = 0; i < variables.size(); ++i) {
        QLabel *label =
            MakeLabel(rows, QStringLiteral("lblVariable%1").arg(i + 1), variables.at(i).name + QLatin1Char(':'),
                      Theme::Verdana(Theme::kText, true), Theme::kNavy);
        label->setMaximumWidth(220);
        label->setWordWrap(true);
        auto *edit = new QLineEdit(rows);
        edit->setObjectName(QStringLiteral("txtValue%1").arg(i + 1));
        edit->setText(variables.at(i).value);
        edit->setAccessibleName(variables.at(i).name);
        edit->setMinimumHeight(30);
        ApplyFieldLook(edit, Theme::kText, true);
        label->setBuddy(edit);
        form->addRow(label, edit);
        txtValues.append(edit);
        edit->setPlaceholderText(QStringLiteral("Valore mancante"));
        // Sets the starting look, since textChanged is connected only afterwards and would not
        // report the text already in the edit.
        ShowValueState(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { ShowValueState(edit); });
    }
    panVariables->setWidget(rows);
    // The layout's size hint is used because the rows have not been shown yet and have no final
    // height.
    FitHeight(form->sizeHint().height());
    // Enter goes from one value to the next, and from the last one copies.
    for (int i = 0; i < txtValues.size(); ++i) {
        // Null marks the last edit. With three values, Enter goes from the first to the second,
        // then to the third, and there presses Copia.
        QLineEdit *next = i + 1 < txtValues.size() ? txtValues.at(i + 1) : nullptr;
        OnEnterKey(txtValues.at(i), [this, next] {
            if (next)
                next->setFocus();
            else
                btnCopy->click();
        });
    }
    // Continues the tab chain from the last value through the three buttons; without values it
    // starts at the first button.
    QWidget *previous = txtValues.isEmpty() ? nullptr : txtValues.last();
    for (QWidget *button :
         {static_cast<QWidget *>(btnCopy), static_cast<QWidget *>(btnCopyWithout), static_cast<QWidget *>(btnCancel)}) {
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    if (!txtValues.isEmpty()) {
        txtValues.first()->setFocus();
        // Selected whole, so typing replaces a value that was filled in beforehand.
        txtValues.first()->selectAll();
    }
}

void TVariablesWindow::ShowValueState(QLineEdit *edit)
{
    const bool missing = IsBlankLow(edit->text());
    // Restyled only when the state changes, not on every key.
    const QVariant shown = edit->property("valoreMancante");
    if (shown.isValid() && shown.toBool() == missing)
        return;
    edit->setProperty("valoreMancante", missing);
    // The ordinary look is applied in both states, and the red rules are added after it only while
    // the value is missing.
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

// With rows 130 high the buttons land at 106 + 130 + 12 = 248, the panel is 248 + 40 + 8 = 296
// high and the window 600 by 320. Rows needing 20 still get 44, and rows needing 500 get 240.
void TVariablesWindow::FitHeight(int rowsHeight)
{
    const int rowsRoom = std::clamp(rowsHeight, kLeastRowsHeight, kMostRowsHeight);
    panVariables->setGeometry(0, kRowsTop, kPanelWidth, rowsRoom);
    const int buttonsTop = kRowsTop + rowsRoom + kButtonsGap;
    for (QPushButton *button : {btnCopy, btnCopyWithout, btnCancel})
        button->move(button->x(), buttonsTop);
    m_panel->setGeometry(kMargin, kMargin, kPanelWidth, buttonsTop + kButtonsHeight + kButtonsBelow);
    setFixedSize(kPanelWidth + 2 * kMargin, m_panel->height() + 2 * kMargin);
}

void TVariablesWindow::btnCopyClick()
{
    // An empty value is copied only when the user says so, once for all of them.
    QStringList missing;
    QLineEdit *firstMissing = nullptr;
    for (int i = 0; i < m_variables.size() && i < txtValues.size(); ++i) {
        // Spaces alone count as missing, but the text is stored below as typed, without trimming.
        if (!IsBlankLow(txtValues.at(i)->text()))
            continue;
        missing << m_variables.at(i).name;
        if (!firstMissing)
            firstMissing = txtValues.at(i);
    }
    // The question is asked only when something is missing. A refusal leaves the window open, with
    // the cursor in the first field to fill.
    if (firstMissing && !AskConfirmation(MissingValuesQuestion(missing))) {
        firstMissing->setFocus();
        return;
    }
    m_answer.choice = TVariablesAnswer::Fill;
    m_answer.values.clear();
    for (int i = 0; i < m_variables.size() && i < txtValues.size(); ++i)
        m_answer.values.insert(m_variables.at(i).name, txtValues.at(i)->text());
    accept();
}

void TVariablesWindow::btnCopyWithoutClick()
{
    // Starts from a fresh answer, so no values travel with the choice to copy the text as it is
    // stored.
    m_answer = TVariablesAnswer();
    m_answer.choice = TVariablesAnswer::AsStored;
    accept();
}

void TVariablesWindow::btnCancelClick()
{
    // The same default answer the window begins with, so cancelling and never answering look alike
    // to the caller.
    m_answer = TVariablesAnswer();
    reject();
}

// The dialog's own result is not used: the answer carries the choice, and it is copied out before
// the window on the stack is destroyed.
TVariablesAnswer AskVariables(QWidget *owner, const QList<TVariable> &variables)
{
    TVariablesWindow window(owner);
    window.SetVariables(variables);
    ExecDialog(window);
    return window.Answer();
}
