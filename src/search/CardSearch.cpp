/*
 * Finds the cards of an archive that hold all the given criteria. A TCriteriaMatcher folds the
 * criteria once, and Matches then tests a card field by field, on the stored bytes or, where a
 * field may hold references, on its decoded text. SearchCards applies it in one pass in file
 * order; SearchCardsInOrder hands the same test to LinesInOrder, which may call it on two threads
 * at once, so Matches must go on only reading the matcher.
 */
#include "search/CardSearch.h"

#include "search/FieldBytes.h"
#include "search/LinesInOrder.h"
#include "search/ResultLines.h"
#include "storage/ArchiveScan.h"
#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <cstring>
#include <string_view>

int CountGivenCriteria(const SearchCriteria &criteria)
{
    int given = 0;
    for (const QString *text :
         {&criteria.title, &criteria.category, &criteria.creator, &criteria.date, &criteria.purpose, &criteria.notes}) {
        if (!IsBlankLow(*text))
            ++given;
    }
    return given;
}

TCriteriaMatcher::TCriteriaMatcher(const SearchCriteria &criteria)
{
    // The order must be that of the enum Field, since Matches picks the patterns by it.
    const QString *texts[FieldCount] = {&criteria.title, &criteria.category, &criteria.creator,
                                        &criteria.date,  &criteria.purpose,  &criteria.notes};
    for (int i = 0; i < FieldCount; ++i) {
        Pattern &pattern = m_patterns[i];
        // A blank criterion leaves given false, so its field is not tested; m_none stays true only
        // when all six are blank.
        if (IsBlankLow(*texts[i]))
            continue;
        pattern.given = true;
        m_none = false;
        pattern.text = AsciiLower(*texts[i]);
        pattern.folded = ToCp1252(pattern.text);
        // A character the code page lacks is only in fields that hold references.
        pattern.inBytes = FromCp1252(pattern.folded) == pattern.text;
    }
}

template <std::size_t N> bool TCriteriaMatcher::FieldHolds(const char (&field)[N], const Pattern &pattern)
{
    static_assert(N <= 256, "only the short fields are searched");
    // A field filled to its last byte has no closing zero, so the count stops at N.
    const std::size_t length = ::strnlen(field, N);
    // A field with references is searched in the text they stand for.
    if (MayHoldReference(field, qsizetype(length)))
        return ContainsAsciiFolded(DecodeStoredText(field, qsizetype(length)), pattern.text);
    if (!pattern.inBytes || std::size_t(pattern.folded.size()) > length)
        return false;
    char folded[N];
    // Only the first length bytes of folded are set, so the view must end there. A field "In Rome"
    // becomes "in rome", where the pattern "rome" is found at 3.
    for (std::size_t i = 0; i < length; ++i)
        folded[i] = FoldByte(field[i]);
    return std::string_view(folded, length)
               .find(std::string_view(pattern.folded.constData(), std::size_t(pattern.folded.size()))) !=
           std::string_view::npos;
}

bool TCriteriaMatcher::Matches(const TCard &card) const
{
    if (m_none)
        return true;
    const auto holds = [this](Field field, const auto &text) {
        const Pattern &pattern = m_patterns[field];
        return !pattern.given || FieldHolds(text, pattern);
    };
    return holds(title, card.title) && holds(category, card.category) && holds(creator, card.creator) &&
           holds(date, card.date) && holds(purpose, card.purpose) && holds(notes, card.notes);
}

bool CardMatchesCriteria(const TCard &card, const SearchCriteria &criteria)
{
    // Prepares all six patterns for this one card; a scan should keep one matcher instead.
    return TCriteriaMatcher(criteria).Matches(card);
}

TResultList SearchCards(const QString &archivePath, const SearchCriteria &criteria)
{
    const TCriteriaMatcher matcher(criteria);
    TResultList lines;
    ScanArchive(archivePath, [&](const TCard &card, int position) {
        if (matcher.Matches(card))
            lines.Add(card, position);
    });
    return lines;
}

TResultList SearchCardsInOrder(const QString &archivePath, const SearchCriteria &criteria)
{
    const TCriteriaMatcher matcher(criteria);
    return LinesInOrder(
        archivePath, [&matcher](const TCard &card) { return matcher.Matches(card); }, TReadFailure::Raise);
}
