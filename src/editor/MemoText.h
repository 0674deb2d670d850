#pragma once

#include <QString>
#include <QStringList>

// Lines of a memo from its stored text: breaks are CR LF, LF or CR, and a
// break at the very end closes the last line rather than opening a new one.
QStringList MemoLinesFromText(const QString &text);
// The stored text of the memo's lines: every line followed by CR LF. An empty
// memo (no lines at all) gives "".
QString MemoTextFromLines(const QStringList &lines, bool empty);
