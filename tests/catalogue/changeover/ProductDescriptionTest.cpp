// The description each changed product is recorded with is the one the database holds,
// whatever the selection holds for its number: the same text, another text (renamed since
// the window read it, or one that a single hash would take for it), several texts for one
// number, null beside empty, and two rows of one number; more rows of one number than
// the update can hand back at once are refused.
#include "catalogue/changeover/ChangeoverUpdate.h"
#include "catalogue/changeover/ProductWalk.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "database/testing/TestDatabase.h"
#include "tests/catalogue/changeover/ChangeoverSite.h"
#include "tests/support/SiteSql.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using namespace changeover;

namespace {

struct Recorded
{
    qint32 sid;
    QString description;
    bool null;
};

bool operator==(const Recorded &a, const Recorded &b)
{
    return a.sid == b.sid && a.description == b.description && a.null == b.null;
}

void PrintTo(const Recorded &r, std::ostream *os)
{
    *os << r.sid << (r.null ? " null" : " \"" + r.description.toStdString() + "\"");
}

struct DescriptionCase
{
    const char *name;
    QStringList databaseChanges;
    // The products the selection lists under Bar, all ticked.
    QList<TProductRow> listed;
    QList<Recorded> recorded;
};

void PrintTo(const DescriptionCase &c, std::ostream *os)
{
    *os << c.name;
}

QString setProductDescription(qint32 sid, const QString &description)
{
    return QStringLiteral("update TBL_PRODUCTS set DESCRIPTION = %1 where SID = %2")
        .arg(description.isNull() ? QStringLiteral("null") : site::q(description))
        .arg(sid);
}

// The site's products table without its key, so that two rows may share a number.
QString dropProductKey()
{
    return QStringLiteral(
        "execute block as declare K varchar(63); begin\n"
        "  select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS\n"
        "    where RDB$RELATION_NAME = 'TBL_PRODUCTS' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' into :K;\n"
        "  execute statement 'alter table TBL_PRODUCTS drop constraint ' || trim(K);\n"
        "end");
}

class ProductDescriptions : public ::testing::TestWithParam<DescriptionCase>
{
};

TEST_P(ProductDescriptions, AreTheDatabasesOwn)
{
    const DescriptionCase &c = GetParam();
    TTestDatabase db(siteSql());
    for (const QString &change : c.databaseChanges)
        db.run({change});
    TSelection selection;
    selection.addNode(1, 1, c.listed);
    for (int product = 0; product < selection.productCount(); ++product)
        selection.setTicked(product, true);

    const TChangeoverOutcome outcome = changeoverOf(db.path(), selection);

    ASSERT_TRUE(outcome.changed) << outcome.failure.toStdString();
    QList<Recorded> recorded;
    for (const TChangedRow &row : outcome.rows)
        recorded.append({row.id, row.description, row.description.isNull()});
    // Rows of one number come in the order the server finds them.
    std::sort(recorded.begin(), recorded.end(), [](const Recorded &a, const Recorded &b) {
        return std::tie(a.sid, a.description) < std::tie(b.sid, b.description);
    });
    EXPECT_EQ(recorded, c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProductDescriptions,
    ::testing::Values(
        DescriptionCase{"AsListed", {}, {{11, "Stout"}, {13, "Nuts"}}, {{11, "Stout", false}, {13, "Nuts", false}}},
        DescriptionCase{"RenamedSinceTheWindowReadIt",
                        {setProductDescription(11, "Stout, draught")},
                        {{11, "Stout"}, {13, "Nuts"}},
                        {{11, "Stout, draught", false}, {13, "Nuts", false}}},
        // "AQ" and "BA" have the same HASH(): the second hash tells them apart.
        DescriptionCase{"RenamedToATextOfTheSameHash",
                        {setProductDescription(11, "Stout AQ")},
                        {{11, "Stout BA"}},
                        {{11, "Stout AQ", false}}},
        DescriptionCase{"NumberListedUnderSeveralTexts",
                        {},
                        {{11, "Stout (old)"}, {11, "Stout"}, {11, QString()}},
                        {{11, "Stout", false}}},
        DescriptionCase{
            "NullListedAsNull", {setProductDescription(13, QString())}, {{13, QString()}}, {{13, "", true}}},
        DescriptionCase{
            "NullListedAsEmpty", {setProductDescription(13, QString())}, {{13, QStringLiteral("")}}, {{13, "", true}}},
        DescriptionCase{
            "EmptyListedAsNull", {setProductDescription(13, QStringLiteral(""))}, {{13, QString()}}, {{13, "", false}}},
        DescriptionCase{"AccentsAsListedAndRenamed",
                        {setProductDescription(11, QStringLiteral("Bière brune")),
                         setProductDescription(13, QStringLiteral("Crème brûlée €"))},
                        {{11, QStringLiteral("Bière brune")}, {13, QStringLiteral("Crème brûlée")}},
                        {{11, QStringLiteral("Bière brune"), false}, {13, QStringLiteral("Crème brûlée €"), false}}},
        // Without a key a number may stand for two rows: each is recorded with its own text,
        // whether the selection holds it or not.
        DescriptionCase{
            "TwoRowsOfOneNumber",
            {dropProductKey(), site::product(11, "Stout, bottled", 1, 1), site::product(13, "Nuts, roasted", 1, 1)},
            {{11, "Stout"}, {11, "Stout, bottled"}, {13, "Nuts"}},
            {{11, "Stout", false}, {11, "Stout, bottled", false}, {13, "Nuts", false}, {13, "Nuts, roasted", false}}}),
    [](const ::testing::TestParamInfo<DescriptionCase> &info) { return std::string(info.param.name); });

// More rows of one number than a row handed back holds: refused as a whole, nothing changed.
TEST(ProductRows, MoreRowsOfOneNumberThanARowHoldsFailTheUpdate)
{
    TTestDatabase db(siteSql());
    db.run({dropProductKey()});
    QStringList copies;
    for (int copy = 0; copy < kProductsPerRow; ++copy)
        copies << site::product(11, QStringLiteral("Stout %1").arg(copy), 1, 1);
    db.run(copies);
    TSelection selection = seededSelection();
    setProductTick(selection, 11);
    setProductTick(selection, 13);

    const TChangeoverOutcome outcome = changeoverOf(db.path(), selection);

    EXPECT_FALSE(outcome.changed);
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("Product 11 has more than %1 rows").arg(kProductsPerRow)))
        << outcome.failure.toStdString();
    TDbConnection check;
    check.setDatabase(db.path());
    check.open();
    TDbStatement moved(check);
    moved.setSQL("select count(*) from TBL_PRODUCTS where VAT_ID = 2");
    moved.open();
    EXPECT_EQ(moved.field(0).asInteger(), 0);
    moved.close();
    check.commit();
}

} // namespace
