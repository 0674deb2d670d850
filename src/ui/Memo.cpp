#include "ui/Memo.h"

#include "editor/MemoText.h"

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString TMemo::Text() const
{
    return MemoTextFromLines(toPlainText().split(QLatin1Char('\n')), document()->isEmpty());
}

void TMemo::SetText(const QString &text)
{
    setPlainText(MemoLinesFromText(text).join(QLatin1Char('\n')));
}
