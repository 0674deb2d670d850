#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A stretch of a snippet shown in bold.
struct TBoldRange {
    int start = 0;
    int length = 0;
    bool operator==(const TBoldRange &other) const { return start == other.start && length == other.length; }
};

// One line taken from a prompt to show why a card was found.
struct TSnippet {
    QString text;
    QList<TBoldRange> bold; // in text, sorted, not overlapping
};

// The line of about `width` characters of text around the first place where
// one of the words occurs (folded on both sides, as the quick search finds
// them), or the text's beginning when none does. Line breaks and runs of
// blanks (IsSearchBlank) become one blank; "…" marks a cut at either end. A
// word holding blanks counts as the words between them. Every place in the
// line where a word occurs is bold, and every bold stretch lies inside the line.
TSnippet MakeSnippet(const QString &text, const QStringList &words, int width = 160);

// Every place in a short text (a title, a category), shown whole as it is,
// where one of the words occurs, folded as the snippet's are; sorted, joined
// where they overlap.
QList<TBoldRange> FoundRanges(const QString &text, const QStringList &words);
