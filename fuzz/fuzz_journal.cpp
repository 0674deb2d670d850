// A version journal of any content, as another computer may have written it
// or a crash left it: every entry read must encode back to the very bytes it
// came from, the length a writer keeps must end on an entry that is read, and
// appending to the file must keep every entry read before. Reading one card's
// entries straight from the file gives what the whole read gives for that
// card, and retention never drops the newest entry of a card.
#include "storage/InOutError.h"
#include "storage/VersionJournal.h"

#include "FuzzScratch.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace VJ = VersionJournal;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<TJournalEntry> entries = VJ::Parse(bytes);
    qsizetype at = VJ::kHeaderSize;
    int found = 0;
    for (; at + VJ::kEntrySize <= bytes.size() && found < entries.size(); at += VJ::kEntrySize) {
        if (VJ::EncodeEntry(entries[found]) == bytes.mid(at, VJ::kEntrySize))
            ++found;
    }
    if (found != entries.size())
        std::abort();

    const qint64 keep = VJ::ValidLength(bytes);
    if (keep < 0 || keep > bytes.size() || (keep > 0 && (keep - VJ::kHeaderSize) % VJ::kEntrySize != 0))
        std::abort();
    const QList<TJournalEntry> kept = VJ::Parse(bytes.left(keep));
    if (kept.size() > entries.size())
        std::abort();

    const QString path = WriteScratchArchive("journal", data, size);
    if (path.isEmpty())
        return 0;
    const int card = entries.isEmpty() ? 1 : entries.first().card;
    QList<qint64> wanted, read;
    for (const TJournalEntry &entry : entries)
        if (entry.card == card)
            wanted << entry.savedAtMs;
    for (const TJournalEntry &entry : VJ::ReadCard(path, card))
        read << entry.savedAtMs;
    if (read != wanted)
        std::abort();
    const QList<int> dropped = VJ::EntriesToDrop(entries, 0);
    for (int index : dropped) {
        bool newer = false;
        for (int other = 0; other < entries.size() && !newer; ++other)
            newer = entries[other].card == entries[index].card && other != index &&
                    entries[other].savedAtMs >= entries[index].savedAtMs;
        if (index < 0 || index >= entries.size() || !newer)
            std::abort();
    }
    TJournalEntry added;
    added.card = 1;
    added.savedAtMs = 1;
    added.machineId = 1;
    try {
        VJ::Append(path, added);
    } catch (const EInOutError &) {
        // Something that is no journal is refused and left as it was.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
            std::abort();
        return 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QList<TJournalEntry> after = VJ::Parse(file.readAll());
    if (after.size() != kept.size() + 1)
        std::abort();
    return 0;
}
