#include "platform/BusWarmUp.h"

#include "support/PrivateBus.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>

namespace {

// Qt's own name for its shared connection to the session bus: looked up by name, the
// connection is found if it was made and never made by the looking.
bool sessionBusConnected()
{
    return QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected();
}

// In a child process: 0 when the session bus was connected by the warm-up alone, else the
// step that failed. The test's own bus goes before the child ends.
int warmUpOnOwnBus()
{
    TempHome home;
    PrivateBus bus(home);
    if (!bus.isRunning())
        return 1;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address.toUtf8()); // never the machine's
    if (sessionBusConnected())
        return 2;
    BusWarmUp::start();
    if (!QTest::qWaitFor([] { return sessionBusConnected(); }, 20000))
        return 3;
    return QDBusConnection::sessionBus().isConnected() ? 0 : 4;
}

}

// The program's start has the session bus connected on a worker: it is made without the main
// thread asking for it, and a first call on it then finds it connected. In a fresh process of
// its own, on a bus of the test's own: no other test of this one has made the connection.
TEST(BusWarmUp, TheSessionBusIsConnectedOnAWorker)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(warmUpOnOwnBus()), ::testing::ExitedWithCode(0), "");
}
