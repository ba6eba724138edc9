/*
 * Updates the department rows of the changeover walk and then hands the products to the product
 * walk. For each of the three department levels, a block is built from that table's columns. The
 * new code is set once, and the block is run over the plan's ids in chunks. Every row the block
 * hands back becomes a changed row, appended to one list that all levels share. runChangeoverPlan
 * fixes the order: department, sub-department, third level, then products.
 */
#include "catalogue/changeover/ChangeoverWalk.h"

#include "catalogue/changeover/IdChunks.h"
#include "catalogue/changeover/ProductWalk.h"
#include "catalogue/changeover/TableColumns.h"
#include "catalogue/core/RunProgress.h"
#include "database/DbStatement.h"

namespace {

// This is the block's first input, so it is bound at index 0 and the id list takes index 1.
const QString kNewCode = QStringLiteral("VID integer = :VID");

// Sales code first, then purchase code, unless the row already sells at the new code;
// a row without a sales code moves too ("<>" would never hold for it).
QString departmentBlock(const TTableColumns &t)
{
    // The handed-back columns take the table's own column types, so the description and old codes
    // arrive as stored; ID comes first from idChunkBlock, so these are fields 1 to 3.
    const QString returns = QStringLiteral("DESCRIPTION %1, OLD_SALES %2, OLD_PURCHASE %3")
                                .arg(columnType(t, "DESCRIPTION"), columnType(t, t.sales), columnType(t, t.purchase));
    const QString work =
        QStringLiteral("for select DESCRIPTION, %3, %4 from %1 where %2 = :ID and %3 is distinct from :VID\r\n"
                       "      into :DESCRIPTION, :OLD_SALES, :OLD_PURCHASE as cursor C do\r\n"
                       "    begin\r\n"
                       "      update %1 set %3 = :VID, %4 = :VID where current of C;\r\n"
                       "      suspend;\r\n"
                       "    end")
            .arg(QLatin1String(t.name), QLatin1String(t.id), QLatin1String(t.sales), QLatin1String(t.purchase));
    return idChunkBlock(kNewCode, returns, work);
}

void runDepartmentChunks(TDbConnection &conx, const TTableColumns &t, qint32 newVID, const QList<qint32> &ids,
                         QList<TChangedRow> &changed)
{
    // No statement is prepared or run for a level whose plan has no ids.
    if (ids.isEmpty())
        return;
    TDbStatement block(conx);
    block.setSQL(departmentBlock(t));
    block.setInt(0, newVID);
    runIdChunks(block, 1, ids, [&](const TDbStatement &row) {
        TChangedRow changedRow;
        changedRow.table = t.table;
        // Field 0 is the ID that idChunkBlock puts first; fields 2 and 3 are the codes read before
        // the update, and both new codes are newVID because the block sets sales and purchase
        // alike.
        changedRow.id = row.field(0).asInteger();
        changedRow.description = row.field(1).asText();
        changedRow.oldSales = codeOf(row.field(2));
        changedRow.newSales = newVID;
        changedRow.oldPurchase = codeOf(row.field(3));
        changedRow.newPurchase = newVID;
        changed.append(changedRow);
        TRunProgress::rowDone();
    });
}

} // namespace

QList<TChangedRow> runChangeoverPlan(TDbConnection &conx, const TChangeoverPlan &plan, qint32 newVID)
{
    QList<TChangedRow> changed;
    // plan.departments is indexed by level: 0 department, 1 sub-department, 2 third level.
    runDepartmentChunks(conx, tableColumns(TChangedTable::Department), newVID, plan.departments[0], changed);
    runDepartmentChunks(conx, tableColumns(TChangedTable::SubDepartment), newVID, plan.departments[1], changed);
    runDepartmentChunks(conx, tableColumns(TChangedTable::ThirdLevel), newVID, plan.departments[2], changed);
    runProductChunks(conx, newVID, plan, changed);
    return changed;
}
