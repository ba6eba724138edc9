// The whole of Proceed (the checks before it, the verified backup, the update of every
// row at 9 % and the change record) on copies of the large site through the Firebird
// server on loopback, directly and behind a relay that holds every chunk 0, 1 and 10 ms
// each way, as over a slow link to the server:
//
//   PORDANE_REGISTRY_DIR=DIR build-*/bench/backup/proceed_relay_bench --database FILE [--rounds N]
//
// FILE must be one the server may read (bench/backup/run.sh makes the large site so);
// each round works on a fresh copy beside it. Everything shown is ticked, which is the
// most a Proceed can do. Prints each route's median time and its ratio to the direct
// route, with the requests each phase made through the relay.
//
// Directly and at 10 ms, each round also runs one Proceed through the main window, on a
// fresh copy that the site's registry hives in DIR name as the last used database: the
// window reads it, everything it shows is ticked, Proceed is clicked and its dialogs are
// answered. Its time from the click to the run's end is set beside the run without the
// window, with the longest the window's thread went without serving its events meanwhile.
// The window's Proceed makes the program's own backup, which runs the same verified
// backup as the run without the window does, in the backup's window.
#include "backup/standin/jobs/BackupJob.h"
#include "bench/backup/BackupPhases.h"
#include "bench/catalogue/EventGaps.h"
#include "bench/catalogue/RelayedDatabase.h"
#include "bench/catalogue/TargetLine.h"
#include "catalogue/core/Selection.h"
#include "catalogue/data/ShowData.h"
#include "catalogue/data/SiteID.h"
#include "catalogue/data/VatCodes.h"
#include "catalogue/runs/ChangeoverRun.h"
#include "catalogue/window/TfmMain.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "dialogs/DialogAnswerer.h"
#include "dialogs/DialogCodes.h"
#include "settings/uOrvoReg.h"
#include "util/Errors.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double kMostTimesTheDirectRoute = 2.0;
// The window's Proceed beside the same run without the window.
constexpr double kMostTimesWithoutTheWindow = 1.1;
// The window's thread serves its events at least this often while the run works.
constexpr double kMostEventGapMs = 100.0;
// The window's Proceed is timed directly and behind the relay at this delay.
constexpr int kWindowDelayMs = 10;
constexpr QFile::Permissions kOpenFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

QString freshCopy(const QString &master)
{
    const QString copy = QFileInfo(master).dir().filePath(QStringLiteral("proceed-copy.fdb"));
    QFile::remove(copy);
    if (!QFile::copy(master, copy) || !QFile::setPermissions(copy, kOpenFile))
        throw EPosError(QStringLiteral("cannot copy ") + master);
    return copy;
}

// The operator at the run's dialogs for as long as it lives: Yes to the question, OK to
// the rest, noting an error and the last line's first clause of the final message.
class TOperator
{
public:
    TOperator()
    {
        setDialogAnswerer([this](const QString &message, int type) {
            if (type == mtError)
                failure = message;
            else if (type == mtInformation)
                done = message.section(QStringLiteral("\r\n"), -1).section(QLatin1Char(';'), 0, 0);
            return int(mrFirstButton);
        });
    }
    ~TOperator() { setDialogAnswerer({}); }
    TOperator(const TOperator &) = delete;
    TOperator &operator=(const TOperator &) = delete;

    QString failure, done;
};

// One Proceed on a fresh copy reached as `reach(copy)`, everything the window shows
// ticked, the operator answering Yes; the window's reading is done before the clock starts.
double timeProceed(const QString &master, const std::function<QString(const QString &)> &reach,
                   const TLoopbackRelay *relay, const QString &backupFolder)
{
    const QString copy = freshCopy(master);
    TDbConnection conx;
    conx.setDatabase(reach(copy));
    conx.open();
    TDbStatement q1(conx);
    const TShowData shown = loadShowData(conx, q1);
    const qint32 siteID = readSiteID(q1);
    conx.commit();
    TSelection selection;
    seedSelection(selection, shown.nodes);
    for (int node = 0; node < selection.nodeCount(); ++node)
        selection.setMarked(node, true);
    for (int product = 0; product < selection.productCount(); ++product)
        selection.setTicked(product, true);

    TOperator atDialogs;
    TBackupPhases phases(relay);
    phases.step(QStringLiteral("Before the backup: the question, the connection, the trigger, other runs"));
    QElapsedTimer timer;
    timer.start();
    TChangeoverRun run({conx, q1, selection, shown.codes.newVID, siteID, QString()},
                       [&](const QString &serverPath, const QString &, qint32 site) -> std::optional<QString> {
                           const QString written = RunVerifiedBackup(
                               serverPath, copy, QDir(backupFolder).filePath(QStringLiteral("%1-proceed").arg(site)),
                               phases);
                           phases.step(QStringLiteral("The update and the change record"));
                           return written;
                       });
    run.run();
    const qint64 total = timer.elapsed();
    if (!atDialogs.failure.isEmpty())
        throw EPosError(QStringLiteral("the Proceed failed: ") + atDialogs.failure);
    std::printf("   %.2f s, %s\n", total / 1000.0, qPrintable(atDialogs.done));
    phases.print(total);
    for (const QString &file : QDir(backupFolder).entryList(QDir::Files))
        QFile::remove(QDir(backupFolder).filePath(file));
    return total / 1000.0;
}

// The back office's last used database, as the window finds it in the registry, pointed
// at another file; back at what it named before once done.
class TLastUsedDatabase
{
public:
    TLastUsedDatabase()
    {
        TOrvoReg reg;
        fSection = QStringLiteral("Database\\List\\") + reg.GetlastUsedDB();
        fLocal = reg.ReadString(fSection, QStringLiteral("LocalPath"), QString(), rmText);
        fServer = reg.ReadString(fSection, QStringLiteral("ServerPath"), QString(), rmText);
    }
    ~TLastUsedDatabase()
    {
        try {
            point(fLocal, fServer);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "the last used database was left at the bench's copy: %s\n", qPrintable(errorText(e)));
        }
    }
    TLastUsedDatabase(const TLastUsedDatabase &) = delete;
    TLastUsedDatabase &operator=(const TLastUsedDatabase &) = delete;

    // The local path gives the backup's folder; the server path is what the window opens.
    void point(const QString &localPath, const QString &serverPath) const
    {
        TOrvoReg reg;
        reg.WriteString(fSection, QStringLiteral("LocalPath"), localPath, rmText);
        reg.WriteString(fSection, QStringLiteral("ServerPath"), serverPath, rmText);
    }

private:
    QString fSection, fLocal, fServer;
};

QSet<QString> filesBelow(const QString &folder)
{
    QSet<QString> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files.insert(it.next());
    return files;
}

struct TWindowProceed
{
    double seconds = 0;
    double longestGapMs = 0;
};

// One Proceed through the main window on a fresh copy reached as `reach(copy)`: the
// window reads it as at a start, everything it shows is ticked, Proceed is clicked and
// the operator answers Yes. Timed from the click to the run's end, with the window's
// events watched meanwhile; the program's own backup and record, below the copy's
// folder, are removed afterwards.
TWindowProceed timeWindowProceed(const QString &master, const std::function<QString(const QString &)> &reach,
                                 const TLastUsedDatabase &lastUsed)
{
    const QString copy = freshCopy(master);
    lastUsed.point(copy, reach(copy));
    const QString backups = QFileInfo(copy).dir().filePath(QStringLiteral("Backups"));
    const QSet<QString> before = filesBelow(backups);

    TWindowProceed result;
    TOperator atDialogs;
    int exitStatus = 0;
    {
        TfmMain window;
        window.show();
        waitWhileWorking(window);
        if (!atDialogs.failure.isEmpty())
            throw EPosError(QStringLiteral("the window could not read the copy: ") + atDialogs.failure);
        TSelection &selection = window.selection();
        if (selection.nodeCount() == 0)
            throw EPosError(QStringLiteral("the window shows no department of ") + reach(copy));
        for (int node = 0; node < selection.nodeCount(); ++node)
            selection.setMarked(node, true);
        for (int product = 0; product < selection.productCount(); ++product)
            selection.setTicked(product, true);
        QPushButton *proceed = window.findChild<QPushButton *>(QStringLiteral("btnProceed"));
        if (!proceed || !proceed->isEnabled())
            throw EPosError(QStringLiteral("the window's Proceed cannot be clicked"));

        QElapsedTimer timer;
        timer.start();
        const TEventGaps gaps;
        proceed->click();
        waitWhileWorking(window);
        result.seconds = timer.nsecsElapsed() / 1e9;
        result.longestGapMs = gaps.longestMs();
        exitStatus = window.exitStatus();
    }
    for (const QString &file : filesBelow(backups) - before)
        QFile::remove(file);
    if (!atDialogs.failure.isEmpty())
        throw EPosError(QStringLiteral("the window's Proceed failed: ") + atDialogs.failure);
    if (exitStatus != 0 || atDialogs.done.isEmpty())
        throw EPosError(
            QStringLiteral("the window's Proceed ended with status %1 and no final message").arg(exitStatus));
    std::printf("   %.2f s, %s; longest wait of the window's events %.1f ms\n", result.seconds,
                qPrintable(atDialogs.done), result.longestGapMs);
    return result;
}

struct TRouteTimes
{
    double seconds = 0;                  // median of the run without the window
    std::optional<double> windowSeconds; // median of the window's Proceed, where timed
    double longestGapMs = 0;             // of all the window's rounds
};

// Rounds of the run without the window, each followed by one through the window when
// `lastUsed` is given, so that both see the machine alike.
TRouteTimes timeRoute(const char *name, const QString &master, const std::function<QString(const QString &)> &reach,
                      const TLoopbackRelay *relay, int rounds, const QString &backupFolder,
                      const TLastUsedDatabase *lastUsed)
{
    std::printf("%s\n", name);
    std::vector<double> seconds, windowSeconds;
    TRouteTimes times;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("  round %d:", round);
        seconds.push_back(timeProceed(master, reach, relay, backupFolder));
        if (lastUsed) {
            std::printf("  round %d through the main window:", round);
            const TWindowProceed proceed = timeWindowProceed(master, reach, *lastUsed);
            windowSeconds.push_back(proceed.seconds);
            times.longestGapMs = std::max(times.longestGapMs, proceed.longestGapMs);
        }
    }
    times.seconds = medianOf(seconds);
    if (!windowSeconds.empty())
        times.windowSeconds = medianOf(windowSeconds);
    return times;
}

// The window's figures of a route beside the run without it.
void printWindowTargets(const TRouteTimes &times)
{
    if (!times.windowSeconds)
        return;
    std::printf("median: %.2f s through the main window, from the click to the run's end\n", *times.windowSeconds);
    printRatioTarget(QStringLiteral("window's Proceed / run alone"), *times.windowSeconds, times.seconds,
                     kMostTimesWithoutTheWindow);
    printTargetLine(QStringLiteral("longest wait of the window's events"),
                    QStringLiteral("%1 ms").arg(times.longestGapMs, 0, 'f', 1),
                    QStringLiteral("%1 ms or less").arg(kMostEventGapMs), times.longestGapMs <= kMostEventGapMs);
}

int run(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("rounds"), QStringLiteral("Rounds on each route."), QStringLiteral("n"), QStringLiteral("3")},
         {QStringLiteral("database"), QStringLiteral("The large site's database file, readable by the server."),
          QStringLiteral("file")}});
    parser.addHelpOption();
    parser.process(app);
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    const QString master = QFileInfo(parser.value(QStringLiteral("database"))).absoluteFilePath();
    if (parser.value(QStringLiteral("database")).isEmpty())
        throw EPosError(QStringLiteral("--database names the large site's file"));
    if (qEnvironmentVariableIsEmpty("PORDANE_REGISTRY_DIR"))
        throw EPosError(QStringLiteral("PORDANE_REGISTRY_DIR names the folder of the site's registry hives"));

    // The server writes the backups as its own user.
    const QString backupFolder = QFileInfo(master).dir().filePath(QStringLiteral("proceed-backups"));
    QDir().mkpath(backupFolder);
    QFile::setPermissions(backupFolder, QFileDevice::Permissions(0x7777));

    const TLastUsedDatabase lastUsed;

    const TRouteTimes directly = timeRoute(
        "through the server on loopback", master,
        [](const QString &file) { return QStringLiteral("127.0.0.1:") + file; }, nullptr, rounds, backupFolder,
        &lastUsed);
    const double direct = directly.seconds;
    std::printf("median: %.2f s directly\n", direct);
    printWindowTargets(directly);
    std::printf("\n");
    for (int delay : {0, 1, 10}) {
        TLoopbackRelay relay(std::chrono::milliseconds(delay), kServerPort);
        relay.start();
        const QByteArray name = QStringLiteral("behind the relay, %1 ms each way").arg(delay).toUtf8();
        const TRouteTimes relayed = timeRoute(
            name.constData(), master, [&](const QString &file) { return relayedDatabase(relay, file); }, &relay, rounds,
            backupFolder, delay == kWindowDelayMs ? &lastUsed : nullptr);
        std::printf("median: %.2f s %s, %.2f x the direct route (target: at most %.1f)\n", relayed.seconds,
                    name.constData(), relayed.seconds / direct, kMostTimesTheDirectRoute);
        printWindowTargets(relayed);
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The run's dialogs are answered before they show, but it still makes widgets, and
    // the main window and the backup's window show.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The main window closes at the end of each of its Proceeds; the benchmark goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    return runBenchmark(app, "proceed_relay_bench", run);
}
