// Products handed back many to a row and many rows to a chunk: whatever the boundaries of
// rows and chunks, every product whose code changed is recorded once, in the order of the
// plan, with its own old code and description, whether the plan holds its text or not.
#include "catalogue/changeover/ChangeoverUpdate.h"
#include "catalogue/changeover/ProductWalk.h"
#include "database/DbConnection.h"
#include "database/testing/TestDatabase.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SiteSql.h"

#include <gtest/gtest.h>

using site::vat;

namespace {

constexpr qint32 kFirst = 1000;
constexpr int kProducts = 2 * kProductChunk + 3;

// Product i sells at code 1, every seventh at code 3 instead, every fifth already at the
// new code 2 (written, but not changed); its description is "Produit n°i".
std::optional<qint32> codeBefore(qint32 sid)
{
    if (sid % 5 == 0)
        return 2;
    return sid % 7 == 0 ? 3 : 1;
}

QString descriptionOf(qint32 sid)
{
    return QStringLiteral("Produit n°%1").arg(sid);
}

void fillProducts(const TTestDatabase &db)
{
    db.run({vat(1, "9", 5), vat(2, "13.5", 3), vat(3, "9", 5)});
    db.runScript(QStringLiteral("set term ^ ;\n"
                                "execute block as declare i int = %1; begin\n"
                                "  while (i < %2) do begin\n"
                                "    insert into TBL_PRODUCTS (SID, DESCRIPTION, VAT_ID, DEPT_ID) values (:i,\n"
                                "      'Produit n°' || :i,\n"
                                "      iif(mod(:i, 5) = 0, 2, iif(mod(:i, 7) = 0, 3, 1)), 1);\n"
                                "    i = i + 1;\n"
                                "  end\n"
                                "end^\n"
                                "set term ; ^\n")
                     .arg(kFirst)
                     .arg(kFirst + kProducts));
}

TEST(ProductChunks, EveryChangedProductOnceWithItsCodeAndText)
{
    const TTestDatabase db;
    fillProducts(db);
    for (const bool textsHeld : {true, false}) {
        for (int count : {1, kProductsPerRow - 1, kProductsPerRow, kProductsPerRow + 1, kProductChunk - 1,
                          kProductChunk, kProductChunk + 1, kProducts}) {
            SCOPED_TRACE(testing::Message() << count << (textsHeld ? " texts held" : " texts read back"));
            TChangeoverPlan plan;
            QList<TChangedRow> expected;
            // The first count products, last first; each run is rolled back.
            for (qint32 sid = kFirst + count - 1; sid >= kFirst; --sid) {
                plan.products << sid;
                if (textsHeld)
                    plan.productTexts[sid] << descriptionOf(sid);
                if (codeBefore(sid) != 2)
                    expected.append({TChangedTable::Product, sid, descriptionOf(sid), codeBefore(sid), {}, 2, {}});
            }

            TDbConnection conx;
            conx.setDatabase(db.path());
            conx.open();
            conx.startTransaction();
            const QList<TChangedRow> rows = runChangeoverPlan(conx, plan, 2);
            conx.rollback();
            ASSERT_EQ(rows.size(), expected.size());
            EXPECT_EQ(rows, expected);
        }
    }
}

} // namespace
