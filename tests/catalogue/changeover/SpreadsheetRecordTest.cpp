// A change record opened and saved again by a real spreadsheet (the office suite's Calc,
// headless), as an operator does to look at it: texts that the spreadsheet would take
// for numbers, dates or formulas, line breaks and a leading apostrophe all come back, and
// the revert from the saved file puts every row back.
#include "catalogue/changeover/ChangeRecord.h"
#include "catalogue/changeover/ChangeoverUpdate.h"
#include "catalogue/changeover/RevertWalk.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "database/testing/TestDatabase.h"
#include "tests/catalogue/changeover/ChangeoverSite.h"
#include "util/Errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace changeover;

namespace {

// The import as the spreadsheet's dialog offers it for a CSV file in UTF-8 (comma, double
// quote, from line 1), with or without its "Detect special numbers"; the save as its
// dialog keeps the format (UTF-8, comma, double quote, cell content as shown).
struct TSpreadsheetSave
{
    const char *what;
    bool specialNumbers;
    int charset = 76; // the save's: 76 UTF-8, 1 Windows-1252
};

void PrintTo(const TSpreadsheetSave &save, std::ostream *os)
{
    *os << save.what;
}

// Opens the file and saves it again in place; the spreadsheet writes no byte-order mark
// and ends its lines with LF.
void openAndSaveAgain(const QString &path, const TSpreadsheetSave &save)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty())
        << "the spreadsheet (soffice) is not installed: scripts/install-deps.sh installs it";
    QTemporaryDir work;
    const QString out = work.filePath("out");
    QDir().mkpath(out);
    const QString infilter = QStringLiteral("CSV:44,34,76,1,,0,false,%1").arg(save.specialNumbers ? "true" : "false");
    const QString saveAs =
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,%1,1,,0,false,true,true").arg(save.charset);
    QProcess calc;
    calc.start(soffice,
               {"-env:UserInstallation=" + QUrl::fromLocalFile(work.filePath("profile")).toString(), "--headless",
                "--infilter=" + infilter, "--convert-to", saveAs, "--outdir", out, path});
    ASSERT_TRUE(calc.waitForFinished(300000)) << "the spreadsheet did not end";
    ASSERT_EQ(calc.exitCode(), 0) << calc.readAllStandardError().toStdString();
    const QString saved = QDir(out).filePath(QFileInfo(path).fileName());
    ASSERT_TRUE(QFile::exists(saved)) << calc.readAllStandardOutput().toStdString()
                                      << calc.readAllStandardError().toStdString();
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(saved, path));
}

class SpreadsheetRecord : public ::testing::TestWithParam<TSpreadsheetSave>
{
protected:
    void SetUp() override
    {
        fDb = std::make_unique<TTestDatabase>(siteSql());
        fDb->run({setDescription("TBL_DEPARTMENTS", "DEPT_ID", 1, "0500"),
                  setDescription("TBL_SUB_DEPARTMENTS", "SUB_DEPT", 10, "12-14"),
                  setDescription("TBL_SUB_DEPARTMENTS", "SUB_DEPT", 11, "Jan 5"),
                  setDescription("TBL_L3DEPARTMENTS", "L3DID", 100, "=1+2"),
                  setDescription("TBL_PRODUCTS", "SID", 11, "Two\r\nlines"),
                  setDescription("TBL_PRODUCTS", "SID", 12, "'quoted"),
                  setDescription("TBL_PRODUCTS", "SID", 13, "1e5"),
                  setDescription("TBL_PRODUCTS", "SID", 14, " Merlot, 13.5% ")});
        TSelection selection = seededSelection({Bar, Beer, Lager, Wine});
        for (qint32 sid : {11, 12, 13, 14})
            setProductTick(selection, sid);

        fConx.setDatabase(fDb->path());
        fConx.open();
        TDbStatement q1(fConx);
        const TChangeoverOutcome outcome = applyChangeover(fConx, q1, selection, kNewVID);
        ASSERT_TRUE(outcome.changed) << outcome.failure.toStdString();
        fChanged = outcome.rows;
        ASSERT_EQ(fChanged.size(), 8);

        fRecord = fDir.filePath("7-230901083005.fbk.changes.csv");
        writeChangeRecord(fRecord, siteRecord(fDb->path(), outcome));
    }

    std::unique_ptr<TTestDatabase> fDb;
    TDbConnection fConx;
    QTemporaryDir fDir;
    QString fRecord;
    QList<TChangedRow> fChanged;
};

TEST_P(SpreadsheetRecord, SavedAgainItReadsBackAndRevertsEveryRow)
{
    ASSERT_NO_FATAL_FAILURE(openAndSaveAgain(fRecord, GetParam()));
    QFile saved(fRecord);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains("\r\n"));

    const TChangeRecord read = readChangeRecord(fRecord);
    EXPECT_EQ(read.time, QDateTime(QDate(2023, 9, 1), QTime(8, 30, 5)));
    EXPECT_EQ(read.program, "Pordane 2023 1.0");
    ASSERT_EQ(read.rows.size(), fChanged.size());
    for (int i = 0; i < fChanged.size(); ++i) {
        SCOPED_TRACE(fChanged[i].description.toStdString());
        EXPECT_TRUE(holdsRecordedDescription(read.rows[i], fChanged[i].description))
            << read.rows[i].description.toStdString();
        TChangedRow codes = read.rows[i];
        codes.description = fChanged[i].description;
        EXPECT_EQ(codes, fChanged[i]);
    }

    fConx.startTransaction();
    const TRevertWalk walk = runRevert(fConx, read.rows);
    fConx.commit();
    fConx.close();
    EXPECT_TRUE(walk.left.isEmpty());
    EXPECT_EQ(walk.putBack.size(), fChanged.size());
    EXPECT_EQ(rows(fDb->path()), baselineRows());
}

INSTANTIATE_TEST_SUITE_P(Saves, SpreadsheetRecord,
                         ::testing::Values(TSpreadsheetSave{"AsItsDialogOffers", false},
                                           TSpreadsheetSave{"DetectingSpecialNumbers", true}),
                         [](const auto &info) { return std::string(info.param.what); });

// A save in another encoding (the save dialog offers Windows-1252 too) is refused before
// anything is put back, naming the first line it changed and saying what to do instead.
TEST_F(SpreadsheetRecord, ASaveInAnotherEncodingIsRefusedSayingHowToGoOn)
{
    // A name that Windows-1252 holds, so that the save goes through, in the first row
    // after the departments (line 16).
    TChangeRecord record = readChangeRecord(fRecord);
    ASSERT_EQ(record.rows[4].table, TChangedTable::Product);
    record.rows[4].description = QString::fromUtf8("Caf\u00e9");
    QFile::remove(fRecord);
    writeChangeRecord(fRecord, record);
    ASSERT_NO_FATAL_FAILURE(openAndSaveAgain(fRecord, {"InWindows1252", false, 1}));
    try {
        readChangeRecord(fRecord);
        FAIL() << "read";
    } catch (const EPosError &e) {
        EXPECT_TRUE(e.message().contains(": line 16: the text is not UTF-8 (was it saved again in another "
                                         "encoding?): revert with the record as this program wrote it, or put "
                                         "back the backup it was written beside."))
            << e.message().toStdString();
    }
}

} // namespace
