// Waits on a server: a server that accepts and never answers is named within the connect
// bound; a call is never cut for its length, and one on a line that stopped forwarding
// ends when another thread cuts the line or asks the server to stop it.
#include "database/LinkWatch.h"
#include "database/testing/relay/LoopbackRelay.h"
#include "tests/database/DbTestFixture.h"
#include "tests/database/SilentServer.h"

#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <thread>

namespace {

constexpr qint64 kSlackMs = 3000;
// The test run's server (scripts/firebird-server.sh), which serverPath() reaches.
constexpr std::uint16_t kTestServerPort = 3050;

// The message of work's failure, and that it came within the bound.
template <class Work>
QString failsWithin(int boundSeconds, Work &&work)
{
    QElapsedTimer waited;
    waited.start();
    const QString message = errorOf(std::forward<Work>(work));
    EXPECT_LT(waited.elapsed(), boundSeconds * 1000 + kSlackMs) << message.toStdString();
    return message;
}

TEST(DbLinkBound, AServerThatNeverAnswersIsNamedWithinTheConnectBound)
{
    TSilentServer server;
    const QString host = QStringLiteral("127.0.0.1/%1").arg(server.port());
    TDbConnection conx;
    conx.setDatabase(host + QStringLiteral(":/nowhere/site.fdb"));
    const QString message = failsWithin(kConnectTimeoutSeconds, [&] { conx.open(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("The database server \"%1\" did not answer within %2 seconds: ")
                                       .arg(host)
                                       .arg(kConnectTimeoutSeconds)))
        << message.toStdString();
    EXPECT_FALSE(conx.isOpen());
}

// Runs request on a thread of its own, as the window's database work does, while this
// thread watches the connection's running call.
class TCallAside
{
public:
    explicit TCallAside(std::function<void()> request)
        : fThread([this, request] {
              try {
                  request();
              } catch (const EPosError &e) {
                  fFailure = e.message();
              }
              fEnded = true;
          })
    {
    }
    ~TCallAside() { join(); }
    bool ended() const { return fEnded; }
    // The request's failure; "" when it ended well.
    QString join()
    {
        if (fThread.joinable())
            fThread.join();
        return fFailure;
    }

private:
    std::atomic<bool> fEnded{false};
    QString fFailure;
    std::thread fThread;
};

// Waits until the connection's call has waited ms or the request ended.
void waitUntilWaited(const TDbConnection &conx, const TCallAside &call, qint64 ms)
{
    while (conx.callWaitingMs() < ms && !call.ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A line that stops forwarding while the system still answers for it (the relay goes
// dead, its ends open) holds each kind of request: only the window's cut ends it, at once,
// saying which server was lost, and the connection can be closed at once afterwards.
TEST(DbLinkBound, ACallOnALineThatStoppedForwardingWaitsUntilCutThenFailsAsTheLostLine)
{
    struct Case
    {
        const char *name;
        std::function<void(TDbConnection &, TDbStatement &)> request;
    };
    const Case cases[] = {
        {"query", [](TDbConnection &, TDbStatement &q) { q.open(); }},
        {"commit", [](TDbConnection &conx, TDbStatement &) { conx.commit(); }},
    };
    TTestDatabase db({QStringLiteral("insert into TBL_DEPARTMENTS (DEPT_ID, DESCRIPTION) values (1, 'Bar')")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLoopbackRelay relay(std::chrono::milliseconds(0), kTestServerPort);
        relay.start();
        const QString path = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.path());
        TDbConnection conx;
        conx.setDatabase(path);
        conx.open();
        TDbStatement q(conx);
        q.setSQL(QStringLiteral("select DESCRIPTION from TBL_DEPARTMENTS"));
        q.prepare();
        EXPECT_EQ(conx.callWaitingMs(), 0);
        relay.freeze();
        TCallAside call([&] { c.request(conx, q); });
        waitUntilWaited(conx, call, 2000);
        ASSERT_FALSE(call.ended()) << call.join().toStdString();
        QElapsedTimer cut;
        cut.start();
        conx.cutLine();
        EXPECT_EQ(call.join().toStdString(), lostLinkText(path).toStdString());
        EXPECT_LT(cut.elapsed(), kSlackMs);
        EXPECT_EQ(conx.callWaitingMs(), 0);
        // Every later call on the cut attachment is told the same way.
        EXPECT_EQ(errorOf([&] { conx.ping(); }).toStdString(), lostLinkText(path).toStdString());
        QElapsedTimer closing;
        closing.start();
        conx.close();
        EXPECT_LT(closing.elapsed(), kSlackMs);
    }
}

// A row held by another attachment, which the connection's update waits for.
struct THeldRow
{
    explicit THeldRow(const TTestDatabase &db)
    {
        for (TDbConnection *conx : {&holder, &waiting}) {
            conx->setDatabase(db.serverPath());
            conx->open();
        }
        holder.executeImmediate(kUpdate);
    }
    void update() { waiting.executeImmediate(kUpdate); }

    static inline const QString kUpdate =
        QStringLiteral("update TBL_DEPARTMENTS set DESCRIPTION = 'Pub' where DEPT_ID = 1");
    TDbConnection holder;
    TDbConnection waiting;
};

// One statement that the server works on for longer than any bound a line had (here a
// lock wait: it keeps the line as quiet as a long count does, without the machine's CPU)
// ends well, and meanwhile shows how long it has waited.
TEST(DbLinkBound, AStatementLongerThanTwentySecondsOnAHealthyLineCompletes)
{
    TTestDatabase db({QStringLiteral("insert into TBL_DEPARTMENTS (DEPT_ID, DESCRIPTION) values (1, 'Bar')")});
    THeldRow row(db);
    TCallAside call([&] { row.update(); });
    waitUntilWaited(row.waiting, call, 21000);
    ASSERT_FALSE(call.ended()) << call.join().toStdString();
    EXPECT_GE(row.waiting.callWaitingMs(), 21000);
    row.holder.rollback();
    EXPECT_EQ(call.join().toStdString(), "");
    EXPECT_EQ(row.waiting.callWaitingMs(), 0);
    row.waiting.commit();
}

// The server stops the call it was asked to stop; the attachment stands and goes on.
TEST(DbLinkBound, AStoppedCallFailsWithTheServersWordsAndTheConnectionGoesOn)
{
    TTestDatabase db({QStringLiteral("insert into TBL_DEPARTMENTS (DEPT_ID, DESCRIPTION) values (1, 'Bar')")});
    THeldRow row(db);
    TCallAside call([&] { row.update(); });
    waitUntilWaited(row.waiting, call, 300);
    ASSERT_FALSE(call.ended()) << call.join().toStdString();
    QElapsedTimer stopped;
    stopped.start();
    row.waiting.stopCall();
    const QString failure = call.join();
    EXPECT_LT(stopped.elapsed(), kSlackMs);
    EXPECT_TRUE(failure.contains(QStringLiteral("cancelled"), Qt::CaseInsensitive)) << failure.toStdString();
    row.waiting.ping();
    row.holder.rollback();
    row.update();
    row.waiting.commit();
}

} // namespace
