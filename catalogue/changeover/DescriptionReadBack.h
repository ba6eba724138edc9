#pragma once
// The descriptions of changed products that no text the selection holds matches: a product
// renamed since the window read it, or one the selection lists under another description.
#include "catalogue/changeover/ChangedRow.h"
#include "catalogue/changeover/DescriptionHash.h"

#include <QList>

class TDbConnection;

// A changed row, by its index in the walk's rows, and the hash the update handed back for it.
struct TUnnamedRow
{
    qsizetype index = 0;
    TDescriptionHash hash;
};

// Reads the descriptions of those rows in the update's transaction, after the update, when
// the rows are held by it: each row takes the text of its number whose hash is the one
// handed back, else (a trigger changed it in the update) the text its number holds now.
// Several rows of one number are each told by their hash. Throws when a number has no row.
void readBackDescriptions(TDbConnection &conx, const QList<TUnnamedRow> &unnamed, QList<TChangedRow> &rows);
