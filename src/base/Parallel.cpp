#include "base/Parallel.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace {

QThreadPool &Pool()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

int PartsFor(qint64 items, qint64 fewest)
{
    return items < fewest ? 1 : std::max(1, QThread::idealThreadCount());
}

void RunInParts(int parts, const std::function<void(int part)> &work)
{
    std::vector<std::exception_ptr> errors(std::size_t(std::max(parts, 1)));
    const auto run = [&](int part) {
        try {
            work(part);
        } catch (...) {
            errors[std::size_t(part)] = std::current_exception();
        }
    };
    QSemaphore ended;
    std::vector<std::unique_ptr<QRunnable>> tasks;
    for (int part = 1; part < parts; ++part) {
        tasks.emplace_back(QRunnable::create([&run, &ended, part] {
            run(part);
            ended.release();
        }));
        tasks.back()->setAutoDelete(false);
        Pool().start(tasks.back().get());
    }
    run(0);
    // A part that no pool thread has taken up yet runs here rather than being
    // waited for, so a busy pool never holds the caller up.
    for (const auto &task : tasks) {
        if (Pool().tryTake(task.get()))
            task->run();
    }
    ended.acquire(int(tasks.size()));
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}
