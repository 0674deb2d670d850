#pragma once

#include "editor/PromptVariables.h"
#include "ui/Widgets.h"
#include "ui/WindowBases.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

class QScrollArea;

// Asks for the values of a prompt's placeholders before it is handed over:
// one edit per name, and three ways out (filled, as stored, nothing).
class TfrmVariabili : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmVariabili(QWidget *owner);

    // One row per variable, its edit holding the variable's value.
    void SetVariables(const QList<TVariable> &variables);
    TVariablesAnswer Answer() const { return m_answer; }

private slots:
    void btnCopiaClick();
    void btnCopiaSenzaClick();
    void btnAnnullaClick();

private:
    // Red, with "Valore mancante", while the value is empty once trimmed.
    void ShowValueState(QLineEdit *edit);
    // The window only as tall as its rows need, up to the room of ten or so.
    void FitHeight(int rowsHeight);

    QWidget *m_panel;
    QLabel *lblTitolo;
    QLabel *lblSpiega;
    QScrollArea *panVariabili;
    QList<QLineEdit *> txtValori; // "txtValore1", "txtValore2", ... in the order of the names
    QPushButton *btnCopia, *btnCopiaSenza, *btnAnnulla;

    QList<TVariable> m_variables;
    TVariablesAnswer m_answer;
};
