/*
 * Puts back the VAT codes a change record lists, as a TRunSteps on a connection of its own handed
 * to takeRunSteps. checkRun reads the record and opens the last-used database. It refuses unless
 * the database and site match the record and its rows pass checkRecordedCodes. ask states what the
 * record lists. rewrite runs the revert walk inside rewriteWithTriggerOff and keeps the walk in
 * fWalk. report reads fWalk, so it must come after rewrite.
 */
#include "catalogue/runs/RevertRun.h"

#include "catalogue/changeover/ChangeRecord.h"
#include "catalogue/changeover/ChangeoverUpdate.h"
#include "catalogue/changeover/CountText.h"
#include "catalogue/changeover/RecordKeeping.h"
#include "catalogue/changeover/RevertWalk.h"
#include "catalogue/changeover/RunMark.h"
#include "catalogue/changeover/SameDatabase.h"
#include "catalogue/core/RunProgress.h"
#include "catalogue/core/ShownName.h"
#include "catalogue/data/SiteID.h"
#include "catalogue/runs/LastUsedDatabase.h"
#include "catalogue/runs/RunSteps.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "dialogs/AdvDialogs.h"
#include "log/uLog.h"
#include "util/Errors.h"

namespace {

// Rows left as they are, named in the final message: enough to recognise them.
constexpr int kLeftShown = 10;

// The log's form of a row: the description as held, breaks and direction controls included, unlike
// the message's form below.
QString rowLine(const TChangedRow &row)
{
    return QStringLiteral("%1 %2 %3").arg(changedTableName(row.table)).arg(row.id).arg(row.description);
}

// A row as the final message lists it: on one line, its line breaks shown as such, and
// its name set apart, so that direction controls in it leave the list be.
QString shownRowLine(const TChangedRow &row)
{
    QString name = row.description;
    // CRLF is made LF before lone CRs are, so each break of any kind becomes exactly one mark:
    // "a\r\nb" and "a\rb" both become "a\nb", then a single U+21B5 arrow.
    name.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    name.replace(QLatin1Char('\n'), QChar(0x21B5));
    // isolatedName keeps direction controls in the name from reordering the table name, id or
    // later lines.
    return QStringLiteral("%1 %2 %3").arg(changedTableName(row.table)).arg(row.id).arg(isolatedName(name));
}

QString leftText(const QList<TChangedRow> &left)
{
    // rowsText gets the full count, while at most kLeftShown rows are listed: with 13 left, ten
    // lines follow, then "and 3 more".
    QString text = QStringLiteral("Left as they are, changed since the record was made: %1").arg(rowsText(left.size()));
    // With none left the count is still stated, ending with a full stop instead of a colon.
    if (left.isEmpty())
        return text + QLatin1Char('.');
    text += QLatin1Char(':');
    for (qsizetype i = 0; i < qMin<qsizetype>(left.size(), kLeftShown); ++i)
        text += QStringLiteral("\r\n    ") + shownRowLine(left[i]);
    if (left.size() > kLeftShown)
        text += QStringLiteral("\r\n    and %1 more (the main log lists them all)").arg(left.size() - kLeftShown);
    return text;
}

// Rows the record's run never changed, or that were put back before.
QString atOldCodesText(const QList<TChangedRow> &atOldCodes)
{
    // Empty when there are none, so the report loses the whole line, its own line break included.
    if (atOldCodes.isEmpty())
        return QString();
    return QStringLiteral("Already at their old codes (never changed, or put back before): %1.\r\n")
        .arg(rowsText(atOldCodes.size()));
}

void logLeft(const QString &recordPath, const QList<TChangedRow> &left)
{
    // No log entry when no row was left.
    if (left.isEmpty())
        return;
    QStringList lines = {
        QStringLiteral("Revert of \"%1\": left as they are, changed since the record was made:").arg(recordPath)};
    // Every left row is logged, while the message shows at most kLeftShown of them.
    for (const TChangedRow &row : left)
        lines << rowLine(row);
    DebugLog(lines, 0);
}

} // namespace

TRevertRun::TRevertRun(QString recordPath, TChangeoverBackup backup)
    : fRecordPath(std::move(recordPath)), fBackup(std::move(backup))
{
}

namespace {

// The revert's part in the steps every run takes, on a connection of its own.
class TRevertSteps : public TRunSteps
{
public:
    // The connection is opened later, in checkRun, after the record has been read.
    explicit TRevertSteps(const QString &recordPath) : fRecordPath(recordPath) {}

    // Public so that run() can hand conx and q1 to takeRunSteps. Declared before q1 because q1 is
    // built on conx and members are constructed in declaration order.
    TDbConnection conx;
    TDbStatement q1{conx};

    QString markName() const override { return QStringLiteral("Revert"); }
    QString logNeededText() const override
    {
        return QStringLiteral("Nothing was changed: the revert needs the main log, which names its change record "
                              "and lists the rows put back should the record fail.");
    }
    std::optional<TChangeoverEnd> checkRun() override
    {
        try {
            // The record is read before the database is opened, so an unreadable record refuses
            // without touching the database.
            fRecorded = readChangeRecord(fRecordPath);
            fEntry = openLastUsedDatabase(conx);
            const qint32 siteID = readSiteID(q1);
            conx.commit();
            // Both the database and the site number must match, so a record made elsewhere changes
            // nothing.
            if (!sameDatabase(fRecorded.database, conx.database()) || fRecorded.siteID != siteID) {
                ErrorDlg(QStringLiteral("The change record \"%1\" was made for the database \"%2\" of site %3, but "
                                        "the back-office settings name the database \"%4\" of site %5.\r\n\r\n"
                                        "Nothing was changed.")
                             .arg(fRecordPath, fRecorded.database)
                             .arg(fRecorded.siteID)
                             .arg(conx.database())
                             .arg(siteID));
                return TChangeoverEnd::Refused;
            }
            checkRecordedCodes(q1, fRecorded.rows, fRecordPath);
            conx.commit();
        } catch (const std::exception &e) {
            // Any exception from the steps above, checkRecordedCodes included, becomes a refusal
            // with nothing changed.
            ErrorDlg(errorText(e) + QStringLiteral("\r\n\r\nNothing was changed."));
            return TChangeoverEnd::Refused;
        }
        return std::nullopt;
    }
    bool ask() override
    {
        // A record whose commit failed is worded so the operator knows its rows may or may not
        // have changed.
        const QString listed = fRecorded.outcomeUnknown
            ? QStringLiteral("%1 to be changed on %2 (%3), whose commit failed: they may have changed or not")
            : QStringLiteral("%1 changed on %2 (%3)");
        return QuestionDlg(
                   QStringLiteral("The change record \"%1\" lists %2.\r\n\r\n"
                                  "Each gets its old VAT codes back where it still holds the codes the record gave "
                                  "it; rows changed since are left as they are. A backup is made first.\r\n\r\n"
                                  "Do you wish to proceed?")
                       .arg(fRecordPath,
                            listed.arg(rowsText(fRecorded.rows.size()),
                                       fRecorded.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       fRecorded.madeBy)))
            == mrYes;
    }
    qint32 siteID() const override { return fRecorded.siteID; }
    QString localPath() const override { return fEntry.localPath; }
    TChangeoverOutcome rewrite(TRunMark &mark) override
    {
        // The progress step is sized by the record's row count, not by the rows that will be put
        // back.
        TRunProgress::step(QStringLiteral("Putting back %1").arg(rowsText(fRecorded.rows.size())), true,
                           fRecorded.rows.size());
        return rewriteWithTriggerOff(
            conx, q1,
            [&] {
                // The walk is kept in fWalk for report. rewriteWithTriggerOff gets only the rows
                // put back.
                fWalk = runRevert(conx, fRecorded.rows);
                return fWalk.putBack;
            },
            &mark);
    }
    TChangeoverEnd report(const TChangeoverOutcome &outcome, const QString &backupFile) override
    {
        // Nothing changed and the outcome is known: only the failure is shown, and no record is
        // kept.
        if (!outcome.changed && !outcome.unknown) {
            ErrorDlg(outcome.failure);
            return TChangeoverEnd::Failed;
        }
        const QString recordLine = keepRunRecord(outcome, conx.database(), fRecorded.siteID,
                                                 QStringLiteral("Revert of ") + fRecordPath, backupFile);
        // Logged after the record is kept, so the main log lists every left row even when the
        // message cuts the list short.
        logLeft(fRecordPath, fWalk.left);
        // With an unknown commit the operator is told to give the same record again; only rows
        // still at its codes are put back, so a second pass changes nothing twice.
        if (outcome.unknown) {
            ErrorDlg(outcome.failure
                     + QStringLiteral("\r\n\r\nTo find out, and to finish the revert, give the program the record "
                                      "\"%1\" again: only rows still at the codes it gave them are put back.\r\n\r\n")
                           .arg(fRecordPath)
                     + recordLine);
            return TChangeoverEnd::Failed;
        }
        // Count put back, then the already-old line (empty, or ending in its own break), then the
        // left rows, then the record line.
        const QString report = QStringLiteral("Put back: %1.\r\n%2%3\r\n\r\n%4")
                                   .arg(rowsText(fWalk.putBack.size()), atOldCodesText(fWalk.atOldCodes),
                                        leftText(fWalk.left), recordLine);
        // A failure after rows changed still shows the full report, so the operator sees what was
        // put back.
        if (!outcome.failure.isEmpty()) {
            ErrorDlg(outcome.failure + QStringLiteral("\r\n\r\n") + report);
            return TChangeoverEnd::Failed;
        }
        InformationDlg(report);
        return TChangeoverEnd::Done;
    }

private:
    QString fRecordPath;
    TChangeRecord fRecorded;
    TDatabaseEntry fEntry;
    TRevertWalk fWalk;
};

} // namespace

int TRevertRun::run()
{
    TRevertSteps steps(fRecordPath);
    // The run's end is turned into the program's exit status by exitStatusAfter.
    return exitStatusAfter(takeRunSteps(steps, steps.conx, steps.q1, fBackup));
}
