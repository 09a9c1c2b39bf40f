/*
 * Drives the stop of one server from the main thread without blocking it. The pool sends the first
 * signal, then a notifier on the server's end races two timed steps: the first forces a server
 * still running, the second reports whether it went. Whichever comes first calls finish, which
 * lets one answer through. The closures waiting on the pool, the clock or the notifier share
 * ownership of the object, so nobody else has to keep it.
 */
#include "tools/usage/DevServerStop.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThreadPool>

#include <memory>

namespace {

// One stop on its way; main thread, but for the steps handed to the pool.
struct DevServerStopping : std::enable_shared_from_this<DevServerStopping> {
    std::shared_ptr<DevServers::Stop> stop;
    QThreadPool *pool = nullptr;
    QPointer<QObject> context;
    std::function<void(bool)> done;
    QPointer<QSocketNotifier> ended;
    Clock::Handle wait = 0;
    bool forced = false;
    bool finished = false;

    // Runs `step` on the pool, then `then` with its answer on the main thread.
    void onPool(std::function<bool()> step, std::function<void(bool)> then)
    {
        // Checked again on the main thread: the context may go while the step runs, and the answer
        // is then dropped.
        QPointer<QObject> guard = context;
        pool->start([step = std::move(step), then = std::move(then), guard] {
            const bool answer = step();
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [then, answer, guard] {
                    if (guard)
                        then(answer);
                }, Qt::QueuedConnection);
        });
    }

    void finish(bool stopped)
    {
        // The notifier and a step on the pool can both get here; only the first one reports.
        if (finished)
            return;
        finished = true;
        Clock::shared().cancel(wait);
        wait = 0;
        delete ended.data();
        if (context)
            done(stopped);
    }

    void started()
    {
        // The server's end, as soon as it comes: its pidfd turns readable.
        ended = new QSocketNotifier(stop->endedFd(), QSocketNotifier::Read, context);
        auto self = shared_from_this();
        QObject::connect(ended, &QSocketNotifier::activated, context, [self] {
            if (self->ended)
                self->ended->setEnabled(false);
            self->finish(true);
        });
        wait = Clock::shared().after(DevServers::Stop::kInterruptSeconds, context, [self] { self->interruptWaited(); });
    }

    void interruptWaited()
    {
        // The timer has fired, so finish must not find its spent handle here.
        wait = 0;
        auto self = shared_from_this();
        onPool(
            [stop = stop] {
                if (stop->done())
                    return true;
                stop->force();
                return false;
            },
            [self](bool stopped) {
                // The server's end may have been reported while the pool was busy; a second timer
                // would then be pointless.
                if (stopped || self->finished) {
                    self->finish(true);
                    return;
                }
                self->wait = Clock::shared().after(DevServers::Stop::kTerminateSeconds, self->context,
                                                   [self] { self->terminateWaited(); });
            });
    }

    void terminateWaited()
    {
        wait = 0;
        auto self = shared_from_this();
        onPool([stop = stop] { return stop->done(); }, [self](bool stopped) { self->finish(stopped); });
    }
};

}

void DevServers::stopServer(const DevServer &server, QThreadPool *pool, QObject *context, std::function<void(bool)> done)
{
    auto stopping = std::make_shared<DevServerStopping>();
    stopping->pool = pool;
    stopping->context = context;
    stopping->done = std::move(done);
    // The pool step fills this and the main thread reads it only in the queued call that follows,
    // so the two never touch it at once.
    auto began = std::make_shared<std::shared_ptr<Stop>>();
    stopping->onPool(
        [server, began] {
            *began = std::shared_ptr<Stop>(Stop::begin(server).release());
            return bool(*began);
        },
        [stopping, began](bool signalled) {
            if (!signalled) {
                stopping->finish(true); // gone already: nothing was sent
                return;
            }
            stopping->stop = *began;
            stopping->started();
        });
}
