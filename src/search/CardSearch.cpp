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
    for (const QString *text : {&criteria.parola, &criteria.settore, &criteria.creatore, &criteria.anno,
                                &criteria.definizione, &criteria.note}) {
        if (!IsBlankLow(*text))
            ++given;
    }
    return given;
}

TCriteriaMatcher::TCriteriaMatcher(const SearchCriteria &criteria)
{
    const QString *texts[FieldCount] = {&criteria.parola, &criteria.settore,     &criteria.creatore,
                                        &criteria.anno,   &criteria.definizione, &criteria.note};
    for (int i = 0; i < FieldCount; ++i) {
        Pattern &pattern = m_patterns[i];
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
    const std::size_t length = ::strnlen(field, N);
    // A field with references is searched in the text they stand for.
    if (MayHoldReference(field, qsizetype(length)))
        return ContainsAsciiFolded(DecodeStoredText(field, qsizetype(length)), pattern.text);
    if (!pattern.inBytes || std::size_t(pattern.folded.size()) > length)
        return false;
    char folded[N];
    for (std::size_t i = 0; i < length; ++i)
        folded[i] = FoldByte(field[i]);
    return std::string_view(folded, length)
               .find(std::string_view(pattern.folded.constData(), std::size_t(pattern.folded.size()))) !=
           std::string_view::npos;
}

bool TCriteriaMatcher::Matches(const TScheda &card) const
{
    if (m_none)
        return true;
    const auto holds = [this](Field field, const auto &text) {
        const Pattern &pattern = m_patterns[field];
        return !pattern.given || FieldHolds(text, pattern);
    };
    return holds(Parola, card.Parola) && holds(Settore, card.Settore) && holds(Creatore, card.Creatore) &&
           holds(Anno, card.Anno) && holds(Definizione, card.Definizione) && holds(Note, card.Note);
}

bool CardMatchesCriteria(const TScheda &card, const SearchCriteria &criteria)
{
    return TCriteriaMatcher(criteria).Matches(card);
}

TResultList SearchCards(const QString &archivePath, const SearchCriteria &criteria)
{
    const TCriteriaMatcher matcher(criteria);
    TResultList lines;
    ScanArchive(archivePath, [&](const TScheda &card, int position) {
        if (matcher.Matches(card))
            lines.Add(card, position);
    });
    return lines;
}

TResultList SearchCardsInOrder(const QString &archivePath, const SearchCriteria &criteria)
{
    const TCriteriaMatcher matcher(criteria);
    return LinesInOrder(
        archivePath, [&matcher](const TScheda &card) { return matcher.Matches(card); }, TReadFailure::Raise);
}
