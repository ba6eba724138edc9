// The product table keeps Qt's item-model contract through everything the window does
// with it: the grid and its selection rely on the signals matching the rows.
#include "catalogue/core/ProductTable.h"
#include "catalogue/core/Selection.h"
#include "tests/support/QStringPrinter.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A department with three products, a sub-department below it that lists one of them
// again, and a department without products at the old code.
class ProductTableModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        selection.addNode(1, 4, {{31, "Fish_and_chips"}, {30, longName}, {29, "Crème brûlée"}});
        selection.addNode(2, 40, {{30, longName}});
        selection.addNode(1, 5, {});
        // As the window wires them.
        selection.setOnChange([this] { cds.ticksChanged(); });
    }

    // Flips the row's tick as a click on its tick cell does, and checks that the tick
    // column, and nothing else, is reported changed once.
    void toggleAndExpectTheTickColumnChanged(int row, bool expected)
    {
        QSignalSpy changed(&cds, &QAbstractItemModel::dataChanged);
        EXPECT_EQ(cds.toggle(row, selection), expected);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), cds.index(0, TProductTable::CHECKED));
        EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), cds.index(cds.rowCount() - 1, TProductTable::CHECKED));
        EXPECT_EQ(cds.data(cds.index(row, TProductTable::CHECKED)).toBool(), expected);
    }

    const QString longName =
        QStringLiteral("Chargrilled Irish sirloin steak, peppercorn sauce, hand-cut chips & salad");
    const int dept = 0;
    const int sub = 1;
    const int emptyDept = 2;
    TSelection selection;
    TProductTable cds;
    // Checks the model on creation and after every signal; any breach ends the run.
    QAbstractItemModelTester tester{&cds, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ProductTableModel, FillsRefillsAndEmptiesAsTheSelectedNodeChanges)
{
    const struct
    {
        int node;
        int rows;
    } nodes[] = {
        {dept, 3}, {sub, 1}, {emptyDept, 0}, {dept, 3}, {dept, 3}, {-1, 0}, {sub, 1},
    };
    for (const auto &node : nodes) {
        SCOPED_TRACE(node.node);
        QSignalSpy reset(&cds, &QAbstractItemModel::modelReset);
        cds.loadNode(selection, node.node);
        EXPECT_EQ(reset.count(), 1);
        EXPECT_EQ(cds.rowCount(), node.rows);
    }
}

TEST_F(ProductTableModel, ALoadDropsTheGridsHoldOnRowsOfTheSectionBefore)
{
    cds.loadNode(selection, dept);
    const QPersistentModelIndex current(cds.index(2, TProductTable::PRODUCT));
    ASSERT_TRUE(current.isValid());

    cds.loadNode(selection, sub);
    EXPECT_FALSE(current.isValid());
    EXPECT_FALSE(cds.index(2, TProductTable::PRODUCT).isValid());
}

TEST_F(ProductTableModel, TogglesAndTicksMadeElsewhereShowAtOnce)
{
    cds.loadNode(selection, dept);
    toggleAndExpectTheTickColumnChanged(1, true);
    toggleAndExpectTheTickColumnChanged(1, false);
    toggleAndExpectTheTickColumnChanged(2, true);

    // The tick went through to the sub-department, which shows it when selected.
    cds.loadNode(selection, sub);
    EXPECT_FALSE(cds.checked(0));
    toggleAndExpectTheTickColumnChanged(0, true);

    // Ticking a node ticks every product it lists: shown without a reload.
    cds.loadNode(selection, dept);
    QSignalSpy changed(&cds, &QAbstractItemModel::dataChanged);
    selection.clickNode(dept);
    EXPECT_EQ(changed.count(), 1);
    for (int row = 0; row < cds.rowCount(); ++row)
        EXPECT_TRUE(cds.data(cds.index(row, TProductTable::CHECKED)).toBool()) << row;
}

TEST_F(ProductTableModel, ATogglePastTheRowsChangesAndReportsNothing)
{
    for (const int node : {dept, emptyDept}) {
        SCOPED_TRACE(node);
        cds.loadNode(selection, node);
        QSignalSpy changed(&cds, &QAbstractItemModel::dataChanged);
        for (const int row : {-1, cds.rowCount(), cds.rowCount() + 5})
            EXPECT_FALSE(cds.toggle(row, selection)) << row;
        EXPECT_EQ(changed.count(), 0);
    }
    for (int product = 0; product < selection.productCount(); ++product)
        EXPECT_FALSE(selection.isTicked(product)) << product;
}

} // namespace
