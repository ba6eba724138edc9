/*
 * Accepts loopback connections on one background thread. For each connection it opens another to
 * the target port and hands the pair to two TRelayDirection objects, one per direction. stop wakes
 * the accept thread through a pipe, joins it and then destroys the sessions. Each direction holds
 * pointers into the relay's atomics and into its own session's cut flag, so sessions sit in a
 * std::list, whose elements never move.
 */
#include "database/testing/relay/LoopbackRelay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

// Reads errno as it is at the throw, so it must follow the failing call directly.
[[noreturn]] void throwSystemError(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The relay adds the delay it is told to and no more: small writes go out at once.
void sendAtOnce(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Returns -1 on any failure, with the socket it made already closed; relay treats that as a
// refused connection.
int connectToTarget(std::uint16_t port)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0)
        return -1;
    const sockaddr_in address = loopback(port);
    if (::connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(server);
        return -1;
    }
    sendAtOnce(server);
    return server;
}

} // namespace

// Shutting both sockets down first wakes any reader blocked in recv. The directions are then
// reset, which aborts and joins their threads. Only then are the descriptors closed, so no thread
// can use a number the system has handed out again.
TLoopbackRelay::TSession::~TSession()
{
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    up.reset();
    down.reset();
    ::close(client);
    ::close(server);
}

TLoopbackRelay::TLoopbackRelay(std::chrono::milliseconds delay, std::uint16_t targetPort)
    : fDelay(delay), fTargetPort(targetPort)
{
}

TLoopbackRelay::~TLoopbackRelay()
{
    stop();
}

void TLoopbackRelay::start(std::uint16_t port)
{
    if (fAcceptor.joinable())
        throw std::logic_error("the relay is running already");
    fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fListener < 0)
        throwSystemError("socket");
    try {
        // SO_REUSEADDR lets a restart bind a port whose earlier connections are still closing.
        const int on = 1;
        ::setsockopt(fListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = loopback(port);
        if (::bind(fListener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            throwSystemError("bind to 127.0.0.1");
        if (::listen(fListener, SOMAXCONN) != 0)
            throwSystemError("listen");
        // With port 0 the system chose the port; getsockname reads it back for port().
        socklen_t length = sizeof address;
        if (::getsockname(fListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throwSystemError("getsockname");
        if (::pipe2(fWake, O_CLOEXEC) != 0)
            throwSystemError("pipe");
        fPort = ntohs(address.sin_port);
    } catch (...) {
        ::close(fListener);
        fListener = -1;
        throw;
    }
    // fNextConnection is never reset, so numbers keep rising across starts. Moving the stranded
    // mark up to it means no connection of this run counts as stranded, and clearing fFrozen lets
    // a start after freeze pass everything on.
    fFrozen = false;
    fStrandedBelow = fNextConnection.load();
    fConnections = 0;
    fAcceptor = std::thread(&TLoopbackRelay::acceptLoop, this);
}

void TLoopbackRelay::stop()
{
    if (!fAcceptor.joinable())
        return;
    const char wake = 0;
    // One byte in the wake pipe makes poll return in acceptLoop; EINTR is retried so that the byte
    // gets written.
    while (::write(fWake[1], &wake, 1) < 0 && errno == EINTR) {
    }
    fAcceptor.join();
    // The list is touched only after the join; clearing it runs each session's destructor, which
    // ends every relayed connection.
    fSessions.clear();
    ::close(fListener);
    ::close(fWake[0]);
    ::close(fWake[1]);
    fListener = fWake[0] = fWake[1] = -1;
    fPort = 0;
}

std::uint16_t TLoopbackRelay::port() const
{
    return fPort;
}

std::int64_t TLoopbackRelay::requests() const
{
    return fRequests.load();
}

std::int64_t TLoopbackRelay::replies() const
{
    return fReplies.load();
}

void TLoopbackRelay::resetCount()
{
    fRequests = 0;
    fReplies = 0;
}

void TLoopbackRelay::cutAtNextRequest(TLineCut cut)
{
    // The first client-to-server read on any connection exchanges it back to None, so only one
    // chunk takes it.
    fArmedCut = cut;
}

void TLoopbackRelay::freeze()
{
    // The mark is set before the flag, so every connection already opened is numbered below it and
    // stays dead after thaw. With connections 0 to 2 open the mark becomes 3; after thaw,
    // connection 3 and later ones pass data while 0 to 2 stay silent until stop.
    fStrandedBelow = fNextConnection.load();
    fFrozen = true;
}

void TLoopbackRelay::thaw()
{
    fFrozen = false;
}

std::int64_t TLoopbackRelay::connections() const
{
    return fConnections.load();
}

void TLoopbackRelay::acceptLoop()
{
    // Waits with no timeout on the listener and the wake pipe. Any event on the pipe ends the
    // loop, and so does a poll error other than EINTR.
    pollfd watched[2] = {{fListener, POLLIN, 0}, {fWake[0], POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0)
            break;
        if (watched[0].revents & POLLIN) {
            const int client = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                relay(client);
        }
        // Finished sessions are swept only when poll returns, so one that ends between accepts
        // stays in the list until the next connection or stop.
        closeFinishedSessions();
    }
}

// A client whose server cannot be reached is closed at once, as a refused connection.
void TLoopbackRelay::relay(int client)
{
    const int server = connectToTarget(fTargetPort);
    if (server < 0) {
        ::close(client);
        return;
    }
    sendAtOnce(client);
    ++fConnections;
    const std::uint64_t number = fNextConnection++;
    TSession &session = fSessions.emplace_back();
    session.client = client;
    session.server = server;
    // Only the client-to-server direction gets the armed cut, so only a request can take it. Both
    // directions share session.cut, so once the cut is taken the server-to-client direction drops
    // replies too.
    session.up = std::make_unique<TRelayDirection>(
        client, server, fDelay, fRequests, TCutSwitch{&fArmedCut, &session.cut, &fFrozen, &fStrandedBelow, number});
    session.down = std::make_unique<TRelayDirection>(
        server, client, fDelay, fReplies, TCutSwitch{nullptr, &session.cut, &fFrozen, &fStrandedBelow, number});
}

void TLoopbackRelay::closeFinishedSessions()
{
    fSessions.remove_if([](const TSession &s) { return s.up->finished() && s.down->finished(); });
}
