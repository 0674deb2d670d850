#include "ui/widgets/StoredWidth.h"

#include "storage/FieldCodec.h"

TStoredWidthValidator::TStoredWidthValidator(int maxBytes, QLineEdit *edit)
    : QValidator(edit), m_maxBytes(maxBytes), m_last(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_last = text; });
}

QValidator::State TStoredWidthValidator::validate(QString &input, int &pos) const
{
    if (StoredLength(input) <= m_maxBytes) {
        m_last = input;
        return Acceptable;
    }
    // What came in ends at the cursor and begins where the text before the
    // change stops agreeing with the new one.
    pos = std::clamp(pos, 0, int(input.size()));
    const QString tail = input.mid(pos);
    if (!m_last.endsWith(tail))
        return Invalid;
    int start = 0;
    const int common = std::min<int>(pos, int(m_last.size() - tail.size()));
    while (start < common && input.at(start) == m_last.at(start))
        ++start;
    const QString head = input.left(start);
    QString incoming = input.mid(start, pos - start);
    while (!incoming.isEmpty() && StoredLength(head + incoming + tail) > m_maxBytes) {
        const bool pair = incoming.size() > 1 && incoming.back().isLowSurrogate() &&
                          incoming.at(incoming.size() - 2).isHighSurrogate();
        incoming.chop(pair ? 2 : 1);
    }
    if (incoming.isEmpty())
        return Invalid;
    input = head + incoming + tail;
    pos = int(head.size() + incoming.size());
    m_last = input;
    return Acceptable;
}

void SetStoredWidth(QLineEdit *edit, int maxBytes)
{
    // No character takes less than a byte, so the count of characters is a
    // first bound that costs nothing.
    edit->setMaxLength(maxBytes);
    edit->setValidator(new TStoredWidthValidator(maxBytes, edit));
}
