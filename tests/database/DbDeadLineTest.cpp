// A line that drops every packet both ways, as one gone dead on the shop's network: the
// system gives up on it, and a call sent into it, as well as one the server was working
// on when it died, fails with the lost line, naming the server, in time for the operator
// to be told within half a minute with one new attach tried after it. The loopback of a
// network namespace of the test's own is taken down (tests/database/in-private-network.sh).
#include "database/LinkWatch.h"
#include "tests/catalogue/changeover/PrivateServer.h"
#include "tests/database/DbTestFixture.h"
#include "tests/database/PrivateNetwork.h"

#include <QElapsedTimer>
#include <optional>
#include <thread>

namespace {

constexpr qint64 kToldWithinMs = 30000;

class DbDeadLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString why = whyNoPrivateNetwork();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        fServer.emplace();
        fServer->start();
    }
    void TearDown() override
    {
        if (fServer)
            setLoopback(true);
    }

    TTestDatabase fDb{{QStringLiteral("insert into TBL_DEPARTMENTS (DEPT_ID, DESCRIPTION) values (1, 'Bar')")}};
    std::optional<TPrivateServer> fServer;
};

TEST_F(DbDeadLine, ACallSentIntoItAndOneTheServerWorksOnAreToldWithinHalfAMinute)
{
    const QString path = fServer->pathOf(fDb.path());
    const auto opened = [&] {
        auto conx = std::make_unique<TDbConnection>();
        conx->setDatabase(path);
        conx->open();
        return conx;
    };
    const auto update = [](TDbConnection &conx) {
        conx.executeImmediate(QStringLiteral("update TBL_DEPARTMENTS set DESCRIPTION = 'Pub' where DEPT_ID = 1"));
    };
    // Holds the row, so that the update of `working` waits on the server.
    const std::unique_ptr<TDbConnection> holder = opened();
    update(*holder);
    const std::unique_ptr<TDbConnection> working = opened();
    const std::unique_ptr<TDbConnection> sending = opened();
    TDbStatement query(*sending);
    query.setSQL(QStringLiteral("select DESCRIPTION from TBL_DEPARTMENTS"));
    query.prepare();

    using TClock = std::chrono::steady_clock;
    QString workingFailure;
    TClock::time_point workingTold;
    std::thread waiting([&] {
        workingFailure = errorOf([&] { update(*working); });
        workingTold = TClock::now();
    });
    QElapsedTimer started;
    started.start();
    while (working->callWaitingMs() < 500 && started.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    setLoopback(false);
    const TClock::time_point dead = TClock::now();
    QElapsedTimer sinceDead;
    sinceDead.start();

    const QString sendingFailure = errorOf([&] { query.open(); });
    // The run's one new attach, which the dead line refuses too.
    EXPECT_FALSE(errorOf([&] { sending->open(); }).isEmpty());
    const qint64 sendingToldMs = sinceDead.elapsed();
    waiting.join();
    const qint64 workingToldMs = std::chrono::duration_cast<std::chrono::milliseconds>(workingTold - dead).count();

    EXPECT_EQ(sendingFailure.toStdString(), lostLinkText(path).toStdString());
    EXPECT_LT(sendingToldMs, kToldWithinMs);
    EXPECT_EQ(workingFailure.toStdString(), lostLinkText(path).toStdString());
    EXPECT_LT(workingToldMs, kToldWithinMs - kConnectTimeoutSeconds * 1000);
    // Once lost, the line is not taken as busy any more.
    EXPECT_EQ(working->callWaitingMs(), 0);
    QElapsedTimer closing;
    closing.start();
    working->close();
    EXPECT_LT(closing.elapsed(), 3000);
}

} // namespace
