// Any bytes taken for a workbook just written: the check that decides whether
// it may replace an earlier file reads offsets and sizes from the bytes
// themselves, so it must never read outside them, hang or crash, whatever
// a failing disk left behind.
#include "exchange/WorkbookCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    WorkbookBytesAreComplete(bytes);
    return 0;
}
