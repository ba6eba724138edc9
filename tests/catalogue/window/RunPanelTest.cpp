// What the run panel says for a run's state: rows where they are known, the time gone,
// a step that cannot stop, and the server's silence only once it has lasted.
#include "catalogue/window/RunPanel.h"

#include <gtest/gtest.h>

namespace {

// Sets every field the panel reads from a run state. Only the stop case passes stopAsked, so it
// defaults to false.
TRunProgress::TState stateOf(const char *step, qint64 done, qint64 all, bool stoppable, bool stopAsked = false)
{
    TRunProgress::TState state;
    state.step = QString::fromUtf8(step);
    state.rowsDone = done;
    state.rowsAll = all;
    state.stoppable = stoppable;
    state.stopAsked = stopAsked;
    return state;
}

} // namespace

TEST(RunPanel, TellsTheStepRowsTimeAndAServerThatWorksLong)
{
    // Each case holds a state, the elapsed and waiting seconds, and the three texts the panel
    // should show. An empty server text means the panel says nothing about the server. For
    // example, 65 s reads "1 min 05 s", with the seconds padded to two digits. 3 rows done of 2
    // planned reads "2 of 2". A wait of 19 s gives no server line, while 25 s and 40 s do, so the
    // cut-off lies above 19 s and at or below 25 s.
    struct Case
    {
        const char *name;
        TRunProgress::TState state;
        qint64 elapsed;
        qint64 waiting;
        const char *step;
        const char *detail;
        const char *server;
    };
    const Case cases[] = {
        {"rows counted", stateOf("Changing 3,434 rows", 1200, 3434, true), 7, 0, "Changing 3,434 rows",
         "1,200 of 3,434 rows · 7 s", ""},
        {"no rows to count", stateOf("Checking the database", 0, 0, false), 2, 0, "Checking the database",
         "2 s · this step cannot be stopped", ""},
        {"more rows back than planned are not shown", stateOf("Changing 2 rows", 3, 2, true), 65, 0, "Changing 2 rows",
         "2 of 2 rows · 1 min 05 s", ""},
        {"a short wait is no news", stateOf("Changing 10 rows", 0, 10, true), 19, 19, "Changing 10 rows",
         "0 of 10 rows · 19 s", ""},
        {"a long wait is told", stateOf("Changing 10 rows", 0, 10, true), 45, 40, "Changing 10 rows",
         "0 of 10 rows · 45 s", "The server has been working on this step for 40 s; the line to it is up."},
        {"a stop asked", stateOf("Changing 10 rows", 4, 10, true, true), 50, 0, "Stopping: Changing 10 rows",
         "4 of 10 rows · 50 s", ""},
        {"the commit", stateOf("Saving the changes", 0, 0, false), 80, 25, "Saving the changes",
         "1 min 20 s · this step cannot be stopped",
         "The server has been working on this step for 25 s; the line to it is up."},
    };
    for (const Case &c : cases) {
        // Names the case in any failure from the loop.
        SCOPED_TRACE(c.name);
        // The wording comes straight from runPanelText, with no panel widget made.
        const TRunPanelText text = runPanelText(c.state, c.elapsed, c.waiting);
        EXPECT_EQ(text.step, QString::fromUtf8(c.step));
        EXPECT_EQ(text.detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(text.server, QString::fromUtf8(c.server));
    }
}
