#include "editor/PromptVariables.h"

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('_');
}

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The placeholder that starts with the "{{" at from, if one does.
std::optional<TPlaceholder> PlaceholderAt(const QString &text, qsizetype from)
{
    const qsizetype size = text.size();
    qsizetype i = from + 2;
    while (i < size && IsNameChar(text.at(i)))
        ++i;
    const QString name = text.mid(from + 2, i - from - 2).trimmed();
    if (name.isEmpty() || i >= size)
        return std::nullopt;
    TPlaceholder placeholder;
    placeholder.name = name;
    placeholder.start = from;
    if (text.at(i) == QLatin1Char('|')) {
        const qsizetype valueStart = i + 1;
        qsizetype j = valueStart;
        for (;; ++j) {
            if (j + 1 >= size || IsLineBreak(text.at(j)))
                return std::nullopt;
            if (text.at(j) == QLatin1Char('{') && text.at(j + 1) == QLatin1Char('{'))
                return std::nullopt;
            if (text.at(j) == QLatin1Char('}') && text.at(j + 1) == QLatin1Char('}'))
                break;
        }
        placeholder.hasDefault = true;
        placeholder.defaultValue = text.mid(valueStart, j - valueStart);
        placeholder.length = j + 2 - from;
        return placeholder;
    }
    if (i + 1 < size && text.at(i) == QLatin1Char('}') && text.at(i + 1) == QLatin1Char('}')) {
        placeholder.length = i + 2 - from;
        return placeholder;
    }
    return std::nullopt;
}

} // namespace

QList<TPlaceholder> FindPlaceholders(const QString &text)
{
    QList<TPlaceholder> found;
    qsizetype from = 0;
    for (;;) {
        from = text.indexOf(QStringLiteral("{{"), from);
        if (from < 0)
            break;
        if (std::optional<TPlaceholder> placeholder = PlaceholderAt(text, from)) {
            from += placeholder->length;
            found.append(std::move(*placeholder));
        } else {
            ++from;
        }
    }
    return found;
}

bool HoldsPlaceholders(const QString &text)
{
    return !FindPlaceholders(text).isEmpty();
}

void TVariableMemory::Remember(const QHash<QString, QString> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key(), it.value());
}

TVariableMemory &RunVariableMemory()
{
    static TVariableMemory memory;
    return memory;
}

QList<TVariable> VariablesToAsk(const QString &text, const TVariableMemory &memory)
{
    QList<TVariable> variables;
    QHash<QString, qsizetype> at;
    QHash<QString, bool> defaulted;
    for (const TPlaceholder &placeholder : FindPlaceholders(text)) {
        auto known = at.constFind(placeholder.name);
        if (known == at.cend()) {
            at.insert(placeholder.name, variables.size());
            defaulted.insert(placeholder.name, placeholder.hasDefault);
            variables.append({placeholder.name, placeholder.defaultValue});
        } else if (placeholder.hasDefault && !defaulted.value(placeholder.name)) {
            defaulted.insert(placeholder.name, true);
            variables[*known].value = placeholder.defaultValue;
        }
    }
    for (TVariable &variable : variables) {
        if (memory.Holds(variable.name))
            variable.value = memory.Value(variable.name);
    }
    return variables;
}

QString FillPlaceholders(const QString &text, const QHash<QString, QString> &values)
{
    QString filled;
    filled.reserve(text.size());
    qsizetype done = 0;
    for (const TPlaceholder &placeholder : FindPlaceholders(text)) {
        auto value = values.constFind(placeholder.name);
        if (value == values.cend())
            continue;
        filled += QStringView(text).mid(done, placeholder.start - done);
        filled += *value;
        done = placeholder.start + placeholder.length;
    }
    filled += QStringView(text).mid(done);
    return filled;
}

std::optional<QString> TextForAnswer(const QString &text, const TVariablesAnswer &answer, TVariableMemory &memory)
{
    switch (answer.choice) {
    case TVariablesAnswer::Fill:
        memory.Remember(answer.values);
        return FillPlaceholders(text, answer.values);
    case TVariablesAnswer::AsStored:
        return text;
    case TVariablesAnswer::Cancel:
        break;
    }
    return std::nullopt;
}

QString MissingValuesQuestion(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    if (names.size() == 1)
        return QStringLiteral("Attenzione: la variabile %1 non ha un valore.\r\n\r\nCopiare comunque il prompt "
                              "lasciandola vuota?")
            .arg(quoted.first());
    return QStringLiteral("Attenzione: le variabili %1 non hanno un valore.\r\n\r\nCopiare comunque il prompt "
                          "lasciandole vuote?")
        .arg(quoted.join(QStringLiteral(", ")));
}
