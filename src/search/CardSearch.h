#pragma once

#include "search/ResultLines.h"
#include "storage/Card.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// The six criteria of a card search, each exactly as typed.
struct SearchCriteria {
    QString title;
    QString category;
    QString creator;
    QString date;
    QString purpose;
    QString notes;
};

// How many criteria are given: a criterion is given when it is not blank.
int CountGivenCriteria(const SearchCriteria &criteria);

// Whether the card holds every given criterion in its field, as a substring,
// with only A-Z folded to a-z on both sides. Criteria are not trimmed: blanks
// in them are part of the searched text. No given criterion matches any card.
bool CardMatchesCriteria(const TCard &card, const SearchCriteria &criteria);

// The matching rule prepared once for a whole scan: each given criterion is
// folded and turned into the bytes a field would hold, so that every card is
// tested on its stored bytes without decoding anything; only a field that
// holds references is decoded, and searched as the text they stand for.
class TCriteriaMatcher {
public:
    explicit TCriteriaMatcher(const SearchCriteria &criteria);
    bool Matches(const TCard &card) const;

private:
    enum Field { title, category, creator, date, purpose, notes, FieldCount };
    struct Pattern {
        bool given = false;
        QString text;         // A-Z folded
        QByteArray folded;    // the same in Windows-1252
        bool inBytes = false; // the code page holds the text, so a field's bytes may hold it
    };
    template <std::size_t N> static bool FieldHolds(const char (&field)[N], const Pattern &pattern);
    std::array<Pattern, FieldCount> m_patterns;
    bool m_none = true;
};

// The result lines of the cards that match, in file order (the list sorts
// them). A missing archive raises ENOENT and stays missing; other I/O failures
// raise EInOutError too.
TResultList SearchCards(const QString &archivePath, const SearchCriteria &criteria);

// The same lines already in the list's order, read on both cores: what the
// search window shows.
TResultList SearchCardsInOrder(const QString &archivePath, const SearchCriteria &criteria);
