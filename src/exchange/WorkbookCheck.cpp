/*
 * Decides whether a ZIP archive holding a spreadsheet is intact from its end record down to its
 * sheets. The path version hands the file's bytes to the byte version, which finds the end record,
 * walks the central directory and checks each member in turn. A member must unpack to the recorded
 * length and CRC-32, and XML parts must also close their root element. The first failure ends the
 * walk with false, and nothing is kept between calls.
 */
#include "exchange/WorkbookCheck.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The ZIP records read here (PKWARE's APPNOTE.TXT, sections 4.3.7, 4.3.12, 4.3.16).
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr qsizetype kCentralHeaderSize = 46;
constexpr qsizetype kEndSize = 22;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

// The first bytes of a member (for its root element) and its last ones.
constexpr qsizetype kHeadKept = 1024;
constexpr qsizetype kTailKept = 256;

class TBytes {
public:
    TBytes(const char *data, qsizetype size) : m_data(reinterpret_cast<const uchar *>(data)), m_size(size) {}
    // Comparing length with the space left, not offset + length with the size, avoids overflow.
    // U16, U32 and At check nothing themselves, so a range must be known to fit before they read
    // it.
    bool Has(qsizetype offset, qsizetype length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
    }
    quint32 U16(qsizetype at) const { return quint32(m_data[at]) | quint32(m_data[at + 1]) << 8; }
    // Low byte first, whatever the machine's byte order: the bytes 50 4b 03 04 read as 0x04034b50.
    quint32 U32(qsizetype at) const { return U16(at) | U16(at + 2) << 16; }
    const uchar *At(qsizetype at) const { return m_data + at; }
    qsizetype Size() const { return m_size; }

private:
    const uchar *m_data;
    qsizetype m_size;
};

// Filled from the central directory, since a local header may leave sizes and CRC zero when they
// follow the data.
struct TMember {
    QByteArray name;
    int method = 0;
    quint32 crc = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 localOffset = 0;
};

// What a member inflated to: its length, CRC-32, first and last bytes.
struct TContent {
    quint64 size = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray head;
    QByteArray tail;

    void Take(const uchar *data, qsizetype length)
    {
        crc = crc32_z(crc, data, static_cast<z_size_t>(length));
        size += static_cast<quint64>(length);
        if (head.size() < kHeadKept)
            head.append(reinterpret_cast<const char *>(data), std::min(length, kHeadKept - head.size()));
        // Appending before trimming keeps the tail right across chunk borders: after chunks of
        // 65536 and 10 bytes it holds the last 246 of the first and all 10 of the second.
        tail.append(reinterpret_cast<const char *>(data), length);
        if (tail.size() > kTailKept)
            tail.remove(0, tail.size() - kTailKept);
    }
};

bool Inflate(const uchar *packed, quint32 packedSize, TContent &content)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) // raw deflate, as ZIP stores it
        return false;
    stream.next_in = const_cast<uchar *>(packed);
    stream.avail_in = packedSize;
    uchar out[64 * 1024];
    int status = Z_OK;
    // Z_OK with a full output buffer goes round again even when the input is used up, because zlib
    // may still hold output.
    while (status == Z_OK) {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        content.Take(out, static_cast<qsizetype>(sizeof out - stream.avail_out));
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // the data ends before the stream does
    }
    inflateEnd(&stream);
    // Bytes left over after the stream's end also count as failure, as packedSize must cover the
    // stream exactly.
    return status == Z_STREAM_END && stream.avail_in == 0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The root element's name and whether its start tag closes it at once.
bool RootElement(const QByteArray &head, QByteArray &name, bool &empty)
{
    qsizetype i = 0;
    for (;;) {
        while (i < head.size() && IsBlank(head.at(i)))
            ++i;
        if (i + 1 >= head.size() || head.at(i) != '<')
            return false;
        if (head.at(i + 1) != '?' && head.at(i + 1) != '!')
            break;
        // A declaration or a comment before the root.
        const qsizetype end = head.indexOf('>', i);
        if (end < 0)
            return false;
        i = end + 1;
    }
    qsizetype end = i + 1;
    while (end < head.size() && !IsBlank(head.at(end)) && head.at(end) != '>' && head.at(end) != '/')
        ++end;
    name = head.mid(i + 1, end - i - 1);
    const qsizetype close = head.indexOf('>', end);
    if (name.isEmpty() || close < 0)
        return false;
    // For <sheetData/> the byte before '>' is the slash, so no separate end tag is to be expected.
    empty = head.at(close - 1) == '/';
    return true;
}

// A matching CRC shows only that the bytes are those that were packed, not that the XML was
// written to its end; this compares the root's start with the member's last bytes.
bool XmlIsWhole(const TContent &content)
{
    QByteArray name;
    bool empty = false;
    if (!RootElement(content.head, name, empty))
        return false;
    QByteArray tail = content.tail;
    while (!tail.isEmpty() && IsBlank(tail.back()))
        tail.chop(1);
    if (empty)
        return tail.endsWith("/>");
    // The name keeps any namespace prefix, so a root x:worksheet has to end in </x:worksheet>.
    return tail.endsWith("</" + name + '>');
}

bool MemberIsWhole(const TBytes &bytes, const TMember &member)
{
    if (!bytes.Has(member.localOffset, kLocalHeaderSize) || bytes.U32(member.localOffset) != kLocalHeader)
        return false;
    // The name and extra lengths come from the local header because its extra field may differ
    // from the directory's. With a 24-byte name and no extra field, the data starts 54 bytes after
    // localOffset.
    const qsizetype data = qsizetype(member.localOffset) + kLocalHeaderSize +
                           qsizetype(bytes.U16(member.localOffset + 26)) +
                           qsizetype(bytes.U16(member.localOffset + 28));
    if (!bytes.Has(data, member.packedSize))
        return false;
    TContent content;
    if (member.method == kStored) {
        if (member.packedSize != member.size)
            return false;
        content.Take(bytes.At(data), member.packedSize);
    } else if (member.method != kDeflated || !Inflate(bytes.At(data), member.packedSize, content)) {
        return false;
    }
    if (content.size != member.size || content.crc != member.crc)
        return false;
    if (member.name.endsWith(".xml") || member.name.endsWith(".rels"))
        return XmlIsWhole(content);
    return true;
}

} // namespace

bool WorkbookBytesAreComplete(const QByteArray &data)
{
    const TBytes bytes(data.constData(), data.size());
    if (bytes.Size() < kEndSize)
        return false;
    // The end record lies behind the directory, followed by a comment of up to 64 KiB.
    qsizetype end = -1;
    // The comment length is a 16-bit field, so the record can start no further back than this; a
    // 100-byte file is searched from 78 down to 0.
    const qsizetype lowest = std::max<qsizetype>(0, bytes.Size() - kEndSize - 0xFFFF);
    for (qsizetype at = bytes.Size() - kEndSize; at >= lowest; --at) {
        // The signature can also occur by chance in packed data or in the comment, so the comment
        // length must reach exactly to the end of the file.
        if (bytes.U32(at) == kEndOfDirectory && at + kEndSize + qsizetype(bytes.U16(at + 20)) == bytes.Size()) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    const quint32 count = bytes.U16(end + 10);
    qsizetype at = bytes.U32(end + 16);
    // The entry count for this disk must equal the total, which rules out archives split over
    // several disks.
    if (count == 0 || bytes.U16(end + 8) != count || !bytes.Has(at, bytes.U32(end + 12)))
        return false;
    bool sawSheet = false;
    for (quint32 i = 0; i < count; ++i) {
        if (!bytes.Has(at, kCentralHeaderSize) || bytes.U32(at) != kCentralHeader)
            return false;
        TMember member;
        member.method = int(bytes.U16(at + 10));
        member.crc = bytes.U32(at + 16);
        member.packedSize = bytes.U32(at + 20);
        member.size = bytes.U32(at + 24);
        const qsizetype nameLength = bytes.U16(at + 28);
        member.localOffset = bytes.U32(at + 42);
        if (!bytes.Has(at + kCentralHeaderSize, nameLength))
            return false;
        member.name = QByteArray(reinterpret_cast<const char *>(bytes.At(at + kCentralHeaderSize)), nameLength);
        if (!MemberIsWhole(bytes, member))
            return false;
        sawSheet = sawSheet || member.name.startsWith("xl/worksheets/sheet");
        // Steps over the name, extra field and comment: 46 + 24 = 70 bytes for
        // xl/worksheets/sheet1.xml with neither of the others. The next round checks the new
        // position before reading there.
        at += kCentralHeaderSize + nameLength + qsizetype(bytes.U16(at + 30)) + qsizetype(bytes.U16(at + 32));
    }
    return sawSheet;
}

bool WorkbookIsComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size <= 0)
        return false;
    // Mapped rather than read: a large workbook is looked at once, front to back.
    uchar *mapped = file.map(0, size);
    // fromRawData copies nothing, so the mapping has to last through the call; it does, as file is
    // closed only on return.
    if (mapped)
        return WorkbookBytesAreComplete(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size));
    return WorkbookBytesAreComplete(file.readAll());
}
