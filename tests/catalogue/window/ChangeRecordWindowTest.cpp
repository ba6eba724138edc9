// The record of a changeover made through the window, checked line by line against the
// rows, then put back with the revert (a row changed by hand since left alone), and the
// revert itself put back from its own record; a site with two 9 % codes moved and put
// back. Real backups throughout.
#include "catalogue/changeover/ChangeRecord.h"
#include "catalogue/core/ProductTable.h"
#include "catalogue/runs/RevertRun.h"
#include "database/testing/TestDatabase.h"
#include "settings/uOrvoReg.h"
#include "tests/catalogue/changeover/ChangeoverSite.h"
#include "tests/catalogue/changeover/DialogLog.h"
#include "tests/catalogue/window/MainWindowFixture.h"
#include "tests/support/ClockGuard.h"
#include "tests/support/SiteSql.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace changeover;

namespace {

// Fixture shared by the three tests. It builds a database from the site SQL and points the TEST
// entry's LocalPath at it. fClock starts the clock at 2023-09-05 14:03:07, the time the first
// record's Time line must show.
class ChangeRecordWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        fDb = std::make_unique<TTestDatabase>(siteSql());
        // The registry entry is what lets the run find this database. The second test writes it
        // again after swapping fDb.
        TOrvoReg().WriteString("Database\\List\\TEST", "LocalPath", fDb->path(), rmText);
    }
    // Takes the folder holding the database file and adds "/Backups". For example, /tmp/a/pos.fdb
    // gives /tmp/a/Backups.
    QString backupFolder() const { return QFileInfo(fDb->path()).absolutePath() + "/Backups"; }
    // The change records below the backup folders, oldest first.
    QStringList records() const
    {
        QStringList found;
        // filesBelow gives paths relative to the folder, as the other tests' "Daily/2023/…" names
        // show, so each kept name is prefixed to make it a full path. The .fbk backups beside the
        // records are left out by the suffix test.
        for (const QString &file : filesBelow(backupFolder()))
            if (file.endsWith(".changes.csv"))
                found << backupFolder() + "/" + file;
        return found;
    }
    // The record's lines without its byte-order mark; each must end in CR LF.
    static QStringList recordLines(const QString &path)
    {
        const QByteArray bytes = fileBytes(path);
        // The record must open with the UTF-8 byte-order mark EF BB BF.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Equal counts mean no line anywhere is broken by a bare LF.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        // mid(3) drops the three mark bytes before the text is split on CR LF.
        QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
        // The text ends in CR LF, so the split leaves one empty string at the end. For example,
        // "a\r\nb\r\n" splits to a, b and an empty string, and only a and b are kept.
        lines.removeLast();
        return lines;
    }

    ClockGuard fClock{QDateTime(QDate(2023, 9, 5), QTime(14, 3, 7))};
    std::unique_ptr<TTestDatabase> fDb;
};

// The nine columns of the header line that follows the blank line in each record. Each row line
// fills them old codes first, then new ones.
const QString kColumns = "Table,Id,Description,Old sales code,Old sales rate,Old purchase code,New sales code,"
                         "New sales rate,New purchase code";

TEST_F(ChangeRecordWindow, RecordsTheChangeoverAndPutsItBackAndForth)
{
    // Through the window: Bar ticked by its image (everything below it comes along),
    // Soup ticked alone under the unticked Kitchen.
    TShownMain &w = showOn(*fDb);
    ASSERT_EQ(w.error, QString());
    QTreeWidget *tv = w.departmentTree();
    // A click on Bar's state image ticks Bar and every node and product below it.
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, w.stateImageRect(tv->topLevelItem(0)).center());
    // Soup is ticked through the selection directly rather than by a click.
    setProductTick(w.selection(), 21);
    {
        TDialogLog dialogs({Yes});
        // The log answers Yes to the confirmation, and the second dialog seen is the report.
        QTest::mouseClick(w.findChild<QPushButton *>("btnProceed"), Qt::LeftButton);
        waitUntilIdle();
        ASSERT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join("\n").toStdString();
    }
    // Rows are written as kind letter, id, then sales code. Departments add "/purchase code", as
    // D3 2/4 in the next test shows for VAT_ID 2, PURCH_VAT 4. The ten rows here match the
    // record's "Rows,10".
    const QStringList changedRows = {"D1 2/2", "S10 2/2", "S11 2/2", "T100 2/2", "P0 2",
                                     "P11 2",  "P12 2",   "P13 2",   "P14 2",    "P21 2"};
    ASSERT_EQ(rows(fDb->path()), baselineWith(changedRows));

    ASSERT_EQ(records().size(), 1);
    const QString changeover = records().first();
    QStringList lines = recordLines(changeover);
    // 21 lines: nine header lines, the blank line, the column line, and the ten changed rows.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.mid(0, 7),
              QStringList({"Pordane 2023 change record", "Database,\"'" + fDb->path() + "\"", "Site,7",
                           "Time,\"'2023-09-05 14:03:07\"", "Program,\"'Pordane 2023 1.0\"", "Made by,Changeover",
                           "Rows,10"}));
    EXPECT_EQ(lines[7], "Texts,\"As stored, line breaks included; an apostrophe before a text is not part of it\"");
    // The digest is 64 lowercase hex characters.
    EXPECT_TRUE(QRegularExpression("^Digest,[0-9a-f]{64}$").match(lines[8]).hasMatch()) << lines[8].toStdString();
    EXPECT_EQ(lines.mid(9, 2), QStringList({"", kColumns}));
    // Every row that changed, with the codes the database held before (Kitchen's Soup
    // too), and nothing else: Kitchen itself already sold at the new code.
    QStringList recorded = lines.mid(11);
    // Sorting makes the comparison independent of the order the record lists its rows in.
    recorded.sort();
    // Products leave both purchase columns empty. Rates given as text, such as 13.5, carry the
    // leading apostrophe that the Texts line says is not part of the value.
    EXPECT_EQ(recorded,
              QStringList({"Department,1,Bar,1,9,1,2,\"'13.5\",2", "Product,0,Zero,1,9,,2,\"'13.5\",",
                           "Product,11,Stout,1,9,,2,\"'13.5\",", "Product,12,Pils,1,9,,2,\"'13.5\",",
                           "Product,13,Nuts,1,9,,2,\"'13.5\",", "Product,14,Merlot,1,9,,2,\"'13.5\",",
                           "Product,21,Soup,1,9,,2,\"'13.5\",", "Sub-department,10,Beer,1,9,1,2,\"'13.5\",2",
                           "Sub-department,11,Wine,1,9,1,2,\"'13.5\",2",
                           "Third-level department,100,Lager,1,9,1,2,\"'13.5\",2"}));

    // Merlot is moved by hand to 23 % after the changeover; the revert must leave it.
    fDb->run({"update TBL_PRODUCTS set VAT_ID = 3 where SID = 14"});
    // Backup names come from the run's time (7-230905140307.fbk for 14:03:07). A later time keeps
    // the revert's backup and record apart from the changeover's.
    Clock::setNow(QDateTime(QDate(2023, 9, 5), QTime(15, 0, 0)));
    {
        TDialogLog dialogs({Yes});
        // A status of 0 means the revert ran and was not refused.
        EXPECT_EQ(TRevertRun(changeover).run(), 0);
        ASSERT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join("\n").toStdString();
        // The question names the record, its ten rows, its time and the Made by value.
        EXPECT_TRUE(dialogs.seen[0].startsWith("Question: The change record \"" + changeover
                                               + "\" lists 10 rows changed on 2023-09-05 14:03:07 (Changeover)."))
            << dialogs.seen[0].toStdString();
        ASSERT_EQ(records().size(), 2);
        // 10 rows in the record, less Merlot changed by hand, gives 9 put back. Merlot's name is
        // wrapped in the Unicode isolate marks U+2068 and U+2069.
        EXPECT_EQ(dialogs.seen[1],
                  "Information: Put back: 9 rows.\r\nLeft as they are, changed since the record was "
                  "made: 1 row:\r\n    Product 14 \u2068Merlot\u2069\r\n\r\n9 rows changed; their record is \""
                      + records()[1] + "\".");
    }
    // Everything is back at baseline except Merlot, which keeps the hand-set code 3.
    EXPECT_EQ(rows(fDb->path()), baselineWith({"P14 3"}));
    EXPECT_TRUE(departmentTriggerActive(fDb->path()));
    // The department log table holds no rows after the revert.
    EXPECT_EQ(departmentLogRows(fDb->path()), 0);
    const QString revert = records()[1];
    // The revert writes its own record, whose Made by line names the record it reverted.
    EXPECT_EQ(recordLines(revert).at(5), "Made by,\"'Revert of " + changeover + "\"");
    // In the revert's record, old and new are swapped: Bar goes from 2, 13.5, 2 back to 1, 9, 1.
    EXPECT_TRUE(recordLines(revert).contains("Department,1,Bar,2,\"'13.5\",2,1,9,1"));

    // The revert's own record puts the changeover back (Merlot, not in it, stays).
    Clock::setNow(QDateTime(QDate(2023, 9, 5), QTime(16, 0, 0)));
    {
        TDialogLog dialogs({Yes});
        // The revert's record lists only the 9 rows it put back, so reverting it changes those 9
        // again and leaves Merlot alone.
        EXPECT_EQ(TRevertRun(revert).run(), 0);
        ASSERT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join("\n").toStdString();
        EXPECT_TRUE(dialogs.seen[1].startsWith("Information: Put back: 9 rows.\r\nLeft as they are, changed since "
                                               "the record was made: 0 rows."))
            << dialogs.seen[1].toStdString();
    }
    QStringList changeoverAgain = changedRows;
    // Merlot stays at 3 because it is not in the revert's record.
    changeoverAgain.replace(changeoverAgain.indexOf("P14 2"), "P14 3");
    EXPECT_EQ(rows(fDb->path()), baselineWith(changeoverAgain));
    EXPECT_TRUE(departmentTriggerActive(fDb->path()));
}

// Codes 1 and 4 are both active 9 % codes, 5 an inactive one: everything on 1 or 4 is
// listed and moved, each row recorded with its own old code, and the revert gives each
// its own code back.
TEST_F(ChangeRecordWindow, EveryActiveNinePercentCodeIsMovedAndPutBackToItsOwnCode)
{
    using namespace site;
    // The database is replaced for this test only, and the fixture's registry entry is rewritten
    // below.
    fDb = std::make_unique<TTestDatabase>(QStringList{
        setup(kSiteID ^ 0x3A91E27D), vat(1, "9", 5), vat(4, "9", 5), vat(5, "9", 5, "2000-01-01", "2999-12-31", "N"),
        vat(2, "13.5", 3), vat(3, "23", 1), dept(1, "Bar", 1), product(11, "Stout", 1, 1), product(12, "Cola", 3, 1),
        dept(2, "Cafe", 4), sub(20, 2, "Cakes", 4), l3(200, 20, "Tarts", 4), product(21, "Scone", 4, 2, 20),
        product(22, "Tart", 4, 2, 20, 200),
        "insert into TBL_DEPARTMENTS (DEPT_ID, DESCRIPTION, VAT_ID, PURCH_VAT, IS_ACTIVE, REPORT_GROUP)"
        " values (3, 'Kitchen', 2, 4, 'Y', 2)",
        product(31, "Soup", 4, 3), dept(6, "Old", 5), product(61, "Relic", 5, 6)});
    TOrvoReg().WriteString("Database\\List\\TEST", "LocalPath", fDb->path(), rmText);
    // Snapshot taken before any change, for comparison after the revert.
    const QStringList before = rows(fDb->path());

    TShownMain &w = showOn(*fDb);
    ASSERT_EQ(w.error, QString());
    QTreeWidget *tv = w.departmentTree();
    tv->expandAll();
    QStringList listed;
    // Each node is made current in turn, so the product table shows that node's products. Every
    // node is listed as caption, then its product keys.
    for (QTreeWidgetItemIterator it(tv); *it; ++it) {
        tv->setCurrentItem(*it);
        QStringList products;
        for (int row = 0; row < w.productTable()->rowCount(); ++row)
            products << w.productTable()->fullKey(row);
        listed << (*it)->text(0).simplified() + ": " + products.join(" ");
    }
    // Old, on inactive code 5, is not listed. Kitchen is listed at its own 13.50 % with Soup,
    // which is on code 4.
    EXPECT_EQ(listed,
              QStringList({"Bar 9.00%: 11_Stout", "Cafe 9.00%: 21_Scone 22_Tart", "Cakes 9.00%: 21_Scone 22_Tart",
                           "Tarts 9.00%: 22_Tart", "Kitchen 13.50%: 31_Soup"}));

    // Clicks each top-level node's state image, which ticks Bar, Cafe and Kitchen with everything
    // below them.
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, w.stateImageRect(tv->topLevelItem(i)).center());
    {
        TDialogLog dialogs({Yes});
        QTest::mouseClick(w.findChild<QPushButton *>("btnProceed"), Qt::LeftButton);
        waitUntilIdle();
        ASSERT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join("\n").toStdString();
    }
    // Kitchen already sold at the new code and keeps its purchase code; 23 % and the
    // inactive 9 % code stay.
    EXPECT_EQ(rows(fDb->path()),
              QStringList({"D1 2/2", "D2 2/2", "D3 2/4", "D6 5/5", "S20 2/2", "T200 2/2", "P11 2", "P12 3", "P21 2",
                           "P22 2", "P31 2", "P61 5"}));

    ASSERT_EQ(records().size(), 1);
    const QString changeover = records().first();
    const QStringList lines = recordLines(changeover);
    // 19 = the eleven header and column lines plus the 8 changed rows.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[6], "Rows,8");
    QStringList recorded = lines.mid(11);
    recorded.sort();
    // Bar's rows keep old code 1 and Cafe's keep old code 4, so the revert can give each its own
    // code back.
    EXPECT_EQ(recorded,
              QStringList({"Department,1,Bar,1,9,1,2,\"'13.5\",2", "Department,2,Cafe,4,9,4,2,\"'13.5\",2",
                           "Product,11,Stout,1,9,,2,\"'13.5\",", "Product,21,Scone,4,9,,2,\"'13.5\",",
                           "Product,22,Tart,4,9,,2,\"'13.5\",", "Product,31,Soup,4,9,,2,\"'13.5\",",
                           "Sub-department,20,Cakes,4,9,4,2,\"'13.5\",2",
                           "Third-level department,200,Tarts,4,9,4,2,\"'13.5\",2"}));

    Clock::setNow(QDateTime(QDate(2023, 9, 5), QTime(15, 0, 0)));
    {
        TDialogLog dialogs({Yes});
        EXPECT_EQ(TRevertRun(changeover).run(), 0);
        ASSERT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join("\n").toStdString();
        EXPECT_TRUE(dialogs.seen[1].startsWith("Information: Put back: 8 rows.")) << dialogs.seen[1].toStdString();
    }
    // Each row is back on its own code, 1 or 4, so the whole table equals the earlier snapshot.
    EXPECT_EQ(rows(fDb->path()), before);
    EXPECT_TRUE(departmentTriggerActive(fDb->path()));
}

TEST_F(ChangeRecordWindow, ARecordOfAnotherSiteOrDatabaseIsRefusedBeforeAnyBackup)
{
    {
        // The registry is scoped so its settings are written before the run reads them.
        TOrvoReg reg;
        reg.SetlastUsedDB("TEST");
        reg.WriteString("Database\\List\\TEST", "ServerPath", fDb->path(), rmText);
    }
    // The record is written outside the backup folder.
    QTemporaryDir dir;
    struct Other
    {
        const char *database;
        int site;
    };
    // First case: the right database but site 8. Second case: site 7 but another database path.
    for (const Other &other : {Other{nullptr, 8}, Other{"/elsewhere/pos.fdb", 7}}) {
        // A null database stands for the fixture's own database.
        const QString database = other.database ? QString(other.database) : fDb->path();
        const QString path = dir.filePath("other.changes.csv");
        TChangeRecord record;
        record.database = database;
        record.siteID = other.site;
        record.time = QDateTime(QDate(2023, 9, 5), QTime(14, 3, 7));
        record.program = QStringLiteral("Pordane 2023 1.0");
        record.madeBy = QStringLiteral("Changeover");
        TChangedRow stout;
        stout.table = TChangedTable::Product;
        stout.id = 11;
        stout.description = QStringLiteral("Stout");
        stout.oldSales = 1;
        stout.newSales = 2;
        record.rows = {stout};
        record.rates = {{1, QStringLiteral("9")}, {2, QStringLiteral("13.5")}};
        writeFile(path, changeRecordBytes(record));
        TDialogLog dialogs({Yes});
        int backups = 0;
        // The backup step is given as a counting callback, so the test can tell whether a backup
        // was started. A status of 1 means the run was refused.
        EXPECT_EQ(TRevertRun(path,
                             [&](const QString &, const QString &, qint32) {
                                 ++backups;
                                 return QString();
                             })
                      .run(),
                  1);
        ASSERT_EQ(dialogs.seen.size(), 1);
        // The message names the record's database and site, and the settings' database with site
        // 7.
        EXPECT_EQ(dialogs.seen[0],
                  QStringLiteral("Error: The change record \"%1\" was made for the database \"%2\" "
                                 "of site %3, but the back-office settings name the database "
                                 "\"%4\" of site 7.\r\n\r\nNothing was changed.")
                      .arg(path, database)
                      .arg(other.site)
                      .arg(fDb->path()));
        // The refusal comes before the backup callback is ever called.
        EXPECT_EQ(backups, 0);
    }
    // Neither case changed any row.
    EXPECT_EQ(rows(fDb->path()), baselineRows());
}

} // namespace
