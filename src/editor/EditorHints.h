#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// A control of the card editor that shows a hint in the hint bar while the
// mouse is over it, and the keys that press it (if any).
struct TEditorHint {
    QString control; // object name
    QString hint;
    QKeySequence shortcut;
};
const QList<TEditorHint> &EditorHints();

// The background pieces of the editor: the mouse over one of them empties the
// hint bar. "frmCardEditor" is the window itself.
const QStringList &HintBackgroundPieces();

// The hint bar's text until the mouse first crosses the background.
QString DesignHintText();

// The tooltip of a control with a hint: the hint, and its keys if it has any.
QString HintToolTip(const TEditorHint &hint);

// Where Enter in a single-line field moves the focus.
struct TEnterStep {
    QString from;
    QString to;
};
const QList<TEnterStep> &EnterOrder();
