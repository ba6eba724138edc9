#include "catalogue/changeover/ChangeoverWalk.h"

#include "catalogue/changeover/DescriptionHash.h"
#include "catalogue/changeover/DescriptionReadBack.h"
#include "catalogue/changeover/IdChunks.h"
#include "catalogue/changeover/TableColumns.h"
#include "catalogue/core/RunProgress.h"
#include "database/DbStatement.h"

#include <algorithm>

namespace {

const QString kNewCode = QStringLiteral("VID integer = :VID");

// Sales code first, then purchase code, unless the row already sells at the new code;
// a row without a sales code moves too ("<>" would never hold for it).
QString departmentBlock(const TTableColumns &t)
{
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

// Every ticked product is written; only one whose code was another is handed back, its
// description as two hashes: a wide text column makes the server send few rows a request.
QString productBlock(const TTableColumns &t)
{
    const TDescriptionHashSql hash = descriptionHashSql(t.name);
    const QString returns = QStringLiteral("OLD_SALES %1, %2").arg(columnType(t, t.sales), hash.returns);
    const QString locals =
        QStringLiteral("declare DESCRIPTION %1;\r\n  %2").arg(columnType(t, "DESCRIPTION"), hash.locals);
    const QString work = QStringLiteral("for select DESCRIPTION, %3 from %1 where %2 = :ID\r\n"
                                        "      into :DESCRIPTION, :OLD_SALES as cursor C do\r\n"
                                        "    begin\r\n"
                                        "      update %1 set %3 = :VID where current of C;\r\n"
                                        "      if (OLD_SALES is distinct from VID) then\r\n"
                                        "      begin\r\n"
                                        "      %4\r\n"
                                        "      suspend;\r\n"
                                        "      end\r\n"
                                        "    end")
                             .arg(QLatin1String(t.name), QLatin1String(t.id), QLatin1String(t.sales), hash.hashRow);
    return idChunkBlock(kNewCode, returns, work, locals, hash.start);
}

std::optional<qint32> optionalCode(const TDbField &field)
{
    return field.isNull() ? std::nullopt : std::optional<qint32>(field.asInteger());
}

void runDepartmentChunks(TDbConnection &conx, const TTableColumns &t, qint32 newVID, const QList<qint32> &ids,
                         QList<TChangedRow> &changed)
{
    if (ids.isEmpty())
        return;
    TDbStatement block(conx);
    block.setSQL(departmentBlock(t));
    block.setInt(0, newVID);
    runIdChunks(block, 1, ids, [&](const TDbStatement &row) {
        TChangedRow changedRow;
        changedRow.table = t.table;
        changedRow.id = row.field(0).asInteger();
        changedRow.description = row.field(1).asText();
        changedRow.oldSales = optionalCode(row.field(2));
        changedRow.newSales = newVID;
        changedRow.oldPurchase = optionalCode(row.field(3));
        changedRow.newPurchase = newVID;
        changed.append(changedRow);
        TRunProgress::rowDone();
    });
}

// A product's description is the text the selection holds for its number whose hash the
// update handed back; the rest are read back once the updates are done.
void runProductChunks(TDbConnection &conx, qint32 newVID, const TChangeoverPlan &plan, QList<TChangedRow> &changed)
{
    if (plan.products.isEmpty())
        return;
    const TTableColumns &t = tableColumns(TChangedTable::Product);
    TDbStatement block(conx);
    block.setSQL(productBlock(t));
    block.setInt(0, newVID);
    QList<TUnnamedRow> unnamed;
    runIdChunks(block, 1, plan.products, [&](const TDbStatement &row) {
        TChangedRow changedRow;
        changedRow.table = t.table;
        changedRow.id = row.field(0).asInteger();
        changedRow.oldSales = optionalCode(row.field(1));
        changedRow.newSales = newVID;
        const TDescriptionHash hash = handedBackHash(row, 2, 3);
        const QStringList held = plan.productTexts.value(changedRow.id);
        const auto text = std::find_if(held.begin(), held.end(),
                                       [&](const QString &description) { return hashIsOf(hash, description); });
        if (text != held.end())
            changedRow.description = *text;
        else
            unnamed.append({changed.size(), hash});
        changed.append(changedRow);
        TRunProgress::rowDone();
    });
    readBackDescriptions(conx, unnamed, changed);
}

} // namespace

QList<TChangedRow> runChangeoverPlan(TDbConnection &conx, const TChangeoverPlan &plan, qint32 newVID)
{
    QList<TChangedRow> changed;
    runDepartmentChunks(conx, tableColumns(TChangedTable::Department), newVID, plan.departments[0], changed);
    runDepartmentChunks(conx, tableColumns(TChangedTable::SubDepartment), newVID, plan.departments[1], changed);
    runDepartmentChunks(conx, tableColumns(TChangedTable::ThirdLevel), newVID, plan.departments[2], changed);
    runProductChunks(conx, newVID, plan, changed);
    return changed;
}
