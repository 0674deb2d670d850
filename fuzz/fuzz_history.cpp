// A copy of an archive of any content, as the history of a card reads it: one
// record at a position the input chooses, the same as the whole file says it
// is; and the word diff between two texts of the input, which must give both
// texts back.
#include "backup/CardHistory.h"
#include "editor/WordDiff.h"

#include "FuzzScratch.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void CheckDiff(const QString &before, const QString &after)
{
    QString kept, removed, added;
    for (const TDiffPiece &piece : DiffWords(before, after)) {
        if (piece.text.isEmpty())
            std::abort();
        if (piece.kind != TDiffPiece::Added)
            removed += piece.text;
        if (piece.kind != TDiffPiece::Removed)
            added += piece.text;
    }
    if (removed != before || added != after)
        std::abort();
    (void)SpokenDiff(DiffWords(before, after));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteScratchArchive("history", data, size);
    if (path.isEmpty())
        return 0;
    const int k = size ? int(data[0] % 4) + 1 : 1;
    const TCardRead read = ReadOneCard(path, k);
    const bool whole = size >= size_t(k) * sizeof(TCard);
    if ((read.kind == TCardRead::Read) != whole || (!whole && read.kind != TCardRead::Missing))
        std::abort();
    if (whole) {
        TCard card;
        std::memcpy(&card, data + size_t(k - 1) * sizeof card, sizeof card);
        if (read.fields != CardFields(card))
            std::abort();
    }
    QFile::remove(path);

    // Two texts: the input split at its first '|', decoded as the fields are.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype bar = bytes.indexOf('|');
    const QByteArray first = bar < 0 ? bytes : bytes.left(bar);
    const QByteArray second = bar < 0 ? QByteArray() : bytes.mid(bar + 1);
    CheckDiff(DecodeField(first.constData(), int(first.size())), DecodeField(second.constData(), int(second.size())));
    return 0;
}
