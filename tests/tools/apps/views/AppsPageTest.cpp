#include "../AppsDesktop.h"
#include "support/Eventually.h"
#include "support/UnnamedParts.h"
#include "support/FocusRings.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "settings/views/EasedChange.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/model/DirectoryModel.h"
#include "browser/openin/OpenInCatalogue.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarView.h"
#include "settings/AppSettings.h"
#include "tools/apps/AppsModel.h"
#include "tools/apps/views/AppCard.h"
#include "tools/apps/views/AppsParts.h"
#include "tools/apps/views/AppsView.h"
#include "tools/apps/views/UninstallSheet.h"
#include "settings/views/ElidingLabel.h"
#include "settings/views/ToastMotion.h"
#include "settings/views/ToastView.h"
#include "support/DefaultLocale.h"

#include <QApplication>
#include <atomic>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class AppsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
        folder = home.folder(QStringLiteral("Work"));
        // What My Tool left: found by its program's name.
        home.file(QStringLiteral(".cache/mytool/blob"), QByteArray(40000, 'm'));
        const InstalledApplications::Sources sources = desktop.sources;
        const QString path = home.path();
        auto running = this->running;
        auto quit = this->quit;
        auto processes = this->processes;
        AppsModel::setSharedPlaces([sources, path, running, quit, processes] {
            AppsModel::Places places;
            places.sources = sources;
            places.running = [running, quit, processes](const QList<InstalledApplication> &apps) {
                // A /proc of the test's own, when it makes one.
                if (!processes->isEmpty())
                    return InstalledApplications::runningIDs(apps, *processes);
                QSet<QString> open = *running;
                // Once asked, the app quits after a few looks (or never).
                if (quit->looksLeft.load() >= 0 && quit->looksLeft.fetch_sub(1) <= 0)
                    quit->gone = true;
                if (quit->gone)
                    open.remove(QStringLiteral("Tool-2"));
                return open;
            };
            places.processes = [](const InstalledApplication &) { return QSet<qint64>{4242}; };
            places.askToQuit = [quit](const QSet<qint64> &pids) {
                quit->asked << pids;
                if (quit->windows > 0 && quit->quits)
                    quit->looksLeft = 2;
                return quit->windows;
            };
            places.quitWaitMs = 800;
            places.lastUses = [] {
                return QHash<QString, QDateTime>{{QStringLiteral("vlc_vlc"), QDateTime::currentDateTimeUtc().addDays(-200)}};
            };
            places.leftovers.home = path;
            places.leftovers.cacheHome = path + QStringLiteral("/.cache");
            places.leftovers.configHome = path + QStringLiteral("/.config");
            places.leftovers.dataHome = path + QStringLiteral("/.local/share");
            return places;
        });
        registerBrowserParts();
        registerAppsParts();
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1300, 900);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        AppsModel::setSharedPlaces({});
        setDefaultLocaleWhileIdle(QLocale::system());
    }
    SidebarModel &sidebar() { return window->findChild<SidebarView *>()->model(); }
    std::optional<SidebarEntry> appsRow()
    {
        for (const SidebarEntry &entry : sidebar().entries())
            if (entry.selection && entry.selection->kind == SidebarSelection::Kind::apps)
                return entry;
        return std::nullopt;
    }
    AppsView *page() { return qobject_cast<AppsView *>(window->content()->detail()); }
    // The Applications page opened from the sidebar, read, with `app`'s uninstall plan shown.
    void openPlan(const QString &app, AppsView *&view, UninstallSheet *&sheet)
    {
        sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
        view = page();
        ASSERT_TRUE(view);
        ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
        ASSERT_TRUE(card(view, app));
        QTest::mouseClick(card(view, app)->button(), Qt::LeftButton);
        ASSERT_EVENTUALLY(view->sheet() && view->sheet()->look() == UninstallSheet::Look::plan && view->sheet()->isVisible());
        sheet = view->sheet();
    }
    static QStringList cardNames(AppsView *view)
    {
        QStringList names;
        for (AppCard *card : view->shownCards())
            names << card->entry().displayName();
        return names;
    }
    static AppCard *card(AppsView *view, const QString &name)
    {
        for (AppCard *card : view->shownCards())
            if (card->entry().displayName() == name)
                return card;
        return nullptr;
    }

    TempHome home;
    AppsDesktop desktop{home};
    std::shared_ptr<QSet<QString>> running = std::make_shared<QSet<QString>>(QSet<QString>{QStringLiteral("org.gimp.GIMP")});
    // The polite quit: how many windows asking reaches, and whether the app then quits.
    struct QuitFake {
        int windows = 0;
        bool quits = false;
        std::atomic_int looksLeft{-1};
        std::atomic_bool gone{false};
        QList<QSet<qint64>> asked;
    };
    std::shared_ptr<QuitFake> quit = std::make_shared<QuitFake>();
    std::shared_ptr<QString> processes = std::make_shared<QString>(); // a fixture /proc folder
    QString folder;
    std::unique_ptr<MainWindow> window;
};

}

TEST_F(AppsPage, TheSidebarOpensTheCardsWithSizesAndCountsOnceRead)
{
    ASSERT_TRUE(appsRow());
    EXPECT_TRUE(appsRow()->enabled);
    EXPECT_TRUE(appsRow()->count.isEmpty()); // nothing read yet
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    // Before the first reading, in this desktop's words.
    ASSERT_FALSE(AppsModel::shared().hasRead());
    EXPECT_EQ(view->subtitle()->text(), QStringLiteral("Every app on this computer, with its documents and data"));
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    AppsModel &model = AppsModel::shared();
    ASSERT_EQ(model.apps().size(), 8);
    EXPECT_EQ(appsRow()->count, QStringLiteral("8"));
    EXPECT_TRUE(view->subtitle()->text().startsWith(QStringLiteral("8 apps · "))) << view->subtitle()->text().toStdString();
    EXPECT_FALSE(view->addingUpRow()->isVisibleTo(view));
    EXPECT_EQ(view->shownCards().size(), 8);

    // Each card: sizes once measured, what the app left, the badge of a running app.
    AppCard *tool = card(view, QStringLiteral("My Tool"));
    ASSERT_TRUE(tool);
    EXPECT_FALSE(tool->showsPlaceholders());
    EXPECT_TRUE(tool->legendText().startsWith(QStringLiteral("Documents & Data "))) << tool->legendText().toStdString();
    EXPECT_GT(tool->barShares().second, 0.0);
    AppCard *image = card(view, QStringLiteral("Tool-2"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->legendText(), QStringLiteral("No documents or data found"));
    EXPECT_DOUBLE_EQ(image->barShares().first, 1.0);
    EXPECT_TRUE(card(view, QStringLiteral("GIMP"))->showsBadge());
    EXPECT_FALSE(image->showsBadge());
    EXPECT_EQ(card(view, QStringLiteral("VLC"))->lastOpenedText(), QStringLiteral("Last opened 6 months ago"));
    EXPECT_EQ(card(view, QStringLiteral("Bash"))->button()->text(), QStringLiteral("Why not?"));
    EXPECT_TRUE(image->button()->isEnabled());

    // Chips: All always, a chip only with apps; clicking the current one returns to All.
    QStringList chips;
    for (AppsChip *chip : view->shownChips())
        chips << QStringLiteral("%1 %2").arg(chip->text()).arg(chip->count());
    EXPECT_EQ(chips, QStringList({"All 8", "Not opened in 3 months 1", "Flatpak 2"}));
    QTest::mouseClick(view->chip(AppsList::Filter::appStore), Qt::LeftButton);
    EXPECT_EQ(model.filter(), AppsList::Filter::appStore);
    QStringList flatpaks = cardNames(view);
    flatpaks.sort();
    EXPECT_EQ(flatpaks, QStringList({"GIMP", "com.spotify.Client"}));
    QTest::mouseClick(view->chip(AppsList::Filter::appStore), Qt::LeftButton);
    EXPECT_EQ(model.filter(), AppsList::Filter::all);

    // Sort by name; the window's search field searches the apps and counts stay.
    view->sortButtons().at(1)->click();
    EXPECT_EQ(model.sort(), AppsList::Sort::name);
    QStringList sorted = cardNames(view);
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(sorted, expected);
    window->state().setSearchFieldText(QStringLiteral("gim"));
    ASSERT_EVENTUALLY(view->shownCards().size() == 1);
    EXPECT_EQ(cardNames(view), QStringList{"GIMP"});
    window->state().setSearchFieldText(QStringLiteral("nothing like it"));
    ASSERT_EVENTUALLY(view->noMatch()->isVisibleTo(view));
    EXPECT_TRUE(view->shownCards().isEmpty());
    EXPECT_EQ(view->chip(AppsList::Filter::all)->count(), 8);
    // The header counts every app read, whatever the search shows.
    EXPECT_TRUE(view->subtitle()->text().startsWith(QStringLiteral("8 apps · "))) << view->subtitle()->text().toStdString();
    window->state().setSearchFieldText(QString()); // the search is kept for every window

    // The link leaves for Free Up Space.
    QTest::mouseClick(view->freeUpSpaceLink(), Qt::LeftButton);
    EXPECT_TRUE(window->state().showsSmartClean());
    EXPECT_FALSE(window->state().panes().page());
}

// A reading that finds another app and more of an app's documents and data eases the
// subtitle, the All chip's count, that card's total and bar, the header's adding-up row and
// the new card's sizes under a motion style, and changes them at once with none.
TEST_F(AppsPage, NewSizesAndCountsEaseInUnderAMotionStyle)
{
    AppSettings::shared().setMotion(MotionStyle::glide);
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    AppsModel &model = AppsModel::shared();
    ASSERT_EVENTUALLY(model.hasRead() && !model.isReading() && view->chip(AppsList::Filter::all)->count() == 8);
    struct Case {
        MotionStyle style;
        const char *app;
        int apps;
        bool eases;
    };
    int round = 0;
    for (const Case &c : {Case{MotionStyle::glide, "Tool-3", 9, true}, Case{MotionStyle::none, "Tool-4", 10, false}}) {
        SCOPED_TRACE(c.app);
        AppSettings::shared().setMotion(c.style);
        AppCard *tool = card(view, QStringLiteral("My Tool"));
        ASSERT_TRUE(tool);
        const QString before = tool->totalText();
        const int subtitle = view->subtitleMotion()->moves(), chip = view->chip(AppsList::Filter::all)->countMoves(),
                  total = tool->totalMotion()->moves(), bar = tool->barMoves(), header = view->addingUpMotion()->moves();
        home.file(QStringLiteral("Applications/%1.AppImage").arg(QLatin1String(c.app)), QByteArray(30000, 'b'));
        home.file(QStringLiteral(".cache/mytool/more-%1").arg(++round), QByteArray(400000, 'm'));
        model.read();
        ASSERT_EVENTUALLY(!model.isReading() && int(model.apps().size()) == c.apps && tool->totalText() != before);
        EXPECT_EQ(view->subtitleMotion()->moves() > subtitle, c.eases);
        EXPECT_EQ(view->chip(AppsList::Filter::all)->countMoves() > chip, c.eases);
        EXPECT_EQ(tool->totalMotion()->moves() > total, c.eases);
        EXPECT_EQ(tool->barMoves() > bar, c.eases);
        EXPECT_EQ(view->addingUpMotion()->moves() > header, c.eases) << "the header's adding-up row";
        // The new app's card came without sizes; they came in as they were measured.
        AppCard *added = card(view, QString::fromLatin1(c.app));
        ASSERT_TRUE(added);
        EXPECT_FALSE(added->showsPlaceholders());
        EXPECT_EQ(added->sizesMotion()->moves() > 0, c.eases);
    }
}

// Every stop Tab makes on the page shows where the keyboard is, the chips and every
// Uninstall… button alike, and none is the scrolling frame; the uninstall sheet too.
TEST_F(AppsPage, EveryTabStopOfThePageAndItsSheetShowsARing)
{
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(card(view, QStringLiteral("Bash")));
    card(view, QStringLiteral("Bash"))->button()->setFocus(Qt::TabFocusReason);
    ToolbarFocusRing *ring = view->findChild<ToolbarFocusRing *>();
    ASSERT_TRUE(ring);
    ASSERT_EVENTUALLY(ring->isVisible() && ring->target() == card(view, QStringLiteral("Bash"))->button());
    EXPECT_EQ(FocusRings::stopsWithoutRing(view, 24), QStringList());

    QTest::keyClick(card(view, QStringLiteral("Bash"))->button(), Qt::Key_Space);
    ASSERT_TRUE(view->sheet());
    QApplication::setActiveWindow(view->sheet());
    view->sheet()->closeButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(FocusRings::stopsWithoutRing(view->sheet(), 8), QStringList());
    view->sheet()->closeButton()->click();
}

// A launcher of the user's whose program is gone is no app: the page leaves it out, as the
// desktop's menu does; one whose program is there is listed.
TEST_F(AppsPage, ALauncherWhoseProgramIsGoneIsNotListed)
{
    home.file(QStringLiteral(".local/share/applications/broken-game.desktop"),
              "[Desktop Entry]\nType=Application\nName=Broken Game\nExec=" + QFile::encodeName(home.path(QStringLiteral("games/broken-game"))) + "\n");
    const QString game = home.file(QStringLiteral("games/good-game"), "#!/bin/sh\n");
    ::chmod(QFile::encodeName(game).constData(), 0755);
    home.file(QStringLiteral(".local/share/applications/good-game.desktop"),
              "[Desktop Entry]\nType=Application\nName=Good Game\nExec=" + QFile::encodeName(game) + "\n");
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    EXPECT_TRUE(card(view, QStringLiteral("Good Game")));
    EXPECT_FALSE(card(view, QStringLiteral("Broken Game")));
}

TEST_F(AppsPage, ThePageReadsAgainOnlyAMinuteAfterTheLastReadingBegan)
{
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    ASSERT_TRUE(page());
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    const std::optional<QDateTime> first = AppsModel::shared().lastRead();
    ASSERT_TRUE(first);
    window->state().panes().setPage(std::nullopt);
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    ASSERT_TRUE(page());
    EXPECT_FALSE(AppsModel::shared().isReading());
    EXPECT_EQ(AppsModel::shared().lastRead(), first);
}

TEST_F(AppsPage, AnOwnAppGoesToTheTrashWithTheTickedLeftoversAndComesBackOnUndo)
{
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    const QString cache = home.path(QStringLiteral(".cache/mytool"));
    // Each look of the sheet is read with a name for every control.
    const auto expectNamed = [&view] {
        const QString unnamed = UnnamedParts::unnamedIn(view->sheet());
        EXPECT_TRUE(unnamed.isEmpty()) << int(view->sheet()->look()) << ", no name:\n" << unnamed.toStdString();
    };

    // An app that can't go says why; a packaged one gives its package manager's command.
    ASSERT_TRUE(card(view, QStringLiteral("Bash")));
    QTest::mouseClick(card(view, QStringLiteral("Bash"))->button(), Qt::LeftButton);
    ASSERT_TRUE(view->sheet());
    EXPECT_EQ(view->sheet()->look(), UninstallSheet::Look::whyNot);
    expectNamed();
    view->sheet()->closeButton()->click();
    ASSERT_EVENTUALLY(!view->sheet() && !AppsModel::shared().asking());
    struct PackagedCase {
        const char *name;
        QStringList command;
    };
    const QList<PackagedCase> packaged{
        {"GIMP", {"flatpak", "uninstall", "--system", "org.gimp.GIMP"}},
        {"com.spotify.Client", {"flatpak", "uninstall", "--user", "com.spotify.Client"}},
        {"VLC", {"snap", "remove", "vlc"}},
        {"Editor", {"pkexec", "apt", "remove", "editor"}},
    };
    QList<OpenInCatalogue::Launch> started;
    OpenInCatalogue::setStarter([&started](const OpenInCatalogue::Launch &launch, QString *) {
        started << launch;
        return true;
    });
    OpenInCatalogue::Store::shared().setInstalled(
        {OpenInCatalogue::Installed(OpenInCatalogue::catalogue().at(1), QStringLiteral("/opt/konsole"))});
    for (const PackagedCase &row : packaged) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(card(view, QString::fromUtf8(row.name)));
        QTest::mouseClick(card(view, QString::fromUtf8(row.name))->button(), Qt::LeftButton);
        ASSERT_EVENTUALLY(view->sheet() && view->sheet()->look() == UninstallSheet::Look::packaged);
        EXPECT_EQ(AppsModel::packageCommand(AppsModel::shared().asking()->facts), row.command);
        expectNamed();
        EXPECT_TRUE(started.isEmpty());
        view->sheet()->closeButton()->click();
        ASSERT_EVENTUALLY(!view->sheet());
    }
    // Run in Terminal starts exactly that command in the user's terminal, and only then.
    QTest::mouseClick(card(view, QStringLiteral("VLC"))->button(), Qt::LeftButton);
    ASSERT_EVENTUALLY(view->sheet() && view->sheet()->runButton());
    view->sheet()->runButton()->click();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.at(0).program, QStringLiteral("/opt/konsole"));
    EXPECT_EQ(started.at(0).arguments, QStringList({"-e", "snap", "remove", "vlc"}));
    ASSERT_EVENTUALLY(!view->sheet());
    OpenInCatalogue::setStarter({});

    // A running app of the user's stays, and the sheet says why.
    running->insert(QStringLiteral("Tool-2"));
    QTest::mouseClick(card(view, QStringLiteral("Tool-2"))->button(), Qt::LeftButton);
    ASSERT_EVENTUALLY(view->sheet() && view->sheet()->look() == UninstallSheet::Look::plan);
    view->sheet()->moveButton()->click();
    ASSERT_EVENTUALLY(!view->sheet()->problem().isEmpty());
    EXPECT_EQ(view->sheet()->problem(), QStringLiteral("Tool-2 is open, so nothing was moved. Quit it, then try again."));
    EXPECT_TRUE(QFileInfo::exists(desktop.appImage));
    view->sheet()->closeButton()->click();
    ASSERT_EVENTUALLY(!view->sheet());

    // My Tool and what it left: the leftover starts ticked; a new plan keeps the user's ticks.
    QTest::mouseClick(card(view, QStringLiteral("My Tool"))->button(), Qt::LeftButton);
    ASSERT_EVENTUALLY(view->sheet() && view->sheet()->look() == UninstallSheet::Look::plan);
    UninstallSheet *sheet = view->sheet();
    ASSERT_EQ(sheet->tickBoxes().size(), 1);
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("Move My Tool and 1 item to the Trash"));
    expectNamed();
    sheet->tickBoxes().at(0)->setChecked(false);
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("Move My Tool to the Trash"));
    UninstallPlan replaced = *AppsModel::shared().plan(desktop.myToolEntry);
    replaced.items.append({home.file(QStringLiteral(".local/state/mytool/log"), "l"), Leftover::Place::logs, Leftover::State::ticked, {}});
    sheet->setPlan(replaced);
    EXPECT_EQ(sheet->tickedLeftovers(), QStringList{home.path(QStringLiteral(".local/state/mytool/log"))});
    sheet->setPlan(AppsModel::shared().plan(desktop.myToolEntry));
    sheet->tickBoxes().at(0)->setChecked(true);
    sheet->moveButton()->click();
    ASSERT_EVENTUALLY(!view->sheet());
    EXPECT_FALSE(QFileInfo::exists(desktop.myToolEntry));
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_FALSE(card(view, QStringLiteral("My Tool")));
    ASSERT_TRUE(view->toast());
    EXPECT_TRUE(view->toast()->message.startsWith(QStringLiteral("Moved My Tool and 1 item of its documents and data to the Trash: ")))
        << view->toast()->message.toStdString();
    EXPECT_TRUE(view->toast()->canUndo);

    // Undo from the toast puts both back and reads the list again; a second Undo does nothing.
    Q_EMIT view->toastMotion()->view()->undoRequested();
    Q_EMIT view->toastMotion()->view()->undoRequested();
    ASSERT_EVENTUALLY(view->toast() && !view->toast()->canUndo);
    EXPECT_EQ(view->toast()->message, QStringLiteral("Put back where it was"));
    EXPECT_TRUE(QFileInfo::exists(desktop.myToolEntry));
    EXPECT_TRUE(QFileInfo::exists(cache + QStringLiteral("/blob")));
    ASSERT_EVENTUALLY(card(view, QStringLiteral("My Tool")));
}

TEST_F(AppsPage, UninstallOnAnAppsFileOpensThePageWithItsSheetAndOnOtherFilesIsNotOffered)
{
    DirectoryModel *pane = window->state().panes().active();
    ASSERT_TRUE(pane);
    const auto uninstallLine = [&](const QString &path) -> std::optional<MenuLine> {
        const std::function<std::optional<MenuLine>(const QList<MenuLine> &)> find =
            [&find](const QList<MenuLine> &lines) -> std::optional<MenuLine> {
            for (const MenuLine &line : lines) {
                if (line.id == QLatin1String("uninstall"))
                    return line;
                if (std::optional<MenuLine> inner = find(line.children))
                    return inner;
            }
            return std::nullopt;
        };
        return find(FileContextMenu::build(*pane, {path}));
    };
    // A document is no app: the menu offers no Uninstall….
    const QString note = home.file(QStringLiteral("Work/note.txt"), "n");
    EXPECT_FALSE(uninstallLine(note) && uninstallLine(note)->enabled);

    // The AppImage in ~/Applications, before the page ever read the apps.
    pane->navigate(QFileInfo(desktop.appImage).absolutePath());
    ASSERT_EVENTUALLY(!pane->items().isEmpty());
    const std::optional<MenuLine> line = uninstallLine(desktop.appImage);
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->enabled);
    line->perform();
    ASSERT_TRUE(page());
    ASSERT_EVENTUALLY(AppsModel::shared().asking().has_value());
    EXPECT_EQ(AppsModel::shared().asking()->facts.path, desktop.appImage);
    ASSERT_EVENTUALLY(page()->sheet() != nullptr);

    // Again from the folder, now that the app is listed: the question is asked before the
    // page is built, and the new page opens its sheet all the same.
    page()->sheet()->closeButton()->click();
    ASSERT_EVENTUALLY(!AppsModel::shared().asking().has_value());
    window->state().panes().setPage(std::nullopt);
    ASSERT_EVENTUALLY(!page());
    line->perform();
    ASSERT_TRUE(page());
    ASSERT_EVENTUALLY(page()->sheet() != nullptr);
    EXPECT_EQ(AppsModel::shared().asking()->facts.path, desktop.appImage);
}

TEST_F(AppsPage, UninstallOnAnAppFileNoReadingListedAddsItOrSaysWhyNot)
{
    DirectoryModel *pane = window->state().panes().active();
    ASSERT_TRUE(pane);
    const QString downloaded = home.file(QStringLiteral("Downloads/Sketchpad-3.1-x86_64.AppImage"), QByteArray(4096, 'e'));
    home.file(QStringLiteral(".config/Sketchpad/prefs.json"), "{}");
    const QString link = home.file(QStringLiteral("Downloads/site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    pane->navigate(home.path(QStringLiteral("Downloads")));
    ASSERT_EVENTUALLY(pane->items().size() == 2);
    const std::function<bool(const QList<MenuLine> &)> performIn = [&performIn](const QList<MenuLine> &lines) {
        for (const MenuLine &line : lines) {
            if (line.id == QLatin1String("uninstall") && line.enabled) {
                line.perform();
                return true;
            }
            if (performIn(line.children))
                return true;
        }
        return false;
    };
    const auto perform = [&](const QString &path) { return performIn(FileContextMenu::build(*pane, {path})); };

    // An AppImage in Downloads joins the list under a sensible name, and its sheet says what goes.
    ASSERT_TRUE(perform(downloaded));
    ASSERT_TRUE(page());
    ASSERT_EVENTUALLY(page()->sheet() != nullptr && page()->sheet()->look() == UninstallSheet::Look::plan);
    EXPECT_EQ(AppsModel::shared().asking()->facts.path, downloaded);
    EXPECT_EQ(AppsModel::shared().asking()->displayName(), QStringLiteral("Sketchpad"));
    ASSERT_TRUE(card(page(), QStringLiteral("Sketchpad")));
    // Measured as a reading would, so its card does not wait for sizes for ever.
    ASSERT_EVENTUALLY(!card(page(), QStringLiteral("Sketchpad"))->showsPlaceholders());
    EXPECT_EQ(page()->sheet()->tickedLeftovers(), QStringList{home.path(QStringLiteral(".config/Sketchpad"))});
    EXPECT_EQ(page()->sheet()->appItemsShown(), QStringList{downloaded}) << "the sheet says what of the app goes";
    // The plan came in while the sheet showed: the sheet grew to hold all it says.
    QCoreApplication::processEvents();
    EXPECT_GE(page()->sheet()->height(), page()->sheet()->sizeHint().height());
    page()->sheet()->closeButton()->click();
    ASSERT_EVENTUALLY(!page()->sheet());

    // A desktop file that starts nothing is no app: the page says so instead of nothing.
    ASSERT_TRUE(perform(link));
    ASSERT_EVENTUALLY(page()->toast().has_value());
    EXPECT_TRUE(page()->toast()->isError);
    EXPECT_TRUE(page()->toast()->message.startsWith(QStringLiteral("“site.desktop” isn’t an app"))) << page()->toast()->message.toStdString();
    EXPECT_FALSE(page()->sheet());
}

TEST_F(AppsPage, EditUndoUninstallPutsItBackOnceAndTheToastsUndoTakesOnlyThatStepOff)
{
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    QAction *undo = nullptr;
    for (QAction *action : window->actions())
        if (action->objectName() == QLatin1String("undo"))
            undo = action;
    ASSERT_TRUE(undo);
    const auto uninstallMyTool = [&] {
        ASSERT_EVENTUALLY(card(view, QStringLiteral("My Tool")));
        QTest::mouseClick(card(view, QStringLiteral("My Tool"))->button(), Qt::LeftButton);
        ASSERT_EVENTUALLY(view->sheet() && view->sheet()->look() == UninstallSheet::Look::plan);
        view->sheet()->moveButton()->click();
        ASSERT_EVENTUALLY(!view->sheet() && !QFileInfo::exists(desktop.myToolEntry));
        ASSERT_TRUE(view->toast() && view->toast()->canUndo);
    };

    // Edit › Undo Uninstall puts it back; the toast's Undo then no longer applies and goes.
    uninstallMyTool();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Uninstall"));
    undo->trigger();
    ASSERT_EVENTUALLY(QFileInfo::exists(desktop.myToolEntry));
    ASSERT_EVENTUALLY(!view->toast());
    Q_EMIT view->toastMotion()->view()->undoRequested();
    QTest::qWait(50);
    EXPECT_FALSE(view->toast()) << "no false failure after the step was undone";
    EXPECT_NE(undo->text(), QStringLiteral("Undo Uninstall"));

    // The toast's Undo takes that uninstall off the Edit menu.
    uninstallMyTool();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Uninstall"));
    Q_EMIT view->toastMotion()->view()->undoRequested();
    ASSERT_EVENTUALLY(view->toast() && view->toast()->message == QStringLiteral("Put back where it was"));
    EXPECT_TRUE(QFileInfo::exists(desktop.myToolEntry));
    EXPECT_NE(undo->text(), QStringLiteral("Undo Uninstall"));
}

TEST_F(AppsPage, ARunningAppIsAskedToQuitAndMovedOnceItHasOrLeftWhereItIsWhenItDidNot)
{
    running->insert(QStringLiteral("Tool-2"));
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    const auto uninstallTool2 = [&] {
        ASSERT_EVENTUALLY(card(view, QStringLiteral("Tool-2")));
        QTest::mouseClick(card(view, QStringLiteral("Tool-2"))->button(), Qt::LeftButton);
        ASSERT_EVENTUALLY(view->sheet() && view->sheet()->look() == UninstallSheet::Look::plan);
        view->sheet()->moveButton()->click();
    };

    // Asked, but it never quits: nothing moves and the sheet says it didn't quit.
    quit->windows = 1;
    uninstallTool2();
    ASSERT_EVENTUALLY(view->sheet() && !view->sheet()->problem().isEmpty());
    EXPECT_EQ(view->sheet()->problem(), QStringLiteral("Tool-2 didn’t quit, so nothing was moved. Quit it, then try again."));
    EXPECT_EQ(quit->asked, QList<QSet<qint64>>{QSet<qint64>{4242}}) << "only the app's own processes are asked, once";
    EXPECT_TRUE(QFileInfo::exists(desktop.appImage));
    view->sheet()->closeButton()->click();
    ASSERT_EVENTUALLY(!view->sheet());

    // Asked, and it quits a moment later: then it goes to the Trash.
    quit->quits = true;
    uninstallTool2();
    ASSERT_EVENTUALLY(!view->sheet() && !QFileInfo::exists(desktop.appImage));
    EXPECT_EQ(quit->asked.size(), 2);
    ASSERT_TRUE(view->toast());
    EXPECT_TRUE(view->toast()->message.startsWith(QStringLiteral("Moved Tool-2"))) << view->toast()->message.toStdString();
}

// A leftover only the administrator may move stays, with a way to see where it lies (the
// sheet stays open); while Move to Trash works, the sheet says so beside its greyed buttons.
TEST_F(AppsPage, ALockedLeftoverCanBeShownInItsFolderAndTheMoveSaysItIsWorking)
{
    AppsView *view = nullptr;
    UninstallSheet *sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPlan(QStringLiteral("My Tool"), view, sheet));
    const QString locked = home.file(QStringLiteral("etc/xdg/autostart/mytool.desktop"), "[Desktop Entry]\n");
    UninstallPlan plan = *AppsModel::shared().plan(desktop.myToolEntry);
    plan.items.append({locked, Leftover::Place::helpers, Leftover::State::needsPassword, {}});
    sheet->setPlan(plan);
    QPushButton *show = nullptr;
    const QString showName = QStringLiteral("Show %1 in file manager").arg(QStringLiteral("mytool.desktop"));
    const auto findShow = [&] {
        for (QPushButton *button : sheet->findChildren<QPushButton *>())
            if (button->accessibleName() == showName && button->isVisibleTo(sheet))
                show = button;
        return show != nullptr;
    };
    ASSERT_EVENTUALLY(findShow()) << showName.toStdString();
    EXPECT_EQ(sheet->tickedLeftovers(), QStringList{home.path(QStringLiteral(".cache/mytool"))}) << "it is not ticked";
    // The folder shows here, the leftover picked; the sheet goes with the page, and comes
    // again with it.
    QPointer<UninstallSheet> shown(sheet);
    show->click();
    DirectoryModel *pane = window->state().panes().active();
    ASSERT_EVENTUALLY(pane->currentFolder() == QFileInfo(locked).path() && pane->selection().paths() == QSet<QString>{locked});
    ASSERT_EVENTUALLY(!shown) << "a sheet left over the folder, answering a page that went";
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    ASSERT_EVENTUALLY((view = page()) && view->sheet() && view->sheet()->look() == UninstallSheet::Look::plan);
    sheet = view->sheet();
    EXPECT_EQ(AppsModel::shared().asking()->displayName(), QStringLiteral("My Tool"));
    ASSERT_EQ(sheet->tickBoxes().size(), 1);
    sheet->tickBoxes().at(0)->setChecked(true);

    ASSERT_TRUE(sheet->workingIndicator());
    EXPECT_FALSE(sheet->workingIndicator()->isVisibleTo(sheet));
    sheet->moveButton()->click();
    EXPECT_TRUE(sheet->workingIndicator()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->workingIndicator()->accessibleName().isEmpty());
    EXPECT_FALSE(sheet->moveButton()->isEnabled());
    EXPECT_FALSE(sheet->closeButton()->isEnabled());
    ASSERT_EVENTUALLY(!view->sheet());
    EXPECT_TRUE(QFileInfo::exists(locked)) << "the locked leftover stays";
    EXPECT_FALSE(QFileInfo::exists(desktop.myToolEntry));
}

// A card says a long name and version with "…" at the end, within its width, never a cut
// letter, and never the Debian epoch before the version as its makers write it.
TEST(AppCardLook, LongNamesAndVersionsEndInAnEllipsisAndVersionsLoseTheirEpoch)
{
    const struct {
        const char *name;
        const char *version;
        const char *shownVersion;
        bool cut; // the name is too long for the card
    } cases[] = {
        // A Debian package's version as its makers name it: no epoch, revision or repack mark.
        {"ImageMagick (color depth q16) Display and Conversion Tool", "8:6.9.11.60+dfsg-1.6+deb12u1", "6.9.11.60", true},
        {"Shredder Duplicate Finder for Very Large Folders", "2:9.0.1378-2+deb12u2", "9.0.1378", true},
        {"Vim", "2:9.0.1378-2", "9.0.1378", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstalledApplication app;
        app.id = QStringLiteral("fixture");
        app.name = QString::fromUtf8(c.name);
        app.names = {app.name};
        app.entryPath = QStringLiteral("/usr/share/applications/fixture.desktop");
        app.version = QString::fromUtf8(c.version);
        AppEntry entry;
        entry.facts = *AppFacts::from(app);
        AppCard card({});
        card.setEntry(entry);
        card.resize(260, card.sizeHint().height());
        card.show();
        QCoreApplication::processEvents();
        ElidingLabel *name = nullptr;
        ElidingLabel *facts = nullptr;
        for (ElidingLabel *line : card.findChildren<ElidingLabel *>()) {
            if (line->text() == QString::fromUtf8(c.name))
                name = line;
            if (line->text().contains(QString::fromUtf8(c.shownVersion)))
                facts = line;
        }
        ASSERT_TRUE(name);
        ASSERT_TRUE(facts) << "the version as its makers write it";
        EXPECT_FALSE(facts->text().contains(QString::fromUtf8(c.version))) << facts->text().toStdString();
        EXPECT_EQ(name->shown() != name->text(), c.cut) << name->shown().toStdString();
        for (ElidingLabel *line : {name, facts}) {
            const QString shown = line->shown();
            EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width()) << shown.toStdString();
            if (line->fontMetrics().horizontalAdvance(line->text()) > line->contentsRect().width())
                EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
            else
                EXPECT_EQ(shown, line->text());
        }
    }
}

// An app whose size nothing can tell (an entry no package owns, outside the home) is
// measured like the others: its card stops waiting and says the size is not known.
TEST_F(AppsPage, AnAppNoPackageOwnsSaysItsSizeIsNotKnownOnceMeasured)
{
    home.file(QStringLiteral("system/usr/share/applications/unowned.desktop"),
              "[Desktop Entry]\nType=Application\nName=Unowned Tool\nExec=unowned-tool\n");
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    AppCard *unowned = card(view, QStringLiteral("Unowned Tool"));
    ASSERT_TRUE(unowned);
    ASSERT_EVENTUALLY(!unowned->showsPlaceholders());
    EXPECT_EQ(unowned->totalText(), QStringLiteral("Size not known"));
    EXPECT_EQ(card(view, QStringLiteral("Editor"))->totalText().isEmpty(), false);
    EXPECT_NE(card(view, QStringLiteral("Editor"))->totalText(), QStringLiteral("Size not known")) << "a package's size is known";
}

// The sheet's action line keeps its count of what goes on one line beside the buttons,
// whole where it fits and cut with "…" where a name is too long for it.
TEST_F(AppsPage, TheUninstallSheetsActionLineStaysOneLine)
{
    AppsView *view = nullptr;
    UninstallSheet *sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPlan(QStringLiteral("My Tool"), view, sheet));
    QLabel *summary = nullptr;
    for (QLabel *label : sheet->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Move My Tool and 1 item to the Trash") && label->isVisibleTo(sheet))
            summary = label;
    ASSERT_TRUE(summary);
    ASSERT_EVENTUALLY(summary->isVisible() && summary->width() > 0);
    const QFontMetrics metrics(summary->font());
    EXPECT_LT(summary->height(), 2 * metrics.lineSpacing()) << "the line wraps";
    EXPECT_GE(summary->width(), metrics.horizontalAdvance(summary->text())) << "the line is squeezed";
    // The buttons sit on the same line, after it.
    EXPECT_GE(sheet->closeButton()->x(), summary->geometry().right());
    EXPECT_LT(std::abs(sheet->closeButton()->geometry().center().y() - summary->geometry().center().y()), metrics.lineSpacing());
    sheet->closeButton()->click();
    ASSERT_EVENTUALLY(!view->sheet());
}

// "Open" is what runs in this desktop session: an app of the user's shown on another
// display (a second login, a remote desktop) is not open here, nor one with no display.
TEST_F(AppsPage, OnlyAppsShownInThisSessionAreOpen)
{
    // This program's session: its displays, put back whatever the test's end.
    struct Displays {
        QByteArray wayland = qgetenv("WAYLAND_DISPLAY"), x11 = qgetenv("DISPLAY");
        ~Displays()
        {
            for (const auto &[name, value] : {std::pair{"WAYLAND_DISPLAY", wayland}, std::pair{"DISPLAY", x11}}) {
                if (value.isNull())
                    qunsetenv(name);
                else
                    qputenv(name, value);
            }
        }
    } saved;
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    qputenv("DISPLAY", ":5");
    struct Process {
        const char *pid;
        QString exe;
        QByteArrayList environ;
    };
    const QList<Process> fixture{
        {"300", desktop.myToolProgram, {"DISPLAY=:5.0"}},                     // this session
        {"301", QStringLiteral("/usr/bin/editor"), {"DISPLAY=:7", "LANG=C"}}, // another login's
        {"302", QStringLiteral("/app/bin/gimp"), {"FLATPAK_ID=org.gimp.GIMP", "DISPLAY=:99.0"}}, // a sandbox on X
        {"303", QStringLiteral("/app/spotify"), {"FLATPAK_ID=com.spotify.Client", "WAYLAND_DISPLAY=wayland-9", "DISPLAY=:99.0"}},
        {"304", QStringLiteral("/snap/vlc/3777/usr/bin/vlc"), {"SNAP_NAME=vlc", "LANG=C"}}, // no display at all
    };
    for (const Process &process : fixture) {
        home.file(QStringLiteral("proc/%1/cmdline").arg(QLatin1String(process.pid)), QFile::encodeName(process.exe) + '\0');
        home.file(QStringLiteral("proc/%1/environ").arg(QLatin1String(process.pid)), process.environ.join('\0') + '\0');
        home.link(QStringLiteral("proc/%1/exe").arg(QLatin1String(process.pid)), process.exe);
    }
    *processes = home.path(QStringLiteral("proc"));

    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    struct Row {
        const char *name;
        bool open;
    };
    const QList<Row> rows{{"My Tool", true}, {"Editor", false}, {"GIMP", true}, {"com.spotify.Client", false}, {"VLC", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppCard *shown = card(view, QString::fromUtf8(row.name));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->showsBadge(), row.open);
    }
}
