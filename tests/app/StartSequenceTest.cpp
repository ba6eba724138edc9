// Bringing the program up and down: module order, the icon, and what the whole
// sequence leaves behind before the main window exists.
#include "app/StartSequence.h"
#include "app/StyleEngine.h"
#include "dialogs/AdvDialogs.h"
#include "log/uLog.h"
#include "settings/uOrvoReg.h"
#include "settings/uPaths.h"
#include "tests/app/AppSandbox.h"
#include "tests/support/HeldFileLock.h"
#include "tests/support/NextDialogs.h"
#include "tests/support/TestFiles.h"
#include "util/Errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Each module's start appends "start <name>" to the journal, or throws EPosError before appending
// when failStart is set, and its stop appends "stop <name>". The journal is captured by reference,
// so it must outlive every module built here.
TModule recorded(const QString &name, QStringList &journal, bool failStart = false)
{
    return {name,
            [name, &journal, failStart] {
                if (failStart)
                    throw EPosError(name + QStringLiteral(" failed"));
                journal.append(QStringLiteral("start ") + name);
            },
            [name, &journal] { journal.append(QStringLiteral("stop ") + name); }};
}

// Icons are told apart by one pixel: the icon is drawn at 32 by 32 and the pixel at (16, 16) is
// read, which a file filled with red makes red.
QColor centreColour(const QIcon &icon)
{
    const QImage image = icon.pixmap(32, 32).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(ModuleRun, StartsInOrderAndStopsInReverse)
{
    QStringList journal;
    {
        // The inner block ends the run's life before the check, so its stops land after "running".
        TModuleRun run({recorded("utilities", journal), recorded("settings", journal), recorded("log", journal)});
        journal.append(QStringLiteral("running"));
    }
    EXPECT_EQ(journal,
              QStringList({"start utilities", "start settings", "start log", "running", "stop log", "stop settings",
                           "stop utilities"}));
}

TEST(ModuleRun, FailedStartStopsWhatHadStarted)
{
    QStringList journal;
    // The third module throws inside its start, so neither "start log" nor "stop log" is written,
    // and only the two that had started are stopped, last first.
    EXPECT_THROW(
        TModuleRun({recorded("utilities", journal), recorded("settings", journal), recorded("log", journal, true)}),
        EPosError);
    EXPECT_EQ(journal, QStringList({"start utilities", "start settings", "stop settings", "stop utilities"}));
}

TEST(ApplicationIcon, OrvoIcoBesideTheProgramElseTheBuiltInOne)
{
    AppSandbox sandbox;
    // The sandbox has no Res folder yet, so the built-in icon must be the one applied.
    ApplyApplicationIcon(sandbox.programFolder());
    ASSERT_FALSE(QApplication::windowIcon().isNull()) << "the built-in icon without any Res folder";
    const QColor builtIn = centreColour(BuiltInIcon());
    EXPECT_EQ(centreColour(QApplication::windowIcon()), builtIn);

    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Res is made inside the sandbox's program folder, the folder given to ApplyApplicationIcon.
    QDir().mkpath(sandbox.path(QStringLiteral("program/Res")));
    ASSERT_TRUE(red.save(sandbox.path(QStringLiteral("program/Res/Orvo.ico")), "ICO"));
    // Applied again once Res/Orvo.ico exists, the file's icon takes the place of the built-in one.
    ApplyApplicationIcon(sandbox.programFolder());
    EXPECT_EQ(centreColour(QApplication::windowIcon()), QColor(Qt::red));
}

TEST(StartSequence, EverythingIsReadyBeforeTheMainWindowAndGoneAfter)
{
    AppSandbox sandbox;
    // The checks below look for the log files in program/logs, inside the sandbox beside this
    // program file.
    SetLogProgramFile(sandbox.path(QStringLiteral("program/Pordane2023Hospitality")));
    const QString logs = sandbox.path(QStringLiteral("program/logs"));

    struct Seen
    {
        bool logReady = false;
        bool skinStored = false;
        QString title;
        bool iconSet = false;
    } seen;
    // The factory runs at the point where the main window is made, so what it records is the state
    // the start has left. The window closes itself from a zero-delay timer once the event loop
    // runs, which ends the loop with 0.
    const int code = RunStartSequence(*qApp, [&] {
        seen.logReady = gLog != nullptr && !filesBelow(logs).isEmpty();
        // Reading with "?" as the default tells an absent value from a stored empty one: only a
        // stored empty Skin reads back as empty.
        seen.skinStored =
            TOrvoRegL().ReadString(QString(), QStringLiteral("Skin"), QStringLiteral("?"), rmText).isEmpty();
        seen.title = ApplicationTitle();
        seen.iconSet = !QApplication::windowIcon().isNull();
        auto window = std::make_unique<QWidget>();
        QTimer::singleShot(0, window.get(), &QWidget::close);
        return window;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seen.logReady) << "log folder and this week's file exist before the window";
    EXPECT_TRUE(seen.skinStored) << "the missing Skin value was written back, empty";
    EXPECT_EQ(seen.title, QStringLiteral("Pordane2020"));
    EXPECT_TRUE(seen.iconSet);
    // These checks run after RunStartSequence has returned, when the log and the style must
    // already be released.
    EXPECT_EQ(gLog, nullptr) << "the log writer is released when the loop ends";
    EXPECT_TRUE(TStyleEngine::Instance().ActiveStyle().isEmpty());

    // The global settings are cleared so that later tests do not inherit this sandbox's program
    // file and title.
    SetLogProgramFile(QString());
    SetApplicationTitle(QString());
}

// A main window closed before the event loop runs, as one whose show sequence fails
// and was asked to close meanwhile is, once the error box lets the close through: the
// loop must not start, as no window would be left to end it.
TEST(StartSequence, AMainWindowClosedWhileItIsShownEndsTheProgram)
{
    class TClosedWhileShown : public QWidget
    {
    protected:
        // The close is queued and then a nested loop runs for 50 ms. The close is delivered while
        // the widget is still being shown, before RunMainWindow could enter its own loop.
        void showEvent(QShowEvent *event) override
        {
            QWidget::showEvent(event);
            QTimer::singleShot(0, this, &QWidget::close);
            QEventLoop box; // stands in for a modal box's own loop
            QTimer::singleShot(50, &box, &QEventLoop::quit);
            box.exec();
        }
    };
    bool hung = false;
    // The watchdog fires after 30 s: it hides every window and exits the loop with 99, so a hang
    // fails the test instead of stalling it.
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        hung = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        QCoreApplication::exit(99);
    });
    watch.start(30000);

    const int code = RunMainWindow(*qApp, [] { return std::make_unique<TClosedWhileShown>(); });

    // hung is set only by the watchdog, so false means RunMainWindow returned on its own.
    EXPECT_FALSE(hung);
    EXPECT_EQ(code, 0);
}

TEST(StartSequence, ASettingsHiveAnotherProgramKeepsLockedEndsTheStartInAnErrorBox)
{
    struct Case
    {
        const char *hive;
        const char *firstChange;
    };
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE.reg", "the program folder's start"},
        {"HKEY_CURRENT_USER.reg", "the style loading, after the log has started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstChange);
        AppSandbox sandbox;
        SetLogProgramFile(sandbox.path(QStringLiteral("program/Pordane2023Hospitality")));
        const QString hive = sandbox.path(QStringLiteral("registry/") + c.hive);
        // Holding the lock file beside the hive makes the hive look taken by another program for
        // this case.
        HeldFileLock held((hive + QStringLiteral(".lock")).toStdString());

        QString shown;
        // The error box is answered as it appears: its text is kept and Ok is clicked, so the
        // start can go on to fail instead of waiting on the box.
        NextDialogs box(answerAs<QMessageBox>([&](QMessageBox *b) {
            shown = b->text();
            b->button(QMessageBox::Ok)->click();
        }));
        bool windowMade = false;
        const int code = RunStartSequence(*qApp, [&] {
            windowMade = true;
            return std::make_unique<QWidget>();
        });

        EXPECT_EQ(code, 1);
        EXPECT_FALSE(windowMade);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Registry hive %1 is locked by another program").arg(hive)))
            << shown.toStdString();
        EXPECT_EQ(gLog, nullptr) << "the log is stopped";
        // Both checks show that the modules started before the failure were stopped again.
        EXPECT_TRUE(GetProgramFolder().isEmpty()) << "the program folder is stopped";
        SetLogProgramFile(QString());
    }
}
