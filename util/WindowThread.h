#pragma once
// Work that must run on the application's (the window's) thread, such as showing a dialog
// or the backup's window, asked for from a thread that works on the database: the
// asking thread waits while the application's thread, in its own event loop, runs it.
// The application's thread never waits on the other in turn, so the two cannot lock.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Whether the calling thread is the application's own (true with no application).
inline bool onApplicationThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

// Runs work on the application's thread and gives its result; what it throws is thrown
// again on the calling thread.
template <class Work>
auto onWindowThread(Work &&work) -> decltype(work())
{
    using TResult = decltype(work());
    if (onApplicationThread())
        return work();
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<TResult>, bool, std::optional<TResult>> result{};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                if constexpr (std::is_void_v<TResult>)
                    work();
                else
                    result.emplace(work());
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<TResult>)
        return std::move(*result);
}
