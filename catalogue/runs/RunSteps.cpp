#include "catalogue/runs/RunSteps.h"

#include "catalogue/changeover/RunMark.h"
#include "catalogue/core/RunProgress.h"
#include "catalogue/runs/RunChecks.h"
#include "database/DbConnection.h"
#include "dialogs/AdvDialogs.h"
#include "log/uLog.h"
#include "util/Errors.h"

TChangeoverEnd takeRunSteps(TRunSteps &run, TDbConnection &conx, TDbStatement &q1, const TChangeoverBackup &backup)
{
    // The main log names the change record and, should the record fail, is the only list
    // of the changed rows: no run without it.
    try {
        CLog::checkWritable();
    } catch (const std::exception &e) {
        ErrorDlg(run.logNeededText() + QStringLiteral("\r\n\r\n") + errorText(e));
        return TChangeoverEnd::Refused;
    }
    if (const std::optional<TChangeoverEnd> end = run.checkRun())
        return *end;

    TRunProgress::step(QStringLiteral("Checking the database"), false);
    const TRunRefusal refusal = checkBeforeBackup(conx, q1);
    if (!refusal.text.isEmpty()) {
        ErrorDlg(refusal.text);
        return refusal.lineLost ? TChangeoverEnd::Failed : TChangeoverEnd::Refused;
    }
    if (!run.ask())
        return TChangeoverEnd::WindowStays;

    // Held until the trigger is on again, so that no other copy of the program switches it
    // on under these updates, nor runs its own between them.
    TRunMark mark(conx, run.markName());
    if (mark.other()) {
        ErrorDlg(otherRunRefusal(conx, *mark.other()));
        return TChangeoverEnd::Refused;
    }

    TRunProgress::step(QStringLiteral("Backing up the database"), false);
    const TRunBackup written = backup(conx.database(), run.localPath(), run.siteID());
    if (const std::optional<TChangeoverEnd> end = endWithoutBackup(written)) {
        DebugLog(run.markName()
                     + (written.cancelled ? QStringLiteral(": the backup was cancelled; nothing was changed.")
                                          : QStringLiteral(": the backup failed; nothing was changed.")),
                 0);
        return *end;
    }

    const TChangeoverOutcome outcome = run.rewrite(mark);
    mark.release();
    // The record's line tells a run that changed rows, or whose commit is in doubt; the
    // main log tells how any other run ended too, as its message does.
    if (!outcome.failure.isEmpty() && !outcome.unknown)
        DebugLog(QStringList{run.markName() + QStringLiteral(":")}
                     + outcome.failure.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                 0);
    if (outcome.stopped && !outcome.triggerLeftOff) {
        InformationDlg(outcome.failure);
        return TChangeoverEnd::Cancelled;
    }
    TRunProgress::step(QStringLiteral("Writing the change record"), false);
    return run.report(outcome, *written.file);
}
