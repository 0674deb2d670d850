#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Placeholders in a prompt: {{nome}} or {{nome|valore predefinito}}. A name
// is letters, digits, blanks and underscores, with at least one that is not
// a blank; blanks around it do not count. A default runs to the first "}}"
// on the same line and holds no "{{". Anything else, such as "{{" with no
// closing "}}", "{{}}" or a placeholder broken by a line break, is plain text.
struct TPlaceholder {
    QString name;
    QString defaultValue;
    bool hasDefault = false;
    qsizetype start = 0;  // index of the first "{"
    qsizetype length = 0; // up to and including the last "}"
};

// The placeholders of the text, left to right.
QList<TPlaceholder> FindPlaceholders(const QString &text);
bool HoldsPlaceholders(const QString &text);

// One name to ask for, with the value its edit starts with.
struct TVariable {
    QString name;
    QString value;
};

// Values that the user gave to names in this run of the program.
class TVariableMemory {
public:
    bool Holds(const QString &name) const { return m_values.contains(name); }
    QString Value(const QString &name) const { return m_values.value(name); }
    void Remember(const QHash<QString, QString> &values);
    void Clear() { m_values.clear(); }

private:
    QHash<QString, QString> m_values;
};

// The memory the windows share for the whole run.
TVariableMemory &RunVariableMemory();

// Each distinct name once, in the order of first appearance, starting with
// the value last used for it in this run, else its first default, else empty.
QList<TVariable> VariablesToAsk(const QString &text, const TVariableMemory &memory);

// The text with every placeholder replaced by the value of its name (a name
// without a value keeps its placeholder as written).
QString FillPlaceholders(const QString &text, const QHash<QString, QString> &values);

// What the user chose in the variables dialog.
struct TVariablesAnswer {
    enum Choice { Fill, AsStored, Cancel };
    Choice choice = Cancel;
    QHash<QString, QString> values; // with Fill
};

// The text to hand over for a choice (nothing on Cancel); a filled choice
// is remembered for the next time the same names are asked.
std::optional<QString> TextForAnswer(const QString &text, const TVariablesAnswer &answer, TVariableMemory &memory);

// The question "Copia" asks when some values are empty once trimmed, naming
// them in the order given.
QString MissingValuesQuestion(const QStringList &names);
