// A run's progress between the thread that runs it and the window: Stop is taken only
// while the step can stop, a stop asked before the commit keeps the commit from going,
// and a thread without a run is unaffected.
#include "catalogue/core/RunProgress.h"

#include <gtest/gtest.h>
#include <thread>

TEST(RunProgress, StopIsTakenOnlyBeforeTheCommitAndWhileTheStepCanStop)
{
    TRunProgress progress;
    progress.setStep(QStringLiteral("Backing up the database"), false);
    EXPECT_FALSE(progress.askStop()) << "the backup has its own Cancel";
    EXPECT_FALSE(progress.stopAsked());

    progress.setStep(QStringLiteral("Changing 3 rows"), true, 3);
    EXPECT_TRUE(progress.enterCommit(QStringLiteral("Saving the changes")));
    EXPECT_FALSE(progress.askStop()) << "a commit sent cannot be taken back";
    EXPECT_EQ(progress.state().step, QStringLiteral("Saving the changes"));

    TRunProgress stopped;
    stopped.setStep(QStringLiteral("Changing 3 rows"), true, 3);
    EXPECT_TRUE(stopped.askStop());
    EXPECT_FALSE(stopped.enterCommit(QStringLiteral("Saving the changes")));
    EXPECT_EQ(stopped.state().step, QStringLiteral("Changing 3 rows"));
}

TEST(RunProgress, TheRunsThreadCountsRowsAndMeetsTheStopOthersDoNot)
{
    TRunProgress progress;
    progress.setStep(QStringLiteral("Changing 2 rows"), true, 2);
    std::thread run([&] {
        const TRunScope scope(&progress);
        TRunProgress::rowDone();
        TRunProgress::rowDone();
    });
    run.join();
    EXPECT_EQ(progress.state().rowsDone, 2);

    progress.askStop();
    // This thread runs nothing: it neither counts nor stops.
    TRunProgress::rowDone();
    EXPECT_NO_THROW(TRunProgress::stopPoint());
    EXPECT_TRUE(TRunProgress::commitPoint(QStringLiteral("Saving")));
    EXPECT_EQ(progress.state().rowsDone, 2);

    const TRunScope scope(&progress);
    EXPECT_THROW(TRunProgress::stopPoint(), EStopped);
    EXPECT_FALSE(TRunProgress::commitPoint(QStringLiteral("Saving")));
}
