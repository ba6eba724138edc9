#pragma once
// The program's database session: its connection and statement live on a thread of the
// session's own, where all of the program's database work runs, one piece at a time. The
// window's thread hands work over and gets its outcome back in its own event loop, so that
// it never waits on the database: it paints, and shows how the work goes, however long
// the server takes or wherever the line to it went.
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "settings/DatabaseEntry.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// What a piece of work came to: get() gives its result or throws what it threw.
template <class TResult>
class TWorkOutcome
{
public:
    TResult get() const
    {
        if (fFailure)
            std::rethrow_exception(fFailure);
        return *fValue;
    }
    std::exception_ptr failure() const { return fFailure; }

    std::optional<TResult> fValue;
    std::exception_ptr fFailure;
};

class TDbSession : public QObject
{
    Q_OBJECT
public:
    TDbSession();
    // Waits for the work in hand and detaches on the session's thread. Owners end only
    // when no work is in hand.
    ~TDbSession() override;
    TDbSession(const TDbSession &) = delete;
    TDbSession &operator=(const TDbSession &) = delete;

    // For work on the session's thread only.
    TDbConnection &connection() { return fConx; }
    TDbStatement &statement() { return fQ1; }
    // On the session's thread: opens the connection on the database the back office used
    // last (openLastUsedDatabase), whose entry the session keeps from then on.
    void openLastUsedDatabase();
    // The entry opened: on the session's thread, or on the window's once the work that
    // opened it has come back.
    const TDatabaseEntry &entry() const { return fEntry; }

    // Whether work was handed over and its outcome has not yet come back.
    bool busy() const { return fBusy; }

    // Runs work() on the session's thread; done(TWorkOutcome) then runs on this object's
    // (the window's) thread, unless receiver was deleted meanwhile.
    template <class Work, class Done>
    void run(QObject *receiver, Work work, Done done)
    {
        using TResult = decltype(work());
        using TStored = std::conditional_t<std::is_void_v<TResult>, bool, TResult>;
        auto outcome = std::make_shared<TWorkOutcome<TStored>>();
        handOver(
            [work = std::move(work), outcome]() mutable {
                try {
                    if constexpr (std::is_void_v<TResult>) {
                        work();
                        outcome->fValue = true;
                    } else {
                        outcome->fValue.emplace(work());
                    }
                } catch (...) {
                    outcome->fFailure = std::current_exception();
                }
            },
            [receiver = QPointer<QObject>(receiver), done = std::move(done), outcome] {
                if (receiver)
                    done(*outcome);
            });
    }

    // Runs work on the session's thread while the application's own event loop runs (the
    // program has no main window then), and gives its result or throws what it threw.
    int runWithoutWindow(std::function<int()> work);

    // From any thread, for the operator's Stop: ask the server to break off the call it
    // works on; end the line, where the server cannot be reached to ask.
    void stopCall();
    void cutLine();
    // How long the call in hand has waited for the server, 0 when none: any thread.
    qint64 callWaitingMs() const;

private:
    void handOver(std::function<void()> work, std::function<void()> done);

    TDbConnection fConx;
    TDbStatement fQ1{fConx};
    TDatabaseEntry fEntry;
    QThread fThread;
    QObject *fWorker = nullptr; // lives on fThread
    bool fBusy = false;
};
