// Back and Forward go through the places the window showed: a page, Smart Clean and a
// workspace page are places of the history as folders are, however the user left them.
#include "RoutingFixture.h"

#include "app/window/BrowserWindows.h"
#include "app/window/MainToolbar.h"
#include "browser/panes/Panes.h"
#include "workspaces/Workspaces.h"

#include <QAction>

namespace {

class WindowHistory : public RoutingFixture {
protected:
    void SetUp() override
    {
        RoutingFixture::SetUp();
        pictures = home.folder(QStringLiteral("Pictures"));
        photo = home.file(QStringLiteral("Pictures/beach.jpg"), "jpg");
    }
    // What the window shows, as a person would name it.
    QString shown()
    {
        if (state().showsSmartClean())
            return QStringLiteral("Smart Clean");
        if (const auto page = state().panes().page())
            return page->kind == PanesPage::Kind::home ? QStringLiteral("Home") : QStringLiteral("page ") + page->key();
        if (state().workspacePage())
            return QStringLiteral("workspace");
        return QDir(pane()->currentFolder()).dirName();
    }
    QAction *toolbarItem(const char *name) { return window->toolbar()->item(QLatin1String(name)); }
    // Presses the toolbar's Back (or Forward) once it is enabled, and waits for the turn to end.
    bool press(const char *name)
    {
        QAction *action = toolbarItem(name);
        if (!QTest::qWaitFor([&] { window->toolbar()->refresh(); return action->isEnabled(); }, 5000))
            return false;
        action->trigger();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return true;
    }

    QString pictures, photo;
};

}

// The first page a window opens on has nothing behind it: Back is greyed and takes the user
// nowhere they have not been.
TEST_F(WindowHistory, TheFirstHomePageHasNothingBehindIt)
{
    AppSettings::shared().setOpensOnHome(true);
    MainWindow *plain = BrowserWindows::open();
    window.reset(plain);
    ASSERT_EVENTUALLY(shown() == QStringLiteral("Home"));
    QCoreApplication::processEvents();
    window->toolbar()->refresh();
    EXPECT_FALSE(state().canGoBack());
    EXPECT_FALSE(toolbarItem("back")->isEnabled());
}

// Each road away from a place and back: what the user did to leave, then what Back shows,
// then what Forward shows again.
TEST_F(WindowHistory, BackReturnsToThePlaceEachRoadLeft)
{
    struct Road {
        const char *name;
        std::function<void()> arrive; // from Documents, to the place to leave
        const char *place;
        std::function<void()> leave; // as the page's own control does it, in one turn
        const char *after;
    };
    const QList<Road> roads{
        {"Smart Clean opened from Home",
         [this] { state().panes().setPage(PanesPage::of(PanesPage::Kind::home)); },
         "Home",
         [this] { state().setSmartClean(true); }, // Home's Free Up Space: the window's rules leave the page
         "Smart Clean"},
        {"Smart Clean from the Applications page's Free Up Space",
         [this] { state().panes().setPage(PanesPage::of(PanesPage::Kind::apps)); },
         "page apps",
         [this] { state().openSmartClean(); },
         "Smart Clean"},
        {"Open Item Location from Smart Clean",
         [this] { state().setSmartClean(true); },
         "Smart Clean",
         [this] {
             state().setSmartClean(false); // the review steps aside, then shows the item
             pane()->showInEnclosingFolder(photo);
         },
         "Pictures"},
        {"a folder opened from a page",
         [this] { state().panes().setPage(PanesPage::of(PanesPage::Kind::agents)); },
         "page agents",
         [this] { state().openFolderFromPage(pictures); },
         "Pictures"},
        {"a folder of the workspace page",
         [this] {
             const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                         {QUrl::fromLocalFile(pictures)});
             state().panes().setOpenWorkspace(*id);
         },
         "workspace",
         [this] {
             pane()->navigate(pictures); // the page opens the folder, then steps aside
             state().panes().setOpenWorkspace(std::nullopt);
         },
         "Pictures"},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        open(documents);
        road.arrive();
        ASSERT_EVENTUALLY(shown() == QLatin1String(road.place));
        QCoreApplication::processEvents(); // the user's next act comes in a later turn
        road.leave();
        ASSERT_EVENTUALLY(shown() == QLatin1String(road.after));
        ASSERT_TRUE(press("back"));
        ASSERT_EVENTUALLY(shown() == QLatin1String(road.place));
        ASSERT_TRUE(press("forward"));
        ASSERT_EVENTUALLY(shown() == QLatin1String(road.after));
        ASSERT_TRUE(press("back"));
        ASSERT_EVENTUALLY(shown() == QLatin1String(road.place));
        ASSERT_TRUE(press("back"));
        ASSERT_EVENTUALLY(shown() == QStringLiteral("Documents")) << "the place before it";
        window.reset();
        QCoreApplication::processEvents();
    }
}
