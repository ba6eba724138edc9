/*
 * One TRunProgress per run is shared between the working thread and the window, each access under
 * its mutex. TRunScope puts it in a thread_local pointer, so static calls made deep in the run
 * reach it without being handed it; scopes nest, each restoring the one it replaced. A stop
 * request only sets a flag, which stopPoint turns into EStopped and enterCommit into a refusal.
 */
#include "catalogue/core/RunProgress.h"

namespace {
thread_local TRunProgress *currentProgress = nullptr;
} // namespace

EStopped::EStopped() : EPosError(QStringLiteral("The run was stopped by the operator."))
{
}

void TRunProgress::setStep(const QString &step, bool stoppable, qint64 rowsAll)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fState.step = step;
    fState.stoppable = stoppable;
    fState.rowsAll = rowsAll;
    // The row count starts again with each step.
    fState.rowsDone = 0;
}

TRunProgress::TState TRunProgress::state() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fState;
}

bool TRunProgress::askStop()
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (!fState.stoppable)
        return false;
    // Only a flag: the run notices it at its next stop point.
    fState.stopAsked = true;
    return true;
}

bool TRunProgress::stopAsked() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fState.stopAsked;
}

bool TRunProgress::enterCommit(const QString &step)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // Checked and switched under one lock, so a stop asked at the same moment either refuses the
    // commit here or is refused afterwards, stoppable being false.
    if (fState.stopAsked)
        return false;
    fState.step = step;
    fState.stoppable = false;
    // 0 marks the commit step as having no rows to count.
    fState.rowsAll = 0;
    return true;
}

void TRunProgress::step(const QString &step, bool stoppable, qint64 rowsAll)
{
    if (currentProgress)
        currentProgress->setStep(step, stoppable, rowsAll);
}

bool TRunProgress::commitPoint(const QString &step)
{
    // Without a scope nothing can ask for a stop, so the commit is allowed.
    return !currentProgress || currentProgress->enterCommit(step);
}

void TRunProgress::rowDone()
{
    if (!currentProgress)
        return;
    // Locks the current progress's own mutex, as setStep and the other members do.
    std::lock_guard<std::mutex> lock(currentProgress->fMutex);
    ++currentProgress->fState.rowsDone;
}

void TRunProgress::stopPoint()
{
    if (currentProgress && currentProgress->stopAsked())
        throw EStopped();
}

TRunScope::TRunScope(TRunProgress *progress) : fPrevious(currentProgress)
{
    currentProgress = progress;
}

TRunScope::~TRunScope()
{
    currentProgress = fPrevious;
}

bool TRunProgress::stopping()
{
    return currentProgress && currentProgress->stopAsked();
}
