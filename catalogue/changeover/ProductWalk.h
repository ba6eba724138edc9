#pragma once
// The products' part of the changeover: every ticked product moves to the new code, and
// each whose code was another comes back with its old code and its description.
#include "catalogue/changeover/ChangedRow.h"
#include "catalogue/changeover/ChangeoverPlan.h"

class TDbConnection;

// Over a slow line a statement costs a round trip to run it and one for each batch of rows
// fetched, and a batch holds a few hundred rows whatever their width. So a product
// statement carries more ids than the others, and hands its changed products back
// kProductsPerRow to a row, each as its id, its old code and two hashes of its
// description (DescriptionHash.h): a chunk's rows then come in one batch.
constexpr int kProductChunk = 4000;
constexpr int kProductsPerRow = 16;

// Runs in the connection's current transaction and appends the changed products in the
// order the server changed them. Each takes the description the plan holds for its number
// whose hashes the server handed back; the others are read back after the updates.
void runProductChunks(TDbConnection &conx, qint32 newVID, const TChangeoverPlan &plan, QList<TChangedRow> &changed);
