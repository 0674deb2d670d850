#include "search/LinesInOrder.h"

#include "storage/ArchiveFile.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Below this, a second thread costs more than it saves.
constexpr int kCardsForTwoThreads = 4096;
// The threads take the archive a piece of this many cards at a time: fixed
// halves left one thread waiting for the other, since on some machines one
// processor reads the same number of bytes in twice the time of the other.
constexpr int kPieceCards = 2048;

// What the reading threads share: the next piece to take, and the first
// card whose reading failed with what it raised.
class TReading {
public:
    explicit TReading(int count) : m_failedAt(count) {}

    // The first card of the next piece, or -1 when there is none before the
    // end or before a failure.
    int TakePiece(int count)
    {
        const int first = m_nextPiece.fetch_add(1) * kPieceCards;
        return first < std::min(count, FailedAt()) ? first : -1;
    }
    void Fail(int number, std::exception_ptr error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (number < m_failedAt.load()) {
            m_failedAt = number;
            m_error = std::move(error);
        }
    }
    int FailedAt() const { return m_failedAt.load(); }
    std::exception_ptr Error() const { return m_error; }

private:
    std::atomic<int> m_nextPiece{0};
    std::atomic<int> m_failedAt; // 0-based; the count when nothing failed
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

void ReadPieces(const QString &archivePath, int count, const std::function<bool(const TScheda &)> &keep,
                TReading &reading, TResultList &lines)
{
    int number = 0;
    try {
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        for (int first = reading.TakePiece(count); first >= 0; first = reading.TakePiece(count)) {
            const int last = std::min(count, first + kPieceCards);
            TScheda firstCard;
            for (number = first; number < last; ++number) {
                const TScheda *card = &firstCard;
                if (number == first)
                    file.ReadAt(first + 1, firstCard);
                else
                    card = &file.ReadNextInPlace();
                if (keep(*card))
                    lines.Add(*card, number + 1);
            }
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
    } catch (const EInOutError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TResultList LinesInOrder(const QString &archivePath, const std::function<bool(const TScheda &)> &keep,
                         TReadFailure failure)
{
    int count = 0;
    try {
        count = TArchiveFile::CountCards(archivePath);
    } catch (const EInOutError &) {
        if (failure == TReadFailure::Raise)
            throw;
        return TResultList();
    }
    if (count == 0)
        return TResultList();

    TReading reading(count);
    TResultList lists[2];
    // Room for every card: a list of every card then fills it without ever
    // moving, whichever thread reads the more.
    lists[0].Reserve(count);
    std::thread second;
    if (count >= kCardsForTwoThreads) {
        lists[1].Reserve(count);
        second = std::thread(ReadPieces, archivePath, count, std::cref(keep), std::ref(reading), std::ref(lists[1]));
    }
    ReadPieces(archivePath, count, keep, reading, lists[0]);
    if (second.joinable())
        second.join();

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
