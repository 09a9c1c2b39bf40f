#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/BrowserWindows.h"
#include "app/window/InsightsPart.h"
#include "app/window/MainWindow.h"
#include "browser/content/views/BrowserContent.h"
#include "browser/model/DirectoryModel.h"
#include "settings/AppSettings.h"
#include "settings/ArrivalMotion.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// The faintest look any arrival of `window` has shown since it was watched; look() takes in
// the arrivals made since (a side panel's comes with the panel).
class FaintestArrival {
public:
    explicit FaintestArrival(QWidget &window) : m_window(&window) { look(); }
    bool look()
    {
        for (ArrivalMotion *arrival : m_window->findChildren<ArrivalMotion *>()) {
            if (arrival->phase() < 1)
                seen(arrival);
            if (m_watched.contains(arrival))
                continue;
            m_watched.insert(arrival);
            QObject::connect(arrival, &ArrivalMotion::changed, arrival, [this, arrival] {
                if (arrival->phase() < 1)
                    seen(arrival);
            });
        }
        return true;
    }
    double faintest = 1;
    QStringList moved;

private:
    void seen(ArrivalMotion *arrival)
    {
        faintest = std::min(faintest, arrival->opacity());
        moved << arrival->parent()->objectName();
    }
    QPointer<QWidget> m_window;
    QSet<ArrivalMotion *> m_watched;
};

// The first folder a new window shows, with its side panel, is simply there, however the
// window was asked for; a folder opened later arrives with the motion the settings ask for,
// and so does a side panel shown later.
TEST(FirstPageArrival, ANewWindowsFirstFolderShowsAtRestAndALaterOneArrives)
{
    registerBrowserParts();
    InsightsPart::install(); // the side panel a folder with items opens with
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Downloads"));
    for (int i = 0; i < 30; ++i)
        home.file(QStringLiteral("Downloads/file %1.txt").arg(i), "a");
    home.file(QStringLiteral("Downloads/inner/b.txt"), "b");
    const struct {
        const char *how;
        std::function<MainWindow *()> open;
    } cases[] = {
        {"for a folder", [&] { return BrowserWindows::showPaths({folder}, false).value(0); }},
        {"plain", [] { return BrowserWindows::open(); }},
    };
    for (const auto &[how, open] : cases) {
        SCOPED_TRACE(how);
        QPointer<MainWindow> window = open();
        ASSERT_TRUE(window);
        FaintestArrival watched(*window);
        DirectoryModel *pane = window->state().active();
        ASSERT_TRUE(pane);
        auto *content = window->findChild<BrowserContent *>();
        ASSERT_EVENTUALLY(watched.look() && window->isVisible() && pane->state().isLoaded() && !pane->isListing()
                          && content && content->page() != BrowserContent::Page::loading
                          && window->findChild<QWidget *>(QStringLiteral("sidePanelFrame")));
        QCoreApplication::processEvents();
        watched.look();
        EXPECT_EQ(watched.faintest, 1.0) << "faded in: " << watched.moved.join(QLatin1Char(' ')).toStdString();

        pane->navigate(home.path(QStringLiteral("Downloads/inner")));
        ASSERT_EVENTUALLY(watched.faintest < 1.0);
        // The side panel hidden and shown again arrives.
        AppSettings::shared().setShowsInsights(false);
        ASSERT_EVENTUALLY(!window->findChild<QWidget *>(QStringLiteral("sidePanelFrame")));
        AppSettings::shared().setShowsInsights(true);
        QWidget *panel = nullptr;
        ASSERT_EVENTUALLY((panel = window->findChild<QWidget *>(QStringLiteral("sidePanelFrame"))));
        auto *panelArrival = panel->findChild<ArrivalMotion *>();
        ASSERT_TRUE(panelArrival);
        EXPECT_LT(panelArrival->phase(), 1.0) << "a panel shown later arrives";
        delete window.data();
    }
}

}

namespace {

// A new window's first folder brings its side panel in the turn its listing is applied, shown
// at once: a frame drawn before the next turn has the room the panel takes.
TEST(FirstPageArrival, TheFirstListingBringsItsSidePanelInTheSameTurn)
{
    registerBrowserParts();
    InsightsPart::install();
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Reports"));
    for (int i = 0; i < 12; ++i)
        home.file(QStringLiteral("Reports/file %1.txt").arg(i), "a");
    QPointer<MainWindow> window = BrowserWindows::showPaths({folder}, false).value(0);
    ASSERT_TRUE(window);
    DirectoryModel *pane = window->state().active();
    ASSERT_TRUE(pane);
    bool loaded = false;
    bool panelThen = false;
    QObject::connect(pane, &DirectoryModel::stateChanged, window, [&] {
        if (loaded || !pane->state().isLoaded())
            return;
        loaded = true;
        const auto *panel = window->findChild<QWidget *>(QStringLiteral("sidePanelFrame"));
        panelThen = panel && panel->isVisible();
    });
    ASSERT_EVENTUALLY(loaded);
    EXPECT_TRUE(panelThen) << "the side panel came a turn after the items";
    delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}
