// The parts main() registers hold on to the shared stores; when the stores start anew (as
// each fixture home makes them), registering again binds the parts to the new stores.
#include "RoutingFixture.h"

#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkInbox.h"
#include "bookmarks/LinkKey.h"
#include "platform/FirstFrame.h"
#include "browser/sidebar/SidebarBookmarks.h"

#include <QScopeGuard>

namespace {

class PartsAnew : public RoutingFixture {};

TEST_F(PartsAnew, BookmarkHooksFollowTheStoresWhenTheyStartAnew)
{
    for (int home = 0; home < 2; ++home) {
        TempHome again; // the shared stores start anew
        registerBookmarkParts();
        const QString name = QStringLiteral("Reading %1").arg(home);
        Bookmarks::shared().addCollection(name, std::nullopt);
        ASSERT_TRUE(SidebarBookmarks::shared().summary);
        const SidebarBookmarks::Summary summary = SidebarBookmarks::shared().summary();
        ASSERT_EQ(summary.collections.size(), 1) << home;
        EXPECT_EQ(summary.collections.first().name, name);
        // A link handed in is shown by the notice of these stores.
        EXPECT_TRUE(bool(LinkInbox::shared().show)) << home;
    }
}

// The save-link key is taken from the desktop once the program's first window is drawn, not
// while it is made: taking it asks the display several times.
TEST_F(PartsAnew, TheSaveLinkKeyIsTakenOnceTheFirstWindowIsDrawn)
{
    TempHome again;
    FirstFrame::expect();
    auto finish = qScopeGuard([] { FirstFrame::drawn(); });
    registerBookmarkParts();
    EXPECT_FALSE(LinkKey::shared().started());
    FirstFrame::drawn();
    EXPECT_TRUE(LinkKey::shared().started());
}

}
