/*
 * Points the temporary registry's last used database at a test path, builds and shows a window,
 * then waits until it is exposed and its work is over; teardown waits the same way before
 * destroying it.
 */
#include "tests/catalogue/window/MainWindowFixture.h"

#include "dialogs/TfmSplash.h"
#include "settings/uOrvoReg.h"

#include <QApplication>
#include <QTest>

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(fRegistry.isValid());
}

void MainWindowTest::TearDown()
{
    // A window still working is let finish before reset destroys it.
    if (fWindow)
        waitUntilIdle();
    fWindow.reset();
}

void MainWindowTest::waitUntilIdle()
{
    // Polls for up to 120 seconds, failing the test if work never ends.
    QTRY_VERIFY_WITH_TIMEOUT(!fWindow->isWorking(), 120000);
}

TShownMain &MainWindowTest::showOn(const QString &databasePath)
{
    {
        TOrvoReg reg;
        reg.SetlastUsedDB(QStringLiteral("TEST"));
        reg.WriteString(QStringLiteral("Database\\List\\TEST"), QStringLiteral("ServerPath"), databasePath, 0);
    }
    fWindow = std::make_unique<TShownMain>();
    fWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    waitUntilIdle();
    return *fWindow;
}

bool MainWindowTest::splashAlive()
{
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<TfmSplash *>(w))
            return true;
    return false;
}
