/*
 * Implements the connection. open and create build a parameter block and attach inside a bounded,
 * watched call, then hand the attachment to the line so other threads can cancel calls on it. The
 * transaction starts lazily through activeTransaction when a statement or immediate command needs
 * one. commit and rollback close every registered statement's cursor before ending it. close,
 * dropDatabase and the destructor first give up each statement's handles and roll back, then end
 * the attachment. Every server call goes through d->call, which marks it as the line's running
 * call.
 */
#include "database/DbConnection.h"

#include "database/DbPrivate.h"
#include "database/FbCall.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using Firebird::ThrowStatusWrapper;

namespace {

// Builds a parameter block and frees it on every path.
class TParamBlock
{
public:
    TParamBlock(ThrowStatusWrapper *status, unsigned kind)
        : fBuilder(Fb::master()->getUtilInterface()->getXpbBuilder(status, kind, nullptr, 0))
    {
    }
    // Disposes the builder on every exit, including a throw from a later insert into the block.
    ~TParamBlock() { fBuilder->dispose(); }
    TParamBlock(const TParamBlock &) = delete;
    TParamBlock &operator=(const TParamBlock &) = delete;
    // Lets callers write dpb->insertTag(...) as though they held the builder itself.
    Firebird::IXpbBuilder *operator->() const { return fBuilder; }

private:
    Firebird::IXpbBuilder *fBuilder;
};

// Shared by open and create, so both send the same login, client character set and connect
// timeout.
void fillConnectBlock(ThrowStatusWrapper *status, TParamBlock &dpb, const TDbLogin &login)
{
    // Every text of the block, the file name included, travels as UTF-8.
    dpb->insertTag(status, isc_dpb_utf8_filename);
    dpb->insertString(status, isc_dpb_user_name, login.user.toUtf8().constData());
    dpb->insertString(status, isc_dpb_password, login.password.toUtf8().constData());
    // Texts cross the wire as UTF-8 whatever their column's set, so accents and
    // the euro sign survive and an impossible character fails instead of changing.
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    // Uses the same bound that attachBounded checks to decide whether a failure was a timeout.
    dpb->insertInt(status, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
}

// Attaches (or creates) with attach(status) as the line's running call, the system
// watching the line it opens; a server that did not answer within the connect bound is
// named, as the client library's own words do not.
template <class Attach>
Firebird::IAttachment *attachBounded(TLineState &line, const QString &path, Attach &&attach)
{
    // Marks the attach as the line's running call for this scope only, whether it returns or
    // throws.
    const TLineState::TCall running(&line);
    QElapsedTimer waited;
    waited.start();
    try {
        return attachWatched(path, [&] { return Fb::call(attach); });
    } catch (const EPosError &e) {
        // Rethrows unchanged for a local path with no server, or when the failure came before the
        // bound. If the bound were 10 seconds, a refusal after 2 s keeps the library's message,
        // and a failure after 10.3 s gets the server named.
        if (serverOf(path).isEmpty() || waited.elapsed() < kConnectTimeoutSeconds * 1000)
            throw;
        throw EPosError(QStringLiteral("The database server \"%1\" did not answer within %2 seconds: %3")
                            .arg(serverOf(path))
                            .arg(kConnectTimeoutSeconds)
                            .arg(e.message()));
    }
}

// Ends a handle with end(handle, status); one that cannot be ended cleanly (a server
// that went away) is released all the same. The handle is cleared either way.
template <class Handle, class End>
void endQuietly(Handle *&handle, End end)
{
    // A null handle has nothing to end, so ending twice is harmless.
    if (!handle)
        return;
    // Uses a checking wrapper rather than the throwing one: an error is recorded, not thrown, so
    // cleanup goes on.
    Firebird::CheckStatusWrapper status(Fb::master()->getStatus());
    end(handle, &status);
    // A failed end leaves the handle held, so the reference is dropped here. A successful end
    // releases it itself.
    if (status.getState() & Firebird::IStatus::STATE_ERRORS)
        releaseQuietly(handle);
    // The status object from master must be disposed by whoever took it.
    status.dispose();
    handle = nullptr;
}

} // namespace

// Every method that needs the server starts here, so a closed connection fails with one plain
// message.
Firebird::IAttachment *TDbConnection::Private::requireAttachment() const
{
    if (!attachment)
        throw EPosError(QStringLiteral("The database connection is not open"));
    return attachment;
}

// Starts with default options. startTransaction sets the field, so the result is non-null unless
// that start throws.
Firebird::ITransaction *TDbConnection::Private::activeTransaction(TDbConnection &owner)
{
    if (!transaction)
        owner.startTransaction();
    return transaction;
}

// Cursors belong to the transaction and must be closed before it ends.
void TDbConnection::Private::closeCursors()
{
    for (TDbStatement *statement : statements)
        statement->d->closeCursor();
}

TDbConnection::TDbConnection() : d(std::make_unique<Private>())
{
}

TDbConnection::~TDbConnection()
{
    // Closes while the statements are still registered, so their handles are freed before the
    // attachment goes.
    close();
    // Orphans the surviving statements: their later calls fail with "connection is gone", and
    // their destructors skip unregistering.
    for (TDbStatement *statement : d->statements)
        statement->d->connection = nullptr;
}

void TDbConnection::setDatabase(const QString &path)
{
    d->path = path;
}

QString TDbConnection::database() const
{
    return d->path;
}

void TDbConnection::setLogin(const TDbLogin &login)
{
    d->login = login;
}

void TDbConnection::open()
{
    // Opening again ends the previous attachment, rolling back whatever it left uncommitted.
    close();
    if (d->path.trimmed().isEmpty())
        throw EPosError(QStringLiteral("No database path is set"));
    // Builds the block inside the watched call, so a builder failure is reported the same way as
    // an attach failure.
    d->attachment = attachBounded(d->line, d->path, [&](ThrowStatusWrapper *status) {
        TParamBlock dpb(status, Firebird::IXpbBuilder::DPB);
        fillConnectBlock(status, dpb, d->login);
        Fb::TProvider provider;
        return provider->attachDatabase(status, d->path.toUtf8().constData(), dpb->getBufferLength(status),
                                        dpb->getBuffer(status));
    });
    // Lets stopCall and cutLine on other threads reach the new attachment.
    d->line.hold(d->attachment);
}

void TDbConnection::create(const QString &defaultCharset)
{
    close();
    if (d->path.trimmed().isEmpty())
        throw EPosError(QStringLiteral("No database path is set"));
    d->attachment = attachBounded(d->line, d->path, [&](ThrowStatusWrapper *status) {
        TParamBlock dpb(status, Firebird::IXpbBuilder::DPB);
        fillConnectBlock(status, dpb, d->login);
        // A new database also gets its default character set, the SQL dialect and an 8 KB page
        // size.
        dpb->insertString(status, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
        dpb->insertInt(status, isc_dpb_sql_dialect, kDialect);
        dpb->insertInt(status, isc_dpb_page_size, 8192);
        // Only tests and demo sites create databases: they favour speed over surviving a power cut.
        dpb->insertInt(status, isc_dpb_force_write, 0);
        Fb::TProvider provider;
        return provider->createDatabase(status, d->path.toUtf8().constData(), dpb->getBufferLength(status),
                                        dpb->getBuffer(status));
    });
    d->line.hold(d->attachment);
}

void TDbConnection::Private::endWork()
{
    // Best effort on every handle: a server that went away must not stop the rest. A line
    // that went silent fails them within the system's bound, or another thread cuts it.
    const TLineState::TCall running(&line);
    // Unprepares before rolling back, which also closes each cursor while its transaction still
    // stands.
    for (TDbStatement *statement : statements)
        statement->d->unprepare();
    endQuietly(transaction, [](Firebird::ITransaction *t, Firebird::CheckStatusWrapper *st) { t->rollback(st); });
}

void TDbConnection::close()
{
    d->endWork();
    {
        // The braces end the running-call mark before the line lets go of the attachment.
        const TLineState::TCall running(&d->line);
        endQuietly(d->attachment, [](Firebird::IAttachment *a, Firebird::CheckStatusWrapper *st) { a->detach(st); });
    }
    // After this the line holds no attachment, so stopCall and cutLine do nothing.
    d->line.hold(nullptr);
}

void TDbConnection::dropDatabase()
{
    // Taken before endWork, so a closed connection fails here without touching anything.
    Firebird::IAttachment *attachment = d->requireAttachment();
    d->endWork();
    // A throw here keeps the attachment set, so the connection stays open. Its transaction is
    // already rolled back.
    d->call([&](ThrowStatusWrapper *status) { attachment->dropDatabase(status); });
    d->attachment = nullptr; // released by the drop
    d->line.hold(nullptr);
}

bool TDbConnection::isOpen() const
{
    return d->attachment != nullptr;
}

void TDbConnection::ping()
{
    Firebird::IAttachment *attachment = d->requireAttachment();
    d->call([&](ThrowStatusWrapper *status) { attachment->ping(status); });
}

void TDbConnection::startTransaction(const TDbTransactionOptions &options)
{
    Firebird::IAttachment *attachment = d->requireAttachment();
    // A connection has one transaction: a second start is refused instead of replacing the first.
    if (d->transaction)
        throw EPosError(QStringLiteral("A transaction is already active on this connection"));
    d->transaction = d->call([&](ThrowStatusWrapper *status) {
        TParamBlock tpb(status, Firebird::IXpbBuilder::TPB);
        switch (options.isolation) {
        case TDbTransactionOptions::Isolation::ReadCommitted:
            // rec_version lets a read-committed read see the latest committed version of a row.
            tpb->insertTag(status, isc_tpb_read_committed);
            tpb->insertTag(status, isc_tpb_rec_version);
            break;
        case TDbTransactionOptions::Isolation::Snapshot:
            tpb->insertTag(status, isc_tpb_concurrency);
            break;
        case TDbTransactionOptions::Isolation::Consistency:
            tpb->insertTag(status, isc_tpb_consistency);
            break;
        }
        tpb->insertTag(status, options.readOnly ? isc_tpb_read : isc_tpb_write);
        // A timeout of 0 fails a lock conflict at once. A negative one waits without a bound, and
        // a positive one waits that many seconds: 5 gives wait plus lock_timeout 5.
        if (options.lockTimeoutSeconds == 0) {
            tpb->insertTag(status, isc_tpb_nowait);
        } else {
            tpb->insertTag(status, isc_tpb_wait);
            if (options.lockTimeoutSeconds > 0)
                tpb->insertInt(status, isc_tpb_lock_timeout, options.lockTimeoutSeconds);
        }
        return attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
    });
}

bool TDbConnection::inTransaction() const
{
    return d->transaction != nullptr;
}

void TDbConnection::commit()
{
    // With no transaction there is nothing to commit, and nothing is started.
    if (!d->transaction)
        return;
    // Closes the cursors first, because they cannot outlive the transaction.
    d->closeCursors();
    d->call([&](ThrowStatusWrapper *status) { d->transaction->commit(status); });
    d->transaction = nullptr; // a successful commit releases the handle
}

void TDbConnection::commitRetaining()
{
    if (!d->transaction)
        return;
    // Cursors are left open and the handle is kept, because the transaction goes on.
    d->call([&](ThrowStatusWrapper *status) { d->transaction->commitRetaining(status); });
}

void TDbConnection::rollback()
{
    if (!d->transaction)
        return;
    d->closeCursors();
    d->call([&](ThrowStatusWrapper *status) { d->transaction->rollback(status); });
    d->transaction = nullptr; // a successful rollback releases the handle
}

void TDbConnection::executeImmediate(const QString &sql)
{
    Firebird::IAttachment *attachment = d->requireAttachment();
    // Starts the default transaction if none is active.
    Firebird::ITransaction *transaction = d->activeTransaction(*this);
    // Counted before the call, so a statement that fails still counts as a round trip.
    ++d->statementsRun;
    d->call([&](ThrowStatusWrapper *status) {
        attachment->execute(status, transaction, 0, sql.toUtf8().constData(), kDialect, nullptr, nullptr, nullptr,
                            nullptr);
    });
}

qint64 TDbConnection::nextGeneratorValue(const QString &generator)
{
    // The name is spliced into the SQL text, so only plain identifiers pass. GEN_ORDERS is
    // accepted; 1X or A;B is refused.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!plainName.match(generator).hasMatch())
        throw EPosError(QStringLiteral("\"%1\" is not a generator name").arg(generator));
    // A temporary statement registers with this connection for its lifetime and runs in the active
    // transaction, starting one if needed.
    TDbStatement query(*this);
    query.setSQL(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator));
    query.open();
    const qint64 value = query.field(0).asInt64();
    query.close();
    return value;
}

QStringList TDbConnection::userTables()
{
    TDbStatement query(*this);
    query.setSQL(QStringLiteral("select rdb$relation_name from rdb$relations"
                                " where rdb$view_blr is null and coalesce(rdb$system_flag, 0) = 0"
                                " order by rdb$relation_name"));
    QStringList tables;
    // open already fetches the first row, and next closes the cursor after the last one.
    for (query.open(); !query.eof(); query.next())
        tables.append(query.field(0).asTrimmedText());
    return tables;
}

qint64 TDbConnection::statementsRun() const
{
    // Raised by executeImmediate and by each statement's execute and open, so the helper queries
    // here count too.
    return d->statementsRun;
}

qint64 TDbConnection::callWaitingMs() const
{
    return d->line.callWaitingMs();
}

void TDbConnection::stopCall()
{
    // fb_cancel_raise fails only the running call and leaves the attachment usable.
    d->line.cancel(fb_cancel_raise);
}

void TDbConnection::cutLine()
{
    // fb_cancel_abort ends the attachment, so later calls fail as on a lost line.
    d->line.cancel(fb_cancel_abort);
}
