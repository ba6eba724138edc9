#pragma once
// Many rows to a statement: an execute block that does one row's work for each id of
// a comma-separated list, so that a database on another machine costs one round trip
// per chunk of ids instead of one per row.
#include <QList>
#include <QString>
#include <functional>

class TDbStatement;

// Ids one statement carries at most, handed over as one text of at most
// kChangeoverChunkText bytes (a text of bytes, so that the connection's UTF-8 does not
// count each as four against a varchar's 32,765). Every chunk costs round trips of its
// own over a slow link; between chunks a run can stop (TRunProgress::stopPoint).
constexpr int kChangeoverChunk = 1000;
constexpr int kChangeoverChunkText = 32000;

// What a block does with a chunk of ids. The server takes a list of ids in a statement
// as a chain of comparisons that every candidate row walks, so a long "in (...)" costs
// time with the square of its length; the block finds each row by its key instead.
struct TIdChunkWork
{
    QString inputs;  // parameters before the list IDS, each "NAME type = :NAME"; may be none
    QString returns; // every output column; the integer ID is declared here or in locals
    QString locals;  // declarations of the block's own variables
    QString start;   // runs once before the first id
    QString rowWork; // runs with the id in ID, and suspends each row to hand back
    QString finish;  // runs once after the last id
};
QString idChunkBlock(const TIdChunkWork &work);
// The usual block: its output columns are ID and then `returns`.
QString idChunkBlock(const QString &inputs, const QString &returns, const QString &rowWork);

// Runs the block once per chunk of at most `chunk` ids (its parameter at idsIndex takes
// the list; the others must be set), handing each row it gives to onRow.
void runIdChunks(TDbStatement &block, int idsIndex, const QList<qint32> &ids,
                 const std::function<void(const TDbStatement &)> &onRow, int chunk = kChangeoverChunk);
