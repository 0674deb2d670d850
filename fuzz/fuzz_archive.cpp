// An archive file of any content: read sequentially and at positions the
// input chooses, every card's fields decoded as the windows decode them.
#include "storage/ArchiveFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string ScratchPath()
{
    static const std::string path = "/tmp/lumetra-fuzz-" + std::to_string(getpid()) + ".gpt";
    return path;
}

void UseCard(const TScheda &card)
{
    (void)DecodeField(card.Parola);
    (void)DecodeField(card.Settore);
    (void)DecodeField(card.Creatore);
    (void)DecodeField(card.Anno);
    (void)DecodeField(card.Spiegazione);
    (void)DecodeField(card.Definizione);
    (void)DecodeField(card.Note);
    (void)DecodeField(card.Completato);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = ScratchPath();
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    TArchiveFile file;
    TScheda card;
    file.OpenOrCreate(QString::fromStdString(path));
    const int count = file.Count();
    if (count != static_cast<int>(size / sizeof(TScheda)))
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
    return 0;
}
