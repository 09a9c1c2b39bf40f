#include "platform/LogoutInhibit.h"
#include "tools/markdown/MarkdownDrafts.h"
#include "tools/markdown/views/MarkdownSession.h"

#include "support/Eventually.h"
#include "support/FakeInhibitPortal.h"
#include "support/PrivateBus.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

// The desktop's logout is held while any Markdown draft exists, and let go with the last.
TEST(MarkdownSession, TheLogoutIsHeldWhileAnyDraftExists)
{
    TempHome home;
    PrivateBus bus(home);
    ASSERT_FALSE(bus.address.isEmpty());
    {
        QDBusConnection side = bus.connect(QStringLiteral("portal"));
        FakeInhibitPortal portal;
        ASSERT_TRUE(portal.standUp(side));
        MarkdownDrafts drafts;
        LogoutInhibit inhibit(bus.connect(QStringLiteral("client")), FakeInhibitPortal::kService);
        MarkdownSession::holdLogoutWhileDrafts(inhibit, drafts);
        EXPECT_FALSE(inhibit.wantsHeld());
        const QUrl a = QUrl::fromLocalFile(home.path(QStringLiteral("a.md")));
        const QUrl b = QUrl::fromLocalFile(home.path(QStringLiteral("b.md")));
        drafts.set(a, QStringLiteral("one"));
        drafts.set(b, QStringLiteral("two"));
        ASSERT_EVENTUALLY(portal.open.size() == 1);
        EXPECT_EQ(portal.reasons, QStringList{QStringLiteral("Markdown files have unsaved changes")});
        drafts.remove(a);
        EXPECT_TRUE(inhibit.wantsHeld()) << "one draft is left";
        drafts.remove(b);
        ASSERT_EVENTUALLY(portal.open.isEmpty());
        EXPECT_EQ(portal.flags.size(), 1);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}
