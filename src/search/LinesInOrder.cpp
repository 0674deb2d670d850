#include "search/LinesInOrder.h"

#include "storage/ArchiveFile.h"

#include <exception>
#include <thread>

namespace {

// Below this, a second thread costs more than it saves.
constexpr int kCardsForTwoThreads = 4096;

struct TStretch {
    TResultList lines;
    std::exception_ptr error; // what ended the reading early, if anything
};

void ReadStretch(const QString &archivePath, int first, int last, const std::function<bool(const TScheda &)> &keep,
                 TStretch &stretch)
{
    try {
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        // Room for every card of the stretch: a list of every card then
        // fills it without ever moving.
        stretch.lines.Reserve(last - first);
        TScheda firstCard;
        for (int number = first; number < last; ++number) {
            const TScheda *card = &firstCard;
            if (number == first)
                file.ReadAt(first + 1, firstCard);
            else
                card = &file.ReadNextInPlace();
            if (keep(*card))
                stretch.lines.Add(*card, number + 1);
        }
        file.Close();
    } catch (...) {
        stretch.error = std::current_exception();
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
        TArchiveFile file;
        file.OpenOrCreate(archivePath);
        count = file.Count();
        file.Close();
    } catch (const EInOutError &) {
        if (failure == TReadFailure::Raise)
            throw;
        return TResultList();
    }
    if (count == 0)
        return TResultList();

    const int half = count >= kCardsForTwoThreads ? count / 2 : count;
    TStretch stretches[2];
    std::thread second;
    if (half < count)
        second = std::thread(ReadStretch, archivePath, half, count, std::cref(keep), std::ref(stretches[1]));
    ReadStretch(archivePath, 0, half, keep, stretches[0]);
    if (second.joinable())
        second.join();

    // As one reading from the start would: a failure in the first stretch
    // leaves out everything behind it.
    if (stretches[0].error) {
        if (!EndsQuietly(stretches[0].error, failure))
            std::rethrow_exception(stretches[0].error);
        stretches[0].lines.Sort();
        return std::move(stretches[0].lines);
    }
    if (stretches[1].error && !EndsQuietly(stretches[1].error, failure))
        std::rethrow_exception(stretches[1].error);
    stretches[0].lines.SortWith(std::move(stretches[1].lines));
    return std::move(stretches[0].lines);
}
