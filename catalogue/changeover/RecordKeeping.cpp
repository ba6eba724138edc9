/*
 * Writes a run's change record beside its backup file and gives the line the operator reads about
 * it. keepRunRecord fills a record from the run's outcome, stamped with the time and the program,
 * and keepChangeRecord writes it, catching a failed write. Either way the main log gets a line.
 * When the record could not be written, the log takes the record's own lines instead.
 */
#include "catalogue/changeover/RecordKeeping.h"

#include "catalogue/changeover/ChangeoverUpdate.h"
#include "catalogue/changeover/CountText.h"
#include "log/uLog.h"
#include "util/Clock.h"
#include "util/Errors.h"

QString recordingProgram()
{
    // PORDANE_VERSION must expand to a string literal, since it is joined to the literal here at
    // compile time.
    return QStringLiteral("Pordane 2023 " PORDANE_VERSION);
}

QString keepChangeRecord(const TChangeRecord &record, const QString &backupFile)
{
    const QString rows = rowsText(record.rows.size());
    const QString path = changeRecordPath(backupFile);
    QString failed;
    // A failed write is caught and kept as text, so it does not stop the rows from reaching the
    // log below.
    try {
        writeChangeRecord(path, record);
    } catch (const std::exception &e) {
        failed = errorText(e);
    }
    // One line that says what is known: the rows changed, or whether they did is unknown.
    const QString known = record.outcomeUnknown
        ? QStringLiteral("%1: it is not known whether these %2 changed: committing the changes failed")
              .arg(record.madeBy, rows)
        : QStringLiteral("%1: %2 changed").arg(record.madeBy, rows);
    QString line;
    if (failed.isEmpty()) {
        DebugLog(known + QStringLiteral("; their record is \"%1\".").arg(path), 0);
        // With an unknown outcome the record still lists the rows, marked as such, because the
        // server may or may not have committed them.
        line = record.outcomeUnknown
            ? QStringLiteral("The change record \"%1\" lists the %2 to be changed, marked as of unknown outcome.")
                  .arg(path, rows)
            : QStringLiteral("%1 changed; their record is \"%2\".").arg(rows, path);
    } else {
        // The record's lines follow the summary in the same log entry, so the rows can still be
        // found when the file is missing.
        DebugLog(
            QStringList{known + QStringLiteral("; their record could not be written (%1), so here it is:").arg(failed)}
                + changeRecordLines(record),
            0);
        line = record.outcomeUnknown
            ? QStringLiteral("The %1 to be changed could not be listed in a change record (%2); the main log lists "
                             "them instead.")
                  .arg(rows, failed)
            : QStringLiteral("%1 changed, but their record could not be written (%2); the main log lists them "
                             "instead.")
                  .arg(rows, failed);
    }
    return line;
}

QString keepRunRecord(const TChangeoverOutcome &outcome, const QString &database, qint32 siteID, const QString &madeBy,
                      const QString &backupFile)
{
    TChangeRecord record;
    record.database = database;
    record.siteID = siteID;
    record.time = Clock::now();
    record.program = recordingProgram();
    record.madeBy = madeBy;
    record.rows = outcome.rows;
    record.rates = outcome.rates;
    // Carrying unknown over lets the record mark rows whose commit may not have happened; rows and
    // rates are taken as the outcome holds them.
    record.outcomeUnknown = outcome.unknown;
    return keepChangeRecord(record, backupFile);
}
