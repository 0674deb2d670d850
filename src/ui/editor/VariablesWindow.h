#pragma once

#include "editor/PromptVariables.h"
#include "ui/widgets/Widgets.h"
#include "ui/widgets/WindowBases.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

class QScrollArea;

// Asks for the values of a prompt's placeholders before it is handed over:
// one edit per name, and three ways out (filled, as stored, nothing).
class TVariablesWindow : public TDialogWindow {
    Q_OBJECT
public:
    explicit TVariablesWindow(QWidget *owner);

    // One row per variable, its edit holding the variable's value.
    void SetVariables(const QList<TVariable> &variables);
    TVariablesAnswer Answer() const { return m_answer; }

private slots:
    void btnCopyClick();
    void btnCopyWithoutClick();
    void btnCancelClick();

private:
    // Red, with "Valore mancante", while the value is empty once trimmed.
    void ShowValueState(QLineEdit *edit);
    // The window only as tall as its rows need, up to the room of ten or so.
    void FitHeight(int rowsHeight);

    QWidget *m_panel;
    QLabel *lblHeading;
    QLabel *lblExplanation;
    QScrollArea *panVariables;
    QList<QLineEdit *> txtValues; // "txtValue1", "txtValue2", ... in the order of the names
    QPushButton *btnCopy, *btnCopyWithout, *btnCancel;

    QList<TVariable> m_variables;
    TVariablesAnswer m_answer;
};
