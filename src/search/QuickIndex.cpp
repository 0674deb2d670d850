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

// Room for the longest field once folded (every byte doubled), and for the
// sixteen-byte stores of the folding's fast path.
constexpr std::size_t kFoldRoom = 2 * sizeof(TScheda::Spiegazione) + 32;
constexpr quint32 kNoWord = 0xFFFFFFFFu;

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

// A word's first eight bytes, zero-padded: most words fit whole, so one
// comparison of two numbers tells whether two such words are the same.
quint64 WordHead(const char *data, int length)
{
    quint64 head = 0;
    std::memcpy(&head, data, std::size_t(std::min(length, 8)));
    return head;
}

quint64 HashWord(quint64 head, const char *data, int length)
{
    quint64 hash = (head ^ quint64(length)) * 0x9E3779B97F4A7C15ull;
    for (int i = 8; i < length; i += 8) {
        hash = (hash ^ WordHead(data + i, length - i)) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
    }
    return hash ^ (hash >> 32);
}

void PutVarint(std::vector<quint8> &out, quint32 value)
{
    while (value >= 0x80) {
        out.push_back(quint8(value | 0x80));
        value >>= 7;
    }
    out.push_back(quint8(value));
}

quint32 GetVarint(const quint8 *&p)
{
    quint32 value = *p++;
    if (value < 0x80)
        return value;
    value &= 0x7F;
    for (int shift = 7;; shift += 7) {
        const quint32 byte = *p++;
        value |= (byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
}

// The dictionary while the archive is read: each distinct word once, with
// a table that finds a word's number from its bytes.
class TWordTable {
public:
    TWordTable()
    {
        starts.push_back(0);
        Rehash(1 << 14);
    }

    quint32 Number(const char *data, int length)
    {
        const quint64 head = WordHead(data, length);
        const quint64 hash = HashWord(head, data, length);
        for (std::size_t i = std::size_t(hash) & m_mask;; i = (i + 1) & m_mask) {
            TSlot &slot = m_slots[i];
            if (slot.number == kNoWord) {
                slot = {head, quint32(length), quint32(starts.size() - 1)};
                words.insert(words.end(), data, data + length);
                words.push_back(0);
                starts.push_back(quint32(words.size()));
                if (2 * (starts.size() - 1) > m_slots.size())
                    Rehash(2 * m_slots.size());
                return quint32(starts.size() - 2);
            }
            if (slot.head == head && slot.length == quint32(length) &&
                (length <= 8 ||
                 std::memcmp(words.data() + starts[slot.number] + 8, data + 8, std::size_t(length - 8)) == 0))
                return slot.number;
        }
    }

    int Length(quint32 number) const { return int(starts[number + 1] - starts[number]) - 1; }
    void Release() { std::vector<TSlot>().swap(m_slots); }

    std::vector<char> words;     // each word and a zero byte
    std::vector<quint32> starts; // where each word starts, and one past the last

private:
    struct TSlot {
        quint64 head;
        quint32 length;
        quint32 number;
    };
    void Rehash(std::size_t size)
    {
        std::vector<TSlot> old;
        old.swap(m_slots);
        m_slots.assign(size, TSlot{0, 0, kNoWord});
        m_mask = size - 1;
        for (const TSlot &slot : old) {
            if (slot.number == kNoWord)
                continue;
            std::size_t i =
                std::size_t(HashWord(slot.head, words.data() + starts[slot.number], int(slot.length))) & m_mask;
            while (m_slots[i].number != kNoWord)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
    }
    std::vector<TSlot> m_slots;
    std::size_t m_mask = 0;
};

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
    TWordTable table;
    std::vector<quint8> lists;
    std::vector<quint32> listEnd; // per card
    QStringList lines;
    std::exception_ptr error;
};

void TQuickIndex::ReadPart(const QString &archivePath, int first, int last, const std::atomic<bool> *cancel,
                           TPart &part)
{
    try {
        part.listEnd.reserve(std::size_t(last - first));
        part.lists.reserve(std::size_t(last - first) * 256);
        part.lines.reserve(last - first);
        std::unique_ptr<char[]> folded(new char[kFoldRoom]);
        quint32 stamp = 0;           // the card being read, plus one
        std::vector<quint32> seenIn; // per word number: the last card that listed it, plus one
        struct TRecent {
            quint64 head;
            quint32 length;
            quint32 number;
        };
        std::vector<TRecent> recentWords(4096, TRecent{0, 0, kNoWord});
        auto addField = [&](const char *field, int width, quint32 place) {
            const int length = AppendFolded(field, int(::strnlen(field, std::size_t(width))), folded.get());
            const auto *text = reinterpret_cast<const unsigned char *>(folded.get());
            int i = 0;
            while (i < length) {
                while (i < length && text[i] <= 32)
                    ++i;
                const int start = i;
                while (i < length && text[i] > 32)
                    ++i;
                if (i == start)
                    break;
                const char *word = folded.get() + start;
                const int wordLength = i - start;
                quint32 number;
                if (wordLength <= 8) {
                    // Short words come back again and again: a small table of the
                    // latest ones answers most of them without the dictionary.
                    const quint64 head = WordHead(word, wordLength);
                    TRecent &recent =
                        recentWords[std::size_t(((head ^ quint64(wordLength)) * 0x9E3779B97F4A7C15ull) >> 52)];
                    if (recent.number != kNoWord && recent.head == head && recent.length == quint32(wordLength)) {
                        number = recent.number;
                    } else {
                        number = part.table.Number(word, wordLength);
                        recent = {head, quint32(wordLength), number};
                    }
                } else {
                    number = part.table.Number(word, wordLength);
                }
                if (number >= seenIn.size())
                    seenIn.resize(std::max<std::size_t>(number + 1, 2 * seenIn.size()), 0);
                // The fields come best place first, so a word's first place in a card is its best.
                if (seenIn[number] != stamp) {
                    seenIn[number] = stamp;
                    PutVarint(part.lists, number << 2 | place);
                }
            }
        };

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
            stamp = quint32(number + 1);
            addField(card->Parola, int(sizeof card->Parola), 3);
            addField(card->Settore, int(sizeof card->Settore), 2);
            addField(card->Definizione, int(sizeof card->Definizione), 2);
            addField(card->Creatore, int(sizeof card->Creatore), 1);
            addField(card->Anno, int(sizeof card->Anno), 1);
            addField(card->Spiegazione, int(sizeof card->Spiegazione), 1);
            addField(card->Note, int(sizeof card->Note), 1);
            addField(card->Completato, int(sizeof card->Completato), 1);
            part.listEnd.push_back(quint32(part.lists.size()));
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
    std::vector<TPart> parts(static_cast<std::size_t>(partCount));
    std::vector<std::thread> helpers;
    for (int p = 1; p < partCount; ++p) {
        helpers.emplace_back(ReadPart, archivePath, int(qint64(count) * p / partCount),
                             int(qint64(count) * (p + 1) / partCount), cancel, std::ref(parts[std::size_t(p)]));
    }
    ReadPart(archivePath, 0, int(qint64(count) / partCount), cancel, parts[0]);
    for (std::thread &helper : helpers)
        helper.join();
    for (TPart &part : parts) {
        if (part.error)
            std::rethrow_exception(part.error);
    }

    // One dictionary for all: the words of the later parts join the first
    // part's, and their cards' lists are written again with the joint numbers.
    TPart &whole = parts[0];
    for (std::size_t p = 1; p < parts.size(); ++p) {
        TPart &part = parts[p];
        std::vector<quint32> joint(part.table.starts.size() - 1);
        for (quint32 n = 0; n < joint.size(); ++n)
            joint[n] = whole.table.Number(part.table.words.data() + part.table.starts[n], part.table.Length(n));
        const quint8 *in = part.lists.data();
        const quint8 *const end = in + part.lists.size();
        std::size_t card = 0;
        while (in < end || card < part.listEnd.size()) {
            while (card < part.listEnd.size() && in == part.lists.data() + part.listEnd[card]) {
                whole.listEnd.push_back(quint32(whole.lists.size()));
                ++card;
            }
            if (in == end)
                continue;
            const quint32 value = GetVarint(in);
            PutVarint(whole.lists, joint[value >> 2] << 2 | (value & 3));
        }
        part.table = TWordTable();
        std::vector<quint8>().swap(part.lists);
    }
    whole.table.Release();
    index->m_words = std::move(whole.table.words);
    index->m_words.shrink_to_fit();
    index->m_wordStart = std::move(whole.table.starts);
    index->m_wordStart.shrink_to_fit();
    whole.lists.shrink_to_fit();
    index->m_lists = std::move(whole.lists);
    index->m_listStart.reserve(whole.listEnd.size() + 1);
    index->m_listStart.push_back(0);
    index->m_listStart.insert(index->m_listStart.end(), whole.listEnd.begin(), whole.listEnd.end());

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
    return qint64(m_words.capacity() + m_wordStart.capacity() * sizeof(quint32) + m_lists.capacity() +
                  m_listStart.capacity() * sizeof(quint32) + m_lineOrder.capacity() * sizeof(int));
}

QStringList TQuickIndex::CardWords(int card) const
{
    QStringList words;
    const quint8 *p = m_lists.data() + m_listStart.at(std::size_t(card));
    const quint8 *const end = m_lists.data() + m_listStart.at(std::size_t(card) + 1);
    while (p < end) {
        const quint32 value = GetVarint(p);
        const quint32 number = value >> 2;
        words << FromCp1252(m_words.data() + m_wordStart[number],
                            qsizetype(m_wordStart[number + 1] - m_wordStart[number] - 1)) +
                     QLatin1Char(':') + QString::number(value & 3);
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
    // the shorter is too, and in a place at least as good.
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

    std::vector<quint8> levels(std::size_t(Count()), 0);
    const int dictionarySize = int(m_words.size());
    for (std::size_t batch = 0; batch < needed.size(); batch += 32) {
        // Which dictionary words hold which query words, one bit per query word.
        const std::size_t inBatch = std::min<std::size_t>(32, needed.size() - batch);
        const quint32 all = inBatch == 32 ? 0xFFFFFFFFu : (1u << inBatch) - 1;
        std::vector<quint32> holds(std::size_t(WordCount()), 0);
        for (std::size_t w = 0; w < inBatch; ++w) {
            const QByteArray &word = needed[batch + w];
            bool anywhere = false;
            int from = 0;
            for (;;) {
                const int at = FindFolded(m_words.data() + from, dictionarySize - from, word);
                if (at < 0)
                    break;
                const auto next = std::upper_bound(m_wordStart.begin(), m_wordStart.end(), quint32(from + at));
                const std::size_t number = std::size_t(next - m_wordStart.begin()) - 1;
                holds[number] |= 1u << w;
                anywhere = true;
                from = int(*next);
            }
            if (!anywhere)
                return result;
        }

        auto scan = [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const auto card = std::size_t(candidates[i]);
                if (batch > 0 && levels[card] == 0)
                    continue;
                const quint8 *p = m_lists.data() + m_listStart[card];
                const quint8 *const stop = m_lists.data() + m_listStart[card + 1];
                quint32 any = 0;
                quint32 main = 0;
                quint32 title = 0;
                while (p < stop) {
                    const quint32 value = GetVarint(p);
                    const quint32 found = holds[value >> 2];
                    if (found == 0)
                        continue;
                    any |= found;
                    if ((value & 3) >= 2)
                        main |= found;
                    if ((value & 3) == 3)
                        title |= found;
                }
                const int level = any != all ? 0 : title == all ? 3 : main == all ? 2 : 1;
                levels[card] = quint8(batch == 0 ? level : std::min<int>(levels[card], level));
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
    }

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
