// An archive file of any content: read sequentially and at positions the
// input chooses, every card's fields decoded as the windows decode them.
#include "output/Export.h"
#include "search/CardSearch.h"
#include "search/IncompleteCards.h"
#include "search/ResultLines.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include "FuzzScratch.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Every reader's view of one card, checked against the rules it follows.
void UseCard(const TCard &card)
{
    const QString title = DecodeField(card.title);
    (void)DecodeField(card.creator);
    (void)DecodeField(card.date);
    (void)DecodeField(card.prompt);
    (void)DecodeField(card.notes);

    const QString line = FormatResultLine(card);
    if (line.size() < 74 || line.mid(40, 2) != QLatin1String("  ") || line.mid(72, 2) != QLatin1String("  "))
        std::abort();

    // A piece of a field always finds its own card, in any ASCII case.
    SearchCriteria criteria;
    criteria.title = AsciiUpper(title.mid(title.size() / 3, 5));
    criteria.category = DecodeField(card.category).left(4);
    if (!CardMatchesCriteria(card, criteria))
        std::abort();
    criteria.purpose = DecodeField(card.purpose) + QStringLiteral("\u00E8 non c'\u00E8");
    if (CardMatchesCriteria(card, criteria))
        std::abort();

    const bool incomplete = TrimLow(DecodeField(card.completed)) == QLatin1String("No");
    if (IsIncompleteCard(card) != incomplete)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteScratchArchive("archive", data, size);
    if (path.isEmpty())
        return 0;
    TArchiveFile file;
    TCard card;
    file.OpenOrCreate(path);
    const int count = file.Count();
    if (count != static_cast<int>(size / sizeof(TCard)))
        std::abort();
    int read = 0;
    while (!file.AtEnd()) {
        file.ReadNext(card);
        ++read;
        if (file.Position() != read)
            std::abort();
        UseCard(card);
    }
    if (read != count)
        std::abort();
    // Positions picked by the input's first bytes, in range and out of it.
    for (size_t i = 0; i < std::min<size_t>(size, 4); ++i) {
        const int k = static_cast<int>(data[i]) - 8;
        try {
            file.ReadAt(k, card);
            if (k < 1 || k > count || file.Position() != k)
                std::abort();
            UseCard(card);
        } catch (const EInOutError &) {
            if (k >= 1 && k <= count)
                std::abort();
        }
    }
    file.Close();

    // The whole-archive readers agree with the card count.
    const QString archive = path;
    TResultList list = SearchCards(archive, SearchCriteria());
    if (list.Count() != count)
        std::abort();
    if (ListIncompleteCards(archive).Count() > count)
        std::abort();
    if (LoadExportRows(archive).Count() != count)
        std::abort();
    if (count > 0) {
        // The recall finds a card for every listed line, the last one that gives it.
        const QString last = list.LineAt(count - 1);
        const auto found = FindCardForLine(archive, last);
        if (!found || found->position != count || FormatResultLine(found->card) != last)
            std::abort();
        // The lines kept as bytes sort as their texts do.
        QStringList texts = list.Lines();
        SortResultLines(texts);
        list.Sort();
        if (list.Lines() != texts)
            std::abort();
    }
    return 0;
}
