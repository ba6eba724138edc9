#pragma once
// The sockets of this process, to find the ones a client library's session opened: to
// have the system watch their lines, and to end one when the session's line has gone
// dead: a call waiting on a socket whose connection is shut down returns at once, where
// the library itself offers no way to stop it.
#include <QtGlobal>
#include <vector>

// How the system watches a server's line once an attach has opened it. A line that
// carries nothing for kLineIdleSeconds is probed every kLineProbeSeconds; a line whose
// probes, or whose data sent, go unanswered for kLineSilentSeconds is failed, and the
// call waiting on it returns with a timed-out error. A server that is busy answers the
// probes from its system, so a long call on a healthy line is never cut. With one new
// attach of kConnectTimeoutSeconds after it, a dead line is told within half a minute.
constexpr int kLineIdleSeconds = 4;
constexpr int kLineProbeSeconds = 1;
constexpr int kLineSilentSeconds = 15;

// The sockets this process holds now, in ascending order.
std::vector<qintptr> processSockets();

// The sockets in after that were not in before (both ascending, as processSockets gives them).
std::vector<qintptr> socketsOpenedSince(const std::vector<qintptr> &before, const std::vector<qintptr> &after);

// The port a connected TCP socket's peer listens on; -1 for any other socket.
int peerPort(qintptr socket);

// Has the system watch a TCP socket's line as above; any other socket is left alone.
void keepLineAlive(qintptr socket);

// Whether a TCP socket is still waiting for its connect to be accepted, which shutting it
// down then ends (Linux; Windows offers neither, and gives up on a connect by itself
// after about 21 seconds).
bool isConnecting(qintptr socket);

// Ends the connection of a socket both ways; the socket stays its owner's to close.
void shutDownSocket(qintptr socket);
