#include "search/QuickIndex.h"

#include "base/LargeBlock.h"
#include "base/Parallel.h"
#include "search/ResultLines.h"
#include "search/SearchFold.h"
#include "storage/ArchiveScan.h"
#include "storage/Text.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What one card can take once folded: every byte doubled, a zero after each
// field, and the sixteen-byte stores of the folding.
constexpr std::size_t kCardRoom = 2 * sizeof(TCard) + 8 + 16;
constexpr std::size_t kLargestBlock = std::size_t(64) << 20;

std::atomic<quint64> g_generations{0};

// The first place where word occurs in text, or -1.
int FindFolded(const char *text, int length, const QByteArray &word)
{
    const int m = int(word.size());
    if (m > length)
        return -1;
    const char *w = word.constData();
    if (m == 1) {
        const void *hit = std::memchr(text, w[0], std::size_t(length));
        return hit ? int(static_cast<const char *>(hit) - text) : -1;
    }
    const int lastStart = length - m;
    int i = 0;
#if defined(__SSE2__)
    // Sixteen starts at a time, SSE2, after W. Mula's "SIMD-friendly algorithms
    // for substring searching": the first, the middle and the last byte of the
    // word sieve out nearly every place before the rest is compared. Over
    // 100 000 cards the median keystroke takes 5.1 against 8.1 ms with the
    // plain loop below, the 90th percentile 34 against 115 ms (each layer
    // was measured alone, every other one on; the keystroke's parts below
    // happen to give the same median pair, not the same 90th percentile).
    const int middle = m / 2;
    const __m128i first = _mm_set1_epi8(w[0]);
    const __m128i inside = _mm_set1_epi8(w[middle]);
    const __m128i last = _mm_set1_epi8(w[m - 1]);
    for (; i + 15 <= lastStart; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + middle));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, inside)), _mm_cmpeq_epi8(c, last))));
        while (mask != 0) {
            const int at = i + __builtin_ctz(mask);
            if (std::memcmp(text + at + 1, w + 1, std::size_t(m - 2)) == 0)
                return at;
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i) {
        if (text[i] == w[0] && text[i + m - 1] == w[m - 1] && std::memcmp(text + i + 1, w + 1, std::size_t(m - 2)) == 0)
            return i;
    }
    return -1;
}

} // namespace

// The folded text lies in large blocks taken straight from the system in
// huge pages (TLargeBlock): for a large archive it is hundreds of megabytes
// of fresh memory, which small pages make the build pay for page by page and
// the searches in misses of the address cache. Over 100 000 cards on a
// two-core virtual machine: 110 against 278 ms for the build, 5.1 against
// 7.3 ms for the median keystroke.
class TQuickIndex::TTextBlock {
public:
    explicit TTextBlock(std::size_t size) : m_memory(size) {}

    char *Data() { return reinterpret_cast<char *>(m_memory.Data()); }
    std::size_t Bytes() const { return m_memory.Size(); }
    // Keeps the pages of the used bytes, and the sixteen bytes the search
    // may read past them.
    void Trim(std::size_t used) { m_memory.Shrink(used + 16); }

private:
    TLargeBlock m_memory;
};

TQuickIndex::TQuickIndex() = default;
TQuickIndex::~TQuickIndex() = default;

TQuickQuery ParseQuickQuery(const QString &text)
{
    TQuickQuery query;
    for (const QString &word : SearchWords(text)) {
        query.words.append(word);
        query.folded.push_back(FoldQueryWord(word));
    }
    return query;
}

bool QueryNarrows(const TQuickQuery &before, const TQuickQuery &after)
{
    for (const QByteArray &word : before.folded) {
        const bool inside = std::any_of(after.folded.begin(), after.folded.end(),
                                        [&word](const QByteArray &longer) { return longer.contains(word); });
        if (!inside)
            return false;
    }
    return true;
}

struct TQuickIndex::TPart {
    TCardText *cards = nullptr; // the part's first card in the index's table
    std::vector<std::unique_ptr<TTextBlock>> blocks;
    TResultList lines;
};

void TQuickIndex::ReadPart(const QString &archivePath, int first, int last, const std::atomic<bool> *cancel,
                           TPart &part)
{
    part.lines.Reserve(last - first);
    char *at = nullptr;
    std::size_t room = 0;
    const auto trimLast = [&part, &at] {
        if (!part.blocks.empty())
            part.blocks.back()->Trim(std::size_t(at - part.blocks.back()->Data()));
    };
    ScanArchive(
        archivePath,
        [&](const TCard &card, int position) {
            if (cancel && (position & 255) == 0 && cancel->load(std::memory_order_relaxed))
                throw EInOutError(ECANCELED, "reading stopped");
            if (room < kCardRoom) {
                trimLast();
                auto block =
                    std::make_unique<TTextBlock>(std::min(kLargestBlock, std::size_t(last - position + 1) * kCardRoom));
                at = block->Data();
                room = block->Bytes();
                part.blocks.push_back(std::move(block));
            }
            // Best places first: title, then category and purpose.
            const TStoredField fields[] = {
                {card.title, int(sizeof card.title)},     {card.category, int(sizeof card.category)},
                {card.purpose, int(sizeof card.purpose)}, {card.creator, int(sizeof card.creator)},
                {card.date, int(sizeof card.date)},       {card.prompt, int(sizeof card.prompt)},
                {card.notes, int(sizeof card.notes)},     {card.completed, int(sizeof card.completed)},
            };
            int ends[std::size(fields)];
            const int length = AppendFoldedFields(fields, int(std::size(fields)), at, ends);
            part.cards[position - 1 - first] = {at, quint16(length), quint16(ends[0]), quint16(ends[2])};
            at += length;
            room -= std::size_t(length);
            part.lines.Add(card, position);
        },
        first, last);
    trimLast();
    // An archive shortened since it was counted: as any failed read.
    if (part.lines.Count() != last - first)
        RaiseInOutError(0);
}

std::shared_ptr<const TQuickIndex> TQuickIndex::Build(const QString &archivePath, const std::atomic<bool> *cancel,
                                                      int threads)
{
    const int count = TArchiveFile::CountCards(archivePath);
    std::shared_ptr<TQuickIndex> index(new TQuickIndex);
    index->m_generation = ++g_generations;
    index->m_cards.resize(std::size_t(count));

    // Each part reads its own stretch of the archive and fills its own cards
    // (RunInParts): 110 against 213 ms for 100 000 cards on two processors.
    const int partCount = std::max(1, std::min(threads, PartsFor(count, 1024)));
    std::vector<TPart> parts(static_cast<std::size_t>(partCount));
    auto firstOf = [count, partCount](int p) { return int(qint64(count) * p / partCount); };
    for (int p = 0; p < partCount; ++p)
        parts[std::size_t(p)].cards = index->m_cards.data() + firstOf(p);
    RunInParts(partCount,
               [&](int p) { ReadPart(archivePath, firstOf(p), firstOf(p + 1), cancel, parts[std::size_t(p)]); });
    index->m_count = count;
    for (TPart &part : parts) {
        for (auto &block : part.blocks)
            index->m_blocks.push_back(std::move(block));
    }
    // The parts' lines are put in order together, equal lines by card number.
    TResultList &lines = parts[0].lines;
    for (std::size_t p = 1; p < parts.size(); ++p)
        lines.Take(std::move(parts[p].lines));
    lines.Sort();
    index->m_lineOrder.resize(std::size_t(lines.Count()));
    for (int row = 0; row < lines.Count(); ++row)
        index->m_lineOrder[std::size_t(row)] = lines.CardAt(row) - 1;
    return index;
}

qint64 TQuickIndex::MemoryBytes() const
{
    qint64 bytes = qint64(m_cards.capacity() * sizeof(TCardText) + m_lineOrder.capacity() * sizeof(int));
    for (const auto &block : m_blocks)
        bytes += qint64(block->Bytes());
    return bytes;
}

QStringList TQuickIndex::CardWords(int card) const
{
    const TCardText &text = m_cards[std::size_t(card)];
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.text);
    QStringList words;
    QSet<QByteArray> seen;
    int i = 0;
    while (i < text.length) {
        while (i < text.length && IsSearchBlank(bytes[i]))
            ++i;
        const int start = i;
        while (i < text.length && !IsSearchBlank(bytes[i]))
            ++i;
        if (i == start)
            break;
        const QByteArray word(text.text + start, i - start);
        if (seen.contains(word))
            continue;
        seen.insert(word);
        const int place = start < text.titleEnd ? 3 : start < text.mainEnd ? 2 : 1;
        words << FromCp1252(word.constData(), word.size()) + QLatin1Char(':') + QString::number(place);
    }
    return words;
}

TQuickResult TQuickIndex::Search(const TQuickQuery &query, const TQuickResult *previous, int threads) const
{
    TQuickResult result;
    result.query = query;
    result.indexGeneration = m_generation;
    if (query.folded.empty()) {
        result.cards = m_lineOrder;
        result.perRank[0] = Count();
        return result;
    }

    // A word inside another word adds nothing: wherever the longer one is,
    // the shorter is too, and in a place at least as good. The longest go
    // first, since they rule out most cards.
    std::vector<QByteArray> words = query.folded;
    std::sort(words.begin(), words.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    std::vector<QByteArray> needed;
    for (const QByteArray &word : words) {
        if (std::none_of(needed.begin(), needed.end(), [&word](const QByteArray &kept) { return kept.contains(word); }))
            needed.push_back(word);
    }

    const bool narrowing =
        previous && previous->indexGeneration == m_generation && QueryNarrows(previous->query, query);
    std::vector<int> candidates;
    if (narrowing) {
        candidates = previous->cards;
    } else {
        candidates.resize(std::size_t(Count()));
        for (std::size_t i = 0; i < candidates.size(); ++i)
            candidates[i] = int(i);
    }

    // Per card: 0 not found, else the worst place of the words (3 title,
    // 2 category or purpose, 1 elsewhere).
    std::vector<quint8> levels(std::size_t(Count()), 0);
    auto scan = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const auto card = std::size_t(candidates[i]);
            const TCardText &text = m_cards[card];
            int level = 3;
            for (const QByteArray &word : needed) {
                const int at = FindFolded(text.text, text.length, word);
                if (at < 0) {
                    level = 0;
                    break;
                }
                level = std::min(level, at < text.titleEnd ? 3 : at < text.mainEnd ? 2 : 1);
            }
            levels[card] = quint8(level);
        }
    };
    // The candidates in as many parts as there are processors (RunInParts):
    // 5.1 against 8.1 ms with one part for the median keystroke over 100 000
    // cards on two, 34 against 60 ms at the 90th percentile (measured alone,
    // the SSE2 sieve on: its own median pair is the same by chance).
    const std::size_t total = candidates.size();
    const int partCount = std::max(1, std::min(threads, PartsFor(qint64(total), 1024)));
    RunInParts(partCount, [&](int p) {
        scan(total * std::size_t(p) / std::size_t(partCount), total * std::size_t(p + 1) / std::size_t(partCount));
    });

    for (int level : {3, 2, 1}) {
        int &found = result.perRank[std::size_t(3 - level)];
        for (int card : m_lineOrder) {
            if (levels[std::size_t(card)] == level) {
                result.cards.push_back(card);
                ++found;
            }
        }
    }
    return result;
}
