#pragma once
// The checks that every run (the changeover and the revert) makes once the operator said
// Yes and before its backup: the line to the database still stands, and the department
// trigger that the rewrite switches off exists. Without them a run would back up and only
// then fail.
#include <QString>

class TDbConnection;
class TDbStatement;

struct TRunRefusal
{
    QString text; // empty: the run may go on
    bool lineLost = false;
};

// Ends the transaction the trigger's check reads in.
TRunRefusal checkBeforeBackup(TDbConnection &conx, TDbStatement &q1);
