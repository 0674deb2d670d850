#include "ui/widgets/Memo.h"

#include "editor/MemoText.h"
#include "storage/FieldCodec.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include <functional>

namespace {
// The keys a plain text edit turns into text; modelled on Qt's own test so
// that no inserting key slips past the limit.
bool InsertsText(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isHighSurrogate() || c == QLatin1Char('\t');
}

// The text as the document takes it in: CR LF, CR, LF and the paragraph
// separator each become one line break.
QString AsInserted(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QLatin1Char('\n');
        } else if (c == QChar::ParagraphSeparator) {
            result += QLatin1Char('\n');
        } else {
            result += c;
        }
    }
    return result;
}

// The whole characters of text at its start that leave the memo within its
// limit once inserted; never half of a surrogate pair.
QString Fit(const QString &text, const std::function<bool(const QString &)> &fits)
{
    QString cut = text;
    while (!cut.isEmpty() && !fits(cut))
        cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() && cut.at(cut.size() - 2).isHighSurrogate() ? 2 : 1);
    return cut;
}

} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString TMemo::Text() const
{
    // Block texts are taken raw: toPlainText() would turn no-break spaces
    // into blanks, and a stored card must come back as it was read. A line
    // separator (Shift+Enter) shows as a new line and is stored as one.
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.text().split(QChar::LineSeparator);
    return MemoTextFromLines(lines, document()->isEmpty());
}

void TMemo::SetText(const QString &text)
{
    setPlainText(MemoLinesFromText(text).join(QLatin1Char('\n')));
}

void TMemo::ShowFromStart()
{
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

int TMemo::Length() const
{
    return int(StoredLength(toPlainText()));
}

bool TMemo::Fits(const QString &incoming, int replaced) const
{
    // The whole text as it would be: a "&" already there may need more bytes
    // once the new characters follow it.
    const QString text = toPlainText();
    const QTextCursor cursor = textCursor();
    const int start = std::max(0, cursor.selectionStart() - replaced);
    const int end = cursor.selectionEnd();
    return StoredLength(text.left(start) + incoming + text.mid(end)) <= m_maxLength;
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (m_maxLength > 0 && !isReadOnly() && InsertsText(event)) {
        const QString incoming = event->text().isEmpty() ? QStringLiteral("\n") : AsInserted(event->text());
        if (!Fits(incoming)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (m_maxLength > 0 && !commit.isEmpty()) {
        const int replaced = std::max(0, event->replacementLength());
        const auto fits = [this, replaced](const QString &text) { return Fits(text, replaced); };
        if (!fits(commit)) {
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(Fit(commit, fits), event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (m_maxLength <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = AsInserted(source->text());
    const auto fits = [this](const QString &piece) { return Fits(piece); };
    if (fits(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only what fits comes in, as one step the user can undo. A first cut by
    // the stored bytes spares testing a long paste character by character.
    const qsizetype room = std::max(0, m_maxLength - Length() + int(StoredLength(textCursor().selectedText())));
    qsizetype kept = 0;
    EncodeStoredText(text, room, &kept);
    QMimeData fitting;
    fitting.setText(Fit(text.left(std::max<qsizetype>(kept, 0)), fits));
    QPlainTextEdit::insertFromMimeData(&fitting);
}
