#include "catalogue/changeover/ProductWalk.h"

#include "catalogue/changeover/DescriptionHash.h"
#include "catalogue/changeover/DescriptionReadBack.h"
#include "catalogue/changeover/IdChunks.h"
#include "catalogue/changeover/TableColumns.h"
#include "catalogue/core/RunProgress.h"
#include "database/DbStatement.h"

#include <QStringList>
#include <algorithm>

namespace {

// Columns of one changed product in a row handed back, after the row's count HELD.
constexpr int kColumnsPerProduct = 4;

// Every ticked product is written; one whose code was another is kept in the next free
// place of the row being filled, and the row is handed back when the next number's rows
// might not fit and at the end. Never from inside the loop over a number's rows: when a
// later row fails, the server keeps what such a loop changed after a row handed back from
// it, even through the transaction's rollback.
QString productBlock(const TTableColumns &t)
{
    const TDescriptionHashSql hash = descriptionHashSql(t.name);
    QStringList returns = {QStringLiteral("HELD integer")};
    QString keep;
    for (int place = 1; place <= kProductsPerRow; ++place) {
        returns << QStringLiteral("ID_%1 integer, SALES_%1 %2, TEXT_HASH_%1 bigint, BACK_HASH_%1 bigint")
                       .arg(place)
                       .arg(columnType(t, t.sales));
        keep += QStringLiteral("        %1if (HELD = %2) then begin ID_%2 = ID; SALES_%2 = OLD_SALES; "
                               "TEXT_HASH_%2 = TEXT_HASH; BACK_HASH_%2 = BACK_HASH; end\r\n")
                    .arg(place == 1 ? QString() : QStringLiteral("else "))
                    .arg(place);
    }
    const QString locals = QStringLiteral("declare ID integer;\r\n"
                                          "  declare ROWS_OF_ID integer;\r\n"
                                          "  declare DESCRIPTION %1;\r\n"
                                          "  declare OLD_SALES %2;\r\n"
                                          "  declare TEXT_HASH bigint;\r\n"
                                          "  declare BACK_HASH bigint;\r\n"
                                          "  %3")
                               .arg(columnType(t, "DESCRIPTION"), columnType(t, t.sales), hash.locals);
    // A number of more rows than a row holds fails the update, with the number in the message.
    const QString work = QStringLiteral("select count(*) from %1 where %2 = :ID into :ROWS_OF_ID;\r\n"
                                        "    if (ROWS_OF_ID > %6) then\r\n"
                                        "      ID = cast('Product ' || ID || ' has more than %6 rows' as integer);\r\n"
                                        "    if (HELD + ROWS_OF_ID > %6) then begin suspend; HELD = 0; end\r\n"
                                        "    for select DESCRIPTION, %3 from %1 where %2 = :ID\r\n"
                                        "      into :DESCRIPTION, :OLD_SALES as cursor C do\r\n"
                                        "    begin\r\n"
                                        "      update %1 set %3 = :VID where current of C;\r\n"
                                        "      if (OLD_SALES is distinct from VID) then\r\n"
                                        "      begin\r\n"
                                        "        %4\r\n"
                                        "        HELD = HELD + 1;\r\n"
                                        "%5"
                                        "      end\r\n"
                                        "    end")
                             .arg(QLatin1String(t.name), QLatin1String(t.id), QLatin1String(t.sales), hash.hashRow,
                                  keep, QString::number(kProductsPerRow));
    return idChunkBlock({QStringLiteral("VID integer = :VID"), returns.join(QStringLiteral(", ")), locals,
                         QStringLiteral("HELD = 0;\r\n  ") + hash.start, work,
                         QStringLiteral("if (HELD > 0) then suspend;")});
}

} // namespace

void runProductChunks(TDbConnection &conx, qint32 newVID, const TChangeoverPlan &plan, QList<TChangedRow> &changed)
{
    if (plan.products.isEmpty())
        return;
    const TTableColumns &t = tableColumns(TChangedTable::Product);
    TDbStatement block(conx);
    block.setSQL(productBlock(t));
    block.setInt(0, newVID);
    QList<TUnnamedRow> unnamed;
    const auto takeProduct = [&](const TDbStatement &row, int first) {
        TChangedRow changedRow;
        changedRow.table = t.table;
        changedRow.id = row.field(first).asInteger();
        changedRow.oldSales = codeOf(row.field(first + 1));
        changedRow.newSales = newVID;
        const TDescriptionHash hash = handedBackHash(row, first + 2, first + 3);
        const QStringList held = plan.productTexts.value(changedRow.id);
        const auto text = std::find_if(held.begin(), held.end(),
                                       [&](const QString &description) { return hashIsOf(hash, description); });
        if (text != held.end())
            changedRow.description = *text;
        else
            unnamed.append({changed.size(), hash});
        changed.append(changedRow);
        TRunProgress::rowDone();
    };
    runIdChunks(
        block, 1, plan.products,
        [&](const TDbStatement &row) {
            const int held = row.field(0).asInteger();
            for (int place = 0; place < held; ++place)
                takeProduct(row, 1 + place * kColumnsPerProduct);
        },
        kProductChunk);
    readBackDescriptions(conx, unnamed, changed);
}
