#include "catalogue/runs/DbSession.h"

#include "catalogue/runs/LastUsedDatabase.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

TDbSession::TDbSession()
{
    fThread.setObjectName(QStringLiteral("database session"));
    fWorker = new QObject;
    fWorker->moveToThread(&fThread);
    connect(&fThread, &QThread::finished, fWorker, &QObject::deleteLater);
    fThread.start();
}

TDbSession::~TDbSession()
{
    // The detach is the session's last piece of work, so that no call of the client
    // library is ever made on the window's thread.
    QMetaObject::invokeMethod(
        fWorker,
        [this] {
            try {
                fConx.close();
            } catch (const std::exception &) {
            }
        },
        Qt::BlockingQueuedConnection);
    fThread.quit();
    fThread.wait();
}

int TDbSession::runWithoutWindow(std::function<int()> work)
{
    // Dialogs and the backup's window come and go meanwhile; the last of them closed is
    // not the program's end.
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TWorkOutcome<int> ended;
    run(this, std::move(work), [&ended](const TWorkOutcome<int> &outcome) {
        ended = outcome;
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    return ended.get();
}

void TDbSession::handOver(std::function<void()> work, std::function<void()> done)
{
    fBusy = true;
    QMetaObject::invokeMethod(
        fWorker,
        [this, work = std::move(work), done = std::move(done)] {
            work();
            QMetaObject::invokeMethod(
                this,
                [this, done] {
                    fBusy = false;
                    done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TDbSession::openLastUsedDatabase()
{
    fEntry = ::openLastUsedDatabase(fConx);
}

void TDbSession::stopCall()
{
    fConx.stopCall();
}

void TDbSession::cutLine()
{
    fConx.cutLine();
}

qint64 TDbSession::callWaitingMs() const
{
    return fConx.callWaitingMs();
}
