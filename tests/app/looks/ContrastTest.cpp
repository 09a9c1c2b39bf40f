#include "app/routing/RoutingFixture.h"
#include "support/ContrastAudit.h"

#include "about/AboutWindow.h"
#include "about/views/AboutParts.h"
#include "about/views/AboutWindowView.h"
#include "app/window/AppLook.h"
#include "bookmarks/Bookmarks.h"
#include "browser/sidebar/SavedFolders.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeView.h"
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "settings/window/SettingsWindow.h"
#include "shelf/DesktopPointer.h"
#include "shelf/HeldFiles.h"
#include "shelf/TrayModel.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/RecentFolders.h"
#include "shelf/ShelfModel.h"
#include "shelf/views/TrayController.h"
#include "shelf/views/ShelfController.h"
#include "shelf/views/ShelfPanel.h"
#include "tools/usage/DevServers.h"
#include "tour/views/OnboardingTour.h"
#include "tour/views/TourFrame.h"
#include "welcome/views/WelcomeWindow.h"
#include "workspaces/Workspaces.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Every page and window drawn in both looks, as a person meets them: opened in the light
// look, the desktop turned dark while it shows, the page opened again in the dark, and the
// desktop turned light again. Each time no text or symbol may vanish into what is behind it.
class ContrastTest : public RoutingFixture {
public:
    using RoutingFixture::documents;
    using RoutingFixture::open;
    using RoutingFixture::pane;
    using RoutingFixture::report;
    using RoutingFixture::state;
    using RoutingFixture::window;
    void SetUp() override
    {
        RoutingFixture::SetUp();
        desktop.setDark(false);
        // Nothing moves: each grab shows the page as it stands, not halfway in.
        desktop.setReduceMotion(true);
        AppSettings::shared().setMotion(MotionStyle::none);
        SystemLook::setShared(&desktop);
        AppSettings::shared().setAppearance(AppearanceChoice::system);
        look = std::make_unique<AppLook>();
        // The agents page lists the fixture's server, never what listens on this machine; its pid
        // is past any pid the kernel gives, so no process's group is read for it.
        DevServers::setScanForTests([home = documents] {
            DevServer server;
            server.pid = 999999999;
            server.port = 8765;
            server.label = QStringLiteral("vite");
            server.executable = home + QStringLiteral("/.local/bin/node");
            server.folder = home;
            server.started = QDateTime::currentDateTime().addSecs(-12 * 60);
            return QList<DevServer>{server};
        });
    }
    void TearDown() override
    {
        DevServers::setScanForTests({});
        if (SettingsWindow *settings = SettingsWindow::existing())
            settings->close();
        RoutingFixture::TearDown();
        look.reset();
        SystemLook::setShared(nullptr);
        QApplication::setPalette(before);
    }

    // Audits `window` and adds what it finds, named by `what` and the look.
    void audit(QWidget *window, const QString &what)
    {
        // What a change of look queued (pages built anew, colours applied again) runs first.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (const QString shots = qEnvironmentVariable("QUENDO_CONTRAST_SHOTS"); !shots.isEmpty())
            window->grab().save(shots + u'/' + QString(what).replace(u' ', u'-').replace(u'›', u'-') + (desktop.isDark() ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
        // What arrives later still (a symbol from a worker, a page built on the next turn) gets
        // its time: a place that stays unreadable fails, one that was still coming does not.
        QList<ContrastAudit::Finding> found;
        // The grace is shared by the whole test, so a page that is truly unreadable fails soon.
        QElapsedTimer waited;
        waited.start();
        (void)QTest::qWaitFor([&] { return (found = ContrastAudit::audit(window)).isEmpty(); },
                              int(std::clamp<qint64>(grace, 0, scaledWait(1000))));
        grace -= waited.elapsed();
        for (const ContrastAudit::Finding &finding : std::as_const(found))
            findings << what + (desktop.isDark() ? QStringLiteral(" (dark): ") : QStringLiteral(" (light): ")) + finding.describe();
    }
    void expectNoFindings()
    {
        EXPECT_TRUE(findings.isEmpty()) << findings.size() << " places:\n" << findings.join(u'\n').toStdString();
    }

    FixedSystemLook desktop;
    std::unique_ptr<AppLook> look;
    QStringList findings;
    qint64 grace = scaledWait(3000);
    const QPalette before = QApplication::palette();
};

struct Page {
    const char *name;
    std::function<void(ContrastTest &)> show;
    std::function<bool(ContrastTest &)> ready; // unset: the pane is listed
};

bool listed(ContrastTest &t)
{
    return t.pane()->state().isLoaded() && !t.pane()->isListing() && !t.pane()->statistics().isComputingSizes();
}

const QList<Page> &pages()
{
    static const QList<Page> all = {
        {"folder as icons with insights", [](ContrastTest &t) {
             t.pane()->setViewMode(ViewMode::icons);
             t.pane()->setShowPreview(false);
             AppSettings::shared().setShowsInsights(true);
         }, {}},
        {"folder as a list with the preview", [](ContrastTest &t) {
             t.pane()->setViewMode(ViewMode::list);
             t.pane()->selection().set({t.report});
             AppSettings::shared().setShowsInsights(false);
             t.pane()->setShowPreview(true);
         }, {}},
        {"folder as columns", [](ContrastTest &t) { t.pane()->setViewMode(ViewMode::columns); }, {}},
        {"home", [](ContrastTest &t) { t.state().panes().setPage(PanesPage::of(PanesPage::Kind::home)); },
         [](ContrastTest &t) {
             // Its items have all arrived.
             const HomeView *home = t.window->findChild<HomeView *>();
             if (!home || home->arrivals().isEmpty())
                 return false;
             for (const HomeView::Arrival &arrival : home->arrivals())
                 if (arrival.progress->value() < 1)
                     return false;
             return true;
         }},
        {"bookmarks", [](ContrastTest &t) {
             Bookmarks::shared().add(QUrl(QStringLiteral("https://example.test/recipes")));
             t.state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
         }, {}},
        {"workspace", [](ContrastTest &t) {
             static int made = 0;
             const auto id = Workspaces::shared().create(QStringLiteral("Trip %1").arg(++made), QStringLiteral("Plans"),
                                                         Workspaces::shared().nextColour(),
                                                         {QUrl::fromLocalFile(t.report), QUrl::fromLocalFile(t.documents + QStringLiteral("/Old"))});
             ASSERT_TRUE(id);
             t.state().panes().setOpenWorkspace(id);
         }, {}},
        {"smart clean", [](ContrastTest &t) { t.state().setSmartClean(true); }, {}},
        {"installed", [](ContrastTest &t) { t.state().panes().setPage(PanesPage::of(PanesPage::Kind::packages)); }, {}},
        {"agents", [](ContrastTest &t) { t.state().panes().setPage(PanesPage::of(PanesPage::Kind::agents)); }, {}},
        {"applications", [](ContrastTest &t) { t.state().panes().setPage(PanesPage::of(PanesPage::Kind::apps)); }, {}},
        {"about this computer", [](ContrastTest &t) { t.state().panes().setPage(PanesPage::of(PanesPage::Kind::aboutComputer)); }, {}},
        {"markdown", [](ContrastTest &t) {
             t.state().panes().openMarkdown(QUrl::fromLocalFile(t.documents + QStringLiteral("/notes.md")));
         }, {}},
    };
    return all;
}

TEST_F(ContrastTest, EveryPageOfTheWindowReadsInBothLooks)
{
    for (const Page &page : pages()) {
        SCOPED_TRACE(page.name);
        desktop.setDark(false);
        open(documents);
        window->resize(1280, 800);
        auto show = [&] {
            page.show(*this);
            ASSERT_TRUE(QTest::qWaitFor([&] { return page.ready ? page.ready(*this) : listed(*this); }, scaledWait(5000)));
        };
        show();
        const QString name = QString::fromLatin1(page.name);
        audit(window.get(), name);
        desktop.setDark(true);
        audit(window.get(), name + QStringLiteral(", turned dark"));
        open(documents);
        window->resize(1280, 800);
        show();
        audit(window.get(), name);
        desktop.setDark(false);
        audit(window.get(), name + QStringLiteral(", turned light"));
        window.reset();
    }
    expectNoFindings();
}

TEST_F(ContrastTest, EverySettingsPageReadsInBothLooks)
{
    open(documents);
    for (const SettingsPage page : SettingsPages::all()) {
        if (!SettingsWindow::hasPage(page))
            continue;
        const QString name = QStringLiteral("settings › ") + SettingsPages::rawValue(page);
        for (const bool dark : {false, true}) {
            desktop.setDark(dark);
            SettingsWindow *settings = SettingsWindow::go(page);
            settings->resize(SettingsWindow::kWidth, SettingsWindow::kHeight);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
            audit(settings, name);
        }
    }
    desktop.setDark(false);
    expectNoFindings();
}

TEST_F(ContrastTest, TheAboutWindowReadsInBothLooks)
{
    for (const AboutSection section : {AboutSection::about, AboutSection::whatsNew, AboutSection::guide, AboutSection::shortcuts}) {
        for (const bool dark : {false, true}) {
            desktop.setDark(dark);
            AboutWindowView *about = AboutParts::openAboutWindow(section);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
            audit(about, QStringLiteral("about › %1").arg(int(section)));
        }
    }
    desktop.setDark(false);
    expectNoFindings();
}

// The welcome as a new user meets it, the desktop turning dark and light again while it shows.
TEST_F(ContrastTest, TheWelcomeReadsInBothLooks)
{
    QPointer<WelcomeWindow> welcome = WelcomeWindow::open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome));
    audit(welcome, QStringLiteral("welcome"));
    desktop.setDark(true);
    audit(welcome, QStringLiteral("welcome, turned dark"));
    desktop.setDark(false);
    audit(welcome, QStringLiteral("welcome, turned light"));
    welcome->close();
    expectNoFindings();
}

// Each page of the tour at its rest, in both looks.
TEST_F(ContrastTest, EveryPageOfTheTourReadsInBothLooks)
{
    OnboardingTour tour(false);
    tour.resize(1000, 760);
    tour.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tour));
    for (int page = 0; page < 9; ++page) {
        if (page > 0)
            tour.next();
        tour.seek(60);
        // The change of page fades the page left over the new one: the page is read once it is gone.
        const auto fading = [&tour] {
            return tour.frame()->findChild<QWidget *>(QStringLiteral("quendo.arrival"), Qt::FindDirectChildrenOnly);
        };
        ASSERT_EVENTUALLY(fading() == nullptr);
        for (const bool dark : {false, true}) {
            desktop.setDark(dark);
            tour.refresh();
            audit(&tour, QStringLiteral("tour page %1").arg(page + 1));
        }
        desktop.setDark(false);
    }
    expectNoFindings();
}

// A pointer that reports no drag: the shelf opens by its key alone.
class StillPointer final : public DesktopPointer {
public:
    std::optional<State> state() override { return State{QPointF(10, 500), false}; }
    quint64 dragCount() const override { return 0; }
    std::optional<bool> dragOffersFiles() const override { return false; }
    void setDragsWatched(bool) override {}
    void setMotionWatched(bool) override {}
    void setPointerRead(bool) override {}
};

// The drop shelf and the tray's panel, each holding folders and files, opened in the light
// look and turned dark, opened in the dark and turned light.
TEST_F(ContrastTest, TheShelfAndTheTrayPanelReadInBothLooks)
{
    Defaults defaults{home.path(QStringLiteral("shelf-store.json"))};
    AppSettings settings{defaults};
    HeldFiles holding{defaults};
    const QString trash = home.path(QStringLiteral(".local/share/Trash"));
    SavedFolders pinned{defaults, QStringLiteral("shelfFolders"), QStringList(), trash};
    pinned.add({home.folder(QStringLiteral("Pinned/Projects")), home.folder(QStringLiteral("Pinned/Photos"))});
    holding.add({home.file(QStringLiteral("Held/notes.txt"), "n"), home.file(QStringLiteral("Held/plan.pdf"), "p")});
    home.file(QStringLiteral("Downloads/report.pdf"), "r");
    home.file(QStringLiteral("Downloads/photo.png"), "p");
    RecentFolders recents{defaults};
    SavedFolders quickAccess{defaults, QStringLiteral("quickAccessFolders"), QStringList(), trash};
    quickAccess.add({home.folder(QStringLiteral("Work"))});
    QuickAccessWorkspaces hidden{defaults};

    ShelfModel shelfModel{settings, &holding};
    shelfModel.setSound([](SoundEffects::Effect) {});
    ShelfController shelf(shelfModel, settings, pinned, holding, std::make_unique<StillPointer>());
    shelf.start();
    TrayModel::Stores stores;
    stores.holding = &holding;
    stores.recents = &recents;
    stores.quickAccess = &quickAccess;
    stores.hiddenWorkspaces = &hidden;
    stores.downloads = home.path(QStringLiteral("Downloads"));
    TrayModel trayModel(stores);
    TrayController tray(trayModel, settings);

    const auto open = [&] {
        shelfModel.show(ShelfModel::Opening::shortcut);
        ASSERT_EVENTUALLY(shelf.panel() && shelf.panel()->isVisible() && !shelf.tray()->isAnimating());
        tray.showPanel();
        ASSERT_EVENTUALLY(tray.panel() && tray.panel()->isVisible() && trayModel.found().downloads.size() == 2);
    };
    const auto close = [&] {
        shelfModel.hide();
        tray.hidePanel();
    };
    for (const bool darkFirst : {false, true}) {
        desktop.setDark(darkFirst);
        open();
        audit(shelf.panel(), QStringLiteral("shelf"));
        audit(tray.panel(), QStringLiteral("tray panel"));
        desktop.setDark(!darkFirst);
        audit(shelf.panel(), QStringLiteral("shelf, turned"));
        audit(tray.panel(), QStringLiteral("tray panel, turned"));
        close();
    }
    desktop.setDark(false);
    expectNoFindings();
}

}
