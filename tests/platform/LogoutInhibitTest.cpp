/*
 * Drives LogoutInhibit against a fake portal on a private D-Bus daemon and watches both ends: what
 * the client believes it holds and what the portal has open. Requests and answers travel
 * asynchronously, so a state that depends on the bus is awaited, while one the client sets itself
 * is checked at once.
 */
#include "platform/LogoutInhibit.h"
#include "support/Eventually.h"
#include "support/FakeInhibitPortal.h"
#include "support/PrivateBus.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

namespace {

// The bus is built from the home, so home has to be declared before it.
class LogoutInhibitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Qt keeps connections in a process-wide table by name. Dropping both here lets the next
        // test open the same names on its own bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }
    bool standUp()
    {
        side = bus.connect(QStringLiteral("portal"));
        return portal.standUp(side);
    }
    TempHome home;
    PrivateBus bus{home};
    // A name that was never opened gives a disconnected placeholder, which standUp() replaces.
    QDBusConnection side{QStringLiteral("none")};
    FakeInhibitPortal portal;
};

TEST_F(LogoutInhibitTest, TheLogoutIsHeldWhileAskedAndLetGoAfter)
{
    ASSERT_FALSE(bus.address.isEmpty());
    ASSERT_TRUE(standUp());
    LogoutInhibit inhibit(bus.connect(QStringLiteral("client")), FakeInhibitPortal::kService);
    inhibit.setHeld(true, QStringLiteral("Markdown files have unsaved changes"));
    ASSERT_EVENTUALLY(!inhibit.holding().isEmpty());
    EXPECT_EQ(portal.flags, QList<uint>{1}) << "the logout flag, nothing else";
    EXPECT_EQ(portal.reasons, QStringList{QStringLiteral("Markdown files have unsaved changes")});
    inhibit.setHeld(true); // held already: not asked again
    inhibit.setHeld(false);
    EXPECT_TRUE(inhibit.holding().isEmpty());
    ASSERT_EVENTUALLY(portal.open.isEmpty());
    // Still one request, so the second setHeld(true) sent nothing.
    EXPECT_EQ(portal.flags.size(), 1);

    // Let go before the portal answered: the hold it then grants is closed at once.
    portal.holdBack = true;
    inhibit.setHeld(true, QStringLiteral("again"));
    // The request must have reached the portal before the hold is let go, or the release would not
    // fall between request and answer.
    ASSERT_EVENTUALLY(portal.flags.size() == 2);
    inhibit.setHeld(false);
    portal.answerHeldBack(side);
    ASSERT_EVENTUALLY(portal.open.isEmpty());
    EXPECT_TRUE(inhibit.holding().isEmpty());
}

TEST_F(LogoutInhibitTest, WithoutAPortalNothingIsHeldAndNothingWaits)
{
    ASSERT_FALSE(bus.address.isEmpty());
    LogoutInhibit inhibit(bus.connect(QStringLiteral("client")), FakeInhibitPortal::kService);
    inhibit.setHeld(true, QStringLiteral("unsaved"));
    // The wish and the grant are separate: wantsHeld() stays true without a portal, until
    // setHeld(false).
    EXPECT_TRUE(inhibit.wantsHeld());
    ASSERT_EVENTUALLY(!inhibit.isAsking()); // the bus said no one is there
    EXPECT_TRUE(inhibit.holding().isEmpty());
    inhibit.setHeld(false);
    EXPECT_FALSE(inhibit.wantsHeld());
}

}
