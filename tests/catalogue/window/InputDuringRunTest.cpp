// The operator's input while a run works: clicks and keys aimed at the main window do
// nothing, neither at once nor when Qt delivers them later, and a close asked meanwhile
// ends the program once the run is over, with the run's exit status.
//
// The run works on the session's thread while the window's thread serves its events, so
// input comes at any moment: the tests give it during a held call and again as the run's
// last dialog comes up.
#include "app/StartSequence.h"
#include "catalogue/changeover/ChangeoverUpdate.h"
#include "dialogs/TfmSplash.h"
#include "settings/uOrvoReg.h"
#include "tests/catalogue/changeover/ChangeoverSite.h"
#include "tests/catalogue/changeover/DialogLog.h"
#include "tests/catalogue/window/MainWindowFixture.h"
#include "tests/support/ClockGuard.h"
#include "tests/support/NextDialogs.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace changeover;

namespace {

// The window manager's close, as Qt hands it to the window: spontaneous, through its
// native window.
void windowManagerClose(QWidget *window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    if (QWindow *handle = window->windowHandle())
        QCoreApplication::sendEvent(handle, &close);
    else
        QCoreApplication::sendEvent(window, &close);
}

// At events of one kind for widgets of class Widget, calls what until it returns true.
template <class Widget>
class TOnFirstEvent : public QObject
{
public:
    TOnFirstEvent(QEvent::Type type, std::function<bool(Widget *)> what) : fType(type), fWhat(std::move(what))
    {
        qApp->installEventFilter(this);
    }
    ~TOnFirstEvent() override { qApp->removeEventFilter(this); }
    bool happened = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!happened && event->type() == fType)
            if (auto *widget = qobject_cast<Widget *>(watched))
                happened = fWhat(widget);
        return false;
    }

private:
    QEvent::Type fType;
    std::function<bool(Widget *)> fWhat;
};

// Ends the event loop when it runs on for longer than a program that ends would.
class THangWatch
{
public:
    THangWatch()
    {
        fTimer.setSingleShot(true);
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            hung = true;
            for (QWidget *w : QApplication::topLevelWidgets())
                w->hide();
            QCoreApplication::exit(99);
        });
        fTimer.start(60000);
    }
    bool hung = false;

private:
    QTimer fTimer;
};

class InputDuringRun : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        fDb = std::make_unique<TTestDatabase>(siteSql());
        TOrvoReg().WriteString("Database\\List\\TEST", "LocalPath", fDb->path(), rmText);
    }
    void TearDown() override
    {
        setBeforeUpdateCommit({});
        setDialogAnswerer({});
        MainWindowTest::TearDown();
    }

    // Shows the window and ticks Bar, with everything below it.
    TShownMain &showAndTickBar()
    {
        TShownMain &w = showOn(*fDb);
        EXPECT_EQ(w.error, QString());
        QTreeWidget *tv = w.departmentTree();
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, w.stateImageRect(tv->topLevelItem(0)).center());
        return w;
    }

    // The update waits before its commit until the operator, at the window, has done
    // what `meanwhile` does.
    void holdUpdate(const std::function<void()> &meanwhile)
    {
        setBeforeUpdateCommit([meanwhile] {
            std::atomic<bool> done{false};
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    meanwhile();
                    done = true;
                },
                Qt::QueuedConnection);
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }

    // Whether the window takes the operator's input for its content and Proceed.
    static bool takesInput(TShownMain &w)
    {
        return w.departmentTree()->isEnabled() || w.findChild<QPushButton *>("btnProceed")->isEnabled();
    }

    // Everything the impatient operator does at the window: Proceed clicked and pressed
    // by the keyboard, Close clicked, and the window manager's close.
    static void interrupt(QWidget *window)
    {
        auto *proceed = window->findChild<QPushButton *>("btnProceed");
        auto *close = window->findChild<QPushButton *>("btnClose");
        QWindow *handle = window->windowHandle();
        ASSERT_TRUE(handle);
        QTest::mouseClick(handle, Qt::LeftButton, {}, proceed->mapTo(window, proceed->rect().center()));
        proceed->setFocus();
        QTest::keyClick(handle, Qt::Key_Space);
        QTest::keyClick(handle, Qt::Key_Return);
        QTest::mouseClick(handle, Qt::LeftButton, {}, close->mapTo(window, close->rect().center()));
        windowManagerClose(window);
    }

    // Runs the shown window as the program does, Proceed clicked once it runs.
    int runProgram()
    {
        TShownMain *window = fWindow.get();
        return RunMainWindow(*qApp, [&]() -> std::unique_ptr<QWidget> {
            QTimer::singleShot(0, window, [window] {
                QTest::mouseClick(window->findChild<QPushButton *>("btnProceed"), Qt::LeftButton);
            });
            return std::move(fWindow);
        });
    }

    // The same with the operator pressing the first button of the run's dialogs (two, or
    // as many as given); each dialog's text up to `end` goes to `seen`.
    int runPressingFirst(QStringList &seen, QChar end, std::size_t dialogs = 2)
    {
        const auto pressFirst = answerAs<TMessageForm>([&seen, end](TMessageForm *form) {
            seen << form->MsgLabel->text().section(end, 0, 0);
            QTest::mouseClick(form->buttons().first(), Qt::LeftButton);
        });
        NextDialogs operatorAtDialogs(std::vector<NextDialogs::Answer>(dialogs, pressFirst));
        return runProgram();
    }

    QStringList backupFiles() const { return filesBelow(QFileInfo(fDb->path()).absolutePath() + "/Backups"); }

    ClockGuard fClock{QDateTime(QDate(2023, 9, 5), QTime(14, 3, 7))};
    std::unique_ptr<TTestDatabase> fDb;
};

TEST_F(InputDuringRun, ClicksKeysAndClosesDuringAHeldUpdateChangeNothingAndTheProgramEndsOnce)
{
    TShownMain &w = showAndTickBar();
    int interrupted = 0;
    // Whether the window took input each time: it must not while the run works.
    QList<bool> enabled;
    holdUpdate([&] {
        enabled << takesInput(w);
        interrupt(&w);
        ++interrupted;
    });
    QStringList seen;
    int questions = 0;
    setDialogAnswerer([&](const QString &message, int type) {
        seen << message.section(QStringLiteral("\r\n"), 0, 0);
        // The input queued during the held call, delivered as the last dialog comes up.
        if (message.startsWith(QStringLiteral("Done.")) && w.isVisible()) {
            enabled << takesInput(w);
            interrupt(&w);
            ++interrupted;
        }
        // Yes to the first question only: a second run would be a second backup.
        if (type == mtQuestion)
            return int(++questions == 1 ? Yes : No);
        return int(mrFirstButton);
    });

    THangWatch watch;
    const int status = runProgram();
    setDialogAnswerer({});

    EXPECT_FALSE(watch.hung);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(interrupted, 2);
    EXPECT_EQ(enabled, QList<bool>({false, false}));
    EXPECT_EQ(seen, QStringList({"All checked departments and all checked products", "Done."}));
    // One backup and its change record; Bar and everything below it changed, once.
    EXPECT_EQ(backupFiles().size(), 2) << backupFiles().join(", ").toStdString();
    EXPECT_EQ(rows(fDb->path()),
              baselineWith({"D1 2/2", "S10 2/2", "S11 2/2", "T100 2/2", "P0 2", "P11 2", "P12 2", "P13 2", "P14 2"}));
    EXPECT_TRUE(departmentTriggerActive(fDb->path()));
}

// The close that Qt delivers just before the real "Done." window shows: the window must
// not close under the run, or showing the dialog takes back the quit its close asked for
// and the program, its window gone, never ends.
TEST_F(InputDuringRun, ACloseAskedDuringAHeldChangeoverEndsTheProgramAfterTheRun)
{
    TShownMain &w = showAndTickBar();
    holdUpdate([&] { windowManagerClose(&w); });
    TOnFirstEvent<TMessageForm> closeAtDone(QEvent::Show, [&](TMessageForm *form) {
        if (!form->MsgLabel->text().startsWith(QStringLiteral("Done.")))
            return false;
        windowManagerClose(&w);
        return true;
    });
    QStringList seen;
    THangWatch watch;
    const int status = runPressingFirst(seen, QLatin1Char('\n'));

    EXPECT_FALSE(watch.hung);
    EXPECT_TRUE(closeAtDone.happened);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen, QStringList({"All checked departments and all checked products", "Done."}));
    EXPECT_EQ(backupFiles().size(), 2);
}

// The Close button clicked while Proceed works is kept as well: a run refused before the
// backup, which leaves the window open, then ends the program as closing it after would,
// with the refusal's exit status.
TEST_F(InputDuringRun, CloseClickedDuringARefusedRunEndsTheProgramAfterIt)
{
    fDb->run({"drop trigger TAU_DEPT"});
    TShownMain &w = showAndTickBar();
    auto *close = w.findChild<QPushButton *>("btnClose");
    TOnFirstEvent<TMessageForm> clickAtRefusal(QEvent::Show, [&](TMessageForm *form) {
        if (!form->MsgLabel->text().startsWith(QStringLiteral("Nothing was backed up")))
            return false;
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, close->mapTo(&w, close->rect().center()));
        return true;
    });
    QStringList seen;
    THangWatch watch;
    const int status = runPressingFirst(seen, QLatin1Char(':'), 1);

    EXPECT_FALSE(watch.hung);
    EXPECT_TRUE(clickAtRefusal.happened);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(seen, QStringList({"Nothing was backed up and no VAT code was changed"}));
    EXPECT_TRUE(backupFiles().isEmpty());
}

// A close asked while the show sequence reads the database ends the program once it
// has read it, before the operator could start anything.
TEST_F(InputDuringRun, ACloseAskedDuringTheShowEndsTheProgramAfterIt)
{
    {
        TOrvoReg reg;
        reg.SetlastUsedDB(QStringLiteral("TEST"));
        reg.WriteString(QStringLiteral("Database\\List\\TEST"), QStringLiteral("ServerPath"), fDb->path(), 0);
    }
    auto window = std::make_unique<TShownMain>();
    TShownMain *w = window.get();
    TOnFirstEvent<TfmSplash> closeAtSplash(QEvent::Show, [w](TfmSplash *) {
        windowManagerClose(w);
        return true;
    });
    TDialogLog dialogs;

    THangWatch watch;
    const int status = RunMainWindow(*qApp, [&] { return std::unique_ptr<QWidget>(std::move(window)); });

    EXPECT_FALSE(watch.hung);
    EXPECT_TRUE(closeAtSplash.happened);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.seen.join("\n").toStdString();
}

} // namespace
