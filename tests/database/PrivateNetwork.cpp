#include "tests/database/PrivateNetwork.h"

#include "util/Errors.h"

#include <QProcess>
#include <unistd.h>

namespace {

// The namespace a process's link names ("net:[4026531833]"); empty when unreadable.
QByteArray namespaceOf(const char *link)
{
    char target[256];
    const ssize_t length = ::readlink(link, target, sizeof target);
    return length > 0 ? QByteArray(target, int(length)) : QByteArray();
}

} // namespace

QString whyNoPrivateNetwork()
{
    // The wrapper makes the namespace and becomes the test program, so the program's
    // parent (the test runner) stays in the machine's.
    const QByteArray own = namespaceOf("/proc/self/ns/net");
    const QByteArray parent = namespaceOf(QStringLiteral("/proc/%1/ns/net").arg(::getppid()).toLocal8Bit().constData());
    if (own.isEmpty() || parent.isEmpty())
        return QStringLiteral("the network namespaces cannot be read here (/proc/*/ns/net)");
    if (own == parent)
        return QStringLiteral("not in a network namespace of its own: run through "
                              "tests/database/in-private-network.sh, as root where `unshare -n` is allowed");
    return QString();
}

void setLoopback(bool up)
{
    const QString why = whyNoPrivateNetwork();
    if (!why.isEmpty())
        throw EPosError(QStringLiteral("The loopback is left alone: ") + why);
    QProcess ip;
    ip.start(QStringLiteral("ip"), {"link", "set", "lo", up ? "up" : "down"});
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        throw EPosError(QStringLiteral("ip link set lo %1 failed: %2")
                            .arg(up ? "up" : "down", QString::fromLocal8Bit(ip.readAllStandardError())));
}
