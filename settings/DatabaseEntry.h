#pragma once
// The database the back office used last, as its settings give it, read once when the
// program opens it: every later step (the backup's folders, messages) works on this
// entry, whatever the settings say meanwhile.
#include <QString>

struct TDatabaseEntry
{
    QString key;        // where the settings keep it, as the registry editor shows it
    QString serverPath; // what the program attaches to
    QString localPath;  // the same file as this PC reaches it; empty when the settings give none
    QString user;       // the login the entry gives, empty where it gives none
    QString password;
};

// Fails, naming the setting that must be mended, when the settings give no server path.
TDatabaseEntry readLastUsedDatabase();
