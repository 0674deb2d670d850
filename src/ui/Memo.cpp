#include "ui/Memo.h"

#include "editor/MemoText.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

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

// At most room characters of text, never half of a surrogate pair.
QString Fit(const QString &text, int room)
{
    if (room <= 0)
        return QString();
    if (text.size() <= room)
        return text;
    QString cut = text.left(room);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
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
    return document()->characterCount() - 1;
}

int TMemo::Room() const
{
    const QTextCursor cursor = textCursor();
    return m_maxLength - Length() + (cursor.selectionEnd() - cursor.selectionStart());
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (m_maxLength > 0 && !isReadOnly() && InsertsText(event)) {
        const int incoming = event->text().isEmpty() ? 1 : int(AsInserted(event->text()).size());
        if (incoming > Room()) {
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
        const int room = Room() + std::max(0, event->replacementLength());
        if (commit.size() > room) {
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(Fit(commit, room), event->replacementStart(), event->replacementLength());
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
    const int room = Room();
    if (text.size() <= room) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only what fits comes in, as one step the user can undo.
    QMimeData fitting;
    fitting.setText(Fit(text, room));
    QPlainTextEdit::insertFromMimeData(&fitting);
}
