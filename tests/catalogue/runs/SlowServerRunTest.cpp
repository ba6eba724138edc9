// A changeover and its revert through the loopback server on a site whose products cost
// the server about 40 ms each to update: one chunk of 1,000 ids keeps a single request
// on the server for some 40 s, far longer than any bound on the line's silence, and both
// runs must still go through to the end.
#include "catalogue/changeover/CountText.h"
#include "catalogue/runs/ChangeoverRun.h"
#include "catalogue/runs/RevertRun.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "database/testing/TestDatabase.h"
#include "settings/uOrvoReg.h"
#include "tests/catalogue/changeover/ChangeoverSite.h"
#include "tests/catalogue/changeover/DialogLog.h"
#include "tests/support/ClockGuard.h"
#include "tests/support/MainLogSandbox.h"
#include "tests/support/SiteSql.h"
#include "tests/support/TempRegistry.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace changeover;

namespace {

constexpr int kProducts = 1500;
// Kitchen's one product, at the old code but never ticked.
constexpr int kUntickedSid = 5001;

// Turns of the trigger's loop for one row. Measured on the two-core test machine: about
// 63 ms per row at 1,000,000 turns on an idle core, so 630,000 make a row cost ~40 ms.
constexpr int kTurnsPerRow = 630000;

QString productName(int sid)
{
    return QStringLiteral("Product %1").arg(sid);
}

QStringList slowSiteSql()
{
    using namespace site;
    return {setup(kSiteID ^ 0x3A91E27D), vat(1, "9", 5), vat(2, "13.5", 3), dept(1, "Bar", 1), dept(2, "Kitchen", 1),
            // Bar's products in one statement, not an insert and a commit for each.
            QStringLiteral("execute block as declare n integer = 1; begin"
                           " while (n <= %1) do begin"
                           " insert into TBL_PRODUCTS (SID, DESCRIPTION, VAT_ID, DEPT_ID)"
                           " values (:n, 'Product ' || :n, 1, 1);"
                           " n = n + 1; end end")
                .arg(kProducts),
            product(kUntickedSid, "Soup", 1, 2),
            // Firebird 3 has no sleep: the server spins instead, once per updated row.
            QStringLiteral("create trigger TBU_PRODUCTS_SLOW for TBL_PRODUCTS active before update position 0 as"
                           " declare i integer = 0; begin while (i < %1) do i = i + 1; end")
                .arg(kTurnsPerRow)};
}

// The site's rows as rows() lists them, Bar and its products at barCode.
QStringList siteRows(int barCode)
{
    QStringList lines = {QStringLiteral("D1 %1/%1").arg(barCode), "D2 1/1"};
    for (int sid = 1; sid <= kProducts; ++sid)
        lines << QStringLiteral("P%1 %2").arg(sid).arg(barCode);
    lines << QStringLiteral("P%1 1").arg(kUntickedSid);
    return lines;
}

class SlowServerRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fRegistry.isValid());
        ASSERT_TRUE(fBackups.isValid());
        TOrvoReg reg;
        reg.SetlastUsedDB("TEST");
        reg.WriteString("Database\\List\\TEST", "ServerPath", fDb.serverPath(), 0);
    }

    // Bar's box clicked, which ticks all its products; Kitchen listed, nothing of it ticked.
    static TSelection barTicked()
    {
        QList<TProductRow> bar;
        for (int sid = 1; sid <= kProducts; ++sid)
            bar.append({sid, productName(sid)});
        TSelection selection;
        selection.addNode(1, 1, bar);
        selection.addNode(1, 2, {{kUntickedSid, "Soup"}});
        selection.clickNode(selection.nodeOf(1, 1));
        return selection;
    }

    QString backupFile() const { return fBackups.filePath("changeover.fbk"); }
    QString recordFile() const { return backupFile() + ".changes.csv"; }

    TempRegistry fRegistry;
    TMainLogSandbox fLog;
    ClockGuard fClock{QDateTime(QDate(2023, 9, 5), QTime(14, 3, 7))};
    TTestDatabase fDb{slowSiteSql()};
    QTemporaryDir fBackups;
};

TEST_F(SlowServerRun, ChangeoverAndItsRevertComplete)
{
    const QString path = fDb.serverPath();
    ASSERT_EQ(rows(path), siteRows(1));
    const QString rowCount = rowsText(kProducts + 1); // Bar's own row and its products

    TDialogLog dialogs({Yes});
    QElapsedTimer took;
    took.start();
    {
        TDbConnection conx;
        conx.setDatabase(path);
        conx.open();
        TDbStatement q1(conx);
        const TSelection selection = barTicked(); // the run holds it by reference
        TChangeoverRun run({conx, q1, selection, kNewVID, kSiteID},
                           [&](const QString &, const QString &, qint32) { return backupFile(); });
        EXPECT_EQ(run.run(), TChangeoverEnd::Done);
    }
    const qint64 changeoverMs = took.restart();

    ASSERT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join("\n").toStdString();
    EXPECT_EQ(dialogs.seen[0],
              confirmWith(QStringLiteral("Ticked: 1 department, 0 sub-departments, 0 third-level departments, %1.")
                              .arg(countText(kProducts, "product", "products"))));
    EXPECT_TRUE(dialogs.seen[1].startsWith("Information: Done.")) << dialogs.seen[1].toStdString();
    EXPECT_TRUE(
        dialogs.seen[1].endsWith(QStringLiteral("%1 changed; their record is \"%2\".").arg(rowCount, recordFile())))
        << dialogs.seen[1].toStdString();
    EXPECT_EQ(rows(path), siteRows(kNewVID));
    EXPECT_TRUE(departmentTriggerActive(path));
    EXPECT_EQ(departmentLogRows(path), 0);
    ASSERT_TRUE(QFileInfo(recordFile()).isFile());

    dialogs.seen.clear();
    dialogs.answer({Yes});
    EXPECT_EQ(TRevertRun(recordFile(),
                         [&](const QString &, const QString &, qint32) { return fBackups.filePath("revert.fbk"); })
                  .run(),
              0);
    const qint64 revertMs = took.elapsed();

    ASSERT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join("\n").toStdString();
    EXPECT_TRUE(dialogs.seen[0].startsWith("Question: ")) << dialogs.seen[0].toStdString();
    EXPECT_TRUE(dialogs.seen[1].startsWith(QStringLiteral("Information: Put back: %1.").arg(rowCount)))
        << dialogs.seen[1].toStdString();
    EXPECT_EQ(rows(path), siteRows(1));
    EXPECT_TRUE(departmentTriggerActive(path));
    EXPECT_EQ(departmentLogRows(path), 0);
    EXPECT_TRUE(QFileInfo(fBackups.filePath("revert.fbk.changes.csv")).isFile());

    // How slow the server was, for whoever reads the run: a faster machine shortens it.
    RecordProperty("changeover_seconds", int(changeoverMs / 1000));
    RecordProperty("revert_seconds", int(revertMs / 1000));
    std::printf("changeover %.1f s, revert %.1f s\n", changeoverMs / 1000.0, revertMs / 1000.0);
}

} // namespace
