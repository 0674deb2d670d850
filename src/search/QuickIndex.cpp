#include "search/QuickIndex.h"

#include "base/LargeBlock.h"
#include "search/ResultLines.h"
#include "search/SearchFold.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What one card can take once folded: every byte doubled, a zero after each
// field, and the sixteen-byte stores of the folding.
constexpr std::size_t kCardRoom = 2 * sizeof(TScheda) + 8 + 16;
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
    // Sixteen starts at a time: the first, the middle and the last byte of
    // the word sieve out nearly every place before the rest is compared.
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

// The folded text lies in large blocks taken straight from the system: for a
// large archive it is hundreds of megabytes of fresh memory.
class TQuickIndex::TTextBlock {
public:
    explicit TTextBlock(std::size_t size) : m_memory(size) {}

    char *Free() { return reinterpret_cast<char *>(m_memory.Data()) + m_used; }
    std::size_t Room() const { return m_memory.Size() - m_used; }
    void Use(std::size_t bytes) { m_used += bytes; }
    std::size_t Bytes() const { return m_memory.Size(); }
    // Keeps the pages of the text, and the sixteen bytes the search may read past it.
    void Trim() { m_memory.Shrink(m_used + 16); }

private:
    TLargeBlock m_memory;
    std::size_t m_used = 0;
};

TQuickIndex::TQuickIndex() = default;
TQuickIndex::~TQuickIndex() = default;

TQuickQuery ParseQuickQuery(const QString &text)
{
    TQuickQuery query;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i).unicode() <= 32)
            ++i;
        const qsizetype start = i;
        while (i < n && text.at(i).unicode() > 32)
            ++i;
        if (i == start)
            break;
        const QString word = text.mid(start, i - start);
        std::optional<QByteArray> folded = FoldQueryWord(word);
        query.words.append(word);
        if (folded)
            query.folded.push_back(*folded);
        else
            query.impossible = true;
    }
    return query;
}

bool QueryNarrows(const TQuickQuery &before, const TQuickQuery &after)
{
    if (before.impossible)
        return false;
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
    // The first 32 characters of each line, in the lines' order: the merge
    // of the parts' lines compares these first. Lines next to each other in
    // the order, as the merge compares them, often agree for a long stretch.
    std::vector<std::array<quint64, 4>> heads;
    std::exception_ptr error;
};

void TQuickIndex::ReadPart(const QString &archivePath, int first, int last, const std::atomic<bool> *cancel,
                           TPart &part)
{
    try {
        TTextBlock *block = nullptr;
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        TScheda firstCard;
        for (int number = first; number < last; ++number) {
            if (cancel && (number & 255) == 0 && cancel->load(std::memory_order_relaxed))
                throw EInOutError(ECANCELED, "reading stopped");
            const TScheda *card;
            if (number == first) {
                file.ReadAt(first + 1, firstCard);
                card = &firstCard;
            } else {
                card = &file.ReadNextInPlace();
            }
            if (!block || block->Room() < kCardRoom) {
                if (block)
                    block->Trim();
                part.blocks.push_back(
                    std::make_unique<TTextBlock>(std::min(kLargestBlock, std::size_t(last - number) * kCardRoom)));
                block = part.blocks.back().get();
            }
            char *const text = block->Free();
            int length = 0;
            auto add = [&](const char *field, int width) {
                length += AppendFoldedField(field, width, text + length);
                text[length++] = 0;
            };
            add(card->Parola, int(sizeof card->Parola));
            const int titleEnd = length;
            add(card->Settore, int(sizeof card->Settore));
            add(card->Definizione, int(sizeof card->Definizione));
            const int mainEnd = length;
            add(card->Creatore, int(sizeof card->Creatore));
            add(card->Anno, int(sizeof card->Anno));
            add(card->Spiegazione, int(sizeof card->Spiegazione));
            add(card->Note, int(sizeof card->Note));
            add(card->Completato, int(sizeof card->Completato));
            block->Use(std::size_t(length));
            part.cards[number - first] = {text, quint16(length), quint16(titleEnd), quint16(mainEnd)};
            part.lines.Add(*card, number + 1);
        }
        file.Close();
        if (block)
            block->Trim();
        part.lines.Sort();
        part.heads.resize(std::size_t(part.lines.Count()));
        for (int row = 0; row < part.lines.Count(); ++row) {
            for (int window = 0; window < 4; ++window)
                part.heads[std::size_t(row)][std::size_t(window)] = part.lines.LineWindow(row, 8 * window);
        }
    } catch (...) {
        part.error = std::current_exception();
    }
}

std::shared_ptr<const TQuickIndex> TQuickIndex::Build(const QString &archivePath, const std::atomic<bool> *cancel,
                                                      int threads)
{
    int count;
    {
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        count = file.Count();
        file.Close();
    }
    std::shared_ptr<TQuickIndex> index(new TQuickIndex);
    index->m_generation = ++g_generations;
    // Left unset: each reading thread fills its own cards.
    index->m_cards.reset(new TCardText[std::size_t(std::max(count, 1))]);

    const int partCount = std::max(1, std::min(threads, count / 1024 + 1));
    std::vector<TPart> parts(static_cast<std::size_t>(partCount));
    auto firstOf = [count, partCount](int p) { return int(qint64(count) * p / partCount); };
    for (int p = 0; p < partCount; ++p)
        parts[std::size_t(p)].cards = index->m_cards.get() + firstOf(p);
    std::vector<std::thread> helpers;
    for (int p = 1; p < partCount; ++p)
        helpers.emplace_back(ReadPart, archivePath, firstOf(p), firstOf(p + 1), cancel,
                             std::ref(parts[std::size_t(p)]));
    ReadPart(archivePath, 0, firstOf(1), cancel, parts[0]);
    for (std::thread &helper : helpers)
        helper.join();
    for (TPart &part : parts) {
        if (part.error)
            std::rethrow_exception(part.error);
    }
    index->m_count = count;
    for (TPart &part : parts) {
        for (auto &block : part.blocks)
            index->m_blocks.push_back(std::move(block));
    }
    index->m_lineOrder = index->MergeLines(parts);
    return index;
}

std::vector<int> TQuickIndex::MergeLines(const std::vector<TPart> &parts) const
{
    // Each part's lines are sorted; merging them keeps the order of the file
    // for equal lines, since the parts follow each other in the file.
    std::vector<int> order;
    order.reserve(std::size_t(m_count));
    std::vector<int> next(parts.size(), 0);
    auto before = [&parts, &next](std::size_t p, std::size_t q) {
        const int row = next[p];
        const int otherRow = next[q];
        const auto &head = parts[p].heads[std::size_t(row)];
        const auto &otherHead = parts[q].heads[std::size_t(otherRow)];
        if (head != otherHead)
            return head < otherHead;
        return parts[p].lines.CompareLines(row, parts[q].lines, otherRow) < 0;
    };
    for (;;) {
        std::size_t best = parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (next[p] < parts[p].lines.Count() && (best == parts.size() || before(p, best)))
                best = p;
        }
        if (best == parts.size())
            break;
        order.push_back(parts[best].lines.CardAt(next[best]++) - 1);
    }
    return order;
}

qint64 TQuickIndex::MemoryBytes() const
{
    qint64 bytes = qint64(std::size_t(m_count) * sizeof(TCardText) + m_lineOrder.capacity() * sizeof(int));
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
        while (i < text.length && bytes[i] <= 32)
            ++i;
        const int start = i;
        while (i < text.length && bytes[i] > 32)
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
    if (query.impossible)
        return result;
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
    const std::size_t total = candidates.size();
    const int partCount = total < 1024 ? 1 : std::max(1, threads);
    std::vector<std::thread> helpers;
    for (int p = 1; p < partCount; ++p)
        helpers.emplace_back(scan, total * std::size_t(p) / std::size_t(partCount),
                             total * std::size_t(p + 1) / std::size_t(partCount));
    scan(0, total / std::size_t(partCount));
    for (std::thread &helper : helpers)
        helper.join();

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
