// Stop in the run panel, on a changeover that a slow trigger on the products keeps busy:
// stopped while it changes rows, the run undoes them and switches the department trigger
// on again; on a line that stopped carrying the server's answers, the panel says how long
// the server has been silent, and Stop ends the run without a change.
#include "app/StartSequence.h"
#include "catalogue/window/RunPanel.h"
#include "database/testing/relay/LoopbackRelay.h"
#include "dialogs/DialogAnswerer.h"
#include "dialogs/DialogCodes.h"
#include "settings/uOrvoReg.h"
#include "tests/catalogue/changeover/ChangeoverSite.h"
#include "tests/catalogue/window/MainWindowFixture.h"
#include "tests/support/ClockGuard.h"
#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace changeover;

namespace {

// Every product row costs the server a busy loop of about half a second.
const QString kSlowProducts = QStringLiteral("set term ^;\n"
                                             "create trigger SLOW_PRODUCTS for TBL_PRODUCTS active before update as\n"
                                             "declare i integer = 0;\n"
                                             "begin\n"
                                             "  while (i < 10000000) do i = i + 1;\n"
                                             "end^\n"
                                             "set term ;^\n");

class RunStop : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        fDb = std::make_unique<TTestDatabase>(siteSql());
        fDb->runScript(kSlowProducts);
        TOrvoReg().WriteString("Database\\List\\TEST", "LocalPath", fDb->path(), rmText);
    }
    void TearDown() override
    {
        setDialogAnswerer({});
        MainWindowTest::TearDown();
    }

    // Ticks Bar with everything below it and presses Proceed, answering Yes to the question
    // and the first button of every other dialog; while the run changes rows, whileChanging
    // is given the run panel every 50 ms until it returns true. The dialogs' first lines.
    QStringList proceed(const std::function<bool(TRunPanel *)> &whileChanging)
    {
        QTreeWidget *tv = fWindow->departmentTree();
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, fWindow->stateImageRect(tv->topLevelItem(0)).center());
        QStringList seen;
        answerYesNoting(seen);
        bool done = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TRunPanel *panel = fWindow->runPanel();
            if (!done && panel->isVisible()
                && panel->findChild<QLabel *>("lbRunStep")->text().startsWith(QStringLiteral("Changing")))
                done = whileChanging(panel);
        });
        watch.start(50);
        QTest::mouseClick(fWindow->findChild<QPushButton *>("btnProceed"), Qt::LeftButton);
        waitUntilIdle();
        EXPECT_TRUE(done);
        return seen;
    }

    // Yes to every question, the first button of every other dialog; each dialog's first
    // line goes to seen.
    static void answerYesNoting(QStringList &seen)
    {
        setDialogAnswerer([&seen](const QString &message, int type) {
            seen << message.section(QStringLiteral("\r\n"), 0, 0);
            return type == mtQuestion ? int(mrYes) : int(mrFirstButton);
        });
    }

    static void clickStop(TRunPanel *panel)
    {
        QPushButton *stop = panel->stopButton();
        EXPECT_TRUE(stop->isVisible() && stop->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
    }

    QStringList backupFiles() const { return filesBelow(QFileInfo(fDb->path()).absolutePath() + "/Backups"); }

    ClockGuard fClock{QDateTime(QDate(2023, 9, 5), QTime(14, 3, 7))};
    std::unique_ptr<TTestDatabase> fDb;
};

const QString kQuestion = QStringLiteral("All checked departments and all checked products");
const QString kStopped = QStringLiteral("Stopped: no VAT code was changed. The changes made until then were undone, "
                                        "and the department trigger TAU_DEPT is switched on again.");

TEST_F(RunStop, StopWhileRowsChangeUndoesThemAndSwitchesTheTriggerOnAgain)
{
    showOn(*fDb);
    const QStringList seen = proceed([](TRunPanel *panel) {
        clickStop(panel);
        return true;
    });

    EXPECT_EQ(seen, QStringList({kQuestion, kStopped}));
    EXPECT_EQ(rows(fDb->path()), baselineRows());
    EXPECT_TRUE(departmentTriggerActive(fDb->path()));
    // The backup was made; no change record, as nothing changed.
    EXPECT_EQ(backupFiles().size(), 1) << backupFiles().join(", ").toStdString();
    EXPECT_FALSE(fWindow->isVisible());
    EXPECT_EQ(fWindow->exitStatus(), 0);
}

// Closing the window while rows change asks first; Yes stops the run as Stop does, and
// the program ends once the run has undone its changes.
TEST_F(RunStop, CloseWhileRowsChangeAsksAndYesStopsTheRunAndEndsTheProgram)
{
    showOn(*fDb);
    QTreeWidget *tv = fWindow->departmentTree();
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, fWindow->stateImageRect(tv->topLevelItem(0)).center());
    QStringList seen;
    answerYesNoting(seen);
    TShownMain *window = fWindow.get();
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *step = window->runPanel()->findChild<QLabel *>("lbRunStep");
        if (!closed && window->runPanel()->isVisible() && step->text().startsWith(QStringLiteral("Changing"))) {
            closed = true;
            window->close();
        }
    });
    watch.start(50);

    const int status = RunMainWindow(*qApp, [&]() -> std::unique_ptr<QWidget> {
        QTimer::singleShot(
            0, window, [window] { QTest::mouseClick(window->findChild<QPushButton *>("btnProceed"), Qt::LeftButton); });
        return std::move(fWindow);
    });

    EXPECT_TRUE(closed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen, QStringList({kQuestion, QStringLiteral("The changeover is still running."), kStopped}));
    EXPECT_EQ(rows(fDb->path()), baselineRows());
    EXPECT_TRUE(departmentTriggerActive(fDb->path()));
}

TEST_F(RunStop, ASilentServerIsToldWhileItsLineIsUpAndStopEndsTheRunWithoutAChange)
{
    TLoopbackRelay relay(std::chrono::milliseconds(0), 3050);
    relay.start();
    showOn(QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(fDb->path()));
    QString told;
    const QStringList seen = proceed([&](TRunPanel *panel) {
        // The line stops carrying anything, as a device on the way that hangs would.
        relay.freeze();
        auto *server = panel->findChild<QLabel *>("lbRunServer");
        if (!server->isVisible())
            return false;
        told = server->text();
        clickStop(panel);
        return true;
    });
    relay.stop();

    EXPECT_TRUE(told.startsWith(QStringLiteral("The server has been working on this step for 2"))
                && told.endsWith(QStringLiteral(" s; the line to it is up.")))
        << told.toStdString();
    ASSERT_EQ(seen.size(), 2) << seen.join("\n").toStdString();
    EXPECT_EQ(seen[0], kQuestion);
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("No VAT code was changed"))) << seen[1].toStdString();
    EXPECT_EQ(fWindow->exitStatus(), 1);
    // The server undoes the run's transaction once its end of the line is gone.
    QTRY_COMPARE_WITH_TIMEOUT(rows(fDb->path()), baselineRows(), 30000);
}

} // namespace
