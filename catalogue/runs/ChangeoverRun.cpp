/*
 * Carries out Proceed as a TRunSteps handed to takeRunSteps. checkRun refuses on the window's
 * refusal or before the allowed moment. ask builds the plan from the selection and asks the
 * operator with its tick counts. rewrite applies that plan with the new code, and report keeps a
 * run record and tells the outcome. TSteps refers to the run and its context without copying them,
 * and both live only within run().
 */
#include "catalogue/runs/ChangeoverRun.h"

#include "catalogue/changeover/ChangeoverUpdate.h"
#include "catalogue/changeover/CountText.h"
#include "catalogue/changeover/RecordKeeping.h"
#include "catalogue/changeover/RunMark.h"
#include "catalogue/changeover/TickCounts.h"
#include "catalogue/core/RunProgress.h"
#include "catalogue/runs/RunSteps.h"
#include "database/DbConnection.h"
#include "dialogs/AdvDialogs.h"
#include "settings/uOrvoReg.h"
#include "util/Clock.h"

QDateTime changeoverMoment()
{
    // Fixed moment in local time, so the guard follows the PC's own clock and time zone.
    return QDateTime(QDate(2023, 9, 1), QTime(0, 0), Qt::LocalTime);
}

TChangeoverRun::TChangeoverRun(TChangeoverContext context, TChangeoverBackup backup)
    : fContext(std::move(context)), fBackup(std::move(backup))
{
}

bool TChangeoverRun::allowedNow() const
{
    // "Kelloffice" is only looked at (and so stored) before the moment.
    if (Clock::now() >= changeoverMoment())
        return true;
    return ReadSettingInt(QStringLiteral("Kelloffice"), QString(), 0) >= 1;
}

// Proceed's part in the steps every run takes.
class TChangeoverRun::TSteps : public TRunSteps
{
public:
    explicit TSteps(const TChangeoverRun &run) : fRun(run), fContext(run.fContext) {}

    QString markName() const override { return QStringLiteral("Changeover"); }
    QString logNeededText() const override
    {
        return QStringLiteral("Nothing was backed up and no VAT code was changed: the changeover needs the main "
                              "log, which names its change record and lists the changed rows should the record "
                              "fail.");
    }
    std::optional<TChangeoverEnd> checkRun() override
    {
        // Checked before the date, so a window that cannot run says why whatever the time.
        if (!fContext.refusal.isEmpty()) {
            ErrorDlg(fContext.refusal);
            return TChangeoverEnd::Refused;
        }
        if (!fRun.allowedNow()) {
            ErrorDlg(QStringLiteral("This tool can only be run from 00:00:00 on 01 Sep 2023"));
            return TChangeoverEnd::Refused;
        }
        return std::nullopt;
    }
    bool ask() override
    {
        // Made here rather than in rewrite, so the counts the operator confirms belong to the plan
        // that is applied; rewrite relies on ask having come first.
        fPlan = planChangeover(fContext.selection);
        return QuestionDlg(QStringLiteral("All checked departments and all checked products\r\n"
                                          "will change sales/purchases VAT from 9% to 13.5%.\r\n\r\n"
                                          "Do you wish to proceed?\r\n\r\n")
                           + tickCountsText(fPlan))
            == mrYes;
    }
    qint32 siteID() const override { return fContext.siteID; }
    QString localPath() const override { return fContext.localPath; }
    TChangeoverOutcome rewrite(TRunMark &mark) override
    {
        // The planned row count sizes the progress step before any row is written.
        const qint64 rows = rowsPlanned(fPlan);
        TRunProgress::step(QStringLiteral("Changing %1").arg(rowsText(rows)), true, rows);
        return applyChangeover(fContext.conx, fContext.q1, fPlan, fContext.newVID, &mark);
    }
    TChangeoverEnd report(const TChangeoverOutcome &outcome, const QString &backupFile) override
    {
        // A record is kept whenever something may have been written: rows changed, or a commit
        // whose result is unknown. When neither holds, recordLine stays empty.
        const QString recordLine = outcome.changed || outcome.unknown
            ? keepRunRecord(outcome, fContext.conx.database(), fContext.siteID, markName(), backupFile)
            : QString();
        // Tested first: with an unknown outcome nothing certain can be said about what changed, so
        // the operator is sent to the tree to see what is still at 9%.
        if (outcome.unknown) {
            ErrorDlg(outcome.failure
                     + QStringLiteral("\r\n\r\nThe program closes now. To find out, start it again: its tree lists "
                                      "what is still at 9%.\r\n\r\n")
                     + recordLine);
            return TChangeoverEnd::Failed;
        }
        // No failure: rows changed or the plan had none, and either way the run is Done.
        if (outcome.failure.isEmpty()) {
            InformationDlg(QStringLiteral("Done.\r\n\r\nPlease check that the your vat rates are now correct\r\n"
                                          "and then send full product file to the till\r\n\r\n")
                           + recordLine);
            return TChangeoverEnd::Done;
        }
        // After some rows changed, the record line lets the changes be traced; with none changed
        // the operator is only told to run again.
        if (outcome.changed)
            ErrorDlg(outcome.failure + QStringLiteral("\r\n\r\n") + recordLine);
        else
            ErrorDlg(
                outcome.failure
                + QStringLiteral("\r\n\r\nThe program closes now; start it again to run the changeover once more."));
        return TChangeoverEnd::Failed;
    }

private:
    const TChangeoverRun &fRun;
    const TChangeoverContext &fContext;
    TChangeoverPlan fPlan;
};

TChangeoverEnd TChangeoverRun::run()
{
    TSteps steps(*this);
    return takeRunSteps(steps, fContext.conx, fContext.q1, fBackup);
}
