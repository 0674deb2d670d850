// Field bytes as another program or a damaged disk may leave them, and texts
// as a user may type them: the two rules of the field codec.
#include "storage/Card.h"
#include "storage/FieldCodec.h"
#include "storage/Text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kWidths[] = {121, 51, 51, 11, 5001, 251, 251, 3};

// Any bytes: the text read from them, written and read again, is the same text.
void ReadWriteRead(int width, const uint8_t *data, size_t size)
{
    std::vector<char> field(static_cast<size_t>(width), 'x');
    std::memcpy(field.data(), data, std::min<size_t>(size, static_cast<size_t>(width)));
    const QString text = DecodeField(field.data(), width);
    if (text.size() > width)
        std::abort();
    if (DecodeStoredText(EncodeStoredText(text)) != text)
        std::abort();
    // Through the field again: what fits comes back unchanged.
    std::vector<char> again(static_cast<size_t>(width), '\x55');
    EncodeField(text, again.data(), width);
    const QString back = DecodeField(again.data(), width);
    if (!text.startsWith(back))
        std::abort();
    if (StoredLength(text) <= width - 1 && back != text)
        std::abort();

    const QString trimmed = TrimLow(text);
    if (trimmed.size() > text.size() || (!trimmed.isEmpty() && trimmed.front().unicode() <= 32))
        std::abort();
    (void)AsciiFoldCompare(text, trimmed);
}

// Any text without U+0000 that fits its field reads back exactly as written;
// one that does not fit reads back as a prefix of whole characters.
void WriteRead(int width, const uint8_t *data, size_t size)
{
    // Pairs of bytes as UTF-16 units, lone surrogates and all; units from the
    // few that matter ("&", "#", digits, ";") come often.
    static const char16_t kOften[] = {u'&', u'#', u'3', u'8', u';', u'1', u'0', u'9', u'x'};
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (data[i + 1] == 0xFF)
            unit = kOften[data[i] % (sizeof kOften / sizeof kOften[0])];
        if (unit != 0)
            text.append(QChar(unit));
    }
    std::vector<char> field(static_cast<size_t>(width), '\x55');
    EncodeField(text, field.data(), width);
    if (std::memchr(field.data(), 0, field.size()) == nullptr)
        std::abort();
    const QString back = DecodeField(field.data(), width);
    if (StoredLength(text) <= width - 1) {
        if (back != text)
            std::abort();
    } else if (!text.startsWith(back) || StoredLength(back) > width - 1) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int width = kWidths[data[0] % 8];
    if (data[0] & 0x80)
        WriteRead(width, data + 1, size - 1);
    else
        ReadWriteRead(width, data + 1, size - 1);
    return 0;
}
