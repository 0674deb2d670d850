// Field bytes as another program or a damaged disk may leave them.
#include "storage/Scheda.h"
#include "storage/Text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int kWidths[] = {121, 51, 51, 11, 5001, 251, 251, 3};
    if (size < 1)
        return 0;
    const int width = kWidths[data[0] % 8];
    std::vector<char> field(static_cast<size_t>(width), 'x');
    std::memcpy(field.data(), data + 1, std::min<size_t>(size - 1, static_cast<size_t>(width)));

    const QString text = DecodeField(field.data(), width);
    if (text.size() > width)
        std::abort();
    // What was read is stored again unchanged, but for the last byte of a
    // field that had no terminator.
    std::vector<char> again(static_cast<size_t>(width), '\x55');
    EncodeField(text, again.data(), width);
    const QString back = DecodeField(again.data(), width);
    if (back != text.left(width - 1))
        std::abort();

    const QString trimmed = TrimLow(text);
    if (trimmed.size() > text.size() || (!trimmed.isEmpty() && trimmed.front().unicode() <= 32))
        std::abort();
    (void)AsciiFoldCompare(text, trimmed);
    (void)AsciiLower(text);
    return 0;
}
