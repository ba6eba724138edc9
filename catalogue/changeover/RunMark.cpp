#include "catalogue/changeover/RunMark.h"

#include "catalogue/changeover/DepartmentTrigger.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "database/RollBackOrLetGo.h"
#include "util/Errors.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QUuid>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// How long a run that attached anew waits for the server to end its earlier attachment:
// ending one that waits on a dead line is the server's work of a moment.
constexpr int kEndWaitMs = 5000;

// Each look needs a transaction of its own: the monitoring tables hold still for as long
// as one lasts.
void inOwnTransaction(TDbConnection &conx, const std::function<void()> &work)
{
    if (conx.inTransaction())
        conx.commit();
    conx.startTransaction();
    try {
        work();
        conx.commit();
    } catch (...) {
        rollBackOrLetGo(conx);
        throw;
    }
}

// Set by this program alone, in the layout RunMark.h gives. The server's time is taken
// as the value is made, within the statement that sets it, so that the order of two marks
// is the order in which they were set. An empty run clears the mark.
void setMark(TDbConnection &conx, const QString &run, const QString &token)
{
    inOwnTransaction(conx, [&] {
        TDbStatement mark(conx);
        if (run.isEmpty()) {
            mark.setSQL("select rdb$set_context('USER_SESSION', 'PORDANE_RUN', null) from RDB$DATABASE");
        } else {
            mark.setSQL("select rdb$set_context('USER_SESSION', 'PORDANE_RUN', cast(:RUN as varchar(60)) || ';'"
                        " || cast('NOW' as timestamp) || ';' || current_transaction || ';'"
                        " || cast(:TOKEN as varchar(60))) from RDB$DATABASE");
            mark.setText(0, run);
            mark.setText(1, token);
        }
        mark.open();
        mark.close();
    });
}

// An attachment through the network names its host; one of the embedded engine is on
// this PC.
QString hostOf(const QString &host, const QString &address)
{
    if (!host.isEmpty())
        return host;
    const QString ip = address.section(QLatin1Char('/'), 0, 0);
    return ip.isEmpty() ? QStringLiteral("this PC") : ip;
}

struct TMark
{
    qint64 attachment = 0;
    bool own = false; // this attachment's
    TOtherRun run;
    bool ordered = false; // false: an older copy's, with no order in it
    QString stamp;        // the server's "YYYY-MM-DD HH:MM:SS.ffff", in which text order is time order
    qint64 transaction = 0;
    QString token;
};

TMark parsed(qint64 attachment, bool own, TOtherRun run, const QString &value)
{
    TMark mark{attachment, own, std::move(run)};
    const QStringList fields = value.split(QLatin1Char(';'));
    bool number = false;
    const qint64 transaction = fields.size() == 4 ? fields[2].toLongLong(&number) : 0;
    if (number && !fields[1].isEmpty() && !fields[3].isEmpty()) {
        mark.ordered = true;
        mark.stamp = fields[1];
        mark.transaction = transaction;
        mark.token = fields[3];
    }
    return mark;
}

// Every mark the server lists, this attachment's among them, by attachment; in a
// transaction of the caller's.
std::vector<TMark> marksNow(TDbConnection &conx)
{
    std::vector<TMark> marks;
    TDbStatement query(conx);
    query.setSQL("select V.MON$ATTACHMENT_ID, A.MON$REMOTE_HOST, A.MON$REMOTE_ADDRESS, A.MON$REMOTE_PROCESS,"
                 " V.MON$VARIABLE_VALUE, iif(V.MON$ATTACHMENT_ID = current_connection, 1, 0)"
                 " from MON$CONTEXT_VARIABLES V"
                 " join MON$ATTACHMENTS A on A.MON$ATTACHMENT_ID = V.MON$ATTACHMENT_ID"
                 " where V.MON$VARIABLE_NAME = 'PORDANE_RUN'"
                 " order by A.MON$ATTACHMENT_ID");
    for (query.open(); !query.eof(); query.next())
        marks.push_back(parsed(query.field(0).asInt64(), query.field(5).asInteger() == 1,
                               TOtherRun{hostOf(query.field(1).asTrimmedText(), query.field(2).asTrimmedText()),
                                         query.field(3).asTrimmedText()},
                               query.field(4).asText()));
    query.close();
    return marks;
}

// Whether a was set before b. A mark with no order in it is ahead of every other.
bool setBefore(const TMark &a, const TMark &b)
{
    if (!a.ordered || !b.ordered)
        return !a.ordered && b.ordered;
    if (a.stamp != b.stamp)
        return a.stamp < b.stamp;
    return a.transaction < b.transaction;
}

// The earliest other run set before this attachment's mark, if any.
std::optional<TOtherRun> runAhead(const std::vector<TMark> &marks)
{
    const TMark *own = nullptr;
    for (const TMark &mark : marks)
        if (mark.own)
            own = &mark;
    const TMark *ahead = nullptr;
    for (const TMark &mark : marks) {
        if (mark.own || (own && !setBefore(mark, *own)))
            continue;
        if (!ahead || setBefore(mark, *ahead))
            ahead = &mark;
    }
    if (!ahead)
        return std::nullopt;
    return ahead->run;
}

// The attachments of other runs than the one with this token.
std::optional<TOtherRun> otherThan(const std::vector<TMark> &marks, const QString &token)
{
    for (const TMark &mark : marks)
        if (!mark.own && !(mark.ordered && mark.token == token))
            return mark.run;
    return std::nullopt;
}

} // namespace

std::optional<TOtherRun> otherRunNow(TDbConnection &conx)
{
    std::optional<TOtherRun> other;
    inOwnTransaction(conx, [&] { other = otherThan(marksNow(conx), QString()); });
    return other;
}

QString beingChangedText(const TDbConnection &conx, const TOtherRun &other)
{
    return QStringLiteral("The database \"%1\" is being changed from %2 (%3) now")
        .arg(conx.database(), other.host, other.program);
}

QString otherRunRefusal(const TDbConnection &conx, const TOtherRun &other)
{
    return QStringLiteral("Nothing was backed up and no VAT code was changed. ") + beingChangedText(conx, other)
        + QStringLiteral("; try again once that run has ended.");
}

TRunMark::TRunMark(TDbConnection &conx, const QString &run)
    : fConx(conx), fRun(run), fToken(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setMark(fConx, fRun, fToken);
    try {
        inOwnTransaction(fConx, [&] { fOther = runAhead(marksNow(fConx)); });
    } catch (...) {
        release();
        throw;
    }
    if (fOther)
        release();
}

std::optional<TOtherRun> TRunMark::resumeOnNewAttachment()
{
    if (!fHeld)
        return otherRunNow(fConx);

    // The earlier attachment may still be busy on the server with what this run sent it;
    // the trigger must not go on before it has ended.
    const auto earlierListed = [&] {
        bool listed = false;
        inOwnTransaction(fConx, [&] {
            for (const TMark &mark : marksNow(fConx))
                listed = listed || (!mark.own && mark.ordered && mark.token == fToken);
        });
        return listed;
    };
    try {
        inOwnTransaction(fConx, [&] {
            TDbStatement end(fConx);
            end.setSQL("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID");
            for (const TMark &mark : marksNow(fConx)) {
                if (mark.own || !mark.ordered || mark.token != fToken)
                    continue;
                end.setInt64(0, mark.attachment);
                end.execute();
            }
        });
        QElapsedTimer waited;
        waited.start();
        while (earlierListed()) {
            if (waited.elapsed() > kEndWaitMs)
                throw EPosError(QStringLiteral("the server still lists it"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } catch (const std::exception &e) {
        throw EPosError(QStringLiteral("This run's earlier attachment, left on the server when the line was lost, "
                                       "could not be ended: ")
                        + errorText(e));
    }

    setMark(fConx, fRun, fToken);
    std::optional<TOtherRun> other;
    try {
        inOwnTransaction(fConx, [&] { other = otherThan(marksNow(fConx), fToken); });
    } catch (...) {
        release();
        throw;
    }
    if (other)
        release();
    return other;
}

void TRunMark::release() noexcept
{
    if (!fHeld)
        return;
    fHeld = false;
    if (!fConx.isOpen())
        return;
    try {
        setMark(fConx, QString(), QString());
    } catch (const std::exception &) {
    }
}
