#pragma once

#include "storage/Scheda.h"

#include <QString>
#include <QStringList>

#include <optional>

// The one-line summary of a card that the search and incomplete-cards lists
// show and the summary prints: the title in 40 columns, two blanks, the
// category in 30 columns, two blanks, then the whole purpose. Each field is
// trimmed first; lengths count UTF-16 code units.
QString FormatResultLine(const TScheda &card);

constexpr int kResultTitleWidth = 40;
constexpr int kResultCategoryWidth = 30;

// Sorts the lines of a list: ASCII letters folded, every other character by
// its code, a prefix before the longer line. Equal lines keep their order.
void SortResultLines(QStringList &lines);

// One press of "Trova" over the lines of a list.
struct TFindStep {
    int index = -1;       // the line to select (-1 only for an empty list)
    bool found = false;   // whether index holds the key
    QString lastFindText; // the find memory for the next press
};

// The key is findText with A-Z folded to a-z. A new key (different from
// lastFindText) searches from line 0, line 0 included; the same key goes on
// after the selected line, wrapping round. With no selection the first line
// is selected whether or not anything is found. An empty key finds nothing.
TFindStep FindNextInList(const QStringList &lines, int selected, const QString &findText, const QString &lastFindText);

// Whether keyLower (already folded) occurs in text with its A-Z folded.
bool ContainsAsciiFolded(const QString &text, const QString &keyLower);

struct TFoundCard {
    TScheda card;
    int position = 0; // 1-based, in file order
};

// The card of the archive whose result line, trimmed, equals line trimmed
// (exact comparison). When several cards give the line, the last one in file
// order wins, since each is handed to the editor in turn. Nothing when no card
// gives it. An I/O failure before any match raises EInOutError; one after a
// match yields that match, which the editor already holds by then.
std::optional<TFoundCard> FindCardForLine(const QString &archivePath, const QString &line);
