#include "database/LineSockets.h"

// Winsock's headers before anything that brings in windows.h, in this order.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <mstcpip.h>

namespace {
// Handles are multiples of four; a process of this size holds far fewer than this.
constexpr qintptr kLastHandle = 0x10000;

// Options of later Windows versions that the compiler's headers may not name; an older
// system refuses them, and the probes' defaults stand.
#ifndef TCP_KEEPCNT
constexpr int TCP_KEEPCNT = 16;
#endif
#ifndef TCP_MAXRT
constexpr int TCP_MAXRT = 5;
#endif
} // namespace

std::vector<qintptr> processSockets()
{
    // Without a start of its own, Winsock answers nothing before the client library's first attach.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    std::vector<qintptr> sockets;
    if (!started)
        return sockets;
    for (qintptr handle = 4; handle <= kLastHandle; handle += 4) {
        int type = 0;
        int length = sizeof type;
        if (::getsockopt(SOCKET(handle), SOL_SOCKET, SO_TYPE, reinterpret_cast<char *>(&type), &length) == 0)
            sockets.push_back(handle);
    }
    return sockets;
}

int peerPort(qintptr socket)
{
    sockaddr_storage address{};
    int length = sizeof address;
    if (::getpeername(SOCKET(socket), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

void keepLineAlive(qintptr socket)
{
    const SOCKET s = SOCKET(socket);
    sockaddr_storage address{};
    int length = sizeof address;
    int type = 0;
    int typeLength = sizeof type;
    if (::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || (address.ss_family != AF_INET && address.ss_family != AF_INET6)
        || ::getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char *>(&type), &typeLength) != 0
        || type != SOCK_STREAM)
        return;
    // Windows sends ten probes before it gives up, unless told another count.
    tcp_keepalive values{};
    values.onoff = 1;
    values.keepalivetime = kLineIdleSeconds * 1000;
    values.keepaliveinterval = kLineProbeSeconds * 1000;
    DWORD returned = 0;
    ::WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr);
    const DWORD probes = (kLineSilentSeconds - kLineIdleSeconds) / kLineProbeSeconds;
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, reinterpret_cast<const char *>(&probes), sizeof probes);
    // In seconds: ends a wait for data sent that is never acknowledged, while which no
    // probe is sent.
    const DWORD silent = kLineSilentSeconds;
    ::setsockopt(s, IPPROTO_TCP, TCP_MAXRT, reinterpret_cast<const char *>(&silent), sizeof silent);
}

bool isConnecting(qintptr)
{
    return false;
}

void shutDownSocket(qintptr socket)
{
    ::shutdown(SOCKET(socket), SD_BOTH);
}
