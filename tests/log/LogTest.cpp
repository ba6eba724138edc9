// Weekly main log, debug files and tracing by debug level, written to real files.
#include "log/uLog.h"
#include "settings/uOrvoReg.h"
#include "tests/support/ClockGuard.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/TestFiles.h"
#include "util/Clock.h"
#include "util/Errors.h"
#include "util/Fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every test starts its clock here; this moment lies in ISO week 35, hence the _2023_35 names
// below, and 14:05:09 is the time in every expected stamp.
const QDateTime changeover(QDate(2023, 9, 1), QTime(14, 5, 9));

// A program file in a temporary folder, a fresh registry and a fixed clock per test.
class Log : public ::testing::Test
{
protected:
    // The program file is only a name: the tests expect the logs folder beside it, and the
    // executable never exists.
    void SetUp() override
    {
        ASSERT_TRUE(registry.isValid());
        ASSERT_TRUE(programDir.isValid());
        UtilsModuleStart();
        SetLogProgramFile(programDir.filePath("Pordane2023Hospitality.exe"));
    }
    // The log stops before the program file is cleared, the reverse of SetUp, so each test begins
    // with gLog null.
    void TearDown() override
    {
        LogModuleStop();
        SetLogProgramFile(QString());
        UtilsModuleStop();
    }

    QString logPath(const QString &name) const { return programDir.filePath("logs/" + name); }
    QByteArray contents(const QString &name) const
    {
        // "<missing>" tells a log that was never made from one made empty, as the debug-level
        // cases rely on.
        return QFileInfo::exists(logPath(name)) ? fileBytes(logPath(name)) : QByteArray("<missing>");
    }
    // Changed between cases without restarting the log; the debug-level tests show the level is
    // read again on each call.
    static void setDebugLevel(int level) { TOrvoReg().WriteInteger("Debug", "DebugLevel", level); }

    // Built in this order: registry, then folder, then the clock held at changeover; tests move it
    // on with Clock::setNow.
    TempRegistry registry;
    QTemporaryDir programDir;
    ClockGuard clock{changeover};
};

TEST_F(Log, StartCreatesTheFolderAndThisWeeksEmptyMainLog)
{
    ASSERT_FALSE(QFileInfo::exists(programDir.filePath("logs")));
    LogModuleStart();
    ASSERT_NE(gLog, nullptr);
    EXPECT_TRUE(QFileInfo(logPath("Pordane2023Hospitality_2023_35.log")).isFile());
    EXPECT_EQ(contents("Pordane2023Hospitality_2023_35.log"), "");
}

TEST_F(Log, StartKeepsAnExistingMainLog)
{
    QDir().mkpath(programDir.filePath("logs"));
    writeFile(logPath("Pordane2023Hospitality_2023_35.log"), "earlier\r\n");

    LogModuleStart();
    EXPECT_EQ(contents("Pordane2023Hospitality_2023_35.log"), "earlier\r\n");
}

TEST_F(Log, ASecondWriterIsRefusedSilentlyAndTheFirstStays)
{
    LogModuleStart();
    CLog *first = gLog;
    // A second writer throws EAbort rather than replacing the first.
    EXPECT_THROW(CLog::create(), EAbort);
    EXPECT_EQ(gLog, first);
    LogModuleStop();
    EXPECT_EQ(gLog, nullptr);
}

// The main log follows the ISO week and its year; debug files take the calendar year.
TEST_F(Log, FileNamesFollowTheWeekOfTheEntry)
{
    // The main log takes the ISO week's own year, so a first of January in week 53 goes to the
    // previous year's file; debug files pair the ISO week number with the calendar year, giving
    // names like sql_2021_53.
    const struct
    {
        QDate date;
        const char *mainLog;
        const char *debugFile;
    } cases[] = {
        {QDate(2023, 9, 1), "Pordane2023Hospitality_2023_35.log", "sql_2023_35.log"},
        {QDate(2023, 9, 3), "Pordane2023Hospitality_2023_35.log", "sql_2023_35.log"}, // Sunday
        {QDate(2023, 9, 4), "Pordane2023Hospitality_2023_36.log", "sql_2023_36.log"}, // Monday
        {QDate(2021, 1, 1), "Pordane2023Hospitality_2020_53.log", "sql_2021_53.log"},
        {QDate(2020, 12, 31), "Pordane2023Hospitality_2020_53.log", "sql_2020_53.log"},
        {QDate(2023, 1, 1), "Pordane2023Hospitality_2022_52.log", "sql_2023_52.log"},
        {QDate(2024, 12, 30), "Pordane2023Hospitality_2025_01.log", "sql_2024_01.log"},
        {QDate(2026, 1, 5), "Pordane2023Hospitality_2026_02.log", "sql_2026_02.log"},
    };
    LogModuleStart();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // The last second of each day, so the entry's own date decides; one writer serves every
        // case, so the file is chosen per entry, not at start.
        Clock::setNow(QDateTime(c.date, QTime(23, 59, 59)));
        gLog->logMessage("entry");
        EXPECT_TRUE(QFileInfo::exists(logPath(c.mainLog)));
        EXPECT_EQ(DebugLogFileName("sql.txt"), logPath(c.debugFile));
    }
}

TEST_F(Log, DebugFileNamesGetTheDatePartOnlyWithoutAnUnderscore)
{
    // Only the last extension is replaced by the week part and .log; a name holding an underscore
    // is kept whole.
    const struct
    {
        const char *given;
        const char *expected;
    } cases[] = {
        {"sql.txt", "sql_2023_35.log"},
        {"trace", "trace_2023_35.log"},
        {"archive.tar.gz", "archive.tar_2023_35.log"},
        {"trace.", "trace_2023_35.log"},
        {"my_trace.txt", "my_trace.txt"},
        {"my_trace", "my_trace"},
        // the program's own name, extension replaced
        {"", "Pordane2023Hospitality_2023_35.log"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(DebugLogFileName(c.given), logPath(c.expected));
    }
    // No writer was started, so the folder exists only because asking for a debug file name made
    // it.
    EXPECT_TRUE(QFileInfo(programDir.filePath("logs")).isDir());
    EXPECT_EQ(LogFolder(), programDir.filePath("logs") + QDir::separator());
}

TEST_F(Log, MainEntriesAreStampedTrimmedAndIndented)
{
    LogModuleStart();
    // The stamp is 18 characters long, so 18 spaces put a continuation line under the first line's
    // text.
    const QByteArray stamp = "23-09-01 14:05:09 ";
    const QByteArray indent(18, ' ');
    // Only a CR LF pair splits lines; a lone CR or LF stays inside its line, spaces and tabs are
    // trimmed at both ends, and empty text still writes a stamped empty line.
    const struct
    {
        QString text;
        QByteArray expected;
    } cases[] = {
        {"Line1\r\nLine2\r\n", stamp + "Line1\r\n" + indent + "Line2\r\n"},
        {"  padded \t", stamp + "padded\r\n"},
        {"lone\rCR", stamp + "lone\rCR\r\n"},
        {"only LF\nhere", stamp + "only LF\nhere\r\n"},
        {"", stamp + "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Removed each time so the contents hold this case's entry alone.
        QFile::remove(logPath("Pordane2023Hospitality_2023_35.log"));
        gLog->logMessage(c.text);
        EXPECT_EQ(contents("Pordane2023Hospitality_2023_35.log"), c.expected);
    }
}

TEST_F(Log, EntriesAppendAndCrossIntoTheNextWeeksFile)
{
    LogModuleStart();
    // The week turns at Monday midnight: two entries in Sunday's last second append to week 35,
    // and Monday's first second opens week 36.
    Clock::setNow(QDateTime(QDate(2023, 9, 3), QTime(23, 59, 59)));
    gLog->logMessage("first");
    gLog->logMessage("second");
    Clock::setNow(QDateTime(QDate(2023, 9, 4), QTime(0, 0, 0)));
    gLog->logMessage("third");

    EXPECT_EQ(contents("Pordane2023Hospitality_2023_35.log"),
              "23-09-03 23:59:59 first\r\n23-09-03 23:59:59 second\r\n");
    EXPECT_EQ(contents("Pordane2023Hospitality_2023_36.log"), "23-09-04 00:00:00 third\r\n");
}

TEST_F(Log, DebugFileEntriesKeepTheirLinesAsGiven)
{
    LogModuleStart();
    // Debug files take a compact stamp ending in a colon and space and keep the text untrimmed; a
    // list follows an empty stamped line, one element per line.
    EXPECT_TRUE(DebugLog("SELECT 1 ", 0, "sql.txt"));
    EXPECT_TRUE(DebugLog(QStringList{"A", "B"}, 0, "sql.txt"));
    EXPECT_TRUE(DebugLog(" own name", 0, "my_trace.txt"));

    EXPECT_EQ(contents("sql_2023_35.log"), "230901 140509: SELECT 1 \r\n230901 140509: \r\nA\r\nB\r\n");
    EXPECT_EQ(contents("my_trace.txt"), "230901 140509:  own name\r\n");
}

// Every text the log is given is escaped in the log itself, once: an entry's lines are
// the ones its writer gave, and no text among them (a description with a line feed, a
// direction override) can start a line of its own or turn one around, and a path keeps
// its backslashes.
TEST_F(Log, EveryTextIsEscapedOnceAndKeepsToItsLine)
{
    LogModuleStart();
    const QByteArray stamp = "23-09-01 14:05:09 ";
    const QByteArray indent(18, ' ');
    const struct
    {
        const char *what;
        QStringList lines;
        QByteArray expected;
    } cases[] = {
        {"a line feed in a text",
         {"Revert: left as they are:", "Product 14 Mer\nlot"},
         stamp + "Revert: left as they are:\r\n" + indent + "Product 14 Mer\\nlot\r\n"},
        {"a forged entry", {"x\r\n23-09-01 14:05:09 Done"}, stamp + "x\\r\\n23-09-01 14:05:09 Done\r\n"},
        {"a direction override and a path",
         {QStringLiteral("C:\\a ") + QChar(0x202E) + "b"},
         stamp + "C:\\a \\u202Eb\r\n"},
        {"an argument with a tab",
         {"The argument \"-x\ty\" is not one of this program's"},
         stamp + "The argument \"-x\\ty\" is not one of this program's\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(logPath("Pordane2023Hospitality_2023_35.log"));
        // Without a file name DebugLog writes to the main log, each list element on its own
        // indented line, and escaping happens there.
        EXPECT_TRUE(DebugLog(c.lines, 0));
        EXPECT_EQ(contents("Pordane2023Hospitality_2023_35.log"), c.expected);
    }
}

TEST_F(Log, DebugLogPassesALevelWhoseBitsAreAllEnabled)
{
    // Written only when every bit of level is set in the debug level: 33 is 32 plus 1 and passes
    // 32, while 32 lacks the 1 of 33, 64 lacks 32, level 0 always passes and -1 has every bit.
    const struct
    {
        int debugLevel;
        int level;
        bool written;
    } cases[] = {
        {0, 32, false}, {33, 32, true}, {32, 33, false}, {0, 0, true}, {1, 0, true}, {-1, 96, true}, {64, 32, false},
    };
    LogModuleStart();
    for (const auto &c : cases) {
        SCOPED_TRACE("debug level " + std::to_string(c.debugLevel) + ", level " + std::to_string(c.level));
        setDebugLevel(c.debugLevel);
        QFile::remove(logPath("Pordane2023Hospitality_2023_35.log"));
        QFile::remove(logPath("sql_2023_35.log"));
        EXPECT_EQ(DebugLevelEnabled(c.level), c.written);
        // DebugLog returns true even when the level filters the entry out; only the files tell.
        EXPECT_TRUE(DebugLog("traced", c.level));
        EXPECT_TRUE(DebugLog("traced", c.level, "sql.txt"));
        EXPECT_EQ(contents("Pordane2023Hospitality_2023_35.log"),
                  c.written ? QByteArray("23-09-01 14:05:09 traced\r\n") : QByteArray("<missing>"));
        EXPECT_EQ(contents("sql_2023_35.log"),
                  c.written ? QByteArray("230901 140509: traced\r\n") : QByteArray("<missing>"));
    }
}

TEST_F(Log, AMissingDebugLevelReadsAsZeroAndIsStored)
{
    // A level that is not there reads as 0 and is stored as an integer.
    EXPECT_EQ(GetDebugLevel(), 0);
    bool encoded = false;
    EXPECT_EQ(TOrvoReg().GetDataType("Debug", "DebugLevel", encoded), rdInteger);
    setDebugLevel(5);
    EXPECT_EQ(GetDebugLevel(), 5);
}

TEST_F(Log, DebugLevelOfTheWrongTypeMakesEveryDebugLogFalse)
{
    LogModuleStart();
    // A text where an integer is expected makes every DebugLog call fail, and the main log made at
    // start stays empty.
    TOrvoReg().WriteString("Debug", "DebugLevel", "lots", rmText);
    EXPECT_FALSE(DebugLog("traced", 0));
    EXPECT_FALSE(DebugLog("traced", 0, "sql.txt"));
    EXPECT_EQ(contents("Pordane2023Hospitality_2023_35.log"), "");
}

TEST_F(Log, WithoutAWriterDebugLogDoesNothing)
{
    ASSERT_EQ(gLog, nullptr);
    EXPECT_TRUE(DebugLog("traced", 0));
    EXPECT_TRUE(DebugLog("traced", 0, "sql.txt"));
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath("logs")));
}

TEST_F(Log, AnUnwritableFolderLosesMainEntriesAndFailsDebugFiles)
{
    // a plain file where the program's folder should be: no log folder can be made below it
    QFile blocker(programDir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetLogProgramFile(programDir.filePath("blocker/Pordane2023Hospitality.exe"));

    EXPECT_NO_THROW(LogModuleStart());
    ASSERT_NE(gLog, nullptr);
    EXPECT_NO_THROW(gLog->logMessage("lost"));
    // Main entries are dropped while DebugLog still returns true; only a named debug file reports
    // the failure.
    EXPECT_TRUE(DebugLog("lost", 0));
    EXPECT_FALSE(DebugLog("lost", 0, "sql.txt"));
    EXPECT_FALSE(QFileInfo(programDir.filePath("blocker")).isDir());
}

// What checkWritable() says, run as a user without rights over files of others (root
// writes into read-only folders): in a child process that gives up root first.
QString checkWritableAsUnprivileged()
{
    // The child writes what checkWritable said into the pipe; any failure to drop rights or write
    // shows as "<child failed>".
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        constexpr uid_t nobody = 65534;
        // The group goes first, since a process that is no longer root may not change it; failure
        // exits with 2.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(2);
        QByteArray said = "<no error>";
        try {
            CLog::checkWritable();
        } catch (const std::exception &e) {
            said = errorText(e).toUtf8();
        }
        const bool written = write(pipeEnds[1], said.constData(), size_t(said.size())) == said.size();
        // _exit skips the exit handlers and static destructors the child shares with the test
        // process.
        _exit(written ? 0 : 1);
    }
    // The parent closes its write end, or read would never see the end of the pipe.
    close(pipeEnds[1]);
    QByteArray said;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The text counts only after a normal exit with status 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(said) : QStringLiteral("<child failed>");
}

// Work that must be logged asks first whether it can be: each way the main log can be
// out of reach is named with the folder and the reason.
TEST_F(Log, CheckWritableNamesTheFolderAndWhyEntriesCannotReachIt)
{
    const QString programFolder = programDir.filePath("program");
    const QString logs = QDir::toNativeSeparators(programFolder + "/logs");
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString said;
    };
    const auto allowed = [&](QFileDevice::Permissions permissions) {
        // Each case keeps this closure, so programFolder, alive through the loop, is taken by
        // reference and the permissions by value.
        return [&programFolder, permissions] { QFile::setPermissions(programFolder, permissions); };
    };
    // No write bit for anyone, so the unprivileged child cannot make logs inside.
    const QFileDevice::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const Case cases[] = {
        {"writable", allowed(QFileDevice::Permissions(0x7777)), "<no error>"},
        {"a file named logs", [&] { writeFile(programFolder + "/logs", "not a folder"); },
         "The log folder \"" + logs + "\" cannot be written: a file of that name is in the way."},
        {"a read-only program folder", allowed(readOnly),
         "The log folder \"" + logs + "\" cannot be written: Permission denied."},
        {"this week's log a folder", [&] { QDir().mkpath(programFolder + "/logs/Pordane2023Hospitality_2023_35.log"); },
         "The log folder \"" + logs + "\" cannot be written: Is a directory."},
    };
    // The unprivileged user may pass through the test's folder to the program's.
    QFile::setPermissions(programDir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights come back before the removal, since a read-only folder from the previous case
        // would keep its contents.
        QFile::setPermissions(programFolder, QFileDevice::Permissions(0x7777));
        QDir(programFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(programFolder));
        SetLogProgramFile(programFolder + "/Pordane2023Hospitality.exe");
        // The arrangement runs as the test's own user; only the check itself runs unprivileged.
        c.arrange();
        EXPECT_EQ(checkWritableAsUnprivileged(), c.said);
    }
}

} // namespace
