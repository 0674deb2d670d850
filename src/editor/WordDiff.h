#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Word-level differences between two versions of a text, for the card's
// history. The difference is the shortest edit script over the texts' words,
// found by Myers's greedy algorithm: E. W. Myers, "An O(ND) Difference
// Algorithm and Its Variations", Algorithmica 1 (1986), 251-266.

struct TDiffPiece {
    enum Kind { Same, Added, Removed };
    Kind kind = Same;
    QString text;
    bool operator==(const TDiffPiece &other) const { return kind == other.kind && text == other.text; }
};

// The text cut into words and the blanks between them, in order, so that
// joining them gives the text back. A run of blanks (spaces, tabs, line
// breaks) is one piece, so a CR LF is never split.
QStringList SplitWords(const QString &text);

// What turns before into after, word by word: the words both keep, those only
// after has (Added) and those only before has (Removed), in reading order,
// neighbouring words of one kind joined. Joining Same and Removed gives before
// back, Same and Added gives after.
QList<TDiffPiece> DiffWords(const QString &before, const QString &after);

// The differences as a screen reader says them: each added run after
// "aggiunto:", each removed one after "tolto:", the kept words as they are.
QString SpokenDiff(const QList<TDiffPiece> &pieces);
