#include "platform/BusWarmUp.h"

#include "platform/WorkerPools.h"

#include <QDBusConnection>

namespace BusWarmUp {

void start()
{
    // Qt makes each shared connection once, under its own lock: a thread that asks meanwhile
    // waits for the same connection.
    WorkerPools::start(WorkerPools::Pool::Buses, [] {
        QDBusConnection::sessionBus();
        QDBusConnection::systemBus();
    });
}

}
