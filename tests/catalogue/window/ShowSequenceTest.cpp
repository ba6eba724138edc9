// The show sequence end to end: behind the splash, from the registry's database to the
// filled tree and product list; failures reach the error handler with the splash gone.
#include "catalogue/core/ProductTable.h"
#include "catalogue/core/ShownName.h"
#include "catalogue/window/StateImages.h"
#include "tests/catalogue/window/MainWindowFixture.h"
#include "tests/support/LocaleGuard.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SiteSql.h"

#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include <QApplication>
#include <QHeaderView>

#include <QTableView>
#include <QTreeWidget>

using namespace site;

namespace {

TEST_F(MainWindowTest, ShowsTheTreeSelectsAndCollapsesTheFirstNode)
{
    // Fixes the locale so that the expected texts, such as "9.00%", do not depend on the machine
    // running the test.
    LocaleGuard locale(englishLocale());
    // Fish & Chips holds Sides, with Sauces below it, plus two products. Bar is inserted after it.
    TTestDatabase db({setup(77 ^ 0x3A91E27D), vat(1, "9", 5), vat(2, "13.5", 3), dept(1, "Fish & Chips", 1),
                      sub(10, 1, "Sides", 1), l3(100, 10, "Sauces", 1), product(1, "Curry sauce", 1, 1, 10, 100),
                      product(2, "Cod", 1, 1), dept(2, "Bar", 1)});
    TShownMain &w = showOn(db);

    EXPECT_EQ(w.error, QString());
    EXPECT_FALSE(splashAlive());
    EXPECT_EQ(w.siteID(), 77);
    EXPECT_EQ(w.newVatID(), 2);
    EXPECT_TRUE(w.hasThirdLevel());

    QTreeWidget *tv = w.departmentTree();
    // Bar comes first in the tree, although its row was inserted after Fish & Chips.
    ASSERT_EQ(tv->topLevelItemCount(), 2);
    QTreeWidgetItem *first = tv->topLevelItem(0);
    // The padding after the name puts the rate in the same column for every name shown.
    EXPECT_EQ(first->text(0), QStringLiteral("Bar                      9.00%"));
    QTreeWidgetItem *fish = tv->topLevelItem(1);
    ASSERT_EQ(fish->childCount(), 1);
    // Sauces sits two levels down, under Sides, and shows its own rate text.
    EXPECT_EQ(fish->child(0)->child(0)->text(0), QStringLiteral("Sauces                   9.00%"));
    // After the show, the first top-level item is current, and Fish & Chips is left collapsed.
    EXPECT_EQ(tv->currentItem(), first);
    EXPECT_FALSE(fish->isExpanded());
    // The title is three spaces, then the tree text with its name passed through isolatedName,
    // then " Products".
    EXPECT_EQ(w.productsTitle(), "   " + isolatedName("Bar                      ") + "9.00% Products");

    // The ampersand shows once in the title band.
    tv->setCurrentItem(fish);
    // productsTitle follows the current item, so it changes as soon as the selection moves.
    EXPECT_EQ(w.productsTitle(), "   " + isolatedName("Fish & Chips             ") + "9.00% Products");
    // The list shows both products of the department, with Cod in row 0 although it was inserted
    // second, and the grid's current row is the first.
    EXPECT_EQ(w.productTable()->rowCount(), 2);
    EXPECT_EQ(w.productTable()->product(0), QStringLiteral("Cod"));
    EXPECT_EQ(w.productGrid()->currentIndex().row(), 0);

    // The grid after a rebuild: the tick column first, then the product; the rest hidden;
    // the active row in the button-face colour.
    QTableView *lb = w.productGrid();
    // These are visual positions, so they hold however the model orders its columns.
    EXPECT_EQ(lb->horizontalHeader()->visualIndex(TProductTable::CHECKED), 0);
    EXPECT_EQ(lb->horizontalHeader()->visualIndex(TProductTable::PRODUCT), 1);
    EXPECT_TRUE(lb->isColumnHidden(TProductTable::SKU));
    EXPECT_TRUE(lb->isColumnHidden(TProductTable::FULLKEY));
    EXPECT_EQ(lb->columnWidth(TProductTable::CHECKED), 24);
    // The description fills the rest of the pane, on one line, ended by an ellipsis when long.
    EXPECT_EQ(lb->columnWidth(TProductTable::CHECKED) + lb->columnWidth(TProductTable::PRODUCT),
              lb->viewport()->width());
    EXPECT_FALSE(lb->wordWrap());
    // The active highlight takes the application's Button colour, not its usual Highlight colour.
    EXPECT_EQ(lb->palette().color(QPalette::Active, QPalette::Highlight),
              QApplication::palette().color(QPalette::Active, QPalette::Button));
}

// tickImageIndex returns 1 for unticked and 2 for ticked, so neither value selects image 0.
TEST(StateImages, ThreeDistinctImagesOfSixteenPixels)
{
    const QList<QPixmap> il = makeStateImages();
    ASSERT_EQ(il.size(), 3);
    for (const QPixmap &image : il)
        EXPECT_EQ(image.size(), QSize(16, 16));
    // Only neighbouring images are compared, so as far as this test goes, images 0 and 2 could be
    // equal.
    EXPECT_NE(il[0].toImage(), il[1].toImage());
    EXPECT_NE(il[1].toImage(), il[2].toImage());
    EXPECT_EQ(tickImageIndex(false), 1);
    EXPECT_EQ(tickImageIndex(true), 2);
}

// Unlike the first test, there is no setup row, and Bar's last argument is 2 where the shown
// departments have 1. With that, nothing reaches the tree.
TEST_F(MainWindowTest, NothingQualifyingLeavesTheTreeEmpty)
{
    TTestDatabase db({vat(1, "9", 5), vat(2, "13.5", 3), dept(1, "Bar", 2)});
    TShownMain &w = showOn(db);
    EXPECT_EQ(w.error, QString());
    EXPECT_EQ(w.departmentTree()->topLevelItemCount(), 0);
    EXPECT_EQ(w.departmentTree()->currentItem(), nullptr);
    // With no current item, the title drops the name and rate and keeps only the three spaces and
    // "Products".
    EXPECT_EQ(w.productsTitle(), QStringLiteral("   Products"));
}

// kind picks how the switch below builds the path. messagePart must appear in the error, ignoring
// case.
struct BadDatabaseCase
{
    const char *name;
    enum { MissingFile, EmptyPath, ServerDown, MissingTable, MissingColumn } kind;
    const char *messagePart;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const BadDatabaseCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadDatabase : public MainWindowTest, public ::testing::WithParamInterface<BadDatabaseCase>
{
};

TEST_P(BadDatabase, ReachesTheErrorHandlerWithTheSplashGoneAndTheTreeEmpty)
{
    const BadDatabaseCase &c = GetParam();
    std::unique_ptr<TTestDatabase> db;
    QString path;
    // EmptyPath leaves path empty, and its expected error names ServerPath.
    switch (c.kind) {
    case BadDatabaseCase::MissingFile:
        path = fRegistry.filePath("missing.fdb");
        break;
    case BadDatabaseCase::EmptyPath:
        break;
    case BadDatabaseCase::ServerDown:
        path = QStringLiteral("127.0.0.1/3099:") + fRegistry.filePath("site.fdb"); // no server on that port
        break;
    case BadDatabaseCase::MissingTable:
        // An empty schema, whose error is expected to name TBL_SETUP.
        db = std::make_unique<TTestDatabase>(QStringList{}, TTestDatabase::Schema::Empty);
        path = db->path();
        break;
    case BadDatabaseCase::MissingColumn:
        db = std::make_unique<TTestDatabase>(
            QStringList{vat(1, "9", 5), vat(2, "13.5", 3), "alter table TBL_DEPARTMENTS drop REPORT_GROUP"});
        path = db->path();
        break;
    }
    // Every kind must end the same way: an error recorded, the splash gone, the tree and title
    // empty, and the window still shown.
    TShownMain &w = showOn(path);
    EXPECT_FALSE(w.error.isEmpty());
    EXPECT_TRUE(w.error.contains(QLatin1String(c.messagePart), Qt::CaseInsensitive)) << w.error.toStdString();
    EXPECT_FALSE(splashAlive());
    EXPECT_EQ(w.departmentTree()->topLevelItemCount(), 0);
    EXPECT_EQ(w.productsTitle(), QStringLiteral("   Products"));
    EXPECT_TRUE(w.isVisible());
}

// The name generator uses each case's name for its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDatabase,
    ::testing::Values(BadDatabaseCase{"MissingFile", BadDatabaseCase::MissingFile, "missing.fdb"},
                      BadDatabaseCase{"EmptyPath", BadDatabaseCase::EmptyPath, "ServerPath"},
                      BadDatabaseCase{"ServerDown", BadDatabaseCase::ServerDown, "network request"},
                      BadDatabaseCase{"MissingTable", BadDatabaseCase::MissingTable, "TBL_SETUP"},
                      BadDatabaseCase{"MissingColumn", BadDatabaseCase::MissingColumn, "REPORT_GROUP"}),
    [](const auto &info) { return std::string(info.param.name); });

// Everything the program reads and writes is checked before the new code is made: a
// database it refuses is left without one, however often it is opened.
TEST_F(MainWindowTest, ADatabaseLackingATableIsRefusedAndGetsNoNewCode)
{
    const QString lacks = "The database lacks what the program works on, so nothing is changed in it: ";
    for (const char *table : {"TBL_PRODUCTS", "TBL_DEPARTMENTS"}) {
        SCOPED_TRACE(table);
        // GEN_VAT is restarted at 5, so a new code, had one been made, would not be 0.
        TTestDatabase db({vat(1, "9", 5), "alter sequence GEN_VAT restart with 5",
                          QStringLiteral("drop table %1").arg(QLatin1String(table))});
        // Two starts against the same database check that a refusal leaves it unchanged for the
        // next opening.
        for (int start = 0; start < 2; ++start) {
            // Drops the previous window so that showOn builds a new one.
            fWindow.reset();
            EXPECT_EQ(showOn(db).error, lacks + "no table " + table + ".");
            EXPECT_EQ(fWindow->newVatID(), 0);
        }

        // A connection of the test's own counts the VAT codes. The one row from vat(1, ...) is
        // still the only one, so neither start added a code.
        TDbConnection check;
        check.setDatabase(db.path());
        check.open();
        TDbStatement count(check);
        count.setSQL("select count(*) from TBL_VAT_CODES");
        count.open();
        EXPECT_EQ(count.field(0).asInteger(), 1);
    }
}

} // namespace
