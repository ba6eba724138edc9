/*
 * Refuses a run before its backup when a ping of the connection throws or the department trigger
 * is missing. A lost connection comes back with lineLost set, which takeRunSteps turns into a
 * Failed end, while a missing trigger is a plain refusal.
 */
#include "catalogue/runs/RunChecks.h"

#include "catalogue/changeover/DepartmentTrigger.h"
#include "database/DbConnection.h"
#include "util/Errors.h"

TRunRefusal checkBeforeBackup(TDbConnection &conx, TDbStatement &q1)
{
    try {
        conx.ping();
    } catch (const std::exception &e) {
        return {QStringLiteral("The connection to the database was lost: nothing was backed up and no VAT code "
                               "was changed.\r\n\r\n")
                    + errorText(e) + QStringLiteral("\r\n\r\nThe program closes now; start it again to connect anew."),
                true};
    }
    const TTriggerState state = departmentTriggerState(q1);
    // Ends the read's transaction before the run goes on.
    conx.commit();
    if (state == TTriggerState::Missing)
        return {QStringLiteral("Nothing was backed up and no VAT code was changed: the database has no department "
                               "trigger TAU_DEPT, which the changeover switches off while it rewrites the "
                               "departments. Check that this is the back office's database."),
                false};
    return {};
}
