#include "backup/CardHistory.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList CardFields(const TCard &card)
{
    return {DecodeField(card.title), DecodeField(card.category), DecodeField(card.creator),
            DecodeField(card.date),  DecodeField(card.prompt),   DecodeField(card.purpose),
            DecodeField(card.notes), DecodeField(card.completed)};
}

TCardRead ReadOneCard(const QString &path, int k)
{
    TCardRead result;
    if (k < 1 || k > kMaxCards) {
        result.kind = TCardRead::Missing;
        return result;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat st {};
    TCard card;
    const qint64 offset = qint64(k - 1) * kCardSize;
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        result.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (st.st_size < offset + kCardSize) {
        result.kind = TCardRead::Missing;
    } else {
        qint64 total = 0;
        auto *bytes = reinterpret_cast<char *>(&card);
        while (total < kCardSize) {
            const ssize_t n = ::pread(fd, bytes + total, size_t(kCardSize - total), offset + total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A file cut short since fstat is as damaged as one that fails.
                result.error = n < 0 ? errno : EIO;
                break;
            }
            total += n;
        }
        if (total == kCardSize) {
            result.kind = TCardRead::Read;
            result.fields = CardFields(card);
        }
    }
    ::close(fd);
    return result;
}

QList<TCardVersion> CopyVersions(const QList<TBackupCopy> &copies, int k)
{
    QList<TCardVersion> versions;
    for (const TBackupCopy &copy : copies) {
        const TCardRead read = ReadOneCard(copy.path, k);
        if (read.kind == TCardRead::Missing)
            continue;
        if (read.kind == TCardRead::Read && !versions.isEmpty() && versions.last().readable &&
            versions.last().fields == read.fields) {
            // The same text one copy further back: seen since then.
            versions.last().time = copy.time;
            ++versions.last().copies;
            continue;
        }
        TCardVersion version;
        version.kind = TCardVersion::Copy;
        version.readable = read.kind == TCardRead::Read;
        version.error = read.error;
        version.time = copy.time;
        version.copies = 1;
        version.fields = read.fields;
        versions << version;
    }
    return versions;
}

QList<TCardVersion> CardHistory(const QStringList &onScreen, bool changed, const TCardRead &saved,
                                const QList<TBackupCopy> &copies, int k)
{
    TCardVersion stored;
    stored.kind = TCardVersion::Saved;
    stored.readable = saved.kind == TCardRead::Read;
    stored.error = saved.kind == TCardRead::Unreadable ? saved.error : 0;
    stored.fields = saved.fields;

    QList<TCardVersion> history;
    if (changed && !(stored.readable && onScreen == stored.fields)) {
        TCardVersion screen;
        screen.kind = TCardVersion::OnScreen;
        screen.fields = onScreen;
        history << screen;
    }
    QList<TCardVersion> older = CopyVersions(copies, k);
    // The copies that hold the stored text are the stored card's own past.
    if (stored.readable && !older.isEmpty() && older.first().readable && older.first().fields == stored.fields) {
        stored.time = older.first().time;
        stored.copies = older.first().copies;
        older.removeFirst();
    }
    history << stored << older;
    return history;
}
