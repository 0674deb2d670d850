#include "search/ResultLines.h"

#include "base/Parallel.h"
#include "search/FieldBytes.h"
#include "storage/ArchiveScan.h"
#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Copies at most width bytes of text to out and pads the column with blanks.
char *PutColumn(char *out, TFieldBytes text, int width)
{
    const int shown = std::min(text.size, width);
    std::memcpy(out, text.data, static_cast<std::size_t>(shown));
    std::memset(out + shown, ' ', static_cast<std::size_t>(width - shown));
    return out + width;
}

char16_t FoldLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
char16_t FoldUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// The line in Windows-1252 bytes (blanks are the same byte in both); returns
// its length. Long scans lay lines out here without allocating anything.
constexpr int kColumnsWidth = kResultTitleWidth + 2 + kResultCategoryWidth + 2;
constexpr int kPurposeWidth = int(sizeof(TCard::purpose)) - 1;
using TLineBytes = char[kColumnsWidth + sizeof(TCard::purpose)];

// The three fields a line shows, trimmed; title and category already cut to
// their columns.
struct TLineFields {
    TFieldBytes title, category, purpose;
};

TLineFields LineFields(const TCard &card)
{
    TLineFields fields{TrimmedField(card.title), TrimmedField(card.category), TrimmedField(card.purpose)};
    fields.title.size = std::min(fields.title.size, kResultTitleWidth);
    fields.category.size = std::min(fields.category.size, kResultCategoryWidth);
    return fields;
}

int LayOutLine(const TLineFields &fields, TLineBytes &bytes)
{
    char *out = PutColumn(bytes, fields.title, kResultTitleWidth);
    out = PutColumn(out, TFieldBytes{"", 0}, 2);
    out = PutColumn(out, fields.category, kResultCategoryWidth);
    out = PutColumn(out, TFieldBytes{"", 0}, 2);
    std::memcpy(out, fields.purpose.data, static_cast<std::size_t>(fields.purpose.size));
    return kColumnsWidth + fields.purpose.size;
}

int LayOutLine(const TCard &card, TLineBytes &bytes)
{
    return LayOutLine(LineFields(card), bytes);
}

// Whether a line's fields may hold references: such a line is made from the
// decoded text, the others straight from the bytes.
bool LineMayHoldReference(const TLineFields &fields)
{
    for (const TFieldBytes &field : {fields.title, fields.category, fields.purpose}) {
        if (MayHoldReference(field.data, field.size))
            return true;
    }
    return false;
}
bool LineMayHoldReference(const TCard &card)
{
    return LineMayHoldReference(
        TLineFields{TrimmedField(card.title), TrimmedField(card.category), TrimmedField(card.purpose)});
}

// A column of a line made from text: at most width units, never half of a
// surrogate pair (the column is padded instead), blanks behind.
QString Column(const QString &text, int width)
{
    QString column = text.left(width);
    if (column.size() == width && column.back().isHighSurrogate())
        column.chop(1);
    return column.leftJustified(width, QLatin1Char(' '));
}

// The three columns of a card's line made from its decoded text: title and
// category cut to their columns and padded, the purpose whole.
struct TDecodedColumns {
    QString title, category, purpose;
    QString Line() const { return title + QLatin1String("  ") + category + QLatin1String("  ") + purpose; }
};
TDecodedColumns DecodedColumns(const TCard &card)
{
    return {Column(TrimLow(DecodeField(card.title)), kResultTitleWidth),
            Column(TrimLow(DecodeField(card.category)), kResultCategoryWidth), TrimLow(DecodeField(card.purpose))};
}

// The line of a card made from its decoded text.
QString DecodedLine(const TCard &card)
{
    return DecodedColumns(card).Line();
}

bool HeldByCodePage(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return Cp1252Byte(c.unicode()) >= 0; });
}

// Each byte's place in the list's order: the character it stands for in
// Windows-1252, a-z folded to A-Z, ranked by code from 1 up; a and A share a
// place. 0 stands for the end of a line, which comes before any character.
using TRanks = std::array<unsigned char, 256>;
const TRanks &OrderRanks()
{
    static const TRanks ranks = [] {
        std::array<char16_t, 256> folded{};
        std::array<int, 256> bytes{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            folded[std::size_t(b)] = FoldUpper(static_cast<char16_t>(FromCp1252(&c, 1).at(0).unicode()));
            bytes[std::size_t(b)] = b;
        }
        std::sort(bytes.begin(), bytes.end(),
                  [&folded](int a, int b) { return folded[std::size_t(a)] < folded[std::size_t(b)]; });
        TRanks result{};
        int rank = 1;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0 && folded[std::size_t(bytes[i])] != folded[std::size_t(bytes[i - 1])])
                ++rank;
            result[std::size_t(bytes[i])] = static_cast<unsigned char>(rank);
        }
        return result;
    }();
    return ranks;
}

// A stored record: the lengths of title, category and purpose, then their bytes.
constexpr int kRecordHead = 3;
constexpr int kLargestRecord = kRecordHead + kResultTitleWidth + kResultCategoryWidth + kPurposeWidth;

TLineFields RecordFields(const unsigned char *record)
{
    const char *bytes = reinterpret_cast<const char *>(record + kRecordHead);
    return {{bytes, record[0]}, {bytes + record[0], record[1]}, {bytes + record[0] + record[1], record[2]}};
}

// Two columns padded with blanks to the same width, by their characters' places.
int CompareColumns(const unsigned char *a, int aLength, const unsigned char *b, int bLength, const TRanks &ranks)
{
    const int common = std::min(aLength, bLength);
    for (int i = 0; i < common; ++i) {
        if (ranks[a[i]] != ranks[b[i]])
            return ranks[a[i]] - ranks[b[i]];
    }
    const int blank = ranks[' '];
    for (int i = common; i < aLength; ++i) {
        if (ranks[a[i]] != blank)
            return ranks[a[i]] - blank;
    }
    for (int i = common; i < bLength; ++i) {
        if (ranks[b[i]] != blank)
            return blank - ranks[b[i]];
    }
    return 0;
}

// The lines of two records, as AsciiFoldCompare orders their texts: column
// by column, the purpose last with a prefix before the longer purpose. The
// lines are known to agree before column, so the comparing starts there.
int CompareRecords(const unsigned char *a, const unsigned char *b, int column = 0)
{
    constexpr int kCategoryColumn = kResultTitleWidth + 2;
    const TRanks &ranks = OrderRanks();
    // How much of a field lies before the column: none of it is compared.
    const auto before = [column](int fieldColumn, int length) { return std::clamp(column - fieldColumn, 0, length); };
    const unsigned char *aField = a + kRecordHead;
    const unsigned char *bField = b + kRecordHead;
    int aSkip = before(0, a[0]);
    int bSkip = before(0, b[0]);
    if (const int order = CompareColumns(aField + aSkip, a[0] - aSkip, bField + bSkip, b[0] - bSkip, ranks))
        return order;
    aField += a[0];
    bField += b[0];
    aSkip = before(kCategoryColumn, a[1]);
    bSkip = before(kCategoryColumn, b[1]);
    if (const int order = CompareColumns(aField + aSkip, a[1] - aSkip, bField + bSkip, b[1] - bSkip, ranks))
        return order;
    aField += a[1];
    bField += b[1];
    aSkip = before(kColumnsWidth, a[2]);
    bSkip = before(kColumnsWidth, b[2]);
    const int common = std::min(a[2] - aSkip, b[2] - bSkip);
    for (int i = 0; i < common; ++i) {
        if (ranks[aField[aSkip + i]] != ranks[bField[bSkip + i]])
            return ranks[aField[aSkip + i]] - ranks[bField[bSkip + i]];
    }
    return int(a[2]) - int(b[2]);
}

// The byte at column of the line a record stands for; -1 past its end.
int LineByte(const unsigned char *record, int column)
{
    constexpr int kCategoryColumn = kResultTitleWidth + 2;
    if (column < kResultTitleWidth)
        return column < record[0] ? record[kRecordHead + column] : ' ';
    if (column < kCategoryColumn)
        return ' ';
    if (column < kColumnsWidth - 2) {
        const int at = column - kCategoryColumn;
        return at < record[1] ? record[kRecordHead + record[0] + at] : ' ';
    }
    if (column < kColumnsWidth)
        return ' ';
    const int at = column - kColumnsWidth;
    return at < record[2] ? record[kRecordHead + record[0] + record[1] + at] : -1;
}

// Eight characters of a line from column on, ranked, the first in the most
// significant byte: two windows order as the texts they cover.
quint64 RankedWindow(const unsigned char *record, int column)
{
    const TRanks &ranks = OrderRanks();
    quint64 window = 0;
    if (column + 8 <= record[0]) {
        // Within the title's own characters, as most windows are.
        for (int i = 0; i < 8; ++i)
            window = window << 8 | ranks[record[kRecordHead + column + i]];
        return window;
    }
    for (int i = 0; i < 8; ++i) {
        const int byte = LineByte(record, column + i);
        window = window << 8 | (byte < 0 ? 0u : ranks[std::size_t(byte)]);
    }
    return window;
}

// The find step over any list: count lines, holds(i) telling whether line i
// holds the folded key.
template <class Holds>
TFindStep FindStep(int count, int selected, const QString &key, const QString &lastFindText, Holds holds)
{
    TFindStep step;
    step.lastFindText = key;
    if (count == 0)
        return step;
    if (selected < 0 || selected >= count)
        selected = 0;
    step.index = selected;

    int index;
    int start;
    bool found = false;
    if (key != lastFindText) {
        start = 0;
        index = 0;
        found = holds(0);
    } else {
        start = selected;
        index = selected;
    }
    while (!found) {
        index = (index + 1) % count;
        found = holds(index);
        if (index == start)
            break;
    }
    if (found) {
        step.index = index;
        step.found = true;
    }
    return step;
}

} // namespace

QString FormatResultLine(const TCard &card)
{
    if (LineMayHoldReference(card))
        return DecodedLine(card);
    TLineBytes bytes;
    return FromCp1252(bytes, LayOutLine(card, bytes));
}

void SortResultLines(QStringList &lines)
{
    // Comparing the lines themselves jumps all over memory. The first 32
    // folded code units of each line, packed into integers that compare in
    // the same order, settle most comparisons inside one small array; only
    // lines that agree that far are compared in full.
    constexpr int kHeadWords = 8;
    struct Key {
        std::array<quint64, kHeadWords> head{};
        int index = 0;
    };
    std::vector<Key> keys(static_cast<std::size_t>(lines.size()));
    for (int i = 0; i < int(keys.size()); ++i) {
        Key &key = keys[std::size_t(i)];
        key.index = i;
        const QString &line = lines.at(i);
        const auto *text = reinterpret_cast<const char16_t *>(line.constData());
        const int length = std::min<int>(int(line.size()), kHeadWords * 4);
        for (int c = 0; c < length; ++c)
            key.head[std::size_t(c / 4)] |= quint64(FoldUpper(text[c])) << (48 - 16 * (c % 4));
    }
    std::stable_sort(keys.begin(), keys.end(), [&lines](const Key &a, const Key &b) {
        if (a.head != b.head)
            return a.head < b.head;
        return AsciiFoldLess(lines.at(a.index), lines.at(b.index));
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const Key &key : keys)
        sorted.append(std::move(lines[key.index]));
    lines = std::move(sorted);
}

bool ContainsAsciiFolded(const QString &text, const QString &keyLower)
{
    const qsizetype n = text.size();
    const qsizetype m = keyLower.size();
    if (m == 0 || m > n)
        return false;
    const auto *t = reinterpret_cast<const char16_t *>(text.constData());
    const auto *k = reinterpret_cast<const char16_t *>(keyLower.constData());
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        while (j < m && FoldLower(t[i + j]) == k[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

TFindStep FindNextInList(const QStringList &lines, int selected, const QString &findText, const QString &lastFindText)
{
    const QString key = AsciiLower(findText);
    return FindStep(int(lines.size()), selected, key, lastFindText,
                    [&](int index) { return ContainsAsciiFolded(lines.at(index), key); });
}

TFindStep FindNextInList(const TResultList &lines, int selected, const QString &findText, const QString &lastFindText)
{
    const QString key = AsciiLower(findText);
    const TResultList::TKey prepared(key);
    return FindStep(lines.Count(), selected, key, lastFindText,
                    [&](int row) { return lines.LineHolds(row, prepared); });
}

std::optional<TFoundCard> FindCardForLine(const QString &archivePath, const QString &line)
{
    // Compared as Windows-1252 bytes, trimmed like the text: a line with a
    // character the code page lacks comes from no card, and the archive is
    // still read through, as every recall does.
    // A card whose fields hold references gives its line from the decoded text.
    const QString wanted = TrimLow(line);
    const QByteArray wantedBytes = ToCp1252(wanted);
    const bool possible = FromCp1252(wantedBytes) == wanted;
    std::optional<TFoundCard> found;
    try {
        ScanArchive(archivePath, [&](const TCard &card, int position) {
            if (LineMayHoldReference(card)) {
                if (TrimLow(DecodedLine(card)) == wanted)
                    found = TFoundCard{card, position};
                return;
            }
            TLineBytes bytes;
            const TFieldBytes trimmed = TrimBytes(bytes, LayOutLine(card, bytes));
            if (possible && trimmed.size == wantedBytes.size() &&
                std::memcmp(trimmed.data, wantedBytes.constData(), std::size_t(trimmed.size)) == 0)
                found = TFoundCard{card, position};
        });
    } catch (const EInOutError &) {
        if (!found)
            throw;
    }
    return found;
}

// ---------------------------------------------------------------------------

// A record is told by its block in the high bits and its place in the block
// in the low ones.
constexpr int kOffsetBits = 18;

// A line made from decoded text that the code page cannot hold is told by
// the top bit; the other bits number it among the decoded lines.
constexpr quint32 kDecodedLine = 1u << 31;

bool TResultList::IsDecoded(const Entry &entry)
{
    return (entry.record & kDecodedLine) != 0;
}

const QString &TResultList::DecodedAt(const Entry &entry) const
{
    return m_decoded[entry.record & ~kDecodedLine];
}

const unsigned char *TResultList::Record(quint32 record) const
{
    return m_blocks[record >> kOffsetBits].get() + (record & ((1u << kOffsetBits) - 1));
}

unsigned char *TResultList::NewRecord(int size, quint32 &record)
{
    // Blocks grow from 4 KiB to 256 KiB, so a short list stays small and a
    // long one takes few allocations. Nothing is copied as a list grows.
    constexpr int kFirstBlock = 4096;
    constexpr int kLargestBlock = 1 << kOffsetBits;
    static_assert(kLargestRecord <= kFirstBlock, "a record fits any block");
    static_assert(qint64(kMaxCards) * kLargestRecord / (kLargestBlock - kLargestRecord) + 16 <
                      (1 << (31 - kOffsetBits)),
                  "the block of a record is told in the high bits");
    if (m_blocks.empty() || m_used + size > m_lastSize) {
        m_lastSize = std::clamp(m_lastSize * 2, kFirstBlock, kLargestBlock);
        m_blocks.emplace_back(new unsigned char[std::size_t(m_lastSize)]);
        m_blockBytes += std::size_t(m_lastSize);
        m_used = 0;
    }
    record = quint32(m_blocks.size() - 1) << kOffsetBits | quint32(m_used);
    unsigned char *out = m_blocks.back().get() + m_used;
    m_used += size;
    m_recordBytes += std::size_t(size);
    return out;
}

void TResultList::Add(const TCard &card, int position)
{
    // Tested before the columns are cut: a reference that begins inside a
    // column ends past it.
    TLineFields fields{TrimmedField(card.title), TrimmedField(card.category), TrimmedField(card.purpose)};
    if (LineMayHoldReference(fields)) {
        AddDecoded(card, position);
        return;
    }
    fields.title.size = std::min(fields.title.size, kResultTitleWidth);
    fields.category.size = std::min(fields.category.size, kResultCategoryWidth);
    AddRecord(fields.title, fields.category, fields.purpose, position);
}

void TResultList::AddDecoded(const TCard &card, int position)
{
    // Fields with references: the line comes from their text. When the code
    // page holds all of it, its bytes make an ordinary record.
    const TDecodedColumns columns = DecodedColumns(card);
    if (HeldByCodePage(columns.title) && HeldByCodePage(columns.category) && HeldByCodePage(columns.purpose)) {
        const QByteArray bytes[] = {ToCp1252(TrimLow(columns.title)), ToCp1252(TrimLow(columns.category)),
                                    ToCp1252(columns.purpose)};
        AddRecord({bytes[0].constData(), int(bytes[0].size())}, {bytes[1].constData(), int(bytes[1].size())},
                  {bytes[2].constData(), int(bytes[2].size())}, position);
        return;
    }
    m_entries.push_back({0, kDecodedLine | quint32(m_decoded.size()), position});
    m_decoded.push_back(columns.Line());
    m_decodedBytes += std::size_t(m_decoded.back().size()) * sizeof(QChar);
    m_sorted = false;
}

void TResultList::AddRecord(TFieldBytes title, TFieldBytes category, TFieldBytes purpose, int position)
{
    const TLineFields fields{title, category, purpose};
    quint32 record = 0;
    unsigned char *out =
        NewRecord(kRecordHead + fields.title.size + fields.category.size + fields.purpose.size, record);
    out[0] = static_cast<unsigned char>(fields.title.size);
    out[1] = static_cast<unsigned char>(fields.category.size);
    out[2] = static_cast<unsigned char>(fields.purpose.size);
    out += kRecordHead;
    for (const TFieldBytes &field : {fields.title, fields.category, fields.purpose}) {
        std::memcpy(out, field.data, std::size_t(field.size));
        out += field.size;
    }
    m_entries.push_back({RankedWindow(Record(record), 0), record, position});
    m_sorted = false;
}

void TResultList::RestoreHeads()
{
    // A sort leaves its scratch in the heads: each back to its line's start.
    if (m_headsMoved) {
        for (Entry &entry : m_entries) {
            if (!IsDecoded(entry))
                entry.head = RankedWindow(Record(entry.record), 0);
        }
        m_headsMoved = false;
    }
}

void TResultList::CloseLastBlock()
{
    // The last block keeps only the bytes its records use, in a copy of
    // that size: each record keeps its place in it. A line added later goes
    // to a new block.
    if (!m_blocks.empty() && m_used < m_lastSize) {
        std::unique_ptr<unsigned char[]> used(new unsigned char[std::size_t(std::max(m_used, 1))]);
        std::memcpy(used.get(), m_blocks.back().get(), std::size_t(m_used));
        m_blocks.back() = std::move(used);
        m_blockBytes -= std::size_t(m_lastSize - m_used);
    }
    m_used = m_lastSize;
}

void TResultList::Reserve(int lines)
{
    m_entries.reserve(std::size_t(lines));
}

void TResultList::KeepCardsBefore(int position)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [position](const Entry &entry) { return entry.card >= position; }),
                    m_entries.end());
}

void TResultList::Sort()
{
    if (m_sorted)
        return;
    m_sorted = true;
    RestoreHeads();
    m_entries.shrink_to_fit();
    CloseLastBlock();
    m_headsMoved = true;
    if (m_decoded.empty()) {
        SortRecords(m_entries.data(), m_entries.data() + m_entries.size());
        return;
    }
    // Lines of text the code page cannot hold are few: they sort as texts,
    // apart, and the two sorted runs are merged, each comparison on text.
    Entry *const begin = m_entries.data();
    Entry *const end = begin + m_entries.size();
    Entry *const decoded = std::stable_partition(begin, end, [](const Entry &entry) { return !IsDecoded(entry); });
    SortRecords(begin, decoded);
    const auto lineText = [this](const Entry &entry) {
        if (IsDecoded(entry))
            return DecodedAt(entry);
        TLineBytes bytes;
        return FromCp1252(bytes, LayOutLine(RecordFields(Record(entry.record)), bytes));
    };
    const auto less = [&lineText](const Entry &a, const Entry &b) {
        const int order = AsciiFoldCompare(lineText(a), lineText(b));
        return order != 0 ? order < 0 : a.card < b.card;
    };
    std::sort(decoded, end, less);
    std::vector<Entry> merged;
    merged.reserve(m_entries.size());
    std::merge(begin, decoded, decoded, end, std::back_inserter(merged), less);
    m_entries = std::move(merged);
}

void TResultList::SortRecords(Entry *begin, Entry *end)
{
    constexpr qint64 kLinesForTwoParts = 2048;
    if (PartsFor(end - begin, kLinesForTwoParts) < 2) {
        SortRun(begin, end, 0);
        return;
    }
    // Two parts sort on two processors, as one step of a sample sort: the
    // lines are split by their first eight characters at the median head of a
    // sample, the lines of that head on whichever side leaves the two closer
    // in size; each part sorts one side, and the sides just follow each other.
    constexpr std::size_t kSample = 1024;
    const auto count = std::size_t(end - begin);
    std::vector<quint64> sample;
    sample.reserve(kSample);
    for (std::size_t i = 0; i < kSample; ++i)
        sample.push_back(begin[i * count / kSample].head);
    std::sort(sample.begin(), sample.end());
    const quint64 middle = sample[kSample / 2];
    const auto below = std::size_t(std::lower_bound(sample.begin(), sample.end(), middle) - sample.begin());
    const auto upTo = std::size_t(std::upper_bound(sample.begin(), sample.end(), middle) - sample.begin());
    const auto fromHalf = [](std::size_t count) {
        return count > kSample / 2 ? count - kSample / 2 : kSample / 2 - count;
    };
    // No head has every byte at the top rank, so one more never wraps.
    const quint64 limit = fromHalf(upTo) < fromHalf(below) ? middle + 1 : middle;
    Entry *const split = std::partition(begin, end, [limit](const Entry &entry) { return entry.head < limit; });
    RunInParts(2, [&](int part) { part == 0 ? SortRun(begin, split, 0) : SortRun(split, end, 0); });
}

void TResultList::SortWith(TResultList &&other)
{
    Take(std::move(other));
    Sort();
}

void TResultList::Take(TResultList &&other)
{
    RestoreHeads();
    other.RestoreHeads();
    CloseLastBlock();
    other.CloseLastBlock();
    // The other list's records keep their places; only the number of their
    // block moves up by the blocks this list has.
    const quint32 shift = quint32(m_blocks.size()) << kOffsetBits;
    for (auto &block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    m_blockBytes += other.m_blockBytes;
    m_recordBytes += other.m_recordBytes;
    m_lastSize = std::max(m_lastSize, other.m_lastSize);
    m_used = m_lastSize;
    const quint32 decodedShift = quint32(m_decoded.size());
    for (QString &line : other.m_decoded)
        m_decoded.push_back(std::move(line));
    m_decodedBytes += other.m_decodedBytes;
    m_entries.reserve(m_entries.size() + other.m_entries.size());
    for (Entry entry : other.m_entries) {
        entry.record += IsDecoded(entry) ? decodedShift : shift;
        m_entries.push_back(entry);
    }
    other = TResultList();
    m_sorted = false;
}

void TResultList::SortRun(Entry *begin, Entry *end, int column)
{
    // A most-significant-first string sort on cached key prefixes: the lines
    // of the run agree before column, and each head holds its line's eight
    // characters from column on, ranked. Sorting on the heads settles most of
    // the order without touching the lines; only lines that agree further
    // are read again, eight characters at a time.
    constexpr std::ptrdiff_t kFewLines = 32;
    std::sort(begin, end, [](const Entry &a, const Entry &b) { return a.head < b.head; });
    for (Entry *run = begin; run != end;) {
        Entry *next = run + 1;
        while (next != end && next->head == run->head)
            ++next;
        if (next - run > 1 && next - run <= kFewLines) {
            // A few lines that agree so far are compared whole, which takes
            // fewer trips to the store than refilling their heads again. Their
            // records are asked for all at once, so the trips overlap.
            for (const Entry *entry = run; entry != next; ++entry)
                __builtin_prefetch(Record(entry->record));
            std::sort(run, next, [this, column](const Entry &a, const Entry &b) {
                const int order = CompareRecords(Record(a.record), Record(b.record), column + 8);
                return order != 0 ? order < 0 : a.card < b.card;
            });
        } else if (next - run > 1) {
            if ((run->head & 0xFF) == 0) {
                // The lines end here alike: equal lines, kept in file order.
                std::sort(run, next, [](const Entry &a, const Entry &b) { return a.card < b.card; });
            } else {
                // The lines lie all over the store: ask for the next ones early.
                constexpr int kAhead = 8;
                for (Entry *entry = run; entry != next; ++entry) {
                    if (next - entry > kAhead)
                        __builtin_prefetch(Record(entry[kAhead].record));
                    entry->head = RankedWindow(Record(entry->record), column + 8);
                }
                SortRun(run, next, column + 8);
            }
        }
        run = next;
    }
}

QString TResultList::LineAt(int row) const
{
    const Entry &entry = m_entries[std::size_t(row)];
    if (IsDecoded(entry))
        return DecodedAt(entry);
    TLineBytes bytes;
    const int length = LayOutLine(RecordFields(Record(entry.record)), bytes);
    return FromCp1252(bytes, length);
}

int TResultList::CardAt(int row) const
{
    return m_entries[std::size_t(row)].card;
}

QStringList TResultList::Lines() const
{
    QStringList lines;
    lines.reserve(Count());
    for (int row = 0; row < Count(); ++row)
        lines.append(LineAt(row));
    return lines;
}

TResultList::TKey::TKey(const QString &lower) : text(lower), bytes(ToCp1252(lower))
{
    // A key with a character the code page lacks occurs in no line of bytes.
    inBytes = !lower.isEmpty() && FromCp1252(bytes) == lower;
}

bool TResultList::LineHolds(int row, const TKey &wanted) const
{
    const Entry &entry = m_entries[std::size_t(row)];
    if (IsDecoded(entry))
        return ContainsAsciiFolded(DecodedAt(entry), wanted.text);
    if (!wanted.inBytes)
        return false;
    const std::string_view key(wanted.bytes.constData(), std::size_t(wanted.bytes.size()));
    TLineBytes bytes;
    const int length = LayOutLine(RecordFields(Record(entry.record)), bytes);
    if (std::size_t(length) < key.size())
        return false;
    for (int i = 0; i < length; ++i)
        bytes[i] = FoldByte(bytes[i]);
    return std::string_view(bytes, std::size_t(length)).find(key) != std::string_view::npos;
}

std::size_t TResultList::MemoryBytes() const
{
    return m_entries.capacity() * sizeof(Entry) + m_blocks.capacity() * sizeof(m_blocks[0]) + m_blockBytes +
           m_decoded.capacity() * sizeof(QString) + m_decodedBytes;
}

std::size_t TResultList::KeyBytes() const
{
    return m_recordBytes + m_entries.size() * sizeof(quint64) + m_decodedBytes;
}
