// A services manager session whose line goes dead under a request. A line that drops
// every packet is given up by the system, and the request fails naming the server within
// half a minute; one that stops forwarding while the system still answers for it holds
// the request until it is cut, by another thread or by the backup's cancel. Only the
// session's own line is cut. Through a Firebird server of the test's own, in a network
// namespace of the test's own where the system allows one (in-private-network.sh).
#include "backup/standin/jobs/FbService.h"
#include "database/DbConnection.h"
#include "database/LinkWatch.h"
#include "database/testing/TestDatabase.h"
#include "database/testing/relay/LoopbackRelay.h"
#include "tests/catalogue/changeover/PrivateServer.h"
#include "tests/database/PrivateNetwork.h"
#include "util/Errors.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr qint64 kSlackMs = 3000;

class ServiceLine : public ::testing::Test
{
protected:
    void SetUp() override { fServer.start(); }

    QString backupFile() const { return QFileInfo(fDb.path()).absolutePath() + QStringLiteral("/dead-line.fbk"); }

    // How a backup on service, run on a thread of its own, ends: "" when it ended well,
    // "abort" for EAbort, else its message.
    struct TBackupAside
    {
        TBackupAside(TFbService &service, const QString &file)
            : thread([this, &service, file] {
                  try {
                      service.backup(file, [](const QString &) {});
                  } catch (const EPosError &e) {
                      end = e.message();
                  } catch (const EAbort &) {
                      end = QStringLiteral("abort");
                  }
                  ended = true;
              })
        {
        }
        QString join()
        {
            thread.join();
            return end;
        }
        std::atomic<bool> ended{false};
        QString end;
        std::thread thread;
    };

    TTestDatabase fDb;
    TPrivateServer fServer;
};

TEST_F(ServiceLine, ARequestOnALineThatStoppedForwardingEndsWhenCutAndLeavesOtherConnectionsAlone)
{
    TDbConnection conx; // on the server directly, open before the session
    conx.setDatabase(fServer.pathOf(fDb.path()));
    conx.open();

    TLoopbackRelay relay(std::chrono::milliseconds(0), std::uint16_t(fServer.port()));
    relay.start();
    const QString relayed = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(fDb.path());
    TFbService service(TServiceTarget::forDatabase(relayed));
    relay.freeze();
    TBackupAside backup(service, backupFile());
    while (service.callWaitingMs() < 2000 && !backup.ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(backup.ended) << backup.join().toStdString();

    QElapsedTimer cut;
    cut.start();
    service.cutLine();
    EXPECT_EQ(backup.join().toStdString(), lostLinkText(relayed).toStdString());
    EXPECT_LT(cut.elapsed(), kSlackMs);
    EXPECT_EQ(service.callWaitingMs(), 0);

    conx.ping();
    EXPECT_TRUE(conx.isOpen());
}

// The backup window's Cancel ends a backup whose line stopped forwarding: the request
// has waited past what one takes on a line that carries it, so the line is cut, and the
// backup ends as cancelled.
TEST_F(ServiceLine, ACancelEndsABackupWhoseLineStoppedForwarding)
{
    TLoopbackRelay relay(std::chrono::milliseconds(0), std::uint16_t(fServer.port()));
    relay.start();
    const QString relayed = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(fDb.path());
    std::atomic<bool> cancelled{false};
    TFbService service(TServiceTarget::forDatabase(relayed), [&] { return cancelled.load(); });
    relay.freeze();
    TBackupAside backup(service, backupFile());
    QElapsedTimer asked;
    asked.start();
    cancelled = true;
    EXPECT_EQ(backup.join().toStdString(), "abort");
    EXPECT_LT(asked.elapsed(), 5000 + kSlackMs);
}

TEST_F(ServiceLine, ABackupOnALineThatDropsEveryPacketIsToldWithinHalfAMinute)
{
    const QString why = whyNoPrivateNetwork();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString path = fServer.pathOf(fDb.path());
    TFbService service(TServiceTarget::forDatabase(path));
    setLoopback(false);
    QElapsedTimer dead;
    dead.start();
    TBackupAside backup(service, backupFile());
    const QString end = backup.join();
    setLoopback(true);
    EXPECT_EQ(end.toStdString(), lostLinkText(path).toStdString());
    EXPECT_LT(dead.elapsed(), 30000 - kConnectTimeoutSeconds * 1000);
}

} // namespace
