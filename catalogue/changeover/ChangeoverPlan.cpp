/*
 * Turns the operator's selection into a changeover plan and counts the rows it writes. Nodes are
 * walked once in display order, with each department id and each product number kept only the
 * first time met; a second pass then gathers the descriptions.
 */
#include "catalogue/changeover/ChangeoverPlan.h"

#include "catalogue/core/Selection.h"

#include <QSet>

namespace {

int tableOfLevel(int level)
{
    // Level 2 maps to table 1 (sub-departments) and level 3 to table 2; any other level maps to 0.
    return (level == 2 || level == 3) ? level - 1 : 0;
}

// Appends the id the first time it is seen.
void addOnce(QList<qint32> &ids, QSet<qint32> &seen, qint32 id)
{
    if (!seen.contains(id)) {
        seen.insert(id);
        ids.append(id);
    }
}

} // namespace

TChangeoverPlan planChangeover(const TSelection &selection)
{
    TChangeoverPlan plan;
    std::array<QSet<qint32>, 3> departmentsSeen;
    QSet<qint32> productsSeen;
    for (int node = 0; node < selection.nodeCount(); ++node) {
        if (selection.isMarked(node)) {
            const int table = tableOfLevel(selection.level(node));
            addOnce(plan.departments[table], departmentsSeen[table], selection.id(node));
        }
        for (int product : selection.productsOf(node))
            if (selection.isTicked(product))
                addOnce(plan.products, productsSeen, selection.product(product).sid);
    }
    // This pass runs over every product row, not only the ticked ones, so that a ticked number
    // also gets the descriptions of its unticked rows.
    for (int product = 0; product < selection.productCount(); ++product) {
        const TProductRow &row = selection.product(product);
        if (productsSeen.contains(row.sid))
            plan.productTexts[row.sid].append(row.description);
    }
    return plan;
}

qint64 rowsPlanned(const TChangeoverPlan &plan)
{
    qint64 rows = plan.products.size();
    for (const QList<qint32> &ids : plan.departments)
        rows += ids.size();
    return rows;
}
