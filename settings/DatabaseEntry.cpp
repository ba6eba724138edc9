/*
 * Reads the database last used from the settings into one entry. The server path comes first, and
 * an empty one fails, naming the setting. The key, the local path derived from the server path,
 * and the login follow.
 */
#include "settings/DatabaseEntry.h"

#include "settings/DatabasePathProblem.h"
#include "settings/uOrvoReg.h"
#include "settings/uPaths.h"
#include "util/Errors.h"

TDatabaseEntry readLastUsedDatabase()
{
    TOrvoReg reg;
    TDatabaseEntry entry;
    entry.serverPath = reg.getLastUsedDBPath(true);
    if (entry.serverPath.isEmpty())
        throw EPosError(LastUsedDatabasePathProblem());
    entry.key = reg.getLastUsedDBKeyName();
    entry.localPath = ServerToLocalPath(entry.serverPath);
    reg.getLastUsedDBLogin(entry.user, entry.password);
    return entry;
}
