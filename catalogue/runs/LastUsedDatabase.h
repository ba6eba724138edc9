#pragma once
// The database the back office used last, as its settings name it.
#include "settings/DatabaseEntry.h"

class TDbConnection;

// Reads the entry of the database the back office used last (readLastUsedDatabase) and
// opens conx on its server path with the site's login (TDbLogin::forSite over the entry's
// values). A database that does not open fails naming it and what to check, then the
// engine's own words. Gives the entry it opened.
TDatabaseEntry openLastUsedDatabase(TDbConnection &conx);
