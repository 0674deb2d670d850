#pragma once

#include <QString>
#include <QStringList>

// How word differences are marked wherever two versions of a card are shown
// side by side: removed words struck through on a pale red, added ones on a
// pale green, both dark enough to read above 6:1.
QString AddedStyle();
QString RemovedStyle();
// Plain text as HTML, line breaks of every kind kept as breaks.
QString DiffHtml(const QString &text);
// after as HTML with the words it lost since before struck through and those
// it gained marked as added, in reading order.
QString MarkedChanges(const QString &before, const QString &after);

// The card's fields in the order of the record, named as the editor's labels
// name them.
const QStringList &CardFieldLabels();
