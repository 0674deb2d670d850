#include "search/LinesInOrder.h"

#include "base/Parallel.h"
#include "storage/ArchiveCatalog.h"
#include "storage/ArchiveScan.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

namespace {

// Below this, a second part costs more than it saves.
constexpr int kCardsForTwoParts = 4096;
// The parts take the archive a piece of this many cards at a time: fixed
// halves left one part waiting for the other, since on some machines one
// processor reads the same number of bytes in twice the time of the other.
constexpr int kPieceCards = 2048;

// What the parts share: the next piece to take, and the first card whose
// reading failed with what it raised.
class TReading {
public:
    explicit TReading(int count) : m_count(count), m_failedAt(count) {}

    // The first card of the next piece, or -1 when there is none before the
    // end or before a failure.
    int TakePiece()
    {
        const int first = m_nextPiece.fetch_add(1) * kPieceCards;
        return first < std::min(m_count, FailedAt()) ? first : -1;
    }
    void Fail(int number, std::exception_ptr error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (number < m_failedAt.load()) {
            m_failedAt = number;
            m_error = std::move(error);
        }
    }
    int Count() const { return m_count; }
    int FailedAt() const { return m_failedAt.load(); }
    std::exception_ptr Error() const { return m_error; }

private:
    const int m_count;
    std::atomic<int> m_nextPiece{0};
    std::atomic<int> m_failedAt; // 0-based; the count when nothing failed
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

void ReadPieces(const QString &archivePath, const std::function<bool(const TCard &)> &keep, TReading &reading,
                TResultList &lines)
{
    int number = 0;
    try {
        TArchiveFile file;
        file.OpenExisting(archivePath);
        for (int first = reading.TakePiece(); first >= 0; first = reading.TakePiece()) {
            number = first;
            ScanCards(
                file,
                [&](const TCard &card, int position) {
                    // 0-based, the card that a failure from here on is in.
                    number = position - 1;
                    if (keep(card))
                        lines.Add(card, position);
                    number = position;
                },
                first, std::min(reading.Count(), first + kPieceCards));
        }
        file.Close();
    } catch (...) {
        reading.Fail(number, std::current_exception());
    }
}

// Whether the failure is one that ends the list quietly; any other is raised.
bool EndsQuietly(const std::exception_ptr &error, TReadFailure failure)
{
    if (failure == TReadFailure::Raise)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const EInOutError &error) {
        return !ArchiveIsGone(error.Code());
    } catch (...) {
        return false;
    }
}

} // namespace

TResultList LinesInOrder(const QString &archivePath, const std::function<bool(const TCard &)> &keep,
                         TReadFailure failure)
{
    int count = 0;
    try {
        count = TArchiveFile::CountCards(archivePath);
    } catch (const EInOutError &error) {
        // An archive gone is not a part that failed: the caller tells the user.
        if (failure == TReadFailure::Raise || ArchiveIsGone(error.Code()))
            throw;
        return TResultList();
    }
    if (count == 0)
        return TResultList();

    // Two parts read the archive, each into a list of its own, on two
    // processors: 38 against 66 ms with one part for a list of one criterion
    // over 100 000 cards on a two-core machine, 50 against 90 ms for the list
    // of all.
    TReading reading(count);
    const int parts = std::min(2, PartsFor(count, kCardsForTwoParts));
    TResultList lists[2];
    // Room for every card: a list of every card then fills it without ever
    // moving, whichever part reads the more.
    for (int part = 0; part < parts; ++part)
        lists[part].Reserve(count);
    RunInParts(parts, [&](int part) { ReadPieces(archivePath, keep, reading, lists[part]); });

    if (reading.Error()) {
        if (!EndsQuietly(reading.Error(), failure))
            std::rethrow_exception(reading.Error());
        // As one reading from the start would: the cards before the failure.
        for (TResultList &lines : lists)
            lines.KeepCardsBefore(reading.FailedAt() + 1);
    }
    lists[0].SortWith(std::move(lists[1]));
    return std::move(lists[0]);
}
