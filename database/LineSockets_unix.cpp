/*
 * Linux versions of the socket helpers. Sockets are listed from the process's descriptor
 * directory, and peers and socket kinds come from the socket calls. The line watch is set through
 * TCP keepalive options and a user timeout. Each function narrows the qintptr descriptor to int.
 */
#include "database/LineSockets.h"

#include <QDir>
#include <algorithm>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

std::vector<qintptr> processSockets()
{
    std::vector<qintptr> sockets;
    // Each entry is named by a descriptor number; QDir::System keeps entries whose links do not
    // resolve to a file, as a socket's do.
    const QStringList descriptors = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System);
    for (const QString &name : descriptors) {
        bool isNumber = false;
        const int descriptor = name.toInt(&isNumber);
        struct stat status;
        // Names that are not numbers, such as "." and "..", are skipped, and fstat keeps only
        // descriptors that are sockets.
        if (isNumber && ::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode))
            sockets.push_back(descriptor);
    }
    // QDir orders names as text ("10" before "2"), so a numeric sort is needed for
    // socketsOpenedSince.
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

int peerPort(qintptr socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A socket with no peer, such as an unconnected or listening one, fails here and gives -1.
    if (::getpeername(int(socket), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

void keepLineAlive(qintptr socket)
{
    const int s = int(socket);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int type = 0;
    socklen_t typeLength = sizeof type;
    // Only IPv4 or IPv6 stream sockets go on; a Unix-domain or datagram socket is left untouched.
    if (::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || (address.ss_family != AF_INET && address.ss_family != AF_INET6)
        || ::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
        return;
    // With the constants 4, 1 and 15: probes = (15 - 4) / 1 = 11, and silent = 15000 ms.
    const int on = 1;
    const int idle = kLineIdleSeconds;
    const int interval = kLineProbeSeconds;
    // Probes until the silent bound, which on Linux is what ends a probed line anyway.
    const int probes = (kLineSilentSeconds - kLineIdleSeconds) / kLineProbeSeconds;
    // In milliseconds: it also ends a wait for data sent that is never acknowledged, while
    // which no probe is sent.
    const unsigned silent = kLineSilentSeconds * 1000u;
    ::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(s, IPPROTO_TCP, TCP_USER_TIMEOUT, &silent, sizeof silent);
}

bool isConnecting(qintptr socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    // True only in TCP_SYN_SENT, while the SYN has had no answer; a failing getsockopt counts as
    // not connecting.
    return ::getsockopt(int(socket), IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_state == TCP_SYN_SENT;
}

// SHUT_RDWR ends both directions without closing the descriptor.
void shutDownSocket(qintptr socket)
{
    ::shutdown(int(socket), SHUT_RDWR);
}
