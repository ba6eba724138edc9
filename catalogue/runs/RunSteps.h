#pragma once
// The steps every run that rewrites VAT codes takes (Proceed's changeover and the revert
// of a change record), in one order, from one place: the main log's check, the run's own
// checks, the line's and the department trigger's, the operator's question, the run mark,
// the backup, the rewrite with the trigger off, and the change record with the message.
// A run gives what differs between them.
#include "catalogue/changeover/ChangeoverUpdate.h"
#include "catalogue/runs/RunBackup.h"
#include "catalogue/runs/RunEnd.h"

#include <QString>
#include <optional>

class TDbConnection;
class TDbStatement;
class TRunMark;

class TRunSteps
{
public:
    virtual ~TRunSteps() = default;

    // The run's name in its run mark ("Changeover", "Revert").
    virtual QString markName() const = 0;
    // Why the run needs the main log, opening the message when it cannot be written.
    virtual QString logNeededText() const = 0;
    // The run's own checks, before the line's: an end when it may not go on (each told).
    virtual std::optional<TChangeoverEnd> checkRun() = 0;
    // The question; true when the operator said Yes.
    virtual bool ask() = 0;
    // The site the backup is named for, and the database's file as this PC reaches it,
    // beside which the backup's folders go.
    virtual qint32 siteID() const = 0;
    virtual QString localPath() const = 0;
    // The rewrite, with the trigger off (rewriteWithTriggerOff), under the run's mark.
    virtual TChangeoverOutcome rewrite(TRunMark &mark) = 0;
    // The record, the log and the message once the rewrite is over; how the run ends.
    virtual TChangeoverEnd report(const TChangeoverOutcome &outcome, const QString &backupFile) = 0;
};

// Takes the steps on the connection the run works on.
TChangeoverEnd takeRunSteps(TRunSteps &run, TDbConnection &conx, TDbStatement &q1, const TChangeoverBackup &backup);
