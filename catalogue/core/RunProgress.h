#pragma once
// How far a run is, told by the thread that works on the database and read by the
// window, which shows it and may ask the run to stop. A run stops only at its stop
// points (between the statements of its update, before its commit); once its commit has
// been sent it cannot stop any more. Thread-safe.
#include "util/Errors.h"

#include <QString>
#include <mutex>

// Thrown at a stop point once the operator asked the run to stop.
class EStopped : public EPosError
{
public:
    EStopped();
};

class TRunProgress
{
public:
    struct TState
    {
        QString step;
        qint64 rowsDone = 0;
        qint64 rowsAll = 0; // 0: the step has no rows to count
        bool stoppable = false;
        bool stopAsked = false;
    };

    // A new step; its rows counted from 0 of rowsAll.
    void setStep(const QString &step, bool stoppable, qint64 rowsAll = 0);
    TState state() const;

    // From the window: true when the run will stop at its next stop point, false when it
    // can no longer stop (its commit has gone, or it is in a step that cannot stop).
    bool askStop();
    bool stopAsked() const;
    // Before the commit: from now on the run cannot stop. False when a stop was asked first,
    // and the run must then not commit.
    bool enterCommit(const QString &step);

    // For the run that the calling thread works on, while a TRunScope holds its progress;
    // without one they do nothing (and commitPoint allows the commit).
    static void step(const QString &step, bool stoppable, qint64 rowsAll = 0);
    static void rowDone();
    static bool commitPoint(const QString &step);
    // Throws EStopped when the calling thread's run was asked to stop.
    static void stopPoint();
    static bool stopping();

private:
    mutable std::mutex fMutex;
    TState fState;
};

// Makes a progress the calling thread's for the scope's life.
class TRunScope
{
public:
    explicit TRunScope(TRunProgress *progress);
    ~TRunScope();
    TRunScope(const TRunScope &) = delete;
    TRunScope &operator=(const TRunScope &) = delete;

private:
    TRunProgress *fPrevious;
};
