#include "database/LinkWatch.h"

#include "database/ProcessThread.h"

#include <algorithm>
#include <chrono>
#include <ibase.h>
#include <list>

using TClock = std::chrono::steady_clock;

struct TConnectBound::Entry
{
    std::vector<qintptr> before;
    TClock::time_point deadline;
    bool ended = false;
};

namespace {

// One thread for every bounded attach in the process: it sleeps until the earliest
// deadline and ends the connects still waiting then.
class TConnectWatchdog
{
public:
    static TConnectWatchdog &instance()
    {
        static TConnectWatchdog watchdog;
        return watchdog;
    }

    void arm(TConnectBound::Entry *entry)
    {
        fThread.change([&] { fEntries.push_back(entry); });
    }

    // Once it returns, the watchdog no longer touches the entry.
    void disarm(TConnectBound::Entry *entry)
    {
        std::lock_guard<std::mutex> lock(fThread.mutex());
        fEntries.remove(entry);
    }

private:
    TConnectWatchdog() = default;

    void loop(std::unique_lock<std::mutex> &lock)
    {
        while (!fThread.stopping()) {
            TClock::time_point next = TClock::time_point::max();
            for (TConnectBound::Entry *entry : fEntries) {
                if (entry->ended)
                    continue;
                if (entry->deadline <= TClock::now())
                    endConnects(entry);
                else
                    next = std::min(next, entry->deadline);
            }
            if (next == TClock::time_point::max())
                fThread.changed().wait(lock);
            else
                fThread.changed().wait_until(lock, next);
        }
    }

    // Under the lock, so that the attach cannot end meanwhile. Only a socket still
    // connecting is touched: another thread's may be among the new ones, but none of
    // theirs that carries a call.
    static void endConnects(TConnectBound::Entry *entry)
    {
        entry->ended = true;
        for (qintptr socket : socketsOpenedSince(entry->before, processSockets()))
            if (isConnecting(socket))
                shutDownSocket(socket);
    }

    std::list<TConnectBound::Entry *> fEntries;
    // Last, so that it ends before the entries go.
    TProcessThread fThread{[this](std::unique_lock<std::mutex> &lock) { loop(lock); }};
};

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now().time_since_epoch()).count();
}

} // namespace

QString serverOf(const QString &databasePath)
{
    // A host name is longer than one character, so "C:\..." stays a local path.
    const int colon = databasePath.indexOf(QLatin1Char(':'));
    return colon > 1 ? databasePath.left(colon) : QString();
}

int serverPortOf(const QString &databasePath)
{
    const QString server = serverOf(databasePath);
    if (server.isEmpty())
        return -1;
    const int slash = server.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return 3050;
    bool isNumber = false;
    const int port = server.mid(slash + 1).toInt(&isNumber);
    return isNumber ? port : -1;
}

QString lostLinkText(const QString &databasePath)
{
    return QStringLiteral("The connection to the database server \"%1\" was lost: the line to it broke or carried "
                          "nothing more.")
        .arg(serverOf(databasePath));
}

bool isLostLineStatus(Firebird::IStatus *status)
{
    for (const intptr_t *p = status->getErrors(); *p != isc_arg_end; p += p[0] == isc_arg_cstring ? 3 : 2) {
        if (p[0] != isc_arg_gds)
            continue;
        switch (p[1]) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_conn_lost:
        case isc_lost_db_connection:
            return true;
        }
    }
    return false;
}

TConnectBound::TConnectBound(std::vector<qintptr> before)
    : fEntry(new Entry{std::move(before), TClock::now() + std::chrono::seconds(kConnectTimeoutSeconds)})
{
    TConnectWatchdog::instance().arm(fEntry.get());
}

TConnectBound::~TConnectBound()
{
    TConnectWatchdog::instance().disarm(fEntry.get());
}

qint64 TLineState::callWaitingMs() const
{
    const qint64 started = fCallStartedMs.load();
    return started == kNoCall ? 0 : std::max<qint64>(nowMs() - started, 0);
}

bool TLineState::lost() const
{
    return fLost.load();
}

void TLineState::markLost()
{
    fLost.store(true);
}

void TLineState::renew()
{
    fLost.store(false);
}

TLineState::TCall::TCall(TLineState *line)
{
    qint64 none = kNoCall;
    if (line && line->fCallStartedMs.compare_exchange_strong(none, nowMs()))
        fLine = line;
}

TLineState::TCall::~TCall()
{
    if (fLine)
        fLine->fCallStartedMs.store(kNoCall);
}

TAttachmentLine::~TAttachmentLine()
{
    hold(nullptr);
}

void TAttachmentLine::hold(Firebird::IAttachment *attachment)
{
    // Under the lock: a cancel under way keeps the old attachment until it is done.
    std::lock_guard<std::mutex> lock(fMutex);
    if (fAttachment)
        fAttachment->release();
    fAttachment = attachment;
    if (fAttachment) {
        fAttachment->addRef();
        renew();
    }
}

void TAttachmentLine::cancel(int option)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (!fAttachment)
        return;
    // Marked before the call can fail, so that its failure is told as the lost line.
    if (option == fb_cancel_abort)
        markLost();
    Firebird::CheckStatusWrapper status(Fb::master()->getStatus());
    fAttachment->cancelOperation(&status, option);
    status.dispose();
}
