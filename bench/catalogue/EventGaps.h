#pragma once
// The longest the window's thread went without serving its events while it was watched:
// a timer asks to be served every few milliseconds, and every late turn is a gap. Made
// and read on the window's thread.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>

class TEventGaps
{
public:
    TEventGaps()
    {
        fTimer.setInterval(2);
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            fLongestMs = std::max(fLongestMs, fSince.nsecsElapsed() / 1e6);
            fSince.restart();
        });
        fSince.start();
        fTimer.start();
    }
    TEventGaps(const TEventGaps &) = delete;
    TEventGaps &operator=(const TEventGaps &) = delete;

    // Up to now: the wait since the last turn counts too.
    double longestMs() const { return std::max(fLongestMs, fSince.nsecsElapsed() / 1e6); }

private:
    QTimer fTimer;
    QElapsedTimer fSince;
    double fLongestMs = 0;
};

// Serves the window's thread's events until the window's work (its show sequence, a run)
// is over: any window that tells it (the main window's isWorking).
template <class Window>
void waitWhileWorking(const Window &window)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isWorking())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}
