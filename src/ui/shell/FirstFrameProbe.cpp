/*
 * An event filter on the whole application waits for the first paint in a visible window, then a
 * zero timer reads the clock and the resource usage, prints one line and ends the event loop.
 */
#include "ui/shell/FirstFrameProbe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {
class TFirstFrameProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_reported && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->isVisible()) {
            // Set before the timer fires, so that paints arriving in between don't queue a second
            // report.
            m_reported = true;
            // Painting only fills the back buffer; the zero timer runs once the
            // paint pass is over and the frame has gone to the screen.
            QTimer::singleShot(0, this, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                // User and system time are added in microseconds: 1 s 200000 us and 0 s 50000 us
                // give 1250000.
                const long long processorUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                                              usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
                std::printf("first-frame %lld %ld %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                            usage.ru_maxrss, processorUs);
                // Output to a pipe is normally held in a buffer, so the line is pushed out before
                // the loop is told to end.
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // The filter runs before the widget gets the event; true here would stop the very paint
        // being timed.
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

void InstallFirstFrameProbeIfAsked(QApplication &app)
{
    if (qEnvironmentVariableIsEmpty("LUMETRA_FIRST_FRAME_PROBE"))
        return;
    app.installEventFilter(new TFirstFrameProbe(&app));
}
