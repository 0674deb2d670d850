#include "search/QuickIndex.h"

#include "search/ResultLines.h"
#include "search/SearchFold.h"
#include "storage/ArchiveFile.h"
#include "storage/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The most a card can take once folded: every byte doubled, eight separators,
// and room for the sixteen-byte stores of the fast path.
constexpr std::size_t kMaxFoldedCard = 2 * sizeof(TScheda) + 8 + 16;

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
    // Sixteen starts at a time: the first and the last byte of the word
    // sieve out nearly every place before the rest is compared.
    const __m128i first = _mm_set1_epi8(w[0]);
    const __m128i last = _mm_set1_epi8(w[m - 1]);
    for (; i + 15 <= lastStart; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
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

// A result line that also says which card it came from. The mark begins with
// a zero, which no line holds, so the order of different lines is theirs and
// equal lines keep the order of the file.
QString MarkedLine(const TScheda &card, int number)
{
    QString line = FormatResultLine(card);
    line.append(QChar(0));
    line.append(QChar(char16_t(number >> 16)));
    line.append(QChar(char16_t(number & 0xFFFF)));
    return line;
}

int NumberOfMarkedLine(const QString &line)
{
    const qsizetype n = line.size();
    return (int(line.at(n - 2).unicode()) << 16) | int(line.at(n - 1).unicode());
}

template <std::size_t N> char *PutField(const char (&field)[N], char *out)
{
    out += AppendFolded(field, int(::strnlen(field, N)), out);
    *out++ = 0;
    return out;
}

} // namespace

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
    std::vector<TChunk> chunks;
    std::vector<TCard> cards;
    QStringList lines;
    std::exception_ptr error;
};

TQuickIndex::~TQuickIndex()
{
    for (TChunk &chunk : m_chunks)
        std::free(chunk.data);
}

void TQuickIndex::ReadPart(const QString &archivePath, int first, int last, std::size_t chunkSize,
                           const std::atomic<bool> *cancel, TPart &part)
{
    try {
        part.cards.reserve(std::size_t(last - first));
        part.lines.reserve(last - first);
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
            if (part.chunks.empty() || part.chunks.back().capacity - part.chunks.back().used < kMaxFoldedCard) {
                TChunk chunk;
                chunk.data = static_cast<char *>(std::malloc(chunkSize));
                if (!chunk.data)
                    throw std::bad_alloc();
                chunk.capacity = chunkSize;
                part.chunks.push_back(chunk);
            }
            TChunk &chunk = part.chunks.back();
            char *const begin = chunk.data + chunk.used;
            char *out = PutField(card->Parola, begin);
            const auto titleEnd = quint16(out - begin - 1);
            out = PutField(card->Settore, out);
            out = PutField(card->Definizione, out);
            const auto mainEnd = quint16(out - begin);
            out = PutField(card->Creatore, out);
            out = PutField(card->Anno, out);
            out = PutField(card->Spiegazione, out);
            out = PutField(card->Note, out);
            out = PutField(card->Completato, out);
            const auto length = quint16(out - begin);
            chunk.used += length;
            part.cards.push_back({begin, length, titleEnd, mainEnd});
            part.lines.append(MarkedLine(*card, number));
        }
        file.Close();
        SortResultLines(part.lines);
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

    const int partCount = std::max(1, std::min(threads, count / 1024 + 1));
    const std::size_t fileBytes = std::size_t(count) * sizeof(TScheda);
    // Chunks of about a sixtieth of the file: few allocations, and little
    // room left unused at the end of each part.
    const std::size_t chunkSize = std::clamp<std::size_t>(fileBytes / 64, 64 * 1024 + kMaxFoldedCard, 4 * 1024 * 1024);
    std::vector<TPart> parts(static_cast<std::size_t>(partCount));
    std::vector<std::thread> helpers;
    for (int p = 1; p < partCount; ++p) {
        helpers.emplace_back(ReadPart, archivePath, int(qint64(count) * p / partCount),
                             int(qint64(count) * (p + 1) / partCount), chunkSize, cancel,
                             std::ref(parts[std::size_t(p)]));
    }
    ReadPart(archivePath, 0, int(qint64(count) / partCount), chunkSize, cancel, parts[0]);
    for (std::thread &helper : helpers)
        helper.join();

    for (TPart &part : parts) {
        // The chunks belong to the index from here on, even if a part failed.
        index->m_chunks.insert(index->m_chunks.end(), part.chunks.begin(), part.chunks.end());
        part.chunks.clear();
    }
    for (TPart &part : parts) {
        if (part.error)
            std::rethrow_exception(part.error);
    }
    index->m_cards.reserve(std::size_t(count));
    for (TPart &part : parts)
        index->m_cards.insert(index->m_cards.end(), part.cards.begin(), part.cards.end());

    // Each part's lines are sorted; merging them keeps the order of the file
    // for equal lines, since the parts follow each other in the file.
    QStringList merged = std::move(parts[0].lines);
    for (std::size_t p = 1; p < parts.size(); ++p) {
        QStringList next;
        next.reserve(merged.size() + parts[p].lines.size());
        std::merge(merged.cbegin(), merged.cend(), parts[p].lines.cbegin(), parts[p].lines.cend(),
                   std::back_inserter(next), AsciiFoldLess);
        merged = std::move(next);
        parts[p].lines.clear();
    }
    index->m_lineOrder.reserve(std::size_t(count));
    for (const QString &line : merged)
        index->m_lineOrder.push_back(NumberOfMarkedLine(line));
    return index;
}

qint64 TQuickIndex::MemoryBytes() const
{
    qint64 bytes = 0;
    for (const TChunk &chunk : m_chunks)
        bytes += qint64(chunk.capacity);
    bytes += qint64(m_cards.capacity() * sizeof(TCard));
    bytes += qint64(m_lineOrder.capacity() * sizeof(int));
    bytes += qint64(m_chunks.capacity() * sizeof(TChunk));
    return bytes;
}

QByteArray TQuickIndex::FoldedCard(int card) const
{
    const TCard &c = m_cards.at(std::size_t(card));
    return QByteArray(c.text, c.length);
}

int TQuickIndex::Level(const TCard &card, const std::vector<QByteArray> &words) const
{
    int level = 3;
    for (const QByteArray &word : words) {
        const int at = FindFolded(card.text, card.length, word);
        if (at < 0)
            return 0;
        // Title, category and purpose lie first, so the first place found
        // is the best the card has for this word.
        level = std::min(level, at < card.titleEnd ? 3 : at < card.mainEnd ? 2 : 1);
    }
    return level;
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
    // the shorter is too, and in a place at least as good. The longer words
    // go first, as they leave fewer cards for the others.
    std::vector<QByteArray> words = query.folded;
    std::sort(words.begin(), words.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    std::vector<QByteArray> needed;
    for (const QByteArray &word : words) {
        if (std::none_of(needed.begin(), needed.end(), [&word](const QByteArray &kept) { return kept.contains(word); }))
            needed.push_back(word);
    }

    const bool narrowing =
        previous && previous->indexGeneration == m_generation && QueryNarrows(previous->query, query);
    std::vector<int> all;
    if (!narrowing) {
        all.resize(m_cards.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = int(i);
    }
    const std::vector<int> &candidates = narrowing ? previous->cards : all;

    std::vector<quint8> levels(m_cards.size(), 0);
    auto scan = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const int card = candidates[i];
            levels[std::size_t(card)] = quint8(Level(m_cards[std::size_t(card)], needed));
        }
    };
    const std::size_t total = candidates.size();
    const int partCount = total < 4096 ? 1 : std::max(1, threads);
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
