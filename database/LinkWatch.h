#pragma once
// Tells a lost line from a busy server. The system watches every line an attach opens to
// a server (LineSockets.h: keepLineAlive): a line that carries nothing, not even the
// probes the server's system answers while the server works, fails the call waiting on it
// within kLineSilentSeconds, and the call fails with what was lost. No call is bounded by
// its length: a statement may run as long as the server needs. A line that still carries
// the probes but no longer the calls (a server's process that stopped, a device on the way
// that passes only part of the traffic) ends only when another thread cuts it; the state
// below shows such a thread how long the call under way has waited.
#include "database/FbCall.h"
#include "database/LineSockets.h"

#include <QString>
#include <atomic>
#include <firebird/Interface.h>
#include <memory>
#include <mutex>
#include <vector>

// Seconds an attach (to a database or a services manager) waits for the server to accept:
// a server on the shop's network answers in well under a second. A run that lost its line
// tries once to attach again, so this and kLineSilentSeconds must add up to less than the
// half minute within which the operator is told.
constexpr int kConnectTimeoutSeconds = 8;

// The server a database path goes through ("host" of "host:/path", "host/port" of
// "host/port:/path"); empty for a file the engine in this process opens.
QString serverOf(const QString &databasePath);

// The port of the server a database path goes through ("host/port" of "host/port:/path",
// Firebird's own 3050 without one); -1 when it names a service or no server.
int serverPortOf(const QString &databasePath);

// What the operator is told when the line to a database's server was lost.
QString lostLinkText(const QString &databasePath);

// Whether a failed call's status says that its line failed: the system gave up on it, or
// it was closed, as the client library tells both.
bool isLostLineStatus(Firebird::IStatus *status);

// The calls on one line to a server (an attachment's or a services session's), as other
// threads see them: how long the call under way has waited, and whether the line was
// lost, after which every failure on it is told as the lost line.
class TLineState
{
public:
    TLineState() = default;
    TLineState(const TLineState &) = delete;
    TLineState &operator=(const TLineState &) = delete;

    // How long the call now running has been waiting for the server; 0 when none. Any thread.
    qint64 callWaitingMs() const;
    // Any thread.
    bool lost() const;
    void markLost();
    // A new attachment on the line: not lost.
    void renew();

    // Marks a call running while it lives, on the line's own thread; a call made within
    // another's counts as part of it. No line: nothing.
    class TCall
    {
    public:
        explicit TCall(TLineState *line);
        ~TCall();
        TCall(const TCall &) = delete;
        TCall &operator=(const TCall &) = delete;

    private:
        TLineState *fLine = nullptr; // null when an outer call holds the line
    };

private:
    static constexpr qint64 kNoCall = -1;
    std::atomic<qint64> fCallStartedMs{kNoCall};
    std::atomic<bool> fLost{false};
};

// A database attachment's line: the attachment is held here, so that another thread can
// cancel its call while the line's own thread attaches, detaches or drops it.
class TAttachmentLine : public TLineState
{
public:
    ~TAttachmentLine(); // lets go of the attachment
    // On the line's own thread: a new attachment (renewing the line), or nullptr once the
    // attachment was detached or dropped.
    void hold(Firebird::IAttachment *attachment);
    // Any thread: cancels the running call (fb_cancel_raise: the server stops it and the
    // call fails with its message), or ends the attachment (fb_cancel_abort: its socket
    // is closed, so that a call waiting on a line that went dead returns at once, and the
    // line is lost). Nothing when no attachment is held.
    void cancel(int option);

private:
    std::mutex fMutex;
    Firebird::IAttachment *fAttachment = nullptr; // a reference of our own
};

// While it lives, bounds the connects of sockets opened after before was taken: once
// kConnectTimeoutSeconds have passed, a connect the server has not accepted (a line that
// drops every packet) is ended, where the client library would wait for the system's own
// bound of minutes. The library's connect timeout covers only the wait for the server's
// answer once connected.
class TConnectBound
{
public:
    explicit TConnectBound(std::vector<qintptr> before);
    ~TConnectBound();
    TConnectBound(const TConnectBound &) = delete;
    TConnectBound &operator=(const TConnectBound &) = delete;

    struct Entry;

private:
    std::unique_ptr<Entry> fEntry;
};

// Runs attach() (which opens a connection), its connect bounded, and has the system watch
// the line of every socket it opened to the path's server (another thread's, a relay's in
// the same process among them, are left alone), when the path goes through a server; those
// sockets are given in opened.
template <class Attach>
auto attachWatched(const QString &databasePath, Attach &&attach, std::vector<qintptr> *opened = nullptr)
    -> decltype(attach())
{
    if (serverOf(databasePath).isEmpty())
        return attach();
    const std::vector<qintptr> before = processSockets();
    auto attached = [&] {
        const TConnectBound bound(before);
        return attach();
    }();
    const int port = serverPortOf(databasePath);
    for (qintptr socket : socketsOpenedSince(before, processSockets())) {
        if (port >= 0 && peerPort(socket) != port)
            continue;
        keepLineAlive(socket);
        if (opened)
            opened->push_back(socket);
    }
    return attached;
}

// Runs work(Firebird::ThrowStatusWrapper *) as Fb::call does, on a line to databasePath's
// server: a failure once the line was lost, or that lost it, says so and names the server.
template <class Work>
auto lineCall(TLineState &line, const QString &databasePath, Work &&work)
    -> decltype(work(static_cast<Firebird::ThrowStatusWrapper *>(nullptr)))
{
    return Fb::callDescribing(std::forward<Work>(work), [&](Firebird::IStatus *status) {
        if (serverOf(databasePath).isEmpty())
            return Fb::statusText(status);
        if (isLostLineStatus(status))
            line.markLost();
        return line.lost() ? lostLinkText(databasePath) : Fb::statusText(status);
    });
}

// Runs work on the line as lineCall does, marked as the line's running call.
template <class Work>
auto watchedCall(TLineState &line, const QString &databasePath, Work &&work)
    -> decltype(work(static_cast<Firebird::ThrowStatusWrapper *>(nullptr)))
{
    const TLineState::TCall running(&line);
    return lineCall(line, databasePath, std::forward<Work>(work));
}
