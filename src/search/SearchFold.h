#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The quick search compares texts folded on both sides: every letter that
// Windows-1252 holds loses its case and its accent (à á â ã ä å -> a, ç -> c,
// ñ -> n ...), and the ligatures and the sharp s are spelt out (æ -> ae,
// œ -> oe, ß -> ss). Letters without an accent to drop keep their own form in
// lower case (ð, þ). Every other byte folds to itself. A character beyond the
// code page (a field holds it as a reference) loses its case and its accents
// as well (ğ -> g, Σ -> σ, ά -> α) and is kept in the index as 'Z' and six
// letters, which no folded code-page byte can be: see AppendFoldedText.

// Appends the folded form of the bytes to out and returns the folded length.
// One table lookup a byte: the plain reference that the stored fields' fast
// fold below is tested against, and the fold of the few bytes of a query.
int AppendFolded(const char *data, int length, char *out);

// Appends the folded form of a stored field, its bytes up to the first zero
// (or all width of them), to out and returns the folded length. out needs
// room for twice the width plus 16 bytes: sixteen bytes are stored at a time.
// Reading an archive folds each byte once and finds the end of the field in
// the same pass.
int AppendFoldedField(const char *field, int width, char *out);

// A stored field: its text is its bytes up to the first zero, or all width
// of them.
struct TStoredField {
    const char *bytes;
    int width;
};

// Appends the folded form of each field, each followed by a zero byte, to out
// and returns the folded length; ends[i] is that length right after field i's
// zero. out needs room for twice the widths plus one byte a field. A whole
// card folds in one call, the way reading an archive does it. A field that
// holds references folds as its decoded text (AppendFoldedText); a reference
// takes at least six bytes and folds to seven, so the room is enough.
int AppendFoldedFields(const TStoredField *fields, int count, char *out, int *ends);

// What the quick search counts as a blank, between the words of a query, of
// a card and of a snippet alike: every character up to U+0020, control
// characters included. A word therefore never holds one, so a match never
// starts or ends on a character a snippet shows as a collapsed blank.
constexpr bool IsSearchBlank(char16_t c)
{
    return c <= 32;
}

// The words of a text: its runs of characters between blanks.
QStringList SearchWords(const QString &text);

// The folded form of Windows-1252 bytes.
QByteArray FoldBytes(const QByteArray &bytes);

// The folded form of a decoded text in the index's bytes: what the stored
// fields' fold gives for a field without references, and the way to fold
// the fields that hold one. out needs FoldedTextRoom(text) bytes.
int AppendFoldedText(const QString &text, char *out);
int FoldedTextRoom(const QString &text);

// The folded form of a text as Unicode, with the same folds.
QString FoldText(const QString &text);

// The folded text and, for each of its code units, the index of the
// character of text it came from. Snippets use it to find their way back.
struct TFoldMap {
    QString folded;
    QList<int> source;
};
TFoldMap FoldTextWithMap(const QString &text);

// A word of a query as the bytes an index holds.
QByteArray FoldQueryWord(const QString &word);
